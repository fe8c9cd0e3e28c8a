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
// Long clips (the music: WAV on a desktop, Ogg Vorbis in the browser) are read from their files
// a block at a time as they play, decoded and converted on the audio thread, instead of whole at
// their first use: the 58 s tune would take 20 MB converted, and decoding it whole holds the
// browser's only thread for a fifth of a second. Each block asks for about 20 ms of sound, so no
// audio callback decodes much. Their lengths come from the files' headers. They take no mixer
// channel; their handles are the same kind.
//
// Every other clip the mixer plays from a copy decoded whole, made at its first play, or ahead:
// a clip a scene's sources name is asked for as they are made (preload), and work() decodes
// those one read at a time within the time it is given (the browser's frame gives it what is
// left after drawing), so no frame decodes a whole clip.
//
// makeMixerAudioAsync opens the device on a thread of its own, so the first frame never waits
// for it (opening takes tens of milliseconds, more when no device answers). Until it is open
// the game is silent; a looping clip started meanwhile (the music) starts when it opens. When
// no device opens, the game stays silent. In the browser (no threads) it opens at once.
#include <SDL.h>
#include <SDL_mixer.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <deque>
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
// A clip longer than this (the music) is not decoded whole: it is read from its file as it plays.
constexpr double kStreamSeconds = 8;

using audio_detail::ClipHeader;

// A long clip's samples as its file has them (in `format`, `channels`, `rate`), read from the
// file a block at a time. Used on the audio thread once made.
class ClipReader {
public:
    virtual ~ClipReader() = default;
    // Up to `n` bytes of whole frames; 0 at the end (or at an error, which ends it too).
    virtual int read(Uint8* out, int n) = 0;
    // Back to the first sample; false when it cannot go back.
    virtual bool rewind() = 0;
    SDL_AudioFormat format = AUDIO_S16LSB;
    int channels = 0, rate = 0;
};

// A WAV file's plain samples, straight from its data chunk.
class WavReader : public ClipReader {
public:
    static std::unique_ptr<ClipReader> open(const std::string& file, const ClipHeader& h) {
        if (h.kind != ClipHeader::Kind::wav || !h.plain) return nullptr;
        SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
        if (!rw) return nullptr;
        std::unique_ptr<WavReader> r(new WavReader(rw, h));
        if (!r->rewind()) return nullptr;
        return r;
    }
    ~WavReader() override { SDL_RWclose(rw_); }

    int read(Uint8* out, int n) override {
        size_t want = size_t(std::min<Uint64>(Uint64(n), bytes_ - at_));
        want -= want % frame_;
        if (want == 0) return 0;
        const size_t got = SDL_RWread(rw_, out, 1, want);
        at_ = got < want ? bytes_ : at_ + got;  // a read that stops short ends the clip there
        return int(got - got % frame_);
    }
    bool rewind() override {
        at_ = 0;
        return SDL_RWseek(rw_, Sint64(offset_), RW_SEEK_SET) >= 0;
    }

private:
    WavReader(SDL_RWops* rw, const ClipHeader& h) : rw_(rw), offset_(h.dataOffset), bytes_(h.dataBytes) {
        format = h.isFloat ? AUDIO_F32LSB : h.bits == 8 ? AUDIO_U8 : h.bits == 16 ? AUDIO_S16LSB : AUDIO_S32LSB;
        channels = h.channels;
        rate = h.rate;
        frame_ = size_t(h.bits / 8) * size_t(h.channels);
    }
    SDL_RWops* rw_;
    Uint64 offset_, bytes_, at_ = 0;
    size_t frame_ = 1;
};

// An Ogg Vorbis file decoded packet by packet (libvorbisfile over SDL's file stream), as 16-bit
// samples.
class OggReader : public ClipReader {
public:
    static std::unique_ptr<ClipReader> open(const std::string& file) {
        SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
        if (!rw) return nullptr;
        std::unique_ptr<OggReader> r(new OggReader);
        const ov_callbacks io{&readRw, &seekRw, &closeRw, &tellRw};
        if (ov_open_callbacks(rw, &r->vf_, nullptr, 0, io) != 0) {  // on failure it leaves the stream open
            SDL_RWclose(rw);
            return nullptr;
        }
        r->open_ = true;
        const vorbis_info* info = ov_info(&r->vf_, -1);
        if (!info || info->channels <= 0 || info->rate <= 0) return nullptr;
        r->channels = info->channels;
        r->rate = int(info->rate);
        return r;
    }
    ~OggReader() override {
        if (open_) ov_clear(&vf_);  // closes the stream
    }

    int read(Uint8* out, int n) override {
        for (int holes = 0; holes < 16;) {
            int link = 0;
            const long got = ov_read(&vf_, reinterpret_cast<char*>(out), n, 0, 2, 1, &link);
            if (got == OV_HOLE) {  // a gap in the pages: go on after it
                ++holes;
                continue;
            }
            return got > 0 ? int(got) : 0;
        }
        return 0;
    }
    // Sample-exact: a loop goes on with the first sample after the last.
    bool rewind() override { return ov_pcm_seek(&vf_, 0) == 0; }

private:
    OggReader() = default;
    static size_t readRw(void* to, size_t size, size_t count, void* rw) {
        return SDL_RWread(static_cast<SDL_RWops*>(rw), to, size, count);
    }
    static int seekRw(void* rw, ogg_int64_t offset, int whence) {
        const int how = whence == SEEK_CUR ? RW_SEEK_CUR : whence == SEEK_END ? RW_SEEK_END : RW_SEEK_SET;
        return SDL_RWseek(static_cast<SDL_RWops*>(rw), Sint64(offset), how) < 0 ? -1 : 0;
    }
    static int closeRw(void* rw) { return SDL_RWclose(static_cast<SDL_RWops*>(rw)); }
    static long tellRw(void* rw) { return long(SDL_RWtell(static_cast<SDL_RWops*>(rw))); }

    OggVorbis_File vf_{};
    bool open_ = false;
};

// SDL's converter from a clip's format to the device's.
struct FreeConversion {
    void operator()(SDL_AudioStream* s) const { SDL_FreeAudioStream(s); }
};
using Conversion = std::unique_ptr<SDL_AudioStream, FreeConversion>;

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
        ahead_.clear();
        if (audio_detail::liveMixer() == this) audio_detail::liveMixer() = nullptr;
        Mix_HookMusic(nullptr, nullptr);
        streams_.clear();
        Mix_HaltChannel(-1);
        for (auto& [file, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    int play(const std::string& file, float volume, bool loop) override {
        if (longClip(file))
            if (int handle = playStream(file, volume, loop); handle >= 0) return handle;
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
        if (const double seconds = header(file).seconds; seconds > 0) return seconds;
        Mix_Chunk* chunk = load(file);
        if (!chunk) return 0;
        int freq = 0, channels = 0;
        Uint16 format = 0;
        if (!Mix_QuerySpec(&freq, &format, &channels) || freq <= 0) return 0;
        int bytesPerFrame = (SDL_AUDIO_BITSIZE(format) / 8) * channels;
        return bytesPerFrame ? double(chunk->alen) / (double(freq) * bytesPerFrame) : 0;
    }

    void preload(const std::string& file) override {
        if (chunks_.count(file) || longClip(file)) return;
        for (const Ahead& a : ahead_)
            if (a.file == file) return;
        ahead_.push_back(Ahead{file, nullptr, nullptr, {}});
    }

    bool work(double seconds) override {
        const Uint64 start = SDL_GetPerformanceCounter();
        const double ticks = double(SDL_GetPerformanceFrequency());
        for (bool stepped = false; !ahead_.empty(); stepped = true) {
            if (stepped && double(SDL_GetPerformanceCounter() - start) / ticks >= seconds) return true;
            Ahead& a = ahead_.front();
            if (chunks_.count(a.file)) {  // it played meanwhile
                ahead_.pop_front();
                continue;
            }
            if (!a.reader) {
                if (!openReader(a.file, a.reader, a.conv)) {  // not a kind it reads piece by piece: the mixer's own way, whole
                    const std::string file = a.file;
                    ahead_.pop_front();
                    load(file);
                }
                continue;
            }
            const int n = a.reader->read(piece_, int(sizeof piece_));
            const bool more = n > 0 && SDL_AudioStreamPut(a.conv.get(), piece_, n) == 0;
            if (!more) SDL_AudioStreamFlush(a.conv.get());
            for (int got; (got = SDL_AudioStreamGet(a.conv.get(), piece_, int(sizeof piece_))) > 0;)
                a.samples.insert(a.samples.end(), piece_, piece_ + got);
            if (more) continue;
            const std::string file = a.file;
            std::vector<Uint8> samples = std::move(a.samples);
            ahead_.pop_front();
            if (samples.empty()) {
                load(file);
                continue;
            }
            auto* buf = static_cast<Uint8*>(SDL_malloc(samples.size()));
            Mix_Chunk* chunk = buf ? Mix_QuickLoad_RAW(buf, Uint32(samples.size())) : nullptr;
            if (!chunk) {
                SDL_free(buf);
                load(file);
                continue;
            }
            std::copy(samples.begin(), samples.end(), buf);
            chunk->allocated = 1;  // its samples are the mixer's to free with it
            chunks_[file] = chunk;
        }
        return false;
    }

private:
    // A clip's file read piece by piece (a WAV of plain samples, or an Ogg Vorbis) and its
    // conversion to the device's format; false when it cannot be read so.
    bool openReader(const std::string& file, std::unique_ptr<ClipReader>& reader, Conversion& conv) {
        const ClipHeader& h = header(file);
        reader = h.kind == ClipHeader::Kind::ogg ? OggReader::open(file) : WavReader::open(file, h);
        if (reader)
            conv.reset(SDL_NewAudioStream(reader->format, Uint8(reader->channels), reader->rate, format_, Uint8(channels_), freq_));
        return reader && conv;
    }

    // A clip being decoded ahead of its first play.
    struct Ahead {
        std::string file;
        std::unique_ptr<ClipReader> reader;
        Conversion conv;  // to the device's format
        std::vector<Uint8> samples;  // converted so far
    };

    // A long clip playing: read from its file, converted to the device's format block by block on
    // the audio thread.
    struct Stream {
        std::unique_ptr<ClipReader> reader;
        Conversion conv;  // the file's format to the device's
        bool loop = false;
        bool readSinceStart = false;  // a loop of no samples ends instead of going round for ever
        bool drained = false;         // all of the file handed to conv
        bool ended = false;           // all of it played (not looping): reads "not playing"
        int volume = MIX_MAX_VOLUME;
    };

    static int mixerVolume(float v) { return std::clamp(int(v * MIX_MAX_VOLUME + 0.5f), 0, MIX_MAX_VOLUME); }

    // What the file's headers tell, read once.
    const ClipHeader& header(const std::string& file) {
        auto it = headers_.find(file);
        if (it == headers_.end()) it = headers_.emplace(file, audio_detail::clipHeader(file)).first;
        return it->second;
    }

    // A clip read from its file as it plays (a long WAV of plain samples, or a long Ogg Vorbis);
    // every other clip the mixer decodes whole (load()).
    bool longClip(const std::string& file) {
        const ClipHeader& h = header(file);
        return h.seconds > kStreamSeconds && (h.kind == ClipHeader::Kind::ogg || h.plain);
    }

    // -1 when the file cannot be read as it plays (the mixer then tries it whole).
    int playStream(const std::string& file, float volume, bool loop) {
        Stream st;
        if (!openReader(file, st.reader, st.conv)) return -1;
        st.loop = loop;
        st.volume = mixerVolume(volume);
        int handle = nextHandle_++;
        std::lock_guard<std::mutex> lock(streamsM_);
        for (auto it = streams_.begin(); it != streams_.end();)  // those that played to their end
            it = it->second.ended ? streams_.erase(it) : std::next(it);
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
            SDL_AudioStream* conv = st.conv.get();
            while (SDL_AudioStreamAvailable(conv) < len && !st.drained) {
                const int n = st.reader->read(read_, int(sizeof read_));
                if (n > 0) {
                    st.readSinceStart = true;
                    if (SDL_AudioStreamPut(conv, read_, n) != 0) st.drained = true;
                    continue;
                }
                if (st.loop && st.readSinceStart && st.reader->rewind()) {  // goes on with its start, sample after sample
                    st.readSinceStart = false;
                    continue;
                }
                SDL_AudioStreamFlush(conv);
                st.drained = true;
            }
            const int got = SDL_AudioStreamGet(conv, buffer_.data(), len);
            if (got > 0) SDL_MixAudioFormat(block, buffer_.data(), format_, Uint32(got), st.volume);
            if (got < len && st.drained) st.ended = true;
        }
    }

    // Loads a clip once; a file that fails to load is reported once and stays silent.
    Mix_Chunk* load(const std::string& file) {
        auto it = chunks_.find(file);
        if (it != chunks_.end()) return it->second;
        if (!ahead_.empty() && ahead_.front().file == file) ahead_.pop_front();  // decoded whole now instead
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
    std::map<std::string, ClipHeader> headers_;
    std::deque<Ahead> ahead_;  // clips to decode before they first play, the first one begun
    Uint8 piece_[4096];        // the drawing thread's: one read of a clip decoded ahead
    mutable std::mutex streamsM_;  // the long clips playing, shared with the audio thread
    std::map<int, Stream> streams_;
    std::vector<Uint8> buffer_;  // the audio thread's
    Uint8 read_[4096];           // the audio thread's: one read from a file (a packet of Vorbis)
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
