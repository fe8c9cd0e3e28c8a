#pragma once
// Shared by the audio sources and the backends; not for game code.
#include <string>

#include "platform/audio/audio.h"

namespace eng::audio_detail {

// Length in seconds of a WAV file from its header; 0 when it cannot be read.
double wavLength(const std::string& file);

// The mixer backend that is open, or nullptr.
AudioBackend*& liveMixer();

}  // namespace eng::audio_detail
