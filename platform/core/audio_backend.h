#pragma once
// The sound device behind the sources: SDL_mixer in the window, silent headless. The backends
// live in platform/audio/; the silent one registers itself as every engine's first backend, as
// frame parts do, so core includes nothing of them.
#include <memory>
#include <string>

namespace eng {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts a clip; returns a channel id (or -1 when silent).
    virtual int play(const std::string& file, float volume, bool loop) = 0;
    virtual void stop(int channel) = 0;
    virtual bool playing(int channel) const = 0;
    // Changes the volume of a clip that is playing.
    virtual void setVolume(int /*channel*/, float /*volume*/) {}
    // Length of a clip in seconds (0 when unknown).
    virtual double length(const std::string& file) = 0;
    // A clip that will play: a backend that decodes clips whole may decode it ahead, in work(),
    // so its first play does not (in the browser a clip's decode holds the page's only thread).
    virtual void preload(const std::string& /*file*/) {}
    // Spends up to `seconds` (at least one step) on the clips asked ahead; false when none waits.
    virtual bool work(double /*seconds*/) { return false; }
};

// The backend every engine starts with (and falls back to), enrolled by a static initialiser;
// with none enrolled an engine plays nothing and knows no lengths.
void enrolAudio(std::unique_ptr<AudioBackend> (*make)());
#define ENG_AUDIO_BACKEND(make) \
    static const bool eng_audio_backend_enrolled = (::eng::enrolAudio(make), true)

}  // namespace eng
