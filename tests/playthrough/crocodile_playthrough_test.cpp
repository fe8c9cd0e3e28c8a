// The crocodile's whole treatment, headless and seeded to pick the crocodile, driven only by
// pointer input from the tap in the hall to the return to the hall. Every hand-over is checked
// as it happens, by what a player sees and hears: the indicator, the bars, the dustbin coming and
// going with the bones in it, the tray's slides and slots, the targets, the sounds and the trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/autoplay_crocodile.h"
#include "tests/support/finale_watch.h"
#include "tests/support/playthrough.h"
#include "tools/cleaning/BlackCavityRemove.h"
#include "tools/cleaning/CavityRemover.h"
#include "tools/cleaning/cavityRemove.h"
#include "tools/cleaning/tuthBrushScript.h"
#include "tools/extraction/PickUpBonesScript.h"
#include "tools/finishing/SpoonScript.h"

namespace {

using playthrough::Game;

std::string tool(const char* art) { return std::string("art/tools/") + art + ".svg"; }

TEST(CrocodilePlaythrough, FromTheHallThroughEveryToolBackToTheHall) {
    uint32_t seed = playthrough::seedForPick(1);
    ASSERT_NE(seed, 0u);
    Game game(seed);
    playthrough::FinaleWatch finale(game);  // the beaming face, clear of tools and bars, to the hall
    app::Driver& d = game.driver();
    ASSERT_NO_FATAL_FAILURE(game.enterRoomOf(1, "bonePicker"));

    auto indicator = [&] { return game.spriteOf("ToolIndicator"); };
    eng::Vec3 trayHome = d.position("Tray");

    EXPECT_EQ(game.shownSlots(), (std::vector<int>{0, 1, 5}));
    EXPECT_EQ(indicator(), tool("bone_picker"));
    EXPECT_TRUE(PickUpBonesScript::isActive);
    EXPECT_FALSE(d.active("Dustbin"));

    // The magnifier, a toy outside the plan: over a food bit it shows a germ in its lens, and
    // it hands nothing over.
    eng::Vec3 m = d.position("magnifier");
    d.press({m.x, m.y});
    d.dragTo(app::aim(d, "magnifier", app::at(d, "spoonSpot2")), 0.5f);
    d.hold(0.3f);
    EXPECT_TRUE(d.active("magnifierGerm"));
    EXPECT_EQ(d.find("magnifierGerm")->get<eng::Animator>()->currentState(), "germFind");
    EXPECT_TRUE(d.active("spoonSpot2"));
    d.release();
    d.frames(2);
    EXPECT_FALSE(d.active("magnifierGerm"));
    EXPECT_TRUE(PickUpBonesScript::isActive);
    EXPECT_FALSE(tuthBrushScript::isActive || cavityRemove::isActive || BlackCavityRemove::isActive ||
                 SpoonScript::isActive);

    // 1. The bones: each pick chimes and calls the bin in; each bone lies in the bin and the
    //    bin's bar shows a quarter per bone. The fourth sends the bin away and makes the brush,
    //    already on the tray, the current tool.
    int chimes = d.soundsStarted("_Notification");
    ASSERT_NO_FATAL_FAILURE(playthrough::playBoneStage(game, {"bone1", "bone2", "bone3", "bone4"}, chimes, {0, 1, 5}));

    // 2. The brush: bubbles, each plaque fades and goes; the second hands over to both drills.
    app::crocodile::brushPlaque(d);
    EXPECT_FALSE(d.active("plaque1") || d.active("plaque2"));
    EXPECT_GT(d.soundsStarted("_Brushing"), 0);
    EXPECT_EQ(d.fillAmount("brushBar"), 0.0f);
    EXPECT_FALSE(tuthBrushScript::isActive);
    EXPECT_TRUE(cavityRemove::isActive);
    d.frames(1);
    EXPECT_EQ(indicator(), tool("cavity_remover_brown"));
    d.wait(2.2f);
    EXPECT_LT(d.position("Tray").y, trayHome.y - 1);
    EXPECT_EQ(game.shownSlots(), (std::vector<int>{0, 1, 5}));
    ASSERT_TRUE(app::waitForTool(d, "brownCavityRemover"));
    EXPECT_EQ(game.shownSlots(), (std::vector<int>{2, 3, 5}));
    EXPECT_NEAR(d.position("Tray").y, trayHome.y, 0.01f);

    // 3. The brown drill: each brown cavity fades under it for 4 s with the drill sound and goes
    //    with a chime, stars and the trace line; the third hands over to the black drill, which
    //    lies beside it, so the tray stays.
    chimes = d.soundsStarted("_Notification");
    eng::Vec3 p = d.position("brownCavityRemover");
    d.press({p.x, p.y});
    d.dragTo(app::aim(d, "brownCavityRemover", app::at(d, "brownCavity1")), 0.5f);
    d.hold(2.0f);
    EXPECT_TRUE(d.active("brownDrillSpark"));
    EXPECT_NEAR(game.tint("brownCavity1").a, 1.0f - 0.25f * 2.0f, 0.05f);
    EXPECT_GT(d.soundsStarted("_Cavity"), 0);
    EXPECT_EQ(d.traceCount("enter conditininin.."), 0);
    d.release();
    const char* const brown[] = {"brownCavity1", "brownCavity2", "brownCavity3"};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(brown[k]);
        app::workOn(d, "brownCavityRemover", {{brown[k], brown[k]}});
        EXPECT_FALSE(d.active(brown[k]));
        EXPECT_EQ(d.traceCount("enter conditininin.."), k + 1);  // as each one goes
        EXPECT_EQ(d.soundsStarted("_Notification") - chimes, k + 1);
        if (k < 2) {
            EXPECT_FLOAT_EQ(d.fillAmount("brownCavityRemoverBar"), 0.33f * static_cast<float>(k + 1));
        }
    }
    EXPECT_GE(game.countNamed("Stars"), 1);
    EXPECT_EQ(d.fillAmount("brownCavityRemoverBar"), 0.0f);
    EXPECT_FALSE(cavityRemove::isActive);
    EXPECT_TRUE(BlackCavityRemove::isActive);
    EXPECT_TRUE(CavityRemover::isActive);  // the dog's flag: nothing in this room clears it
    d.frames(1);
    EXPECT_EQ(indicator(), tool("cavity_remover"));
    d.wait(2.5f);
    EXPECT_EQ(d.position("Tray").y, trayHome.y);
    EXPECT_EQ(game.shownSlots(), (std::vector<int>{2, 3, 5}));

    // 4. The black drill: three black cavities, 2 s each; the third hands over to the spoon. The
    //    tray slides away at 2 s and comes back at 4 s with the spoon alone.
    app::crocodile::drillBlackCavities(d);
    EXPECT_FALSE(d.active("blackCavity1") || d.active("blackCavity2") || d.active("blackCavity3"));
    EXPECT_EQ(d.traceCount("enter conditininin.."), 3);  // only the brown drill writes it
    EXPECT_EQ(d.fillAmount("blackCavityRemoverBar"), 0.0f);
    EXPECT_FALSE(BlackCavityRemove::isActive);
    EXPECT_TRUE(SpoonScript::isActive);
    d.frames(1);
    EXPECT_EQ(indicator(), tool("spoon"));
    d.wait(1.5f);
    EXPECT_EQ(d.position("Tray").y, trayHome.y);
    d.wait(1.2f);
    EXPECT_LT(d.position("Tray").y, trayHome.y - 1);
    EXPECT_EQ(game.shownSlots(), (std::vector<int>{2, 3, 5}));
    ASSERT_TRUE(app::waitForTool(d, "spoon"));
    EXPECT_EQ(game.shownSlots(), (std::vector<int>{4, 5}));
    EXPECT_EQ(d.position("Tray").y, trayHome.y);

    // 5. The spoon: each food bit goes at a touch with a chime; the third ends the treatment
    //    3 s later: zoom out, the mouth, tray and table hidden, stars, applause, back to the hall.
    chimes = d.soundsStarted("_Notification");
    p = d.position("spoon");
    d.press({p.x, p.y});
    d.dragTo(app::aim(d, "spoon", app::at(d, "spoonSpot1")), 0.5f);
    EXPECT_FALSE(d.active("spoonSpot1"));
    // The scoop shows until the contact ends, which the hidden bit's contact does at once.
    EXPECT_FALSE(d.active("spoonScoop"));
    d.release();
    app::crocodile::scoopSpots(d);
    EXPECT_FALSE(d.active("spoonSpot2") || d.active("spoonSpot3"));
    EXPECT_EQ(d.soundsStarted("_Notification") - chimes, 3);
    EXPECT_EQ(d.fillAmount("spoonBar"), 0.99f);
    EXPECT_FALSE(SpoonScript::isActive);
    EXPECT_TRUE(d.active("Mouth") && d.active("Tray"));
    int claps = d.soundsStarted("_Clapping");
    ASSERT_TRUE(game.runFor([&] { return !d.active("Mouth"); }, 3.5f));
    EXPECT_TRUE(ZoomInScript::zoomOut);
    EXPECT_FALSE(d.active("Tray") || d.active("table") || d.active("Dustbin"));

    // The completion: the camera zooms out, stars and applause, the ad, and the hall again.
    ASSERT_NO_FATAL_FAILURE(game.expectFinale(1, claps));
    // The whole trace: the bank, the pick, the brown drill's line at each of its three cavities
    // (and no other station's), the hall's next pick.
    EXPECT_EQ(d.traceLines(), (std::vector<std::string>{"enter in the audio script..", "1", "enter conditininin..",
                                                        "enter conditininin..", "enter conditininin..",
                                                        std::to_string(game.lastPick())}));
    EXPECT_EQ(d.traceCount("onclick bhaii g"), 0);
    finale.expectBeamedToTheEnd();
}

}  // namespace
