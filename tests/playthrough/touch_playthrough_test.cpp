// Autoplay by touch: autoplay chooses the moves and a touch screen outside the game makes them
// (the browser test's, through the page). Here the touch screen is a stand-in that works as the
// browser test does: it looks now and then at the newest request only and makes that touch, one
// to three frames late. A press asked for and then a release before it was made would be lost;
// the game waits to read each touch before it asks for the next, so the panda is still treated
// from the hall tap back to the hall.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/autoplay.h"
#include "tests/support/playthrough.h"

namespace {

using playthrough::Game;

TEST(TouchPlaythrough, ATouchScreenAnsweringLateStillPlaysFromTheHallBackToTheHall) {
    const uint32_t seed = playthrough::seedForPick(3);
    ASSERT_NE(seed, 0u);
    Game game(seed);
    app::Driver& d = game.driver();

    struct Touch {
        bool down;
        eng::Vec2 at;
        int due;  // the frame after which the game reads it
    };
    std::optional<Touch> newest;
    int frame = 0, requests = 0, lateness = 0;
    // Presses and lifts asked for, and made: none may be lost.
    int askedChanges = 0, madeChanges = 0;
    bool askedDown = false, madeDown = false;
    d.touchBy([&](bool down, eng::Vec2 at) {
        ++requests;
        if (down != askedDown) ++askedChanges;
        askedDown = down;
        newest = Touch{down, at, frame + 1 + (lateness++ % 3)};
    });
    game.afterFrame = [&] {
        ++frame;
        if (newest && newest->due <= frame) {
            game.engine().setPointer({newest->down, newest->at});
            if (newest->down != madeDown) ++madeChanges;
            madeDown = newest->down;
            newest.reset();
        }
    };

    app::hallScript(d);
    ASSERT_TRUE(game.runUntilLoaded(3, 1, 40)) << "the panda's room was never loaded";
    auto& table = app::autoplayScripts();
    ASSERT_TRUE(table.count(3));
    table.at(3)(d);
    ASSERT_TRUE(game.runFor([&] { return game.engine().sceneIndex() == 0; }, 60)) << "never back in the hall";
    EXPECT_EQ(d.sceneLoads(), (std::vector<int>{0, 3, 0}));
    EXPECT_GT(requests, 50) << "every move went through the touch screen";
    EXPECT_GE(askedChanges, 16) << "a press and a lift for the hall and for each of the seven tools";
    EXPECT_EQ(madeChanges, askedChanges) << "a press or a lift was asked for and lost before it was made";
    EXPECT_EQ(d.traceCount("onclick bhaii g"), 0) << "the back button was never needed";
}

}  // namespace
