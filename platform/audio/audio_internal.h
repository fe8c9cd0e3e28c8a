#pragma once
// Shared by the audio sources and the backends; not for game code.
#include <cstdint>
#include <string>

#include "platform/audio/audio.h"

namespace eng::audio_detail {

// What a sound file's headers tell, read without decoding any of it.
struct ClipHeader {
    enum class Kind { none, wav, ogg } kind = Kind::none;
    double seconds = 0;  // 0 when the headers do not tell
    int rate = 0, channels = 0;
    // WAV only: where its samples are and how they are stored. `plain`: integer samples of 8,
    // 16 or 32 bits, or 32-bit floats (what can be read as it is, block by block).
    int bits = 0;
    bool isFloat = false, plain = false;
    uint64_t dataOffset = 0, dataBytes = 0;
};

// A WAV file's "fmt " and "data" chunks, or an Ogg Vorbis file's identification header (rate,
// channels) and its last page (the granule position there counts the samples). Reads the file's
// first and last 64 KB at most.
ClipHeader clipHeader(const std::string& file);

// The mixer backend that is open, or nullptr.
AudioBackend*& liveMixer();

}  // namespace eng::audio_detail
