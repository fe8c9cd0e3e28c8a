// The dog's own tools in the real dog room, headless, by pointer input: the drill, the laser,
// the magnifier, the spray, the tooth pliers and the three clean teeth, through to the return to
// the hall. The steps before the drill (bones, brush) and the dustbin's hand-over after the
// pliers belong to other stations; here their writes are made by hand where they would happen.
// Every hand-over is checked as it happens: indicator, bars, tray slots, targets and sounds.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "flow/ZoomInScript.h"
#include "tests/support/playthrough.h"
#include "tools/cleaning/CavityRemover.h"
#include "tools/cleaning/LaiserScriptDog.h"
#include "tools/extraction/PickUpBonesScript.h"
#include "tools/extraction/TeethPicker.h"
#include "tools/extraction/TeethReplacer.h"
#include "tools/germs/GermSpray.h"
#include "tools/germs/germDectectorD.h"

namespace {

using playthrough::Game;
using Slots = std::vector<int>;

std::string tool(const char* art) { return std::string("art/tools/") + art + ".svg"; }

struct DogRoom {
    Game game;
    app::Driver& d;

    DogRoom() : game(playthrough::seedForPick(4)), d(game.driver()) {}

    eng::Vec2 at(const std::string& name) {
        eng::Vec3 p = d.position(name);
        return {p.x, p.y};
    }
    std::string indicator() { return game.spriteOf("ToolIndicator"); }
    int back() { return d.find("Tray")->get<eng::Animator>()->getInteger("back"); }
    // Holds the tool's working part on `target` until `done`, at most `seconds`.
    bool holdOn(const char* toolName, const std::string& target, const std::function<bool()>& done,
                float seconds = 6) {
        d.dragTo(d.aim(toolName, at(target)), 0.4f);
        return d.runUntil(done, static_cast<int>(seconds * 60));
    }
    bool waitForTool(const char* name) {
        if (!d.runUntil([&] { return d.active(name); }, 20 * 60)) return false;
        d.wait(0.8f);  // the tray slides in
        return true;
    }
};

TEST(DogStations, DrillLaserGermsTeethInTheDogRoomThenBackToTheHall) {
    ASSERT_NE(playthrough::seedForPick(4), 0u);
    DogRoom r;
    // A dog visit abandoned while the clean teeth were being fitted left the replacers' flag up.
    TeethReplacer::isActive = true;
    app::Driver& d = r.d;
    ASSERT_TRUE(r.game.enterTreatment());
    ASSERT_EQ(r.game.engine().sceneIndex(), 4);
    ASSERT_TRUE(r.game.zoomIn());
    EXPECT_EQ(r.game.shownSlots(), (Slots{0, 1}));
    EXPECT_FALSE(d.active("germOne") || d.active("germTwo") || d.active("dustbin"));

    // What the bones and the brush leave: bones and plaque gone, the drill's turn, the tray
    // showing drill and laser.
    for (const char* gone : {"bone1", "bone2", "bone3", "bone4", "plaque1", "plaque2"}) d.find(gone)->setActive(false);
    PickUpBonesScript::isActive = false;
    CavityRemover::isActive = true;
    r.game.slot(0)->setActive(false);
    r.game.slot(1)->setActive(false);
    r.game.slot(2)->setActive(true);
    r.game.slot(3)->setActive(true);
    ASSERT_TRUE(r.waitForTool("cavityRemover"));
    EXPECT_EQ(r.indicator(), tool("cavity_remover"));

    // The drill: two black cavities; it sounds on contact, each cavity goes with a chime, and
    // the second hands over to the laser, which is on the tray already.
    int chimes = d.soundsStarted("_Notification");
    d.press(r.at("cavityRemover"));
    ASSERT_TRUE(r.holdOn("cavityRemover", "blackCavity1", [&] { return !d.active("blackCavity1"); }));
    EXPECT_EQ(d.fillAmount("cavityRemoverBar"), 0.5f);
    EXPECT_TRUE(CavityRemover::isActive);
    ASSERT_TRUE(r.holdOn("cavityRemover", "blackCavity2", [&] { return !d.active("blackCavity2"); }));
    d.release();
    EXPECT_GT(d.soundsStarted("_Cavity"), 0);
    EXPECT_EQ(d.soundsStarted("_Notification") - chimes, 2);
    EXPECT_EQ(d.fillAmount("cavityRemoverBar"), 0.0f);
    EXPECT_FALSE(CavityRemover::isActive);
    EXPECT_TRUE(LaiserScript::isActive);
    EXPECT_EQ(r.indicator(), tool("laser"));
    EXPECT_EQ(r.game.shownSlots(), (Slots{2, 3}));

    // The laser: two marked spots, then the tray goes at 2 s and comes back at 4 s with the
    // magnifier and the spray.
    d.press(r.at("laser"));
    EXPECT_TRUE(d.active("laserGlow"));
    ASSERT_TRUE(r.holdOn("laser", "laserSpot1", [&] { return !d.active("laserSpot1"); }));
    EXPECT_EQ(d.fillAmount("laserBar"), 0.5f);
    ASSERT_TRUE(r.holdOn("laser", "laserSpot2", [&] { return !d.active("laserSpot2"); }));
    d.release();
    EXPECT_FALSE(LaiserScript::isActive);
    EXPECT_TRUE(germDectectorD::isActive);
    EXPECT_EQ(d.fillAmount("laserBar"), 0.0f);
    EXPECT_EQ(r.back(), 0);
    d.wait(1.5f);
    EXPECT_EQ(r.back(), 0);
    d.wait(0.6f);
    EXPECT_EQ(r.back(), 1);
    EXPECT_EQ(r.game.shownSlots(), (Slots{2, 3}));
    d.wait(2.0f);
    EXPECT_EQ(r.game.shownSlots(), (Slots{4, 5}));
    EXPECT_EQ(r.back(), 0);
    // The flag left up by the abandoned visit comes before the detector's in the dog's order.
    EXPECT_EQ(r.indicator(), tool("new_tooth"));

    // The magnifier: the germ area shows both germs and hands over to the spray at once; lying on
    // a germ makes both wriggle and hum; leaving stops them.
    ASSERT_TRUE(r.waitForTool("germDetector"));
    d.press(r.at("germDetector"));
    eng::Vec2 area = r.at("germArea");
    d.dragTo(d.aim("germDetector", {area.x + 1.25f, area.y}), 0.5f);  // on the area, beside the germs
    d.frames(2);
    EXPECT_TRUE(d.active("germOne") && d.active("germTwo"));
    EXPECT_TRUE(GermSpray::isActive);
    EXPECT_FALSE(germDectectorD::isActive);
    EXPECT_FALSE(d.find("germOne")->get<eng::Animator>()->isEnabled());
    int hums = d.soundsStarted("_GermSound");
    d.dragTo(d.aim("germDetector", r.at("germOne")), 0.3f);
    d.hold(1.0f);
    EXPECT_TRUE(d.find("germOne")->get<eng::Animator>()->isEnabled());
    EXPECT_TRUE(d.find("germTwo")->get<eng::Animator>()->isEnabled());
    EXPECT_GE(d.soundsStarted("_GermSound") - hums, 45);  // once a physics step
    d.release();
    d.frames(2);
    EXPECT_FALSE(d.find("germOne")->get<eng::Animator>()->isEnabled());
    EXPECT_GT(d.soundsStopped("_GermSound"), 0);
    EXPECT_EQ(r.indicator(), tool("new_tooth"));

    // The spray: the mist shows and the germs fade; the first gone completes with a chime; the
    // tray goes at 2 s and is back at 3 s with the pliers.
    chimes = d.soundsStarted("_Notification");
    d.press(r.at("germSpray"));
    eng::Vec2 g1 = r.at("germOne"), g2 = r.at("germTwo");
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
    d.wait(2.05f);
    EXPECT_EQ(r.back(), 1);
    d.wait(1.0f);
    EXPECT_EQ(r.game.shownSlots(), (Slots{6}));
    EXPECT_EQ(r.back(), 0);

    // The pliers: a bad tooth hangs on them, its gap shows, the dustbin pops up; carrying one,
    // they take no other; the dustbin frees them for the next.
    ASSERT_TRUE(r.waitForTool("toothPicker"));
    eng::ObjectRef pliers = d.find("toothPicker");
    const char* const bad[] = {"badTooth1", "badTooth2", "badTooth3"};
    const char* const gaps[] = {"gap1", "gap2", "gap3"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(bad[i]);
        chimes = d.soundsStarted("_Notification");
        d.press(r.at("toothPicker"));
        d.dragTo(d.aim("toothPicker", r.at(bad[i])), 0.5f);
        d.frames(2);
        EXPECT_EQ(d.find(bad[i])->parent(), pliers);
        EXPECT_TRUE(d.active(gaps[i]));
        EXPECT_TRUE(d.active("dustbin"));
        EXPECT_EQ(d.find("dustbin")->get<eng::Animator>()->currentState(), "dustbin");
        EXPECT_EQ(d.soundsStarted("_Notification") - chimes, 1);
        if (i < 2) {  // over the next bad tooth while carrying: nothing taken
            d.dragTo(d.aim("toothPicker", r.at(bad[i + 1])), 0.5f);
            d.frames(2);
            EXPECT_NE(d.find(bad[i + 1])->parent(), pliers);
            EXPECT_FALSE(d.active(gaps[i + 1]));
        }
        d.dragTo(d.aim("toothPicker", r.at("dustbin")), 0.5f);
        d.frames(2);
        d.release();
        // Without the dustbin's own component the tooth stays on the pliers; take it off here.
        d.find(bad[i])->setActive(false);
    }
    EXPECT_EQ(r.indicator(), tool("new_tooth"));

    // What the dustbin does after the third tooth: the replacers' turn, slot 6 off, 7 to 9 on.
    TeethPicker::isActive = false;
    TeethReplacer::isActive = true;
    r.game.slot(6)->setActive(false);
    for (int s : {7, 8, 9}) r.game.slot(s)->setActive(true);
    ASSERT_TRUE(r.waitForTool("newTooth1"));

    // The clean teeth: each fills its gap and puts itself away, a third of the shared bar each;
    // the third reads exactly 0.99 and ends the treatment two seconds later.
    const char* const teeth[] = {"newTooth1", "newTooth2", "newTooth3"};
    const char* const clean[] = {"cleanTooth1", "cleanTooth2", "cleanTooth3"};
    const float bars[] = {0.33f, 0.33f + 0.33f, 0.33f + 0.33f + 0.33f};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(teeth[i]);
        d.press(r.at(teeth[i]));
        if (i == 0) {  // the wrong gap first: nothing happens
            d.dragTo(d.aim(teeth[i], r.at(gaps[1])), 0.5f);
            d.frames(2);
            EXPECT_TRUE(d.active(gaps[1]));
            EXPECT_EQ(d.fillAmount("teethBar"), 0.0f);
        }
        d.dragTo(d.aim(teeth[i], r.at(gaps[i])), 0.5f);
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
    EXPECT_TRUE(d.active("Mouth"));
    EXPECT_FALSE(ZoomInScript::zoomOut);
    d.wait(2.05f);
    EXPECT_FALSE(d.active("Mouth") || d.active("table") || d.active("Tray"));
    EXPECT_EQ(d.fillAmount("teethBar"), 0.99f);
    EXPECT_TRUE(r.game.runFor([&] { return r.game.cameraSize() >= 5.0f; }, 8));
    EXPECT_TRUE(r.game.runUntilLoaded(0, 2, 20));
    EXPECT_GT(d.soundsStarted("_Clapping"), 0);
}

}  // namespace
