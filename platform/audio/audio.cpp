// Sound sources and the silent backend.
//
// A source asks the engine's backend to start its clip and keeps the channel it got. The mixer
// backend reports whether that channel still plays; the silent backend hands out no channel, so
// the source keeps time itself: a non-looping clip counts as playing until its length (read from
// the file's headers, WAV or Ogg Vorbis) has passed in unscaled time, because a real device keeps
// playing while the game is paused. Every play and stop is recorded on the engine for the
// play-through checks.
#include "platform/audio/audio.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "platform/audio/audio_internal.h"
#include "platform/core/assets.h"
#include "platform/core/engine.h"
#include "platform/core/file_streams.h"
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
uint64_t le64(const unsigned char* p) { return le32(p) | (uint64_t(le32(p + 4)) << 32); }

constexpr size_t kHeaderBytes = 65536;  // a WAV's chunks before its samples; an Ogg page at most

using audio_detail::ClipHeader;

// Walks the RIFF chunks for "fmt " and "data"; the length is the data size over the byte rate.
ClipHeader wavHeader(const std::string& head, long long fileSize) {
    ClipHeader h;
    const auto* p = reinterpret_cast<const unsigned char*>(head.data());
    const size_t n = head.size();
    if (n < 12 || head.compare(8, 4, "WAVE") != 0) return h;
    uint32_t byteRate = 0;
    int tag = 0;
    for (size_t at = 12; at + 8 <= n;) {
        const std::string id = head.substr(at, 4);
        const uint32_t size = le32(p + at + 4);
        at += 8;
        if (id == "fmt ") {
            if (size < 16 || at + 16 > n) return h;
            tag = le16(p + at);
            h.channels = le16(p + at + 2);
            h.rate = int(le32(p + at + 4));
            byteRate = le32(p + at + 8);
            h.bits = le16(p + at + 14);
            if (tag == 0xFFFE && size >= 40 && at + 26 <= n) tag = le16(p + at + 24);  // the extensible kind's own
            if (byteRate == 0) byteRate = uint32_t(h.rate) * h.channels * ((h.bits + 7) / 8);
        } else if (id == "data") {
            h.kind = ClipHeader::Kind::wav;
            h.dataOffset = at;
            // A file cut short plays what it has.
            h.dataBytes = std::min<uint64_t>(size, uint64_t(std::max<long long>(0, fileSize - (long long)at)));
            h.seconds = byteRate ? double(h.dataBytes) / byteRate : 0;
            h.isFloat = tag == 3;
            h.plain = h.channels > 0 && h.rate > 0 &&
                      ((tag == 1 && (h.bits == 8 || h.bits == 16 || h.bits == 32)) || (tag == 3 && h.bits == 32));
            return h;
        }
        at += size_t(size) + (size & 1);
    }
    return h;
}

// The identification header on the first page (rate and channels); the samples are counted by
// the granule position of the last page, the one that ends the file.
ClipHeader oggHeader(const std::string& file, const std::string& head, long long fileSize) {
    ClipHeader h;
    const auto* p = reinterpret_cast<const unsigned char*>(head.data());
    if (head.size() < 27 || p[4] != 0) return h;
    const size_t body = 27 + p[26];
    if (body + 16 > head.size() || p[body] != 1 || head.compare(body + 1, 6, "vorbis") != 0) return h;
    h.kind = ClipHeader::Kind::ogg;
    h.channels = p[body + 11];
    h.rate = int(le32(p + body + 12));
    const uint32_t serial = le32(p + 14);
    std::optional<std::string> tail =
        fileSize <= (long long)head.size() ? head : eng::assets::streams::readPart(file, -(long long)kHeaderBytes, kHeaderBytes);
    if (!tail || h.rate <= 0) return h;
    const auto* t = reinterpret_cast<const unsigned char*>(tail->data());
    const size_t n = tail->size();
    for (size_t at = tail->rfind("OggS"); at != std::string::npos && at + 27 <= n; at = at ? tail->rfind("OggS", at - 1) : std::string::npos) {
        const size_t segments = t[at + 26];
        if (at + 27 + segments > n || le32(t + at + 14) != serial) continue;
        size_t end = at + 27 + segments;
        for (size_t i = 0; i < segments; ++i) end += t[at + 27 + i];
        if (end != n) continue;  // not a page, or not the last one
        const uint64_t granule = le64(t + at + 6);
        if (granule != ~uint64_t(0)) h.seconds = double(granule) / h.rate;
        break;
    }
    return h;
}

}  // namespace

namespace audio_detail {

namespace {
// The scene check reads sounds as the game plays them.
const bool lentToCheck = [] {
    checkReaders().sound = [](const std::string& file) -> std::string {
        const bool wav = file.size() > 4 && file.compare(file.size() - 4, 4, ".wav") == 0;
        if (!wav) return "";
        const ClipHeader h = clipHeader(file);
        return h.kind == ClipHeader::Kind::wav && h.seconds > 0 ? "" : "not a WAV file with sound in it";
    };
    return true;
}();
}  // namespace

ClipHeader clipHeader(const std::string& file) {
    long long size = 0;
    std::optional<std::string> head = file.empty() ? std::nullopt : assets::streams::readPart(file, 0, kHeaderBytes, &size);
    if (!head || head->size() < 4) return {};
    if (head->compare(0, 4, "RIFF") == 0) return wavHeader(*head, size);
    if (head->compare(0, 4, "OggS") == 0) return oggHeader(file, *head, size);
    return {};
}

// The live mixer, so that a source being destroyed can silence its channel without going
// through an engine that may itself be shutting down.
AudioBackend*& liveMixer() {
    static AudioBackend* mixer = nullptr;
    return mixer;
}

}  // namespace audio_detail

void AudioSource::onCreate() {
    Engine* e = Engine::current();
    if (!e || clip.empty()) return;
    if (auto file = assets::resolveSound(clip.path)) e->audio().preload(*file);  // a missing one is reported at its play
}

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
        if (it == lengths_.end()) it = lengths_.emplace(file, audio_detail::clipHeader(file).seconds).first;
        return it->second;
    }

private:
    std::map<std::string, double> lengths_;
};

}  // namespace

std::unique_ptr<AudioBackend> makeSilentAudio() { return std::make_unique<SilentAudio>(); }
ENG_AUDIO_BACKEND(&makeSilentAudio);

}  // namespace eng
