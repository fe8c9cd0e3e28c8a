// The panda's whole treatment, headless and seeded to pick the panda, driven only by pointer
// input from the tap in the hall to the return to the hall. Every hand-over is checked as it
// happens, by what a player sees and hears: the indicator, the bars, the tray's slides and
// slots, the targets, the effects, the trace lines and the sounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/autoplay_panda.h"
#include "tests/support/finale_watch.h"
#include "tests/support/playthrough.h"
#include "treatment/toolImagePanda.h"

namespace {

using playthrough::Game;

std::string tool(const char* art) { return std::string("art/tools/") + art + ".svg"; }

TEST(PandaPlaythrough, FromTheHallThroughEveryToolBackToTheHall) {
    uint32_t seed = playthrough::seedForPick(3);
    ASSERT_NE(seed, 0u);
    Game game(seed);
    playthrough::FinaleWatch finale(game);  // the beaming face, clear of tools and bars, to the hall
    app::Driver& d = game.driver();
    ASSERT_NO_FATAL_FAILURE(game.enterRoomOf(3, "cavityRemover"));

    auto indicator = [&] { return game.spriteOf("ToolIndicator"); };
    auto tracesSoFar = [&] { return d.traceLines().size(); };
    auto newTraces = [&](size_t from) {
        return std::vector<std::string>(d.traceLines().begin() + static_cast<long>(from), d.traceLines().end());
    };
    EXPECT_EQ(game.shownSlots(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(indicator(), tool("cavity_remover"));

    // 1. The drill: each black cavity fades under it with the drill sound and goes with a chime
    //    and stars; the second one hands over to the laser.
    int chimes = d.soundsStarted("_Notification");
    app::panda::drillCavities(d);
    EXPECT_FALSE(d.active("blackCavity1") || d.active("blackCavity2"));
    EXPECT_GT(d.soundsStarted("_Cavity"), 0);
    EXPECT_EQ(d.soundsStarted("_Notification") - chimes, 2);
    EXPECT_EQ(d.fillAmount("cavityRemoverBar"), 0.0f);
    d.frames(1);
    EXPECT_EQ(indicator(), tool("laser"));
    EXPECT_EQ(game.shownSlots(), (std::vector<int>{0, 1, 2}));  // the laser was on the tray already

    // 2. The laser: two marked spots; it hands over to the brush, still without moving the tray.
    app::panda::laserSpots(d);
    EXPECT_FALSE(d.active("laserSpot1") || d.active("laserSpot2"));
    d.frames(1);
    EXPECT_EQ(indicator(), tool("brush"));
    EXPECT_EQ(d.fillAmount("laserBar"), 0.0f);

    // 3. The brush: bubbles on the plaque, which fades and goes; halfway the bar shows it.
    size_t t0 = tracesSoFar();
    d.press({d.position("brush").x, d.position("brush").y});
    d.dragTo({d.position("plaque1").x, d.position("plaque1").y}, 0.6f);
    d.hold(1.0f);
    EXPECT_GE(game.countNamed("bubbles"), 1);
    EXPECT_LT(game.tint("plaque1").a, 1.0f);
    EXPECT_GT(d.soundsStarted("_Brushing"), 0);
    d.release();
    app::panda::brushPlaque(d);
    EXPECT_FALSE(d.active("plaque1") || d.active("plaque2"));
    std::vector<std::string> brushLines = newTraces(t0);
    ASSERT_GE(brushLines.size(), 2u);
    for (size_t i = 0; i + 1 < brushLines.size(); i += 2) {
        EXPECT_EQ(brushLines[i], "enter int audio manager");
        EXPECT_EQ(brushLines[i + 1], "enter to wash");
    }
    d.frames(1);
    EXPECT_EQ(indicator(), tool("germ_detector"));

    // The tray slides away and comes back with the germ detector and the spray.
    eng::Vec3 trayHome = d.position("Tray");
    d.wait(2.2f);
    EXPECT_LT(d.position("Tray").y, trayHome.y - 1);
    ASSERT_TRUE(app::panda::waitForTool(d, "germDetector"));
    EXPECT_EQ(game.shownSlots(), (std::vector<int>{3, 4}));
    EXPECT_NEAR(d.position("Tray").y, trayHome.y, 0.01f);

    // 4. The detector reveals the germs, which wriggle with the germ sound while it lies on one.
    EXPECT_FALSE(d.active("germOne") || d.active("germTwo"));
    t0 = tracesSoFar();
    app::panda::findGerms(d);
    d.frames(3);  // the released detector leaves the germ: still germs, no germ sound
    EXPECT_TRUE(d.active("germOne") && d.active("germTwo"));
    EXPECT_FALSE(d.find("germOne")->get<eng::Animator>()->isEnabled());
    EXPECT_EQ(newTraces(t0), (std::vector<std::string>{"fuck off"}));
    EXPECT_GT(d.soundsStarted("_GermSound"), 0);
    EXPECT_GT(d.soundsStopped("_GermSound"), 0);
    EXPECT_EQ(indicator(), tool("germ_spray"));

    // 5. The spray: the mist shows, a germ fades away with stars; the tray moves on.
    chimes = d.soundsStarted("_Notification");
    app::panda::sprayGerms(d);
    EXPECT_FALSE(d.active("germOne"));
    EXPECT_GT(d.soundsStarted("_Spray"), 0);
    EXPECT_EQ(d.soundsStarted("_Notification"), chimes);  // the panda's spray plays no chime
    d.frames(1);
    EXPECT_EQ(indicator(), tool("tube"));
    ASSERT_TRUE(app::panda::waitForTool(d, "tube"));
    EXPECT_EQ(game.shownSlots(), (std::vector<int>{5, 6}));

    // 6. The tube puts paste on both spots and hands over to the fan.
    app::panda::pasteSpots(d);
    EXPECT_TRUE(d.active("pasteSpot1Paste") && d.active("pasteSpot2Paste"));
    d.frames(1);
    EXPECT_EQ(indicator(), tool("fan"));

    // 7. The fan dries the paste, its blades turning; the last spot hides the mouth at once.
    int claps = d.soundsStarted("_Clapping");
    app::panda::dryPaste(d);
    EXPECT_FALSE(d.active("pasteSpot1Spot") || d.active("pasteSpot2Spot"));
    EXPECT_FALSE(d.active("pasteSpot1Paste") || d.active("pasteSpot2Paste"));
    EXPECT_GT(d.soundsStarted("_Drill"), 0);
    EXPECT_FALSE(d.active("Mouth"));
    EXPECT_TRUE(d.active("Tray"));

    // The completion: tray and table go, the camera zooms out, stars and applause, the ad, and
    // the hall with a new pick.
    ASSERT_TRUE(d.runUntil([&] { return !d.active("Tray"); }, 4 * 60));
    EXPECT_FALSE(d.active("table"));
    ASSERT_NO_FATAL_FAILURE(game.expectFinale(3, claps));
    // The whole trace: the bank, the pick; the brush's two lines at each contact with a plaque
    // (five in this play, its turn or not), the magnifier's line as it enters the germ area;
    // the next pick.
    std::vector<std::string> trace = {"enter in the audio script..", "3"};
    for (int contact = 0; contact < 5; ++contact) trace.insert(trace.end(), {"enter int audio manager", "enter to wash"});
    trace.insert(trace.end(), {"fuck off", std::to_string(game.lastPick())});
    EXPECT_EQ(d.traceLines(), trace);
    finale.expectBeamedToTheEnd();
}

}  // namespace

namespace {

// A panda treatment after an earlier one has left the status at the fan (the status outlives
// the scene): whenever the indicator can be seen, from the load of the room until the drill
// has done its first cavity, it shows the cavity remover, never the earlier visit's tool.
TEST(PandaPlaythrough, ARepeatVisitShowsTheCavityRemoverFromTheStart) {
    uint32_t seed = playthrough::seedForPick(3);
    ASSERT_NE(seed, 0u);
    Game game(seed);
    app::Driver& d = game.driver();
    toolImagePanda::_ToolStatus = toolImagePanda::ToolStatus::Fan;
    ASSERT_TRUE(game.enterTreatment());
    std::vector<std::string> seen;
    auto look = [&] {
        eng::ObjectRef ind = d.find("ToolIndicator");
        if (!ind.empty() && ind->activeInHierarchy() &&
            (seen.empty() || seen.back() != game.spriteOf("ToolIndicator")))
            seen.push_back(game.spriteOf("ToolIndicator"));
        return false;
    };
    look();
    d.runUntil([&] { return look() || (d.active("cavityRemover") && d.active("Mouth")); }, 10 * 60);
    d.frames(1);
    look();
    EXPECT_EQ(seen, (std::vector<std::string>{tool("cavity_remover")}));
}

}  // namespace
