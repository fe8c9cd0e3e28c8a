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
// Long WAV clips (the music) are kept as their files have them and converted as they play, on
// the audio thread, instead of whole at their first use: a mono tune takes a quarter of the
// memory. They take no mixer channel; their handles are the same kind.
//
// makeMixerAudioAsync opens the device on a thread of its own, so the first frame never waits
// for it (opening takes tens of milliseconds, more when no device answers). Until it is open
// the game is silent; a looping clip started meanwhile (the music) starts when it opens. When
// no device opens, the game stays silent. In the browser (no threads) it opens at once.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>
#include <memory>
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
// A WAV clip longer than this (the music) is not converted whole to the device's format: it
// stays as the file has it (a mono music file is a quarter of its stereo 16-bit conversion's
// size) and is converted as it plays.
constexpr double kStreamSeconds = 8;

// A long clip as its file has it, read once.
struct Wav {
    SDL_AudioSpec spec{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    double seconds = 0;
    ~Wav() {
        if (buf) SDL_FreeWAV(buf);
    }
};

class MixerAudio : public AudioBackend {
public:
    MixerAudio(bool ownsSubsystem, bool live) : ownsSubsystem_(ownsSubsystem), live_(live), owner_(kChannels, -1) {
        if (live_) audio_detail::liveMixer() = this;
        int channels = 0;
        Mix_QuerySpec(&freq_, &format_, &channels);
        channels_ = channels;
        // Long clips play through the mixer's music hook, added to each block before the
        // channels (the game plays no mixer music of its own).
        Mix_HookMusic(&MixerAudio::mixStreams, this);
    }

    ~MixerAudio() override {
        if (audio_detail::liveMixer() == this) audio_detail::liveMixer() = nullptr;
        Mix_HookMusic(nullptr, nullptr);
        for (auto& [handle, st] : streams_) SDL_FreeAudioStream(st.conv);
        streams_.clear();
        Mix_HaltChannel(-1);
        for (auto& [file, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    int play(const std::string& file, float volume, bool loop) override {
        if (auto wav = long_(file)) return playStream(wav, volume, loop);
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
        {
            std::lock_guard<std::mutex> lock(streamsM_);
            if (auto st = streams_.find(handle); st != streams_.end()) {
                SDL_FreeAudioStream(st->second.conv);
                streams_.erase(st);
                return;
            }
        }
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
        {
            std::lock_guard<std::mutex> lock(streamsM_);
            if (auto st = streams_.find(handle); st != streams_.end()) {
                st->second.volume = mixerVolume(volume);
                return;
            }
        }
        auto it = channelOf_.find(handle);
        if (it == channelOf_.end() || owner_[it->second] != handle) return;
        Mix_Volume(it->second, std::clamp(int(volume * MIX_MAX_VOLUME + 0.5f), 0, MIX_MAX_VOLUME));
    }

    bool playing(int handle) const override {
        {
            std::lock_guard<std::mutex> lock(streamsM_);
            if (auto st = streams_.find(handle); st != streams_.end()) return !st->second.ended;
        }
        auto it = channelOf_.find(handle);
        if (it == channelOf_.end()) return false;
        return owner_[it->second] == handle && Mix_Playing(it->second);
    }

    double length(const std::string& file) override {
        if (auto wav = long_(file)) return wav->seconds;
        Mix_Chunk* chunk = load(file);
        if (!chunk) return 0;
        int freq = 0, channels = 0;
        Uint16 format = 0;
        if (!Mix_QuerySpec(&freq, &format, &channels) || freq <= 0) return 0;
        int bytesPerFrame = (SDL_AUDIO_BITSIZE(format) / 8) * channels;
        return bytesPerFrame ? double(chunk->alen) / (double(freq) * bytesPerFrame) : 0;
    }

private:
    // A clip that plays as its file has it, converted block by block on the audio thread.
    struct Stream {
        std::shared_ptr<const Wav> wav;
        SDL_AudioStream* conv = nullptr;  // the file's format to the device's
        Uint32 fed = 0;                   // bytes of the file handed to conv
        bool loop = false;
        bool ended = false;  // all of it played (not looping): reads "not playing"
        int volume = MIX_MAX_VOLUME;
    };

    static int mixerVolume(float v) { return std::clamp(int(v * MIX_MAX_VOLUME + 0.5f), 0, MIX_MAX_VOLUME); }

    // The WAV file as it is when it is a long clip (read once, its header checked); null for
    // every other clip, which the mixer converts whole (load()).
    std::shared_ptr<const Wav> long_(const std::string& file) {
        auto it = wavs_.find(file);
        if (it != wavs_.end()) return it->second;
        std::shared_ptr<Wav> wav;
        std::optional<std::string> bytes = assets::readFile(file);
        if (bytes && bytes->compare(0, 4, "RIFF") == 0) {
            wav = std::make_shared<Wav>();
            SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
            if (!SDL_LoadWAV_RW(rw, 1, &wav->spec, &wav->buf, &wav->len)) wav.reset();
        }
        if (wav) {
            const int bytesPerFrame = (SDL_AUDIO_BITSIZE(wav->spec.format) / 8) * wav->spec.channels;
            wav->seconds = bytesPerFrame > 0 && wav->spec.freq > 0 ? double(wav->len) / (double(wav->spec.freq) * bytesPerFrame) : 0;
            if (!(wav->seconds > kStreamSeconds)) wav.reset();  // short: converted whole, as the mixer does
        }
        wavs_[file] = wav;
        return wav;
    }

    int playStream(const std::shared_ptr<const Wav>& wav, float volume, bool loop) {
        SDL_AudioStream* conv = SDL_NewAudioStream(wav->spec.format, wav->spec.channels, wav->spec.freq, format_,
                                                   Uint8(channels_), freq_);
        if (!conv) return -1;
        Stream st;
        st.wav = wav;
        st.conv = conv;
        st.loop = loop;
        st.volume = mixerVolume(volume);
        int handle = nextHandle_++;
        std::lock_guard<std::mutex> lock(streamsM_);
        for (auto it = streams_.begin(); it != streams_.end();) {  // those that played to their end
            if (it->second.ended) {
                SDL_FreeAudioStream(it->second.conv);
                it = streams_.erase(it);
            } else {
                ++it;
            }
        }
        streams_[handle] = std::move(st);
        return handle;
    }

    static void SDLCALL mixStreams(void* self, Uint8* block, int len) { static_cast<MixerAudio*>(self)->mix(block, len); }

    // On the audio thread: each long clip's next `len` bytes, converted, added to the block.
    void mix(Uint8* block, int len) {
        std::lock_guard<std::mutex> lock(streamsM_);
        if (buffer_.size() < size_t(len)) buffer_.resize(size_t(len));
        for (auto& [handle, st] : streams_) {
            if (st.ended) continue;
            const Wav& w = *st.wav;
            while (SDL_AudioStreamAvailable(st.conv) < len && st.fed <= w.len) {
                if (st.fed == w.len) {
                    if (!st.loop) {
                        SDL_AudioStreamFlush(st.conv);
                        st.fed = w.len + 1;  // all of it handed over
                        break;
                    }
                    st.fed = 0;  // a loop goes on with its start, sample after sample
                }
                const Uint32 n = std::min<Uint32>(w.len - st.fed, 16384);
                if (SDL_AudioStreamPut(st.conv, w.buf + st.fed, int(n)) != 0) {
                    st.ended = true;
                    break;
                }
                st.fed += n;
            }
            const int got = SDL_AudioStreamGet(st.conv, buffer_.data(), len);
            if (got > 0) SDL_MixAudioFormat(block, buffer_.data(), format_, Uint32(got), st.volume);
            if (got < len && st.fed > w.len) st.ended = true;
        }
    }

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
        // cut to the converted samples, a clip takes half the memory.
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
    std::map<std::string, std::shared_ptr<const Wav>> wavs_;  // null: not a long clip
    mutable std::mutex streamsM_;  // the long clips playing, shared with the audio thread
    std::map<int, Stream> streams_;
    std::vector<Uint8> buffer_;  // the audio thread's
    int freq_ = 44100, channels_ = 2;
    Uint16 format_ = MIX_DEFAULT_FORMAT;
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
