#pragma once
// The file streams under eng::assets: what opening and reading a file and finding the
// executable's folder take on this platform. Declared here for core, implemented by the SDL
// part (platform/sdl/sdl_files.cpp: SDL's file streams, which also read the assets packed in an
// Android application package), so core itself sees no SDL.
#include <optional>
#include <string>

namespace eng::assets::streams {

bool canOpen(const std::string& file);
// The whole content; nothing when it cannot be opened, or a read stops before the end.
std::optional<std::string> readAll(const std::string& file);
// Up to `n` bytes from `offset` (from the end when negative: the last -offset bytes, or the
// whole file when it is shorter), and the file's size in `size`; nothing when it cannot be read.
std::optional<std::string> readPart(const std::string& file, long long offset, size_t n, long long* size = nullptr);
// The executable's folder, ending with a separator; empty when it is not known.
std::string basePath();

}  // namespace eng::assets::streams
