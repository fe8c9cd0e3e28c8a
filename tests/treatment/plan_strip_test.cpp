// The plan strip in every room, played by pointer input as autoplay plays it: at every frame the
// raised slot shows the tool the current-tool indicator shows, the slots before it carry ticks
// and those after it none; once the last step is done every slot is ticked and none is raised.
// Each step done brings one giggle.
#include <gtest/gtest.h>

#include <string>

#include "app/autoplay.h"
#include "tests/support/playthrough.h"
#include "treatment/PlanStrip.h"

namespace {

using playthrough::Game;

struct Room {
    const char* name;
    int pick;
    int steps;
};

TEST(PlanStrip, FollowsEveryRoomsPlanStepByStepToTheLastTick) {
    const Room rooms[] = {{"crocodile", 1, 5}, {"lion", 2, 6}, {"panda", 3, 7}, {"dog", 4, 8}};
    for (const Room& room : rooms) {
        SCOPED_TRACE(room.name);
        Game game(playthrough::seedForPick(room.pick));
        app::Driver& d = game.driver();
        int frames = 0, mismatches = 0, lastCurrent = -1, backwards = 0;
        bool sawFinish = false;
        game.afterFrame = [&] {
            if (PlanStrip::Instance.empty() || game.engine().sceneIndex() != room.pick) return;
            const PlanStrip& s = *PlanStrip::Instance;
            if (!s.object()->activeInHierarchy()) return;
            ++frames;
            ASSERT_EQ(s.stepCount(), room.steps);
            ASSERT_EQ(static_cast<int>(s.slots.size()), room.steps);
            for (int i = 0; i < room.steps; ++i) {
                eng::ObjectRef slot = s.slots[static_cast<size_t>(i)];
                const bool ticked = slot->child(0)->activeSelf();
                EXPECT_EQ(ticked, s.finished() || i < s.current()) << "slot " << i;
            }
            if (s.finished()) {
                sawFinish = true;
                return;
            }
            if (s.current() < lastCurrent) ++backwards;
            lastCurrent = s.current();
            // The raised slot is the largest, and it shows the indicator's tool.
            eng::ObjectRef raised = s.slots[static_cast<size_t>(s.current())];
            const float big = raised->get<eng::UIRect>()->size.x;
            for (eng::ObjectRef o : s.slots)
                if (o != raised) {
                    EXPECT_LT(o->get<eng::UIRect>()->size.x, big);
                }
            const std::string shown = game.spriteOf("ToolIndicator");
            if (raised->get<eng::Image>()->getSprite().path != shown) ++mismatches;
        };
        ASSERT_TRUE(game.enterTreatment());
        app::autoplayScripts().at(room.pick)(d);
        ASSERT_TRUE(game.runUntilLoaded(0, 2, 20));
        game.afterFrame = nullptr;
        EXPECT_GT(frames, 600);
        EXPECT_TRUE(sawFinish);
        EXPECT_EQ(backwards, 0) << "the strip never steps back";
        // The indicator changes in its own frame hook: allow a frame's lag at each hand-over.
        EXPECT_LE(mismatches, room.steps) << "the raised slot shows the indicator's tool";
        int giggles = 0;
        for (const auto& e : game.engine().cueEvents()) giggles += e.source == "cueGiggle" && e.play;
        EXPECT_EQ(giggles, room.steps);
    }
}

}  // namespace
