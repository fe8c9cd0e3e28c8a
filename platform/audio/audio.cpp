// Sound sources and the silent backend.
//
// A source asks the engine's backend to start its clip and keeps the channel it got. The mixer
// backend reports whether that channel still plays; the silent backend hands out no channel, so
// the source keeps time itself: a non-looping clip counts as playing until its length (read from
// the WAV header) has passed in unscaled time, because a real device keeps playing while the game
// is paused. Every play and stop is recorded on the engine for the play-through checks.
#include "platform/audio/audio.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "platform/audio/audio_internal.h"
#include "platform/core/assets.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/core/scene_check.h"

namespace eng {

ENG_REGISTER_AS(AudioSource, "AudioSource") {
    t.field("clip", &AudioSource::clip);
    t.field("volume", &AudioSource::volume);
    t.field("loop", &AudioSource::loop);
    t.field("cue", &AudioSource::cue);
}

namespace {

std::string objectName(const Component& c) {
    Object* o = c.object().get();
    return o ? o->name : std::string();
}

// A clip path that is not on the search path is reported once per path, not at every play.
void reportMissing(const std::string& source, const std::string& clip) {
    Engine* e = Engine::current();
    if (!e || !e->firstReport("missing asset " + clip)) return;
    diagnostic("audio", "AudioSource on '" + source + "': clip: '" + clip + "' is not found on the asset search path");
}

uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }

}  // namespace

namespace audio_detail {

namespace {
// The scene check reads sounds as the game plays them.
const bool lentToCheck = [] {
    checkReaders().sound = [](const std::string& file) -> std::string {
        const bool wav = file.size() > 4 && file.compare(file.size() - 4, 4, ".wav") == 0;
        return wav && !(wavLength(file) > 0) ? "not a WAV file with sound in it" : "";
    };
    return true;
}();
}  // namespace

// Walks the RIFF chunks for "fmt " and "data"; the length is the data size over the byte rate.
// The file is read through assets::readFile, as every asset is.
double wavLength(const std::string& file) {
    std::optional<std::string> bytes = assets::readFile(file);
    if (!bytes) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes->data());
    const size_t n = bytes->size();
    if (n < 12 || bytes->compare(0, 4, "RIFF") != 0 || bytes->compare(8, 4, "WAVE") != 0) return 0;
    uint32_t byteRate = 0;
    for (size_t at = 12; at + 8 <= n;) {
        const std::string id = bytes->substr(at, 4);
        const uint32_t size = le32(p + at + 4);
        at += 8;
        if (id == "fmt ") {
            if (size < 16 || at + 16 > n) return 0;
            byteRate = le32(p + at + 8);
            if (byteRate == 0) {
                uint32_t rate = le32(p + at + 4);
                uint16_t channels = le16(p + at + 2), bits = le16(p + at + 14);
                byteRate = rate * channels * ((bits + 7) / 8);
            }
        } else if (id == "data") {
            return byteRate ? double(size) / byteRate : 0;
        }
        at += size_t(size) + (size & 1);
    }
    return 0;
}

// The live mixer, so that a source being destroyed can silence its channel without going
// through an engine that may itself be shutting down.
AudioBackend*& liveMixer() {
    static AudioBackend* mixer = nullptr;
    return mixer;
}

}  // namespace audio_detail

void AudioSource::play() {
    Engine* e = Engine::current();
    if (!e) return;
    AudioBackend& backend = e->audio();
    if (channel_ >= 0) backend.stop(channel_);
    channel_ = -1;
    const std::string name = objectName(*this);
    keepBounded(cue ? e->cueEvents() : e->soundEvents(), SoundEvent{e->gameTime(), name, clip.path, true});
    startedAt_ = e->unscaledTime();
    playing_ = false;
    if (clip.empty()) return;
    auto file = assets::resolveSound(clip.path);
    if (!file) {
        reportMissing(name, clip.path);
        return;
    }
    channel_ = backend.play(*file, muted_ ? 0.f : volume, loop);
    playing_ = true;
}

void AudioSource::stop() {
    Engine* e = Engine::current();
    if (!e) return;
    if (channel_ >= 0) e->audio().stop(channel_);
    channel_ = -1;
    playing_ = false;
    keepBounded(cue ? e->cueEvents() : e->soundEvents(), SoundEvent{e->gameTime(), objectName(*this), clip.path, false});
}

void AudioSource::setMuted(bool muted) {
    muted_ = muted;
    Engine* e = Engine::current();
    if (e && channel_ >= 0) e->audio().setVolume(channel_, muted_ ? 0.f : volume);
}

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    Engine* e = Engine::current();
    if (!e) return false;
    if (channel_ >= 0) return e->audio().playing(channel_);
    if (loop) return true;
    auto file = assets::resolveSound(clip.path);
    double length = file ? e->audio().length(*file) : 0;
    if (length <= 0) return true;  // unknown length: it plays until stopped
    return e->unscaledTime() - startedAt_ < length;
}

double AudioSource::length() const {
    Engine* e = Engine::current();
    if (!e || clip.empty()) return 0;
    // Known once: a script may ask every frame (no file look-up each time). Unknown (0, as
    // before the device opens) is asked again.
    if (lengthOf_ == clip.path && length_ > 0) return length_;
    auto file = assets::resolveSound(clip.path);
    lengthOf_ = clip.path;
    length_ = file ? e->audio().length(*file) : 0;
    return length_;
}

AudioSource::~AudioSource() {
    if (channel_ >= 0)
        if (AudioBackend* mixer = audio_detail::liveMixer()) mixer->stop(channel_);
}

namespace {

class SilentAudio : public AudioBackend {
public:
    int play(const std::string&, float, bool) override { return -1; }
    void stop(int) override {}
    bool playing(int) const override { return false; }
    double length(const std::string& file) override {
        auto it = lengths_.find(file);
        if (it == lengths_.end()) it = lengths_.emplace(file, audio_detail::wavLength(file)).first;
        return it->second;
    }

private:
    std::map<std::string, double> lengths_;
};

}  // namespace

std::unique_ptr<AudioBackend> makeSilentAudio() { return std::make_unique<SilentAudio>(); }
ENG_AUDIO_BACKEND(&makeSilentAudio);

}  // namespace eng
