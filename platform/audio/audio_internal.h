#pragma once
// Shared by the audio sources and the backends; not for game code.
#include <optional>
#include <string>

#include "platform/audio/audio.h"

namespace eng::audio_detail {

// The file a clip's asset path plays: the path itself, or for `x.wav` a shipped `x.ogg`.
std::optional<std::string> resolveClip(const std::string& path);

// Length in seconds of a WAV file from its header; 0 when it cannot be read.
double wavLength(const std::string& file);

// The mixer backend that is open, or nullptr.
AudioBackend*& liveMixer();

}  // namespace eng::audio_detail
