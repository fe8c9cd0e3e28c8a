// Every treatment room can be finished whatever an earlier visit left: for every patient and
// every step of its plan, a visit is left at that step by the back button (a tap on it), the
// hall is played until it picks the same patient again, and that visit is played to the end by
// autoplay, once as it comes and once after a monkey's burst. Checked by what a player sees:
// the room starts at its first tool, the treatment ends with the applause and the hall.
#include <gtest/gtest.h>

#include <map>
#include <span>
#include <string>
#include <tuple>

#include "app/autoplay.h"
#include "app/autoplay_crocodile.h"
#include "app/autoplay_dog.h"
#include "app/autoplay_lion.h"
#include "app/autoplay_panda.h"
#include "app/monkey.h"
#include "flow/ZoomInScript.h"
#include "tests/support/playthrough.h"
#include "treatment/plan.h"

namespace {

using playthrough::Game;

// Each patient's steps as autoplay plays them, and the tool the indicator shows first.
struct Room {
    std::span<const app::Step> (*steps)();
    const char* firstTool;
};
const std::map<std::string, Room>& rooms() {
    static const std::map<std::string, Room> r = {
        {"crocodile", {app::crocodile::steps, "art/tools/bone_picker.svg"}},
        {"lion", {app::lion::steps, "art/tools/bone_picker.svg"}},
        {"panda", {app::panda::steps, "art/tools/cavity_remover.svg"}},
        {"dog", {app::dog::steps, "art/tools/bone_picker.svg"}},
    };
    return r;
}

TEST(AbandonedVisits, EveryPatientHasItsSteps) {
    std::vector<std::string> names;
    for (const auto& [name, room] : rooms()) names.push_back(name);
    patientlist::expectEveryPatient(names, "rooms()");
}

// The room's plan is at its start: no station after the first is current.
void expectPlanAtItsStart(const patients::Patient& p) {
    for (size_t i = 1; i < p.plan.size(); ++i) EXPECT_FALSE(*plan::flag(p.plan[i])) << p.plan[i];
}

// --autoplay's way with a room: its script, and again (up to three goes) while the room stays;
// true once the hall is back after the applause.
bool completeByAutoplay(Game& game, int room) {
    app::Driver& d = game.driver();
    const int claps = d.soundsStarted("_Clapping");
    const int halls = game.loadsOf(0);
    for (int go = 0; go < 3 && game.engine().sceneIndex() == room; ++go) {
        app::autoplayScripts().at(room)(d);
        game.runUntilLoaded(0, halls + 1, 60);
    }
    return game.loadsOf(0) > halls && d.soundsStarted("_Clapping") > claps;
}

using Param = std::tuple<int, int, bool>;  // pick, the step the first visit is left at, monkey

class AbandonedVisit : public ::testing::TestWithParam<Param> {};

TEST_P(AbandonedVisit, TheNextVisitOfTheSameRoomIsPlayedToTheEnd) {
    const auto [pick, leftAt, monkey] = GetParam();
    const patients::Patient& patient = patientlist::byPick(pick);
    const Room& room = rooms().at(patient.name);
    const std::span<const app::Step> steps = room.steps();
    SCOPED_TRACE(std::string(patient.name) + ", left at " + steps[leftAt].name);

    Game game(playthrough::seedForPick(pick));
    app::Driver& d = game.driver();
    ASSERT_EQ(game.lastPick(), pick);
    ASSERT_TRUE(game.enterTreatment());
    ASSERT_TRUE(game.zoomIn());
    ASSERT_TRUE(app::playSteps(d, steps.first(leftAt)));
    if (steps[leftAt].waitFor) {
        ASSERT_TRUE(app::waitForTool(d, steps[leftAt].waitFor));
    }
    ASSERT_TRUE(playthrough::leaveByBackButton(game));
    EXPECT_EQ(d.traceCount("onclick bhaii g"), 1);

    ASSERT_TRUE(playthrough::pickAgain(game, pick));
    ASSERT_TRUE(game.enterTreatment());
    ASSERT_TRUE(game.zoomIn());
    expectPlanAtItsStart(patient);
    d.frames(1);
    EXPECT_EQ(game.spriteOf("ToolIndicator"), room.firstTool);
    if (monkey) {
        app::Monkey m(static_cast<uint32_t>(pick * 100 + leftAt));
        m.avoidButtons = true;
        m.stayInScene = true;
        m.burst(d, 400);
        ASSERT_EQ(game.engine().sceneIndex(), patient.scene) << "the burst stays in the room";
    }
    EXPECT_TRUE(completeByAutoplay(game, patient.scene)) << "the room was finished and the hall came back";
    EXPECT_EQ(game.engine().sceneIndex(), 0);
}

std::string nameOf(const ::testing::TestParamInfo<Param>& info) {
    const auto [pick, leftAt, monkey] = info.param;
    return std::string(patientlist::byPick(pick).title) + "_LeftAtStep" + std::to_string(leftAt) +
           (monkey ? "_ThenAMonkey" : "");
}

// Every patient, every step of its plan, with and without the monkey.
std::vector<Param> everyStep() {
    std::vector<Param> out;
    for (int pick : patientlist::picks())
        for (int k = 0; k < static_cast<int>(rooms().at(patientlist::byPick(pick).name).steps().size()); ++k)
            for (bool monkey : {false, true}) out.emplace_back(pick, k, monkey);
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryStep, AbandonedVisit, ::testing::ValuesIn(everyStep()), nameOf);

// The trap an abandoned visit once set: left during the brush step, the next visit's brush
// worked during the bones; brushed after three bones, it handed over, the tray took the bone
// picker away with the fourth bone still in the mouth, and the teeth stage could never end. Now
// the brush does nothing until the bones are done, and the visit is played to the end.
class BrushDuringTheBones : public ::testing::TestWithParam<int> {};

TEST_P(BrushDuringTheBones, DoesNothingAfterAVisitLeftAtTheBrush) {
    const patients::Patient& patient = patientlist::byPick(GetParam());
    const std::span<const app::Step> steps = rooms().at(patient.name).steps();
    ASSERT_STREQ(steps[1].name, "brushPlaque");
    Game game(playthrough::seedForPick(patient.pick));
    app::Driver& d = game.driver();
    ASSERT_TRUE(game.enterTreatment());
    ASSERT_TRUE(game.zoomIn());
    ASSERT_TRUE(app::playSteps(d, steps.first(1)));  // the bones
    ASSERT_TRUE(playthrough::leaveByBackButton(game));
    ASSERT_TRUE(playthrough::pickAgain(game, patient.pick));
    ASSERT_TRUE(game.enterTreatment());
    ASSERT_TRUE(app::waitForTool(d, "bonePicker"));
    const std::vector<int> slots = game.shownSlots();

    const std::vector<const char*> bones = {"bone1", "bone2", "bone3", "bone4"};
    for (const char* bone : bones)  // a carry may pick up a second bone on its way
        if (playthrough::countInBin(d, bones) < 3 && !playthrough::inBin(d, bone)) app::binOne(d, "bonePicker", bone);
    ASSERT_EQ(playthrough::countInBin(d, bones), 3);
    const float alpha = game.tint("plaque1").a;
    steps[1].play(d);  // both plaques, as long as the autoplay would brush them
    d.wait(4.5f);      // longer than a brush's hand-over takes to change the tray
    EXPECT_TRUE(d.active("plaque1") && d.active("plaque2"));
    EXPECT_EQ(game.tint("plaque1").a, alpha);
    EXPECT_EQ(d.fillAmount("brushBar"), 0.0f);
    EXPECT_EQ(game.shownSlots(), slots) << "the bone picker stays on the tray";
    EXPECT_EQ(game.spriteOf("ToolIndicator"), "art/tools/bone_picker.svg");

    EXPECT_TRUE(completeByAutoplay(game, patient.scene)) << "the room was finished and the hall came back";
}

INSTANTIATE_TEST_SUITE_P(RoomsWithBonesAndTeeth, BrushDuringTheBones,
                         ::testing::Values(patients::byName("lion")->pick, patients::byName("dog")->pick),
                         patientlist::titleOf);

}  // namespace
