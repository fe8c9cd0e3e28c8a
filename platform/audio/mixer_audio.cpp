// The SDL_mixer backend: 44.1 kHz stereo, 32 mixing channels, chunks cached by file.
//
// The mixer keeps the rate and block it asks for, whatever the hardware runs at (most phones
// run at 48 kHz): the device is opened with no change allowed and SDL converts. The block is
// 20 ms at that rate, one physics step (see openMixer).
//
// Mixer channels are reused once a clip ends, so a source must not take a channel number as
// its own for good: play() hands out a fresh handle and remembers which handle owns each
// channel. A source whose clip ended and whose channel went to another sound then reads "not
// playing", and its stop() leaves the other sound alone.
//
// makeMixerAudioAsync opens the device on a thread of its own, so the first frame never waits
// for it (opening takes tens of milliseconds, more when no device answers). Until it is open
// the game is silent; a looping clip started meanwhile (the music) starts when it opens. When
// no device opens, the game stays silent. In the browser (no threads) it opens at once.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>
#include <optional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_internal.h"
#include "platform/core/assets.h"
#include "platform/core/engine.h"

namespace eng {
namespace {

constexpr int kChannels = 32;

class MixerAudio : public AudioBackend {
public:
    MixerAudio(bool ownsSubsystem, bool live) : ownsSubsystem_(ownsSubsystem), live_(live), owner_(kChannels, -1) {
        if (live_) audio_detail::liveMixer() = this;
    }

    ~MixerAudio() override {
        if (audio_detail::liveMixer() == this) audio_detail::liveMixer() = nullptr;
        Mix_HaltChannel(-1);
        for (auto& [file, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    int play(const std::string& file, float volume, bool loop) override {
        Mix_Chunk* chunk = load(file);
        if (!chunk) return -1;
        int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (ch < 0 || ch >= int(owner_.size())) return -1;  // every channel busy: this one stays silent
        Mix_Volume(ch, std::clamp(int(volume * MIX_MAX_VOLUME + 0.5f), 0, MIX_MAX_VOLUME));
        if (owner_[ch] >= 0) channelOf_.erase(owner_[ch]);  // its clip had ended
        int handle = nextHandle_++;
        owner_[ch] = handle;
        channelOf_[handle] = ch;
        return handle;
    }

    void stop(int handle) override {
        auto it = channelOf_.find(handle);
        if (it == channelOf_.end()) return;
        int ch = it->second;
        if (owner_[ch] == handle) {
            Mix_HaltChannel(ch);
            owner_[ch] = -1;
        }
        channelOf_.erase(it);
    }

    void setVolume(int handle, float volume) override {
        auto it = channelOf_.find(handle);
        if (it == channelOf_.end() || owner_[it->second] != handle) return;
        Mix_Volume(it->second, std::clamp(int(volume * MIX_MAX_VOLUME + 0.5f), 0, MIX_MAX_VOLUME));
    }

    bool playing(int handle) const override {
        auto it = channelOf_.find(handle);
        if (it == channelOf_.end()) return false;
        return owner_[it->second] == handle && Mix_Playing(it->second);
    }

    double length(const std::string& file) override {
        Mix_Chunk* chunk = load(file);
        if (!chunk) return 0;
        int freq = 0, channels = 0;
        Uint16 format = 0;
        if (!Mix_QuerySpec(&freq, &format, &channels) || freq <= 0) return 0;
        int bytesPerFrame = (SDL_AUDIO_BITSIZE(format) / 8) * channels;
        return bytesPerFrame ? double(chunk->alen) / (double(freq) * bytesPerFrame) : 0;
    }

private:
    // Loads a clip once; a file that fails to load is reported once and stays silent.
    Mix_Chunk* load(const std::string& file) {
        auto it = chunks_.find(file);
        if (it != chunks_.end()) return it->second;
        // Read through assets::readFile, as every asset is; the mixer decodes from memory.
        std::optional<std::string> bytes = assets::readFile(file);
        Mix_Chunk* chunk =
            bytes ? Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), int(bytes->size())), 1) : nullptr;
        if (!chunk) diagnostic("audio", file + ": cannot load the clip: " + (bytes ? Mix_GetError() : "cannot read the file"));
        // The mixer converts a clip in a buffer made for the widest step on the way (32-bit
        // float samples, both channels: four times a mono 16-bit clip) and keeps all of it;
        // cut to the converted samples, the music takes half the memory.
        if (chunk && chunk->allocated && chunk->alen > 0)
            if (void* fitted = SDL_realloc(chunk->abuf, chunk->alen)) chunk->abuf = static_cast<Uint8*>(fitted);
        chunks_[file] = chunk;
        return chunk;
    }

    bool ownsSubsystem_;
    bool live_;  // registered as the live mixer (not when wrapped by the async opener)
    std::vector<int> owner_;       // handle playing on each mixer channel, -1 for none
    std::map<int, int> channelOf_; // handle -> mixer channel, until stopped
    std::map<std::string, Mix_Chunk*> chunks_;
    static inline int nextHandle_ = 0;  // never reused, also across backends
};

// Opens the device; null with the reason in `error` when none opens.
std::unique_ptr<AudioBackend> openMixer(bool live, std::string& error, int rate = 44100) {
    bool ownsSubsystem = false;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return nullptr;
        }
        ownsSubsystem = true;
    }
    // The mixer works in blocks of 20 ms (882 frames at 44.1 kHz): one physics step. A clip
    // restarted at every step (a sound that plays while a tool lies on something) then always
    // starts on a block edge, and one that repeats every 20 ms joins itself without a click. So
    // neither the rate nor the block may change: with a device at another rate a block would be
    // 18.4 ms, and every restart would cut the clip. SDL converts to the device instead.
    if (Mix_OpenAudioDevice(rate, MIX_DEFAULT_FORMAT, 2, rate / 50, nullptr, 0) != 0) {
        error = Mix_GetError();
        if (ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    return std::make_unique<MixerAudio>(ownsSubsystem, live);
}

// Silent until the device thread has opened the mixer, then the mixer. Handles are its own,
// mapped to the mixer's; a loop started while silent is started on the mixer when it opens.
class AsyncMixerAudio : public AudioBackend {
public:
    AsyncMixerAudio() : silent_(makeSilentAudio()) {
        audio_detail::liveMixer() = this;
        opener_ = std::thread([this] {
            std::string error;
            auto mixer = openMixer(false, error);
            std::lock_guard<std::mutex> lock(m_);
            if (!mixer) {
                failure_ = "no sound device (" + error + "); running silently";
                return;
            }
            mixer_ = std::move(mixer);
            for (auto& [handle, p] : pendingLoops_) {
                int inner = mixer_->play(p.file, p.volume, true);
                if (inner >= 0) inner_[handle] = inner;
            }
            pendingLoops_.clear();
        });
    }

    ~AsyncMixerAudio() override {
        if (opener_.joinable()) opener_.join();
        if (audio_detail::liveMixer() == this) audio_detail::liveMixer() = nullptr;
        report();
        mixer_.reset();
    }

    int play(const std::string& file, float volume, bool loop) override {
        std::lock_guard<std::mutex> lock(m_);
        report();
        int handle = nextHandle_++;
        if (mixer_) {
            int inner = mixer_->play(file, volume, loop);
            if (inner < 0) return -1;
            inner_[handle] = inner;
        } else if (loop && failure_.empty()) {
            pendingLoops_[handle] = Pending{file, volume};
        } else {
            return -1;
        }
        return handle;
    }

    void stop(int handle) override {
        std::lock_guard<std::mutex> lock(m_);
        pendingLoops_.erase(handle);
        auto it = inner_.find(handle);
        if (it == inner_.end()) return;
        if (mixer_) mixer_->stop(it->second);
        inner_.erase(it);
    }

    void setVolume(int handle, float volume) override {
        std::lock_guard<std::mutex> lock(m_);
        if (auto p = pendingLoops_.find(handle); p != pendingLoops_.end()) p->second.volume = volume;
        auto it = inner_.find(handle);
        if (it != inner_.end() && mixer_) mixer_->setVolume(it->second, volume);
    }

    bool playing(int handle) const override {
        std::lock_guard<std::mutex> lock(m_);
        if (pendingLoops_.count(handle)) return true;  // it starts when the device opens
        auto it = inner_.find(handle);
        return it != inner_.end() && mixer_ && mixer_->playing(it->second);
    }

    double length(const std::string& file) override {
        std::lock_guard<std::mutex> lock(m_);
        return mixer_ ? mixer_->length(file) : silent_->length(file);
    }

private:
    struct Pending {
        std::string file;
        float volume;
    };
    // The device thread's failure, written as a diagnostic on the main thread once.
    void report() {
        if (failure_.empty() || reported_) return;
        reported_ = true;
        diagnostic("audio", failure_);
    }

    mutable std::mutex m_;
    std::thread opener_;
    std::unique_ptr<AudioBackend> silent_;
    std::unique_ptr<AudioBackend> mixer_;
    std::string failure_;
    bool reported_ = false;
    std::map<int, Pending> pendingLoops_;
    std::map<int, int> inner_;
    int nextHandle_ = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> makeMixerAudio(int rate) {
    if (audio_detail::liveMixer()) {
        diagnostic("audio", "the sound device is already open; running silently");
        return nullptr;
    }
    std::string error;
    auto mixer = openMixer(true, error, rate);
    if (!mixer) diagnostic("audio", "no sound device (" + error + "); running silently");
    return mixer;
}

std::unique_ptr<AudioBackend> makeMixerAudioAsync() {
#ifdef __EMSCRIPTEN__
    // No threads in the browser; opening there only makes the page's audio context, which
    // stays suspended until the first tap (SDL resumes it then).
    return makeMixerAudio();
#else
    if (audio_detail::liveMixer()) {
        diagnostic("audio", "the sound device is already open; running silently");
        return nullptr;
    }
    return std::make_unique<AsyncMixerAudio>();
#endif
}

}  // namespace eng
