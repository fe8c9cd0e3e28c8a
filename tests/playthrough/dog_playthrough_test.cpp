// The dog's whole treatment, headless and seeded to pick the dog, driven only by pointer input
// from the tap in the hall to the return to the hall: bones, brush, drill, laser, magnifier,
// spray, tooth pliers and the three clean teeth. Every hand-over is checked as it happens, by
// what a player sees and hears: the indicator, the bars, the tray's slides and slots, the
// dustbin coming and going with what lies in it, the targets and the sounds. Played twice: on a
// fresh start, and after a dog visit left by the back button while the clean teeth were being
// fitted: that visit's flag is put back as the room starts again, so the second visit shows and
// does exactly what the first would.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/autoplay_dog.h"
#include "flow/ZoomInScript.h"
#include "tests/support/finale_watch.h"
#include "tests/support/playthrough.h"
#include "tools/cleaning/CavityRemover.h"
#include "tools/cleaning/LaiserScriptDog.h"
#include "tools/cleaning/tuthBrushScript.h"
#include "tools/extraction/PickUpBonesScript.h"
#include "tools/extraction/TeethPicker.h"
#include "tools/extraction/TeethReplacer.h"
#include "tools/germs/GermSpray.h"
#include "tools/germs/germDectectorD.h"

namespace {

using playthrough::Game;
using Slots = std::vector<int>;

std::string tool(const char* art) { return std::string("art/tools/") + art + ".svg"; }

struct Visit {
    const char* name;
    bool abandonedBefore;  // a dog visit left by the back button while the clean teeth were fitted
};
void PrintTo(const Visit& v, std::ostream* os) { *os << v.name; }

class DogPlaythrough : public ::testing::TestWithParam<Visit> {};

TEST_P(DogPlaythrough, FromTheHallThroughEveryToolBackToTheHall) {
    const bool abandoned = GetParam().abandonedBefore;
    uint32_t seed = playthrough::seedForPick(4);
    ASSERT_NE(seed, 0u);
    Game game(seed);
    app::Driver& d = game.driver();
    if (abandoned) {
        ASSERT_TRUE(game.enterTreatment());
        auto steps = app::dog::steps();
        ASSERT_TRUE(app::playSteps(d, steps.first(steps.size() - 1)));  // up to the clean teeth
        ASSERT_TRUE(app::waitForTool(d, "newTooth1"));
        app::dog::fitTooth(d, 1);
        ASSERT_TRUE(TeethReplacer::isActive);
        ASSERT_TRUE(playthrough::leaveByBackButton(game));
        EXPECT_TRUE(TeethReplacer::isActive) << "the abandoned visit's flag is still up in the hall";
        ASSERT_TRUE(playthrough::pickAgain(game, 4));
    }
    const size_t loadsBefore = d.sceneLoads().size(), tracesBefore = d.traceLines().size();
    playthrough::FinaleWatch finale(game);  // the beaming face, clear of tools and bars, to the hall
    ASSERT_NO_FATAL_FAILURE(game.enterRoomOf(4, "bonePicker"));

    auto at = [&](const std::string& name) { return app::at(d, name.c_str()); };
    auto indicator = [&] { return game.spriteOf("ToolIndicator"); };
    auto back = [&] { return d.find("Tray")->get<eng::Animator>()->getInteger("back"); };
    auto binState = [&] { return d.find("Dustbin")->get<eng::Animator>()->currentState(); };
    auto inBin = [&](const std::string& item) { return playthrough::inBin(d, item); };
    // Holds the tool's working part on `target` until `done`, at most `seconds`.
    auto holdOn = [&](const char* toolName, const std::string& target, const std::function<bool()>& done,
                      float seconds = 6) {
        d.dragTo(d.aim(toolName, at(target)), 0.4f);
        return d.runUntil(done, static_cast<int>(seconds * 60));
    };
    eng::Vec3 trayHome = d.position("Tray");
    // The tray slides away and comes back with `slots` shown, the first of them `firstTool`.
    auto trayMovesOn = [&](const char* firstTool, const Slots& slots) {
        d.wait(2.2f);
        EXPECT_LT(d.position("Tray").y, trayHome.y - 1);
        ASSERT_TRUE(app::waitForTool(d, firstTool));
        EXPECT_EQ(game.shownSlots(), slots);
        EXPECT_EQ(back(), 0);
        EXPECT_NEAR(d.position("Tray").y, trayHome.y, 0.01f);
    };

    EXPECT_EQ(game.shownSlots(), (Slots{0, 1}));
    EXPECT_EQ(indicator(), tool("bone_picker"));
    EXPECT_FALSE(d.active("germOne") || d.active("germTwo") || d.active("Dustbin"));

    // 1. The bones: each pick chimes and calls the bin in; each bone lies in the bin, a quarter
    //    of the bin's bar each. The fourth sends the bin away and makes the brush current.
    int chimes = d.soundsStarted("_Notification");
    const std::vector<const char*> bones = {"bone1", "bone2", "bone3", "bone4"};
    ASSERT_NO_FATAL_FAILURE(playthrough::playBoneStage(game, bones, chimes, Slots{0, 1}));

    // 2. The brush: bubbles, the plaque fades and goes; the second makes the drill current and
    //    the tray comes back with the drill and the laser.
    app::dog::brushPlaque(d);
    EXPECT_FALSE(d.active("plaque1") || d.active("plaque2"));
    EXPECT_GT(d.soundsStarted("_Brushing"), 0);
    EXPECT_EQ(d.fillAmount("brushBar"), 0.0f);
    EXPECT_TRUE(CavityRemover::isActive);
    d.frames(1);
    EXPECT_EQ(indicator(), tool("cavity_remover"));
    trayMovesOn("cavityRemover", {2, 3});

    // 3. The drill: two black cavities; it sounds on contact, each cavity goes with a chime, and
    //    the second hands over to the laser, which is on the tray already.
    chimes = d.soundsStarted("_Notification");
    d.press(at("cavityRemover"));
    ASSERT_TRUE(holdOn("cavityRemover", "blackCavity1", [&] { return !d.active("blackCavity1"); }));
    EXPECT_EQ(d.fillAmount("cavityRemoverBar"), 0.5f);
    EXPECT_TRUE(CavityRemover::isActive);
    ASSERT_TRUE(holdOn("cavityRemover", "blackCavity2", [&] { return !d.active("blackCavity2"); }));
    d.release();
    EXPECT_GT(d.soundsStarted("_Cavity"), 0);
    EXPECT_EQ(d.soundsStarted("_Notification") - chimes, 2);
    EXPECT_EQ(d.fillAmount("cavityRemoverBar"), 0.0f);
    EXPECT_FALSE(CavityRemover::isActive);
    EXPECT_TRUE(LaiserScript::isActive);
    d.frames(1);
    EXPECT_EQ(indicator(), tool("laser"));
    EXPECT_EQ(game.shownSlots(), (Slots{2, 3}));

    // 4. The laser glows while held: two marked spots, then the tray goes at 2 s and comes back
    //    at 4 s with the magnifier and the spray.
    d.press(at("laser"));
    EXPECT_TRUE(d.active("laserGlow"));
    ASSERT_TRUE(holdOn("laser", "laserSpot1", [&] { return !d.active("laserSpot1"); }));
    EXPECT_EQ(d.fillAmount("laserBar"), 0.5f);
    ASSERT_TRUE(holdOn("laser", "laserSpot2", [&] { return !d.active("laserSpot2"); }));
    d.release();
    EXPECT_FALSE(d.active("laserGlow"));
    EXPECT_FALSE(LaiserScript::isActive);
    EXPECT_TRUE(germDectectorD::isActive);
    EXPECT_EQ(d.fillAmount("laserBar"), 0.0f);
    EXPECT_EQ(back(), 0);
    d.wait(1.5f);
    EXPECT_EQ(back(), 0);
    d.wait(0.6f);
    EXPECT_EQ(back(), 1);
    EXPECT_EQ(game.shownSlots(), (Slots{2, 3}));
    d.wait(2.0f);
    EXPECT_EQ(game.shownSlots(), (Slots{4, 5}));
    EXPECT_EQ(back(), 0);
    EXPECT_EQ(indicator(), tool("germ_detector"));

    // 5. The magnifier: the tongue shows both germs and hands over to the spray at once; lying
    //    on a germ makes both wriggle and hum, once a physics step; leaving stops them.
    ASSERT_TRUE(app::waitForTool(d, "germDetector"));
    d.press(at("germDetector"));
    eng::Vec2 area = at("germArea");
    d.dragTo(d.aim("germDetector", {area.x + 1.25f, area.y}), 0.5f);  // on the tongue, beside the germs
    d.frames(2);
    EXPECT_TRUE(d.active("germOne") && d.active("germTwo"));
    EXPECT_TRUE(GermSpray::isActive);
    EXPECT_FALSE(germDectectorD::isActive);
    EXPECT_EQ(indicator(), tool("germ_spray"));
    EXPECT_FALSE(d.find("germOne")->get<eng::Animator>()->isEnabled());
    int hums = d.soundsStarted("_GermSound");
    d.dragTo(d.aim("germDetector", at("germOne")), 0.3f);
    d.hold(1.0f);
    EXPECT_TRUE(d.find("germOne")->get<eng::Animator>()->isEnabled());
    EXPECT_TRUE(d.find("germTwo")->get<eng::Animator>()->isEnabled());
    EXPECT_GE(d.soundsStarted("_GermSound") - hums, 45);
    d.release();
    d.frames(2);
    EXPECT_FALSE(d.find("germOne")->get<eng::Animator>()->isEnabled());
    EXPECT_GT(d.soundsStopped("_GermSound"), 0);

    // 6. The spray: the mist shows and the germs fade; the first gone completes with a chime; the
    //    tray goes at 2 s and is back at 3 s with the pliers.
    chimes = d.soundsStarted("_Notification");
    d.press(at("germSpray"));
    eng::Vec2 g1 = at("germOne"), g2 = at("germTwo");
    d.dragTo(d.aim("germSpray", {(g1.x + g2.x) / 2, (g1.y + g2.y) / 2}), 0.5f);
    d.frames(3);
    EXPECT_TRUE(d.active("sprayMist"));
    EXPECT_GT(d.soundsStarted("_Spray"), 0);
    ASSERT_TRUE(d.runUntil([&] { return !d.active("germOne") || !d.active("germTwo"); }, 4 * 60));
    d.release();
    EXPECT_FALSE(d.active("sprayMist"));
    EXPECT_EQ(d.soundsStarted("_Notification") - chimes, 1);
    EXPECT_FALSE(GermSpray::isActive);
    EXPECT_TRUE(TeethPicker::isActive);
    EXPECT_EQ(d.fillAmount("germSprayBar"), 0.0f);
    d.frames(1);
    EXPECT_EQ(indicator(), tool("tooth_picker"));
    d.wait(2.05f);
    EXPECT_EQ(back(), 1);
    d.wait(1.0f);
    EXPECT_EQ(game.shownSlots(), (Slots{6}));
    EXPECT_EQ(back(), 0);

    // 7. The pliers: a bad tooth hangs on them, its gap shows, the dustbin pops up; carrying one,
    //    they take no other. Carried over the bin, the tooth lies in it, a third of the bar each;
    //    touching the bin frees the pliers. The third sends the bin away and the tray comes back
    //    with the three clean teeth.
    ASSERT_TRUE(app::waitForTool(d, "toothPicker"));
    eng::ObjectRef pliers = d.find("toothPicker");
    const char* const bad[] = {"badTooth1", "badTooth2", "badTooth3"};
    const char* const gaps[] = {"gap1", "gap2", "gap3"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(bad[i]);
        chimes = d.soundsStarted("_Notification");
        const eng::Vec2 size = d.find(bad[i])->scale();  // as big on the pliers and in the bin
        d.press(at("toothPicker"));
        d.dragTo(d.aim("toothPicker", at(bad[i])), 0.5f);
        d.frames(2);
        EXPECT_EQ(d.find(bad[i])->parent(), pliers);
        EXPECT_NEAR(d.find(bad[i])->scale().x, size.x, 1e-4f);
        EXPECT_NEAR(d.find(bad[i])->scale().y, size.y, 1e-4f);
        EXPECT_TRUE(d.active(gaps[i]));
        EXPECT_TRUE(d.active("Dustbin"));
        EXPECT_EQ(binState(), "dustbin");
        EXPECT_EQ(d.soundsStarted("_Notification") - chimes, 1);
        if (i < 2) {  // over the next bad tooth while carrying: nothing taken
            d.dragTo(d.aim("toothPicker", at(bad[i + 1])), 0.5f);
            d.frames(2);
            EXPECT_NE(d.find(bad[i + 1])->parent(), pliers);
            EXPECT_FALSE(d.active(gaps[i + 1]));
        }
        eng::Vec2 toolAt = at("toothPicker"), toothAt = at(bad[i]), bin = at("Dustbin");
        d.dragTo({bin.x - (toothAt.x - toolAt.x), bin.y - (toothAt.y - toolAt.y)}, 0.6f);
        ASSERT_TRUE(d.runUntil([&] { return inBin(bad[i]); }, 2 * 60));
        if (i < 2) {  // the bin at rest (the third lands while it still pops up, and sends it away)
            EXPECT_NEAR(d.find(bad[i])->scale().x, size.x, 1e-4f);
            EXPECT_FLOAT_EQ(d.fillAmount("dustbinBar"), 0.33f * static_cast<float>(i + 1));
            EXPECT_EQ(binState(), "dustbin");
            EXPECT_EQ(indicator(), tool("tooth_picker"));
            d.dragTo(d.aim("toothPicker", at("Dustbin")), 0.3f);
            d.hold(0.2f);
        }
        d.release();
    }
    EXPECT_EQ(playthrough::countInBin(d, {"badTooth1", "badTooth2", "badTooth3"}), 3);
    EXPECT_EQ(binState(), "backmove");
    EXPECT_EQ(d.fillAmount("dustbinBar"), 0.0f);
    EXPECT_FALSE(TeethPicker::isActive);
    EXPECT_TRUE(TeethReplacer::isActive);
    d.frames(1);
    EXPECT_EQ(indicator(), tool("new_tooth"));
    trayMovesOn("newTooth1", {7, 8, 9});
    EXPECT_FALSE(d.active("badTooth1") || d.active("badTooth2") || d.active("badTooth3"));  // hidden in the bin

    // 8. The clean teeth: each fills its gap and puts itself away, a third of the shared bar
    //    each; the third reads exactly 0.99 and ends the treatment two seconds later.
    const char* const teeth[] = {"newTooth1", "newTooth2", "newTooth3"};
    const char* const clean[] = {"cleanTooth1", "cleanTooth2", "cleanTooth3"};
    const float bars[] = {0.33f, 0.33f + 0.33f, 0.33f + 0.33f + 0.33f};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(teeth[i]);
        d.press(at(teeth[i]));
        if (i == 0) {  // the wrong gap first: nothing happens
            d.dragTo(d.aim(teeth[i], at(gaps[1])), 0.5f);
            d.frames(2);
            EXPECT_TRUE(d.active(gaps[1]));
            EXPECT_EQ(d.fillAmount("teethBar"), 0.0f);
        }
        d.dragTo(d.aim(teeth[i], at(gaps[i])), 0.5f);
        d.frames(2);
        d.release();
        EXPECT_TRUE(d.active(clean[i]));
        EXPECT_FALSE(d.active(gaps[i]));
        EXPECT_FALSE(d.find(teeth[i])->activeSelf());
        EXPECT_EQ(d.fillAmount("teethBar"), bars[i]);
    }
    EXPECT_EQ(d.fillAmount("teethBar"), 0.99f);
    EXPECT_FALSE(TeethReplacer::isActive);
    EXPECT_TRUE(TeethReplacer::Instance.empty());

    // The end: mouth, table and tray stay two seconds, then go; the camera zooms out, stars and
    // applause, the ad, and the hall again.
    int claps = d.soundsStarted("_Clapping");
    EXPECT_TRUE(d.active("Mouth"));
    EXPECT_FALSE(ZoomInScript::zoomOut);
    d.wait(2.05f);
    EXPECT_FALSE(d.active("Mouth") || d.active("table") || d.active("Tray"));
    EXPECT_EQ(d.fillAmount("teethBar"), 0.99f);
    ASSERT_NO_FATAL_FAILURE(game.expectFinale(4, claps, loadsBefore));
    // The whole trace: the bank, the pick (and the visit left by the back button, with the pick
    // of the dog again); the dog's stations write none; the hall's next pick.
    std::vector<std::string> trace = {"enter in the audio script..", "4"};
    if (abandoned) trace.insert(trace.end(), {"onclick bhaii g", "4"});
    EXPECT_EQ(tracesBefore, trace.size());
    trace.push_back(std::to_string(game.lastPick()));
    EXPECT_EQ(d.traceLines(), trace);
    finale.expectBeamedToTheEnd();
}

INSTANTIATE_TEST_SUITE_P(Visits, DogPlaythrough,
                         ::testing::Values(Visit{"fresh", false}, Visit{"afterAnAbandonedVisit", true}),
                         [](const ::testing::TestParamInfo<Visit>& p) { return std::string(p.param.name); });

}  // namespace
