// Play-throughs of the shipped game, headless and seeded, driven only by pointer input: the
// tap on the seated patient, the walk, the door, the treatment room of the printed pick, and
// the back button to a new pick in the hall. Plus the command line run end to end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "platform/render/art_plan.h"
#include "tests/support/game_run.h"
#include "tests/support/playthrough.h"

namespace {

using playthrough::Game;
using playthrough::seatedName;
using playthrough::walkingName;

// The first seed (from 1 up) whose first pick is each patient.
const std::map<int, uint32_t>& seedForPick() {
    static const std::map<int, uint32_t> seeds = [] {
        std::map<int, uint32_t> m;
        for (uint32_t s = 1; s < 200 && m.size() < 4; ++s) {
            Game g(s);
            m.emplace(g.lastPick(), s);
        }
        return m;
    }();
    return seeds;
}

bool patientFlag(int pick) { return *patientlist::byPick(pick).flag; }

class HallPlaythrough : public ::testing::TestWithParam<int> {};

TEST_P(HallPlaythrough, TapWalkDoorTreatmentRoomAndBackToANewPick) {
    const int pick = GetParam();
    ASSERT_TRUE(seedForPick().count(pick)) << "no seed up to 200 picks patient " << pick;
    Game game(seedForPick().at(pick));
    app::Driver& d = game.driver();
    ASSERT_EQ(game.lastPick(), pick);
    EXPECT_EQ(d.traceLines().front(), "enter in the audio script..");
    EXPECT_EQ(d.soundsStarted("_Background"), 1);

    // Seated, the camera drifting; only the picked patient is in its seat.
    d.wait(1.0f);
    for (int k : patientlist::picks()) EXPECT_EQ(d.active(seatedName(k)), k == pick) << seatedName(k);
    EXPECT_LT(d.position("Main Camera").x, 0.0f);

    const eng::Ref<GameManager> firstRegistry = GameManager::Instance;
    ASSERT_FALSE(firstRegistry.empty());

    game.tapSeatedPatient();
    EXPECT_FALSE(d.active(seatedName(pick)));
    EXPECT_TRUE(d.active(walkingName(pick)));
    EXPECT_FALSE(d.active("doorOpen"));

    // The walk: the patient heads right and the door opens with its sound as it passes.
    // Its sprite steps through the walk frames on the way.
    float x0 = d.position(walkingName(pick)).x;
    const std::string body = std::string(walkingName(pick)) + " sprite";
    std::set<std::string> frames;
    ASSERT_TRUE(d.runUntil([&] {
        frames.insert(d.spritePath(body));
        return d.active("doorOpen");
    }, 15 * 60)) << "the door never opened";
    EXPECT_GT(d.position(walkingName(pick)).x, x0);
    EXPECT_GE(frames.size(), 2u) << "the walk is animated";
    EXPECT_EQ(d.soundsStarted("_Door"), 1);
    EXPECT_EQ(d.sceneLoads(), std::vector<int>{0});

    // The end of the hall: the picked patient's treatment room.
    ASSERT_TRUE(game.runUntilLoaded(pick, 1, 15));
    EXPECT_EQ(d.sceneLoads(), (std::vector<int>{0, pick}));
    EXPECT_EQ(game.engine().sceneIndex(), pick);

    // Back to the hall: a new pick and the music from the start; still one bank.
    d.wait(0.5f);
    ASSERT_TRUE(d.tapButton("BackButton"));
    EXPECT_EQ(d.traceCount("onclick bhaii g"), 1);
    ASSERT_TRUE(game.runUntilLoaded(0, 2, 2));
    EXPECT_EQ(d.sceneLoads(), (std::vector<int>{0, pick, 0}));
    EXPECT_EQ(game.pickCount(), 2);
    EXPECT_EQ(d.soundsStarted("_Background"), 2);
    EXPECT_EQ(d.traceCount("enter in the audio script.."), 1);
    int banks = 0;
    for (eng::ObjectRef o : game.engine().allObjects()) banks += (o->name == "AudioManager");
    EXPECT_EQ(banks, 1);
    EXPECT_FALSE(MainCamera_Script::click) << "the new hall starts seated";
    // The patient flags are never cleared: the first visit's stays set beside the new pick's.
    for (int k : patientlist::picks())
        EXPECT_EQ(patientFlag(k), k == pick || k == game.lastPick()) << "flag of patient " << k;
    // The registry is not kept: the new hall's registers itself, the first went with its scene.
    EXPECT_TRUE(firstRegistry.empty());
    EXPECT_FALSE(GameManager::Instance.empty());
}

// The camera drifts 14 units whatever the screen's shape; on the narrowest tablets and the
// widest phones the seated patient has to stay whole on screen all the way to the camera's rest,
// and a tap on it there is accepted.
TEST(HallLayout, SeatedPatientStaysInViewThroughTheDriftOnEveryLandscapeShape) {
    struct Shape { const char* what; int w, h; };
    const Shape shapes[] = {
        {"5:4", 1280, 1024}, {"4:3 tablet", 1024, 768}, {"16:9", 1280, 720}, {"19.5:9 phone", 2340, 1080}};
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.what);
        Game game(1);
        app::Driver& d = game.driver();
        game.engine().setScreenSize(s.w, s.h);
        const int pick = game.lastPick();
        eng::ObjectRef seat = d.find(seatedName(pick));
        eng::Vec2 half = seat->get<eng::SpriteRenderer>()->size * 0.5f;
        auto onScreen = [&](eng::Vec2 world) {
            eng::Vec2 p = d.toScreen(world);
            return p.x >= 0 && p.x <= s.w && p.y >= 0 && p.y <= s.h;
        };
        for (float t = 0; t <= 8.0f; t += 0.5f) {
            if (t > 0) d.wait(0.5f);
            eng::Vec3 c = seat->position();
            EXPECT_TRUE(onScreen({c.x - half.x, c.y - half.y}) && onScreen({c.x + half.x, c.y + half.y}))
                << "patient cut off at " << t << " s, camera at x " << d.position("Main Camera").x;
        }
        eng::Vec3 c = seat->position();
        d.tapScreen(d.toScreen({c.x, c.y}));
        EXPECT_TRUE(d.active(walkingName(pick)));
    }
}

// The camera's travel (scene data) tells the art plan every view the hall can show: the camera
// keeps within it through the drift to its rest and the pan after the tap, and from it no view on
// any landscape shape shows the backdrop, wholly behind the room picture (so it is not made full
// size), while the room picture shows whole.
TEST(HallLayout, TheCameraKeepsToItsTravelFromWhichNoViewShowsTheBackdrop) {
    Game game(1);
    app::Driver& d = game.driver();
    eng::Engine& engine = game.engine();
    eng::Ref<eng::Camera> cam = eng::Camera::main();
    ASSERT_TRUE(cam.get() && cam->travelKnown());
    const eng::Vec2 lo = cam->travelMin, hi = cam->travelMax;
    struct Shape { const char* what; int w, h; };
    const Shape shapes[] = {{"5:4", 1280, 1024}, {"4:3", 1024, 768}, {"16:9", 1920, 1080}, {"21:9", 2520, 1080}};
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.what);
        engine.setScreenSize(s.w, s.h);
        const eng::ArtPlan plan = eng::planArt(engine, s.w, s.h);
        auto backdrop = plan.rowsShown.find("art/hall/backdrop.svg");
        ASSERT_NE(backdrop, plan.rowsShown.end());
        EXPECT_TRUE(backdrop->second.empty()) << "no row of the backdrop shows";
        EXPECT_EQ(plan.rowsShown.count("art/hall/room.svg"), 0u);
    }
    const int loads = engine.loadsDone();
    float left = 0, right = -100;
    auto follow = [&](float seconds) {
        for (int f = 0; f < int(seconds * 60) && engine.loadsDone() == loads; ++f) {
            d.frames(1);
            if (engine.loadsDone() != loads) break;
            const eng::Vec3 at = d.position("Main Camera");
            ASSERT_TRUE(at.x >= lo.x && at.x <= hi.x && at.y >= lo.y && at.y <= hi.y) << "camera at x " << at.x << ", y " << at.y;
            left = std::min(left, at.x);
            right = std::max(right, at.x);
        }
    };
    follow(8);
    EXPECT_LT(left, -13.9f) << "drifted to its rest";
    game.tapSeatedPatient();
    follow(12);
    EXPECT_GT(right, -1.f) << "panned right until the room loaded";
}

// Only the seated patient takes the tap: a press on the centre of any other collider of the
// hall (door area, end of the hall, camera marker, screen end) leaves the choice open.
TEST(HallLayout, PressesOnEveryOtherColliderLeaveTheChoiceOpen) {
    Game game(1);
    app::Driver& d = game.driver();
    const std::string seated = seatedName(game.lastPick());
    int tried = 0;
    for (eng::ObjectRef o : game.engine().allObjects()) {
        if (!o->activeInHierarchy() || o->name == seated || o->get<eng::Collider>().empty()) continue;
        SCOPED_TRACE(o->name);
        eng::Vec3 c = o->position();
        d.tap({c.x, c.y});
        EXPECT_FALSE(MainCamera_Script::click);
        ++tried;
    }
    EXPECT_GE(tried, 4);
    game.tapSeatedPatient();
    EXPECT_TRUE(MainCamera_Script::click);
}

INSTANTIATE_TEST_SUITE_P(EachPatient, HallPlaythrough, ::testing::ValuesIn(patientlist::picks()), patientlist::titleOf);

// ---- the command line ----

using gamerun::GameRun;
using gamerun::lines;
using gamerun::runGame;

TEST(CommandLine, AutoplayRunPrintsTheBankThenThePickAndLoadsItsRoom) {
    const uint32_t seed = seedForPick().begin()->second;
    GameRun r = runGame("--headless --seed " + std::to_string(seed) + " --autoplay --seconds 30");
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::string> out = lines(r.out);
    ASSERT_GE(out.size(), 2u) << r.out;
    EXPECT_EQ(out[0], "enter in the audio script..");
    ASSERT_EQ(out[1].size(), 1u);
    const int pick = out[1][0] - '0';
    ASSERT_GE(pick, 1);
    ASSERT_LE(pick, 4);

    size_t hall = r.err.find("scene 0 loaded");
    size_t room = r.err.find("scene " + std::to_string(pick) + " loaded");
    ASSERT_NE(hall, std::string::npos) << r.err;
    ASSERT_NE(room, std::string::npos) << r.err;
    EXPECT_LT(hall, room);

    // The same options and seed print the same trace lines.
    GameRun again = runGame("--headless --seed " + std::to_string(seed) + " --autoplay --seconds 30");
    EXPECT_EQ(again.out, r.out);
}

TEST(CommandLine, PlaythroughLimitEndsTheRunAfterThatManyReturns) {
    GameRun r = runGame("--headless --seed 9 --autoplay --playthroughs 2");
    ASSERT_EQ(r.code, 0) << r.err;
    int picks = 0, halls = 0;
    for (const std::string& l : lines(r.out)) picks += patientlist::isPick(l);
    // A return is a treatment finished or left by the back button; either loads the hall again.
    for (const std::string& l : lines(r.err)) halls += (l == "scene 0 loaded");
    EXPECT_EQ(halls, 3) << r.err;
    EXPECT_EQ(picks, 3) << "the first visit and the two returns";
}

TEST(CommandLine, ScreenshotsAtEachLoadAndEveryTwoSeconds) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(::testing::TempDir()) / ("smile-shots-" + std::to_string(getpid()));
    fs::remove_all(dir);
    GameRun r = runGame("--headless --seed 4 --seconds 5 --screenshot-dir " + dir.string());
    ASSERT_EQ(r.code, 0) << r.err;
    int loads = 0, timed = 0;
    for (const auto& f : fs::directory_iterator(dir)) {
        std::string name = f.path().filename().string();
        loads += name.find("-load-") != std::string::npos;
        timed += name.find("-time-") != std::string::npos;
        std::ifstream png(f.path(), std::ios::binary);
        char magic[4] = {};
        png.read(magic, 4);
        EXPECT_EQ(std::string(magic + 1, 3), "PNG") << name;
    }
    EXPECT_EQ(loads, 1) << "the hall's load";
    EXPECT_EQ(timed, 3) << "at 0, 2 and 4 s";
    fs::remove_all(dir);
}

// --window sets the screen's size headless: the screenshots have that size.
TEST(CommandLine, WindowSizeIsTheHeadlessScreensSize) {
    namespace fs = std::filesystem;
    for (auto [w, h] : {std::pair{1024, 768}, std::pair{2400, 1080}}) {
        fs::path dir = fs::path(::testing::TempDir()) / ("smile-window-" + std::to_string(getpid()) + "-" + std::to_string(w));
        fs::remove_all(dir);
        GameRun r = runGame("--headless --seed 4 --seconds 0.1 --window " + std::to_string(w) + "x" + std::to_string(h) +
                            " --screenshot-dir " + dir.string());
        ASSERT_EQ(r.code, 0) << r.err;
        int shots = 0;
        for (const auto& f : fs::directory_iterator(dir)) {
            std::ifstream png(f.path(), std::ios::binary);
            unsigned char head[24] = {};
            png.read(reinterpret_cast<char*>(head), 24);
            auto be32 = [&](int at) { return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
            EXPECT_EQ(be32(16), w) << f.path();
            EXPECT_EQ(be32(20), h) << f.path();
            ++shots;
        }
        EXPECT_GT(shots, 0);
        fs::remove_all(dir);
    }
}

// The monkey from the command line: alone it plays its events and stops; with autoplay its
// bursts and the real play alternate and the play-throughs still end; the same seed, the same run.
TEST(CommandLine, MonkeyRunsItsEventsAloneAndBetweenAutoplay) {
    GameRun alone = runGame("--headless --seed 6 --monkey 2000");
    EXPECT_EQ(alone.code, 0) << alone.err;
    EXPECT_NE(alone.err.find("scene 0 loaded"), std::string::npos);
    GameRun mixed = runGame("--headless --seed 6 --autoplay --monkey 300 --playthroughs 3");
    ASSERT_EQ(mixed.code, 0) << mixed.err;
    EXPECT_GE(gamerun::count(mixed.err, "scene 0 loaded"), 4) << mixed.err;
    EXPECT_EQ(runGame("--headless --seed 6 --autoplay --monkey 300 --playthroughs 3").out, mixed.out);
}

TEST(CommandLine, BadOptionsAreRefusedWithAMessage) {
    for (const char* args : {"--frobnicate", "--seed", "--seed abc", "--ads sometimes", "--window 800", "--window 0x0",
                             "--window 1024x768x2", "--window", "--monkey -3"}) {
        SCOPED_TRACE(args);
        GameRun r = runGame(args);
        EXPECT_NE(r.code, 0);
        EXPECT_EQ(r.err.rfind("app: ", 0), 0u) << r.err;
    }
}

}  // namespace
