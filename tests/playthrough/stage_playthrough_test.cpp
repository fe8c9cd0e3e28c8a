// Play-throughs of each patient's treatment stage as it stands, headless and seeded, driven by
// pointer input: the tap in the hall, the walk, the zoom-in, the tray, table and mouth shown, a
// tool dragged over the mouth and released back into its slot, the end of the treatment (set
// here the way a plan's last station sets it), the completion and the return to the hall.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "flow/ZoomInScript.h"
#include "tests/support/playthrough.h"

namespace {

using playthrough::Game;

struct Patient {
    int pick;
    const char* name;
    int slots;                 // tray slots (the crocodile's slot 5, its magnifier toy, is outside the plan)
    std::vector<int> shown;    // shown when the tray first appears
    const char* firstTool;     // the indicator's sprite in the first step
};

const Patient kPatients[] = {
    {1, "Crocodile", 6, {0, 1, 5}, "art/tools/bone_picker.svg"},
    {2, "Lion", 8, {0, 1}, "art/tools/bone_picker.svg"},
    {3, "Panda", 7, {0, 1, 2}, "art/tools/cavity_remover.svg"},
    {4, "Dog", 10, {0, 1}, "art/tools/bone_picker.svg"},
};

void PrintTo(const Patient& p, std::ostream* os) { *os << p.name; }

TEST(StagePlaythrough, ListsEveryPatient) {
    std::vector<std::string> names;
    for (const Patient& p : kPatients) {
        names.push_back(p.name);
        EXPECT_STREQ(p.name, patientlist::byPick(p.pick).title) << "pick " << p.pick;
    }
    patientlist::expectEveryPatient(names, "the stage play-through's patients");
}

class StagePlaythrough : public ::testing::TestWithParam<Patient> {};

TEST_P(StagePlaythrough, ZoomTrayDragCompletionAndBackToTheHall) {
    const Patient& p = GetParam();
    uint32_t seed = playthrough::seedForPick(p.pick);
    ASSERT_NE(seed, 0u) << "no seed picks " << p.name;
    Game game(seed);
    app::Driver& d = game.driver();
    ASSERT_TRUE(game.enterTreatment()) << "the walk never reached the room";
    ASSERT_EQ(game.engine().sceneIndex(), p.pick);

    // From afar, nothing of the stage yet; the camera holds still for a second. The indicator
    // comes with the table: before the first step's tool is in the tray, flags left by earlier
    // treatments would show a tool of a later step.
    const float startSize = game.cameraSize();
    EXPECT_GT(startSize, 3);
    for (const char* hidden : {"Tray", "table", "Mouth", "ToolIndicator"}) EXPECT_FALSE(d.active(hidden)) << hidden;
    d.wait(0.9f);
    EXPECT_EQ(game.cameraSize(), startSize);

    ASSERT_TRUE(game.zoomIn()) << "the zoom-in never showed the tray";
    EXPECT_LE(game.cameraSize(), 3);
    EXPECT_TRUE(d.active("table"));
    EXPECT_TRUE(d.active("Mouth"));
    EXPECT_TRUE(d.active("ToolIndicator"));
    ASSERT_EQ(d.find("Tray")->childCount(), p.slots);
    EXPECT_EQ(game.shownSlots(), p.shown);
    EXPECT_EQ(game.spriteOf("ToolIndicator"), p.firstTool);

    // The tray slides in; then a tool goes over the mouth and springs back into its slot.
    d.wait(1.0f);
    eng::ObjectRef tool = game.slot(p.shown.front());
    const eng::Vec3 home = tool->position();
    eng::Vec3 mouth = d.position("Mouth");
    eng::Vec3 pt = tool->position();
    d.press({pt.x + 0.2f, pt.y - 0.15f});
    EXPECT_NEAR(tool->position().x, pt.x + 0.2f, 0.02f) << "centred under the finger";
    game.dragAlong({{mouth.x - 1.2f, mouth.y - 0.6f}, {mouth.x, mouth.y}});
    EXPECT_NEAR(tool->position().x, mouth.x, 0.02f);
    EXPECT_NEAR(tool->position().y, mouth.y, 0.02f);
    d.hold(0.3f);
    d.release();
    EXPECT_EQ(tool->position(), home);

    // The treatment ends: the mouth goes at once, the camera zooms out, stars and applause.
    const int clapsBefore = d.soundsStarted("_Clapping");
    ZoomInScript::zoomOut = true;
    d.frames(1);
    EXPECT_FALSE(d.active("Mouth"));
    ASSERT_TRUE(game.runFor([&] { return game.cameraSize() >= 5; }, 10));
    d.frames(1);
    EXPECT_EQ(d.soundsStarted("_Clapping"), clapsBefore + 1);
    int bursts = 0;
    for (const char* n : {"finaleStars", "finaleStars1", "finaleStars2", "finaleStars3", "finaleStars4"})
        bursts += game.countNamed(n);
    EXPECT_EQ(bursts, 5);

    ASSERT_TRUE(game.runUntilLoaded(0, 2, 12)) << "no return to the hall";
    EXPECT_EQ(d.sceneLoads(), (std::vector<int>{0, p.pick, 0}));
    EXPECT_EQ(game.pickCount(), 2) << "a new patient is picked";
    EXPECT_EQ(d.soundsStarted("_Clapping"), clapsBefore + 1);
}

INSTANTIATE_TEST_SUITE_P(EachPatient, StagePlaythrough, ::testing::ValuesIn(kPatients),
                         [](const ::testing::TestParamInfo<Patient>& info) { return std::string(info.param.name); });

}  // namespace
