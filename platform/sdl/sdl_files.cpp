// eng::assets' file streams through SDL's (see platform/core/file_streams.h).
#include <SDL.h>

#include <algorithm>
#include <memory>

#include "platform/core/file_streams.h"

namespace eng::assets::streams {

namespace {
// Reads files through SDL's streams, either whole or a byte range of one. Each function opens its
// own stream in binary mode and lets a Stream own it, so each return path closes it. No state is
// kept between calls. A file that cannot be opened, or that ends before its known size, gives
// nullopt instead of partial data.
struct RwClose {
    void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};
using Stream = std::unique_ptr<SDL_RWops, RwClose>;
}  // namespace

bool canOpen(const std::string& file) { return Stream(SDL_RWFromFile(file.c_str(), "rb")) != nullptr; }

std::optional<std::string> readAll(const std::string& file) {
    Stream rw(SDL_RWFromFile(file.c_str(), "rb"));
    if (!rw) return std::nullopt;
    std::string out;
    Sint64 size = SDL_RWsize(rw.get());
    // SDL gives a negative size when it cannot tell; the loop then reads to the end with no length
    // to check against.
    if (size > 0) out.reserve(size_t(size));
    char buf[16384];
    for (;;) {
        size_t n = SDL_RWread(rw.get(), buf, 1, sizeof buf);
        if (n == 0) break;
        out.append(buf, n);
    }
    // A short read before the known end is a read error, not a short file.
    if (size > 0 && Sint64(out.size()) < size) return std::nullopt;
    return out;
}

std::optional<std::string> readPart(const std::string& file, long long offset, size_t n, long long* size) {
    Stream rw(SDL_RWFromFile(file.c_str(), "rb"));
    if (!rw) return std::nullopt;
    const Sint64 total = SDL_RWsize(rw.get());
    if (total < 0) return std::nullopt;
    if (size) *size = total;
    // A negative offset counts from the end. With 100 bytes, -30 starts at 70, -200 at 0, and 250
    // at 100, which yields an empty string.
    const Sint64 from = offset < 0 ? std::max<Sint64>(0, total + offset) : std::min<Sint64>(offset, total);
    if (SDL_RWseek(rw.get(), from, RW_SEEK_SET) < 0) return std::nullopt;
    std::string out(size_t(std::min<Sint64>(Sint64(n), total - from)), '\0');
    size_t got = 0;
    while (got < out.size()) {
        const size_t k = SDL_RWread(rw.get(), out.data() + got, 1, out.size() - got);
        if (k == 0) return std::nullopt;  // short of the known end: a read error
        got += k;
    }
    return out;
}

std::string basePath() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::string b = base;
    SDL_free(base);
    return b;
}

}  // namespace eng::assets::streams
