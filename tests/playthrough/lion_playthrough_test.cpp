// The lion's whole treatment, headless and seeded to pick the lion, driven only by pointer
// input from the tap in the hall to the return to the hall. Every hand-over is checked as it
// happens, by what a player sees and hears: the indicator, the bars, the dustbin coming and
// going with what lies in it, the tray's slides and slots, the targets and the sounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/autoplay_lion.h"
#include "tests/support/finale_watch.h"
#include "tests/support/playthrough.h"

namespace {

using playthrough::Game;

std::string tool(const char* art) { return std::string("art/tools/") + art + ".svg"; }

TEST(LionPlaythrough, FromTheHallThroughEveryToolBackToTheHall) {
    uint32_t seed = playthrough::seedForPick(2);
    ASSERT_NE(seed, 0u);
    Game game(seed);
    playthrough::FinaleWatch finale(game);  // the beaming face, clear of tools and bars, to the hall
    app::Driver& d = game.driver();
    ASSERT_NO_FATAL_FAILURE(game.enterRoomOf(2, "bonePicker"));

    auto indicator = [&] { return game.spriteOf("ToolIndicator"); };
    auto binState = [&] { return d.find("Dustbin")->get<eng::Animator>()->currentState(); };
    auto inBin = [&](const std::string& item) { return playthrough::inBin(d, item); };
    eng::Vec3 trayHome = d.position("Tray");
    // The tray slides away and comes back with `slots` shown.
    auto trayMovesOn = [&](const char* firstTool, std::vector<int> slots) {
        d.wait(2.2f);
        EXPECT_LT(d.position("Tray").y, trayHome.y - 1);
        ASSERT_TRUE(app::lion::waitForTool(d, firstTool));
        EXPECT_EQ(game.shownSlots(), slots);
        EXPECT_NEAR(d.position("Tray").y, trayHome.y, 0.01f);
    };

    EXPECT_EQ(game.shownSlots(), (std::vector<int>{0, 1}));
    EXPECT_EQ(indicator(), tool("bone_picker"));
    EXPECT_FALSE(d.active("Dustbin"));

    // 1. The bones: each pick chimes and calls the bin in; each bone lies in the bin and the
    //    bin's bar shows a quarter per bone. The fourth sends the bin away.
    int chimes = d.soundsStarted("_Notification");
    // A bone let go away from the bin stays on the tweezers and springs back with them, in sight
    // above the tray; pressed again, the tweezers bring it to the bin later.
    eng::Vec3 pickerHome = d.position("bonePicker");
    d.press({pickerHome.x, pickerHome.y});
    d.dragTo(d.aim("bonePicker", {d.position("bone3").x, d.position("bone3").y}), 0.6f);
    d.hold(0.3f);
    d.release();
    ASSERT_EQ(d.find("bone3")->parent(), d.find("bonePicker"));
    EXPECT_TRUE(d.active("bone3"));
    EXPECT_TRUE(d.active("Dustbin"));
    EXPECT_EQ(d.position("bonePicker").x, pickerHome.x);
    d.wait(1.0f);
    eng::Vec3 hanging = d.position("bone3");
    EXPECT_GT(hanging.y, d.position("Tray").y);
    d.press({pickerHome.x, pickerHome.y});
    eng::Vec3 bin = d.position("Dustbin");
    d.dragTo({bin.x - (hanging.x - pickerHome.x), bin.y - (hanging.y - pickerHome.y)}, 0.8f);
    EXPECT_TRUE(d.runUntil([&] { return inBin("bone3"); }, 60));
    d.hold(0.3f);
    d.release();
    EXPECT_EQ(d.fillAmount("dustbinBar"), 0.25f);
    ASSERT_NO_FATAL_FAILURE(playthrough::playBoneStage(game, {"bone3", "bone1", "bone2", "bone4"}, chimes, {0, 1}));

    // 2. The brush: bubbles, the plaque fades and goes; the second hands over to the pliers.
    app::lion::brushPlaque(d);
    EXPECT_FALSE(d.active("plaque1") || d.active("plaque2"));
    EXPECT_GT(d.soundsStarted("_Brushing"), 0);
    EXPECT_EQ(d.fillAmount("brushBar"), 0.0f);
    d.frames(1);
    EXPECT_EQ(indicator(), tool("tooth_picker"));
    trayMovesOn("toothPicker", {2});

    // 3. The bad teeth: each pull shows its gap and calls the bin back; a third of the bar each.
    ASSERT_EQ(playthrough::binInOrder(d, "toothPicker", {"badTooth1", "badTooth2", "badTooth3"}, [&](int in) {
        if (in > 0 && in < 3) {
            EXPECT_EQ(binState(), "dustbin");
            EXPECT_FLOAT_EQ(d.fillAmount("dustbinBar"), 0.33f * static_cast<float>(in));
        }
    }), 3);
    EXPECT_TRUE(d.active("teeth1") && d.active("teeth2") && d.active("teeth3"));
    EXPECT_EQ(binState(), "backmove");
    d.frames(1);
    EXPECT_EQ(indicator(), tool("new_tooth"));
    trayMovesOn("tooth1", {3, 4, 5});
    EXPECT_FALSE(d.active("badTooth1"));  // hidden in the bin

    // 4. The clean teeth: each fits its gap once and leaves the tray.
    const float fitted[] = {0.33f, 0.66f};
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        std::string n = std::to_string(k);
        app::lion::fitTooth(d, k);
        EXPECT_TRUE(d.active("cleanTooth" + n));
        EXPECT_FALSE(d.active("teeth" + n));
        EXPECT_FALSE(d.active("tooth" + n));
        if (k < 3) {
            EXPECT_EQ(d.fillAmount("teethBar"), fitted[k - 1]);
        }
    }
    EXPECT_EQ(d.fillAmount("teethBar"), 0.0f);
    d.frames(1);
    EXPECT_EQ(indicator(), tool("tube"));
    trayMovesOn("tube", {6, 7});

    // 5. The tube pastes both spots and hands over to the fan.
    chimes = d.soundsStarted("_Notification");
    app::lion::pasteSpots(d);
    EXPECT_TRUE(d.active("pasteSpot1Paste") && d.active("pasteSpot2Paste"));
    EXPECT_EQ(d.soundsStarted("_Notification") - chimes, 2);
    d.frames(1);
    EXPECT_EQ(indicator(), tool("fan"));

    // 6. The fan dries the paste, whirring; the dried spots go. Mouth, tray and table stay a
    //    moment, then the treatment ends.
    int claps = d.soundsStarted("_Clapping");
    app::lion::dryPaste(d);
    EXPECT_TRUE(d.find("pasteSpot1").empty() && d.find("pasteSpot2").empty());
    EXPECT_GT(d.soundsStarted("_Drill"), 0);
    EXPECT_TRUE(d.active("Mouth") && d.active("Tray"));
    ASSERT_TRUE(d.runUntil([&] { return !d.active("Tray"); }, 4 * 60));
    EXPECT_FALSE(d.active("Mouth") || d.active("table"));

    // The completion: the camera zooms out, stars and applause, the ad, and the hall again.
    ASSERT_NO_FATAL_FAILURE(game.expectFinale(2, claps));
    // The whole trace: the bank, the pick, no line from any of the lion's stations, the next pick.
    EXPECT_EQ(d.traceLines(),
              (std::vector<std::string>{"enter in the audio script..", "2", std::to_string(game.lastPick())}));
    finale.expectBeamedToTheEnd();
}

}  // namespace
