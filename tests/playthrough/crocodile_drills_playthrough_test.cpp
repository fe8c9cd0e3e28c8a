// The crocodile's room from the toothbrush's hand-over on, with the magnifier toy first: headless, seeded to pick the
// crocodile, the two drills and the spoon driven by pointer input alone, every hand-over checked
// as it happens, through the end of the treatment and back to the hall. What the bones and the
// brush would have done is set up as they leave it: the drills' flag set and slots 2, 3 shown.
#include <gtest/gtest.h>

#include <vector>

#include "app/autoplay_crocodile.h"
#include "tests/support/playthrough.h"
#include "tools/cleaning/BlackCavityRemove.h"
#include "tools/cleaning/CavityRemover.h"
#include "tools/cleaning/cavityRemove.h"
#include "tools/finishing/SpoonScript.h"
#include "treatment/station.h"

namespace {

using playthrough::Game;

TEST(CrocodileDrillsPlaythrough, DrillsAndSpoonFromTheBrushsHandOverBackToTheHall) {
    uint32_t seed = playthrough::seedForPick(1);
    ASSERT_NE(seed, 0u);
    Game game(seed);
    app::Driver& d = game.driver();
    ASSERT_TRUE(game.enterTreatment());
    ASSERT_EQ(game.engine().sceneIndex(), 1);
    ASSERT_TRUE(game.zoomIn());
    EXPECT_EQ(game.shownSlots(), (std::vector<int>{0, 1, 5}));

    // The magnifier, a toy outside the plan: over a food bit it shows a germ in its lens, and
    // it hands nothing over.
    d.wait(1.0f);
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
    EXPECT_FALSE(cavityRemove::isActive || BlackCavityRemove::isActive || SpoonScript::isActive);

    // As the toothbrush hands over: both cavity removers' flags, then its tray change.
    cavityRemove::isActive = true;
    CavityRemover::isActive = true;
    station::changeSlots(d.find("Tray"), {0, 1}, {2, 3});
    ASSERT_TRUE(app::waitForTool(d, "brownCavityRemover"));
    EXPECT_EQ(game.shownSlots(), (std::vector<int>{2, 3, 5}));
    EXPECT_EQ(game.spriteOf("ToolIndicator"), "art/tools/cavity_remover_brown.svg");

    // 1. The brown drill: each brown cavity fades under it for 4 s with the drill sound and goes
    //    with a chime, stars and the trace line; the third hands over to the black drill, which
    //    lies beside it, so the tray stays.
    int chimes = d.soundsStarted("_Notification");
    eng::Vec3 p = d.position("brownCavityRemover");
    d.press({p.x, p.y});
    d.dragTo(app::aim(d, "brownCavityRemover", app::at(d, "brownCavity1")), 0.5f);
    d.hold(2.0f);
    EXPECT_TRUE(d.active("brownDrillSpark"));
    EXPECT_NEAR(game.tint("brownCavity1").a, 1.0f - 0.25f * 2.0f, 0.05f);
    EXPECT_GT(d.soundsStarted("_Cavity"), 0);
    d.release();
    app::crocodile::drillBrownCavities(d);
    EXPECT_FALSE(d.active("brownCavity1") || d.active("brownCavity2") || d.active("brownCavity3"));
    EXPECT_EQ(d.traceCount("enter conditininin.."), 3);
    EXPECT_EQ(d.soundsStarted("_Notification") - chimes, 3);
    EXPECT_GE(game.countNamed("Stars"), 1);
    EXPECT_EQ(d.fillAmount("brownCavityRemoverBar"), 0.0f);
    EXPECT_FALSE(cavityRemove::isActive);
    EXPECT_TRUE(BlackCavityRemove::isActive);
    EXPECT_TRUE(CavityRemover::isActive);  // the dog's flag: nothing in this room clears it
    d.frames(1);
    EXPECT_EQ(game.spriteOf("ToolIndicator"), "art/tools/cavity_remover.svg");
    eng::Vec3 trayHome = d.position("Tray");
    d.wait(2.5f);
    EXPECT_EQ(d.position("Tray").y, trayHome.y);
    EXPECT_EQ(game.shownSlots(), (std::vector<int>{2, 3, 5}));

    // 2. The black drill: three black cavities, 2 s each; the third hands over to the spoon. The
    //    tray slides away at 2 s and comes back at 4 s with the spoon alone.
    app::crocodile::drillBlackCavities(d);
    EXPECT_FALSE(d.active("blackCavity1") || d.active("blackCavity2") || d.active("blackCavity3"));
    EXPECT_EQ(d.traceCount("enter conditininin.."), 3);  // only the brown drill writes it
    EXPECT_EQ(d.fillAmount("blackCavityRemoverBar"), 0.0f);
    EXPECT_FALSE(BlackCavityRemove::isActive);
    EXPECT_TRUE(SpoonScript::isActive);
    d.frames(1);
    EXPECT_EQ(game.spriteOf("ToolIndicator"), "art/tools/spoon.svg");
    d.wait(1.5f);
    EXPECT_EQ(d.position("Tray").y, trayHome.y);
    d.wait(1.2f);
    EXPECT_LT(d.position("Tray").y, trayHome.y - 1);
    EXPECT_EQ(game.shownSlots(), (std::vector<int>{2, 3, 5}));
    ASSERT_TRUE(app::waitForTool(d, "spoon"));
    EXPECT_EQ(game.shownSlots(), (std::vector<int>{4, 5}));
    EXPECT_EQ(d.position("Tray").y, trayHome.y);

    // 3. The spoon: each food bit goes at a touch with a chime; the third ends the treatment
    //    3 s later: zoom out, the mouth, tray and table hidden, applause, back to the hall.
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
    EXPECT_TRUE(d.active("Mouth"));
    ASSERT_TRUE(game.runFor([&] { return !d.active("Mouth"); }, 3.5f));
    EXPECT_TRUE(ZoomInScript::zoomOut);
    EXPECT_FALSE(d.active("Tray") || d.active("table"));
    int clapping = d.soundsStarted("_Clapping");
    EXPECT_TRUE(game.runUntilLoaded(0, 2, 20));
    EXPECT_GT(d.soundsStarted("_Clapping"), clapping);
}

}  // namespace
