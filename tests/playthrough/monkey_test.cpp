// The monkey in every scene: random pointer bursts in the hall and in each patient's room, with
// the autoplay's real play in between. Every treatment that autoplay can play still completes
// and brings the player back to the hall; every other room goes back through its back button;
// and whenever nothing holds the pointer, every shown tool lies in its tray slot.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/autoplay.h"
#include "app/monkey.h"
#include "tests/support/playthrough.h"
#include "treatment/DragScript.h"

namespace {

using playthrough::Game;

// Every tool's place under its tray at the load of its scene, checked after every frame in
// which the pointer is up.
struct SlotWatch {
    explicit SlotWatch(Game& g) : game(g) {
        g.afterFrame = [this] { check(); };
    }
    void check() {
        eng::Engine& e = game.engine();
        if (e.loadsDone() != loadsSeen) {
            loadsSeen = e.loadsDone();
            slots.clear();
            for (eng::ObjectRef o : e.allObjects())
                if (o->get<DragScript>()) slots[o->name] = o->localPosition;
            return;
        }
        if (e.pointer().down) return;
        for (eng::ObjectRef o : e.allObjects()) {
            if (!o->activeInHierarchy() || !o->get<DragScript>()) continue;
            auto it = slots.find(o->name);
            if (it == slots.end() || o->localPosition == it->second) continue;
            if (++misplaced <= 3)
                ADD_FAILURE() << "scene " << e.sceneIndex() << ", " << e.gameTime() << " s: " << o->name
                              << " lies at (" << o->localPosition.x << ", " << o->localPosition.y
                              << ") in its tray, not in its slot at (" << it->second.x << ", " << it->second.y << ")";
        }
    }
    Game& game;
    int loadsSeen = -1;
    std::map<std::string, eng::Vec3> slots;
    int misplaced = 0;
};

// What --autoplay does in a room: its script, then up to a minute for the next load, and the
// script again if none came (a step the script's first go left unfinished). True once the
// hall is back.
bool autoplayToTheHall(Game& g) {
    for (int go = 0; go < 3; ++go) {
        const int room = g.engine().sceneIndex();
        if (room == 0) return true;
        auto& table = app::autoplayScripts();
        auto it = table.find(room);  // a room without a script of its own is left by the back button
        (it != table.end() ? it->second : app::backButtonScript)(g.driver());
        if (g.runFor([&] { return g.engine().sceneIndex() == 0; }, 60)) return true;
    }
    return g.engine().sceneIndex() == 0;
}

class MonkeyPlaythrough : public ::testing::TestWithParam<int> {};

TEST_P(MonkeyPlaythrough, BurstsInTheHallAndTheRoomThenTheTreatmentStillEndsInTheHall) {
    const int patient = GetParam();
    const uint32_t seed = playthrough::seedForPick(patient);
    ASSERT_NE(seed, 0u);
    Game g(seed);
    SlotWatch watch(g);
    app::Driver& d = g.driver();
    app::Monkey monkey(seed);

    // The hall: anything goes. A tap on the patient may start the walk into its room.
    monkey.stayInScene = true;
    monkey.burst(d, 1500);
    monkey.stayInScene = false;
    if (g.engine().sceneIndex() == 0) {
        ASSERT_EQ(g.lastPick(), patient);
        app::hallScript(d);
    }
    ASSERT_TRUE(g.runUntilLoaded(patient, 1, 40)) << "the patient's room was never loaded";

    // The room: presses everywhere but on the back button, through the zoom, the tray's slides
    // and whatever the tools do.
    monkey.avoidButtons = true;
    monkey.burst(d, 2500);
    ASSERT_EQ(g.engine().sceneIndex(), patient) << "the room stays while the back button is spared";

    const int clapsBefore = d.soundsStarted("_Clapping");
    const int backsBefore = d.traceCount("onclick bhaii g");
    const bool playable = app::playableTreatments().count(patient) > 0;
    ASSERT_TRUE(autoplayToTheHall(g)) << "never back in the hall";
    if (playable) {
        EXPECT_EQ(d.soundsStarted("_Clapping"), clapsBefore + 1) << "the treatment completed";
        EXPECT_EQ(d.traceCount("onclick bhaii g"), backsBefore) << "not through the back button";
    } else {
        EXPECT_EQ(d.traceCount("onclick bhaii g"), backsBefore + 1);
    }

    // Back in the hall, a new pick waits, and the monkey can take the game on from there.
    EXPECT_EQ(g.pickCount(), 2);
    monkey.avoidButtons = false;
    monkey.burst(d, 500);
    EXPECT_EQ(watch.misplaced, 0);
}

// Anything goes in the room, back button included: autoplay always gets the game back to the hall.
TEST_P(MonkeyPlaythrough, NoBurstLeavesAStateFromWhichTheHallCannotBeReached) {
    const int patient = GetParam();
    const uint32_t seed = playthrough::seedForPick(patient);
    Game g(seed);
    SlotWatch watch(g);
    app::Driver& d = g.driver();
    app::Monkey monkey(seed + 1000);
    app::hallScript(d);
    ASSERT_TRUE(g.runUntilLoaded(patient, 1, 40));
    for (int round = 0; round < 3; ++round) {
        monkey.burst(d, 700);
        EXPECT_TRUE(autoplayToTheHall(g)) << "round " << round << ": still in scene " << g.engine().sceneIndex()
                                          << " at " << g.engine().gameTime() << " s";
        app::hallScript(d);
        g.runFor([&] { return g.engine().sceneIndex() != 0; }, 40);
    }
    EXPECT_EQ(watch.misplaced, 0);
}

INSTANTIATE_TEST_SUITE_P(EachPatient, MonkeyPlaythrough, ::testing::ValuesIn(patientlist::picks()), patientlist::titleOf);

}  // namespace
