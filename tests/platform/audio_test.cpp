// Sound sources on the silent and mixer backends, and the synthesiser with the shipped recipes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include <SDL.h>
#include <SDL_mixer.h>
#include <vorbis/vorbisenc.h>
#include <unistd.h>

#include <atomic>

#include "platform/audio/audio.h"
#include "platform/audio/synth/synth.h"
#include "platform/core/assets.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "tests/support/mini_scene.h"

namespace fs = std::filesystem;
using eng::AudioSource;

namespace {

const std::string kBuildSounds = std::string(SMILE_BUILD_DIR) + "/assets/sounds";
const std::string kRecipes = std::string(SMILE_SOURCE_DIR) + "/assets/sounds";

// A backend that hands out channels and remembers which ones are sounding.
class FakeBackend : public eng::AudioBackend {
public:
    std::set<int>* active;
    int next = 1;
    explicit FakeBackend(std::set<int>* a) : active(a) {}
    int play(const std::string&, float, bool) override {
        active->insert(next);
        return next++;
    }
    void stop(int ch) override { active->erase(ch); }
    bool playing(int ch) const override { return active->count(ch) > 0; }
    double length(const std::string&) override { return 1; }
};

struct AudioFixture : ::testing::Test {
    std::unique_ptr<minis::MiniScene> mini;
    eng::Engine* engine = nullptr;
    void SetUp() override {
        mini = std::make_unique<minis::MiniScene>();
        engine = &mini->e();
        mini->useGameAssets();
    }
    eng::Ref<AudioSource> source(const std::string& name, const std::string& clip, bool loop = false) {
        eng::ObjectRef o = engine->createObject(name);
        auto s = engine->addComponent<AudioSource>(o);
        s->clip.path = clip;
        s->loop = loop;
        return s;
    }
    void run(double seconds) {
        for (int i = 0, n = int(std::lround(seconds * 60)); i < n; ++i) engine->frame(1.0 / 60);
    }
};

std::vector<int16_t> readWav(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") || bytes.compare(36, 4, "data")) return {};
    std::vector<int16_t> s((bytes.size() - 44) / 2);
    std::memcpy(s.data(), bytes.data() + 44, s.size() * 2);
    return s;
}

// What SDL's disk audio driver wrote (16-bit stereo frames), as its two channels; the file goes.
struct Stereo {
    std::vector<int16_t> left, right;
};
Stereo takeDeviceOutput(const fs::path& file) {
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    fs::remove(file);
    Stereo out{std::vector<int16_t>(bytes.size() / 4), std::vector<int16_t>(bytes.size() / 4)};
    for (size_t i = 0; i < out.left.size(); ++i) {
        std::memcpy(&out.left[i], bytes.data() + 4 * i, 2);
        std::memcpy(&out.right[i], bytes.data() + 4 * i + 2, 2);
    }
    return out;
}

}  // namespace

TEST(AudioRegistry, SceneFilesSetClipVolumeAndLoop) {
    const eng::TypeInfo* t = eng::Registry::instance().find("AudioSource");
    ASSERT_NE(t, nullptr);
    std::map<std::string, eng::FieldKind> want{
        {"clip", eng::FieldKind::Clip}, {"volume", eng::FieldKind::Float}, {"loop", eng::FieldKind::Bool}};
    for (auto& [name, kind] : want) {
        const eng::FieldInfo* f = t->findField(name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(f->kind, kind) << name;
    }
}

TEST_F(AudioFixture, PlayWhilePlayingRestartsAndEveryCallIsRecorded) {
    auto chime = source("Chime", "sounds/chime.wav");
    auto quiet = source("Quiet", "sounds/door.wav");

    quiet->stop();  // never played: stays silent
    EXPECT_FALSE(quiet->isPlaying());

    chime->play();
    run(0.5);
    chime->play();  // from the beginning again: still playing a full clip later
    run(0.9);
    EXPECT_TRUE(chime->isPlaying()) << "the second play should have restarted the 1.1 s clip";
    chime->stop();
    EXPECT_FALSE(chime->isPlaying());

    auto& ev = engine->soundEvents();
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[0].source, "Quiet");
    EXPECT_FALSE(ev[0].play);
    for (int i : {1, 2}) {
        EXPECT_EQ(ev[i].source, "Chime");
        EXPECT_EQ(ev[i].clip, "sounds/chime.wav");
        EXPECT_TRUE(ev[i].play);
    }
    EXPECT_NEAR(ev[2].gameTime - ev[1].gameTime, 0.5, 1e-6);
    EXPECT_FALSE(ev[3].play);
}

// A long session: the records of sounds and trace lines keep the latest entries and stay
// bounded, however many sounds are played.
TEST_F(AudioFixture, TheRecordsOfSoundsAndTraceLinesStayBounded) {
    auto chime = source("Chime", "sounds/chime.wav");
    for (int i = 0; i < 20000; ++i) {
        chime->play();
        eng::trace("line " + std::to_string(i));
    }
    chime->stop();
    const auto& ev = engine->soundEvents();
    EXPECT_LE(ev.size(), eng::kRecordLimit);
    EXPECT_GE(ev.size(), eng::kRecordLimit / 2);
    EXPECT_FALSE(ev.back().play);
    EXPECT_TRUE(ev[ev.size() - 2].play);
    const auto& lines = engine->traceLines();
    EXPECT_LE(lines.size(), eng::kRecordLimit);
    EXPECT_EQ(lines.back(), "line 19999");
}

TEST_F(AudioFixture, RestartStopsTheOldChannelOnTheDevice) {
    std::set<int> active;
    engine->setAudioBackend(std::make_unique<FakeBackend>(&active));
    auto s = source("Drill", "sounds/drill.wav", true);
    s->play();
    s->play();
    EXPECT_EQ(active, std::set<int>{2}) << "the first channel must be stopped, not left sounding";
    EXPECT_TRUE(s->isPlaying());
    s->stop();
    s->stop();
    EXPECT_TRUE(active.empty());
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioFixture, SilentClipsEndByThemselvesUnlessLooped) {
    struct Case { const char* clip; bool loop; double after; bool playing; };
    const Case cases[] = {
        {"sounds/chime.wav", false, 1.0, true},   // 1.1 s long
        {"sounds/chime.wav", false, 1.2, false},
        {"sounds/chime.wav", true, 3.0, true},
        {"sounds/nothing-here.wav", false, 0.0, false},  // not on the search path: silent
    };
    for (const auto& c : cases) {
        auto s = source("S", c.clip, c.loop);
        s->play();
        run(c.after);
        EXPECT_EQ(s->isPlaying(), c.playing) << c.clip << " loop=" << c.loop << " after " << c.after << " s";
        s->stop();
    }
}

TEST(SilentAudio, ClipLengthComesFromTheWavHeader) {
    auto silent = eng::makeSilentAudio();
    EXPECT_NEAR(silent->length(kBuildSounds + "/chime.wav"), 1.1, 1e-3);
    EXPECT_NEAR(silent->length(kBuildSounds + "/music.wav"), 19.2, 1e-3);
    EXPECT_EQ(silent->length(kBuildSounds + "/no-such.wav"), 0);
    EXPECT_EQ(silent->length(kRecipes + "/chime.json"), 0);  // not a WAV
    EXPECT_EQ(silent->play(kBuildSounds + "/chime.wav", 1, false), -1);
}

TEST_F(AudioFixture, MixerPlaysRestartsAndStops) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto mixer = eng::makeMixerAudio();
    if (!mixer) GTEST_SKIP() << "no audio device";
    EXPECT_NEAR(mixer->length(kBuildSounds + "/chime.wav"), 1.1, 0.01);
    engine->setAudioBackend(std::move(mixer));
    auto a = source("A", "sounds/music.wav", true);
    auto b = source("B", "sounds/drill.wav", true);
    a->play();
    b->play();
    a->play();
    EXPECT_TRUE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());
    a->stop();
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying()) << "stopping one source must leave the other sounding";
    b->stop();
}

TEST_F(AudioFixture, DeviceOpenedAsideIsSilentUntilOpenThenStartsTheLoopAskedMeanwhile) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto backend = eng::makeMixerAudioAsync();
    ASSERT_TRUE(backend) << "the backend is there at once, open or not";
    eng::AudioBackend* device = backend.get();
    engine->setAudioBackend(std::move(backend));
    auto music = source("Music", "sounds/music.wav", true);
    music->play();
    EXPECT_TRUE(music->isPlaying()) << "a loop asked for while the device opens counts as playing";
    // Opened: a one-shot clip gets a channel.
    const std::string chime = kBuildSounds + "/chime.wav";
    int shot = -1;
    for (int i = 0; i < 500 && shot < 0; ++i) {
        shot = device->play(chime, 1, false);
        if (shot < 0) SDL_Delay(10);
    }
    if (shot < 0) GTEST_SKIP() << "no audio device";
    device->stop(shot);
    EXPECT_TRUE(music->isPlaying()) << "the loop sounds on the opened device";
    EXPECT_NEAR(device->length(chime), 1.1, 0.01);
    music->stop();
    EXPECT_FALSE(music->isPlaying());
}

// An environment variable set for a while, then as it was.
struct SetEnv {
    std::string name;
    std::optional<std::string> before;
    SetEnv(const char* n, const std::string& value) : name(n) {
        if (const char* v = std::getenv(n)) before = v;
        setenv(n, value.c_str(), 1);
    }
    ~SetEnv() {
        if (before) setenv(name.c_str(), before->c_str(), 1);
        else unsetenv(name.c_str());
    }
};

// The germ hum restarted at every block of the device, as a tool lying on a germ restarts it at
// every 20 ms physics step, written by SDL's disk audio driver at the rates desktops and phones
// run at. The clip repeats every 20 ms, so the output is one steady hum: no step larger than
// the clip's own, and it ends where the clip comes back to zero.
TEST(MixerOnADevice, TheGermHumRestartedAtEveryBlockStaysOneSteadyHumAt44100And48000) {
    const std::vector<int16_t> clip = readWav(kBuildSounds + "/germ.wav");
    ASSERT_FALSE(clip.empty());
    int clipStep = 0;
    for (size_t i = 1; i < clip.size(); ++i) clipStep = std::max(clipStep, std::abs(clip[i] - clip[i - 1]));
    for (int rate : {44100, 48000}) {
        SCOPED_TRACE(rate);
        const fs::path out = fs::temp_directory_path() /
                             ("smile-disk-audio-" + std::to_string(getpid()) + "-" + std::to_string(rate) + ".raw");
        {
            SetEnv driver("SDL_AUDIODRIVER", "disk"), file("SDL_DISKAUDIOFILE", out.string());
            auto mixer = eng::makeMixerAudio(rate);
            if (!mixer) GTEST_SKIP() << "SDL has no disk audio driver";
            int freq = 0, channels = 0;
            Uint16 format = 0;
            ASSERT_TRUE(Mix_QuerySpec(&freq, &format, &channels));
            EXPECT_EQ(freq, rate);
            ASSERT_EQ(format, AUDIO_S16SYS);
            ASSERT_EQ(channels, 2);
            static std::atomic<int> blocks;
            blocks = 0;
            Mix_SetPostMix([](void*, Uint8*, int) { ++blocks; }, nullptr);
            const std::string germ = kBuildSounds + "/germ.wav";
            int hum = mixer->play(germ, 1, false);
            for (int seen = blocks; blocks < 60; SDL_Delay(1))
                if (blocks != seen) {  // a block has gone: the clip from its start for the next
                    seen = blocks;
                    mixer->stop(hum);
                    hum = mixer->play(germ, 1, false);
                }
            mixer->stop(hum);
            for (int until = blocks + 4; blocks < until;) SDL_Delay(1);
            Mix_SetPostMix(nullptr, nullptr);
        }
        const std::vector<int16_t> left = takeDeviceOutput(out).left;
        size_t first = 0, last = left.size();
        while (first < left.size() && left[first] == 0) ++first;
        while (last > first && left[last - 1] == 0) --last;
        ASSERT_GT(last - first, size_t(50 * rate / 50)) << "a second of hum, give or take";
        int jumps = 0, biggest = 0;
        for (size_t i = first + 1; i < last; ++i) {
            int step = std::abs(left[i] - left[i - 1]);
            biggest = std::max(biggest, step);
            jumps += step > clipStep * 5 / 4;
        }
        EXPECT_EQ(jumps, 0) << "the largest step " << biggest << " against the clip's own " << clipStep;
        EXPECT_LE(std::abs(left[last - 1]), clipStep) << "the hum ends where the clip comes back to zero";
    }
}

// A clip as the device plays it, written by SDL's disk audio driver: every sample of the file
// (within one step: the mixer converts through 32-bit floats), in both channels, then silence.
// The mixer's converted copy is kept whole, not cut short.
TEST(MixerOnADevice, AClipSoundsAsItsFileToTheLastSampleInBothChannels) {
    const std::vector<int16_t> clip = readWav(kBuildSounds + "/drop.wav");
    ASSERT_FALSE(clip.empty());
    const fs::path out = fs::temp_directory_path() / ("smile-disk-audio-" + std::to_string(getpid()) + "-clip.raw");
    {
        SetEnv driver("SDL_AUDIODRIVER", "disk"), file("SDL_DISKAUDIOFILE", out.string());
        auto mixer = eng::makeMixerAudio();
        if (!mixer) GTEST_SKIP() << "SDL has no disk audio driver";
        static std::atomic<int> blocks;
        blocks = 0;
        Mix_SetPostMix([](void*, Uint8*, int) { ++blocks; }, nullptr);
        EXPECT_NEAR(mixer->length(kBuildSounds + "/drop.wav"), double(clip.size()) / 44100, 1e-4);
        int shot = mixer->play(kBuildSounds + "/drop.wav", 1, false);
        ASSERT_GE(shot, 0);
        const int clipBlocks = int(clip.size() / 882) + 1;
        for (int until = blocks + clipBlocks + 4; blocks < until;) SDL_Delay(1);
        EXPECT_FALSE(mixer->playing(shot));
        Mix_SetPostMix(nullptr, nullptr);
    }
    const Stereo device = takeDeviceOutput(out);
    const std::vector<int16_t>& left = device.left;
    const std::vector<int16_t>& right = device.right;
    // The clip starts on a block's edge: the block where it begins.
    size_t first = 0;
    auto near = [](int16_t a, int16_t b) { return std::abs(a - b) <= 1; };
    while (first + clip.size() <= left.size() && !std::equal(clip.begin(), clip.end(), left.begin() + long(first), near))
        first += 882;
    ASSERT_LE(first + clip.size(), left.size()) << "the clip is not in the output, sample for sample";
    EXPECT_TRUE(std::equal(clip.begin(), clip.end(), right.begin() + long(first), near)) << "the right channel too";
    for (size_t i = first + clip.size(); i < left.size(); ++i)
        ASSERT_EQ(left[i], 0) << "silence after the clip, at sample " << i;
}

// A clip encoded as Ogg Vorbis (mono, at `rate`), as the browser build's data has its sounds.
std::string encodeOgg(const std::vector<int16_t>& samples, int rate) {
    vorbis_info info;
    vorbis_info_init(&info);
    EXPECT_EQ(vorbis_encode_init_vbr(&info, 1, rate, 0.4f), 0);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state os;
    ogg_stream_init(&os, 7);
    ogg_packet id, com, code;
    vorbis_analysis_headerout(&dsp, &comment, &id, &com, &code);
    for (ogg_packet* h : {&id, &com, &code}) ogg_stream_packetin(&os, h);
    std::string out;
    ogg_page page;
    auto pages = [&](bool flush) {
        while (flush ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) {
            out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
            out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
        }
    };
    pages(true);  // the headers on pages of their own
    for (size_t at = 0;;) {
        const size_t n = std::min<size_t>(4096, samples.size() - at);
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&dsp, int(n));
            for (size_t i = 0; i < n; ++i) buf[0][i] = float(samples[at + i]) / 32768.f;
        }
        vorbis_analysis_wrote(&dsp, int(n));  // 0: the end
        at += n;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&os, &packet);
                pages(false);
            }
        }
        if (n == 0) break;
    }
    pages(true);
    ogg_stream_clear(&os);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// A long clip (read from its file as it plays) looped on SDL's disk audio driver run as fast as
// it goes: sample for sample `reference` (the clip as the device should have it, one channel;
// within one step), in both channels, going on with its start after its end with no seam, and
// silent once stopped. `reference` is asked once the device is open.
void expectLoopedWithoutASeam(const std::string& music, const std::function<std::vector<int16_t>()>& reference,
                              const std::string& tag) {
    const fs::path out = fs::temp_directory_path() / ("smile-disk-audio-" + std::to_string(getpid()) + "-" + tag + ".raw");
    // Samples the device had made since the music began when it was stopped (at least). Counted
    // from the play: blocks the device made before the counter was set are in the file too.
    size_t stoppedAfter = 0;
    std::vector<int16_t> clip;
    {
        SetEnv driver("SDL_AUDIODRIVER", "disk"), file("SDL_DISKAUDIOFILE", out.string()), fast("SDL_DISKAUDIODELAY", "0");
        auto mixer = eng::makeMixerAudio();
        if (!mixer) GTEST_SKIP() << "SDL has no disk audio driver";
        clip = reference();
        ASSERT_GT(clip.size(), size_t(10 * 44100)) << "a long clip";
        static std::atomic<int> blocks;
        blocks = 0;
        Mix_SetPostMix([](void*, Uint8*, int) { ++blocks; }, nullptr);
        EXPECT_NEAR(mixer->length(music), double(clip.size()) / 44100, 1e-4);
        const int atPlay = blocks;
        const int tune = mixer->play(music, 1, true);
        ASSERT_GE(tune, 0);
        const int wanted = blocks + int(clip.size() * 3 / 2 / 882) + 2;  // one and a half times through
        for (int t = 0; blocks < wanted && t < 60000; ++t) SDL_Delay(1);
        EXPECT_TRUE(mixer->playing(tune));
        stoppedAfter = size_t(blocks - atPlay) * 882;
        mixer->stop(tune);
        EXPECT_FALSE(mixer->playing(tune));
        for (int until = blocks + 4; blocks < until;) SDL_Delay(1);
        Mix_SetPostMix(nullptr, nullptr);
    }
    const Stereo device = takeDeviceOutput(out);
    const std::vector<int16_t>& left = device.left;
    const std::vector<int16_t>& right = device.right;
    // It starts on a block's edge: the first block that is not silent.
    size_t first = 0;
    while (first < left.size() && left[first] == 0 && right[first] == 0) ++first;
    first -= first % 882;
    const size_t through = clip.size() * 3 / 2;
    ASSERT_GE(left.size(), first + through);
    ASSERT_LE(through, stoppedAfter + 882);
    int worst = 0;
    size_t at = 0;
    for (size_t i = 0; i < through; ++i) {
        const int d = std::max(std::abs(left[first + i] - clip[i % clip.size()]), std::abs(right[first + i] - clip[i % clip.size()]));
        if (d > worst) worst = d, at = i;
    }
    EXPECT_LE(worst, 1) << "at sample " << at << " of the music (" << clip.size() << " long)";
    long after = 0;
    for (size_t i = left.size() - 4 * 882; i < left.size(); ++i) after += std::abs(left[i]) + std::abs(right[i]);
    EXPECT_EQ(after, 0) << "silent once stopped";
}

// The music as the desktop ships it, a WAV file.
TEST(MixerOnADevice, TheMusicPlaysAsItsFileAndLoopsWithoutASeam) {
    const std::string music = kBuildSounds + "/music.wav";
    expectLoopedWithoutASeam(music, [&] { return readWav(music); }, "music");
}

// The music as the browser ships it, Ogg Vorbis, decoded as it plays: what SDL_mixer makes of
// the whole file, every sample, looping with no seam (the decoder goes back to the very first
// sample, not to the page around it). Its length comes from the file's last page, before any
// of it is decoded, on the silent backend too.
TEST(MixerOnADevice, TheMusicAsOggPlaysAsItsWholeDecodeAndLoopsWithoutASeam) {
    const std::vector<int16_t> wav = readWav(kBuildSounds + "/music.wav");
    ASSERT_FALSE(wav.empty());
    const fs::path dir = fs::temp_directory_path() / ("smile-ogg-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string music = (dir / "music.ogg").string();
    std::ofstream(music, std::ios::binary) << encodeOgg(wav, 44100);
    EXPECT_NEAR(eng::makeSilentAudio()->length(music), double(wav.size()) / 44100, 1e-6);
    expectLoopedWithoutASeam(music, [&] {
        // The mixer's own decode of the whole file, converted to the device's format (stereo).
        std::vector<int16_t> mono;
        Mix_Chunk* whole = Mix_LoadWAV(music.c_str());
        if (!whole) return mono;
        const auto* frames = reinterpret_cast<const int16_t*>(whole->abuf);
        for (Uint32 i = 0; i < whole->alen / 4; ++i) mono.push_back(frames[2 * i]);
        Mix_FreeChunk(whole);
        return mono;
    }, "music-ogg");
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// A short clip in Ogg Vorbis, as the browser ships its sounds, asked for ahead of its first play:
// work() decodes it one read at a time (many calls at no time given), after which its play
// needs the file no more (deleted here) and sounds as SDL_mixer's own whole decode of it, in
// both channels. A clip played while it is being decoded ahead is decoded whole at its play.
TEST(MixerOnADevice, AClipDecodedAheadInStepsPlaysAsItsWholeDecodeWithoutItsFile) {
    const std::vector<int16_t> wav = readWav(kBuildSounds + "/drop.wav");
    ASSERT_FALSE(wav.empty());
    const fs::path dir = fs::temp_directory_path() / ("smile-ahead-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string drop = (dir / "drop.ogg").string(), other = (dir / "other.ogg").string();
    for (const std::string& f : {drop, other}) std::ofstream(f, std::ios::binary) << encodeOgg(wav, 44100);
    const fs::path out = fs::temp_directory_path() / ("smile-disk-audio-" + std::to_string(getpid()) + "-ahead.raw");
    std::vector<int16_t> whole;
    {
        SetEnv driver("SDL_AUDIODRIVER", "disk"), file("SDL_DISKAUDIOFILE", out.string());
        auto mixer = eng::makeMixerAudio();
        if (!mixer) GTEST_SKIP() << "SDL has no disk audio driver";
        if (Mix_Chunk* c = Mix_LoadWAV(drop.c_str())) {
            const auto* frames = reinterpret_cast<const int16_t*>(c->abuf);
            for (Uint32 i = 0; i < c->alen / 4; ++i) whole.push_back(frames[2 * i]);
            Mix_FreeChunk(c);
        }
        ASSERT_GT(whole.size(), size_t(4410));
        mixer->preload(other);
        mixer->preload(drop);
        mixer->preload(drop);  // asked twice: decoded once
        EXPECT_TRUE(mixer->work(0)) << "one step at a time";
        // (At no volume: the device's output is to hold the clip under test alone.)
        EXPECT_GE(mixer->play(other, 0, false), 0) << "played while decoded ahead: decoded whole now";
        int steps = 1;
        while (mixer->work(0)) ++steps;
        EXPECT_GT(steps, 10);
        EXPECT_FALSE(mixer->work(1)) << "nothing left";
        Mix_HaltChannel(-1);
        fs::remove(drop);
        static std::atomic<int> blocks;
        blocks = 0;
        Mix_SetPostMix([](void*, Uint8*, int) { ++blocks; }, nullptr);
        const int shot = mixer->play(drop, 1, false);
        ASSERT_GE(shot, 0) << "played from its copy decoded ahead";
        for (int until = blocks + int(whole.size() / 882) + 6; blocks < until;) SDL_Delay(1);
        EXPECT_FALSE(mixer->playing(shot));
        Mix_SetPostMix(nullptr, nullptr);
    }
    const Stereo device = takeDeviceOutput(out);
    auto near = [](int16_t a, int16_t b) { return std::abs(a - b) <= 1; };
    size_t first = 0;
    while (first < device.left.size() && device.left[first] == 0) ++first;
    first -= first % 882;
    ASSERT_LE(first + whole.size(), device.left.size()) << "the clip is not in the output";
    EXPECT_TRUE(std::equal(whole.begin(), whole.end(), device.left.begin() + long(first), near));
    EXPECT_TRUE(std::equal(whole.begin(), whole.end(), device.right.begin() + long(first), near));
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// ---- synthesiser ----

TEST(Synth, ShippedRecipesRenderTheirSoundsAtTheRightLengthAndLevel) {
    struct Want { double minS, maxS, minPeakDb, maxPeakDb; };
    const std::map<std::string, Want> wants{
        {"chime", {0.5, 2.0, -4, -2}},    {"brushing", {1.8, 2.2, -4, -2}}, {"music", {16, 30, -12, -5}},
        {"cavity", {1.8, 2.2, -5, -2}},   {"drill", {1.8, 2.2, -4, -2}},    {"spray", {1.3, 1.7, -4, -2}},
        {"germ", {0.8, 1.2, -4, -2}},     {"door", {0.8, 1.3, -4, -2}},     {"applause", {2.7, 3.3, -4, -2}},
        // The answering sounds: short and clear, the working ones and the soft spray quieter.
        {"pickup", {0.15, 0.4, -4, -2}},  {"drop", {0.15, 0.4, -4, -2}},    {"giggle", {0.4, 1.0, -4, -2}},
        {"ouch", {0.3, 0.7, -4, -2}},     {"paste", {0.4, 0.9, -8, -6}},    {"laser", {0.8, 1.2, -10, -8}},
        {"spray_soft", {1.3, 1.7, -9, -7}}, {"music2", {40, 70, -12, -5}},
    };
    for (const auto& [name, want] : wants) {
        SCOPED_TRACE(name);
        std::ifstream f(kRecipes + "/" + name + ".json");
        ASSERT_TRUE(f) << "recipe missing";
        synth::Json recipe = synth::Json::parse(f);
        synth::Rendered r = synth::render(recipe);
        std::vector<int16_t> built = readWav(kBuildSounds + "/" + name + ".wav");
        // The file in the build tree is what the generator makes from the recipe, sample for sample.
        std::string again = synth::wavBytes(r.samples);
        std::vector<int16_t> fresh((again.size() - 44) / 2);
        std::memcpy(fresh.data(), again.data() + 44, fresh.size() * 2);
        EXPECT_EQ(built, fresh);

        double seconds = double(fresh.size()) / synth::kRate;
        EXPECT_GE(seconds, want.minS);
        EXPECT_LE(seconds, want.maxS);
        double peak = 0, sum = 0;
        for (int16_t s : fresh) {
            peak = std::max(peak, std::fabs(s / 32768.0));
            sum += (s / 32768.0) * (s / 32768.0);
        }
        double peakDb = 20 * std::log10(peak), rmsDb = 10 * std::log10(sum / fresh.size());
        EXPECT_GE(peakDb, want.minPeakDb);
        EXPECT_LE(peakDb, want.maxPeakDb);
        EXPECT_GT(rmsDb, -35) << "should be clearly audible";
        if (r.loop) {
            // The wrap from the last sample to the first is no bigger a step than the sound makes itself.
            int maxStep = 0;
            for (size_t i = 1; i < fresh.size(); ++i) maxStep = std::max(maxStep, std::abs(fresh[i] - fresh[i - 1]));
            EXPECT_LE(std::abs(fresh.front() - fresh.back()), maxStep);
        }
    }
}

// The germ sound is restarted at every 20 ms physics step while a detector lies on a germ: its
// clip must repeat exactly every 20 ms from its very first sample (full level at once, no
// fade-in), so that the restarts join into one steady hum instead of a rattle of clicks.
TEST(Synth, GermHumRepeatsEvery20MsFromItsFirstSample) {
    std::vector<int16_t> s = readWav(kBuildSounds + "/germ.wav");
    const size_t period = synth::kRate / 50;  // 882 samples
    ASSERT_GE(s.size(), 4 * period);
    int worst = 0, peakFirst = 0, peak = 0;
    for (size_t i = 0; i + period < s.size(); ++i) worst = std::max(worst, std::abs(s[i] - s[i + period]));
    for (size_t i = 0; i < s.size(); ++i) peak = std::max(peak, std::abs(int(s[i])));
    for (size_t i = 0; i < period; ++i) peakFirst = std::max(peakFirst, std::abs(int(s[i])));
    EXPECT_LE(worst, 2) << "one 20 ms period is the whole clip";
    EXPECT_EQ(peakFirst, peak) << "full level from the start";
    EXPECT_LE(std::abs(int(s[0]) - int(s[period])), 1);
}

TEST(Synth, OutputDependsOnlyOnTheRecipe) {
    synth::Json recipe = synth::Json::parse(R"({
        "duration": 0.5, "seed": 9, "loop": true,
        "layers": [
          { "type": "repeat", "every": 0.05, "count": 10, "jitter": { "time": 0.02, "gain": 0.5, "pitch": 0.2 },
            "layer": { "type": "noise", "noise": "pink", "duration": 0.02, "filter": { "type": "bandpass", "freq": 900 } } },
          { "type": "tone", "wave": "saw", "freq": 220, "vibrato": { "rate": 5, "depth": 0.01 } }
        ] })");
    auto a = synth::render(recipe), b = synth::render(recipe);
    EXPECT_EQ(a.samples, b.samples);
    ASSERT_EQ(a.samples.size(), size_t(0.5 * synth::kRate));
    recipe["seed"] = 10;
    EXPECT_NE(synth::render(recipe).samples, a.samples) << "the seed drives the jitter";
}

TEST(Synth, FaultyRecipesNameTheField) {
    struct Case { const char* recipe; const char* field; };
    const Case cases[] = {
        {R"({"duration": 1, "layers": [{"type": "tone", "freq": 440, "filter": {"type": "notch"}}]})", "layers[0].filter.type"},
        {R"({"duration": 1, "layers": [{"type": "tone", "freq": "H4"}]})", "layers[0].freq"},
        {R"({"duration": 1, "layers": [{"type": "group", "layers": [{"type": "noise", "colour": "pink"}]}]})", "layers[0].layers[0]"},
        {R"({"duration": 1, "layers": [{"type": "sequence", "voice": {"type": "tone"}, "notes": [["C4"]]}]})", "layers[0].notes[0]"},
        {R"({"duration": 1, "layers": [{"type": "wobble"}]})", "layers[0].type"},
        {R"({"duration": 0, "layers": [{"type": "noise"}]})", "duration"},
    };
    for (const auto& c : cases) {
        try {
            synth::render(synth::Json::parse(c.recipe));
            ADD_FAILURE() << "accepted: " << c.recipe;
        } catch (const synth::RecipeError& e) {
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
        }
    }
}

// A clip's length is the file's that plays: where only `x.ogg` ships (the browser's data) for a
// scene's `x.wav`, the OGG's. (The music's two tunes take turns by their lengths.)
TEST_F(AudioFixture, LengthIsThatOfTheFileThatPlays) {
    struct LengthBackend : FakeBackend {
        std::vector<std::string>* asked;
        LengthBackend(std::set<int>* a, std::vector<std::string>* q) : FakeBackend(a), asked(q) {}
        double length(const std::string& file) override {
            asked->push_back(file);
            return 2.5;
        }
    };
    const fs::path dir = fs::temp_directory_path() / ("smile-length-" + std::to_string(getpid()));
    fs::create_directories(dir / "sounds");
    std::ofstream(dir / "sounds" / "tune.ogg") << "OggS";
    const std::vector<std::string> before = eng::assets::searchPath();
    eng::assets::setSearchPath({dir.string()});
    std::set<int> active;
    std::vector<std::string> asked;
    engine->setAudioBackend(std::make_unique<LengthBackend>(&active, &asked));
    auto tune = source("Tune", "sounds/tune.wav");
    EXPECT_EQ(tune->length(), 2.5);
    EXPECT_EQ(tune->length(), 2.5);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(fs::path(asked.back()).filename(), "tune.ogg");
    auto none = source("None", "sounds/none.wav");
    EXPECT_EQ(none->length(), 0);
    eng::assets::setSearchPath(before);
    std::error_code ec;
    fs::remove_all(dir, ec);
}
