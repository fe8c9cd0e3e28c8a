// The sound bank: one live bank for the whole run, kept across loads; a bank brought by a
// later load removes itself, with its sources, in the frame of that load.
#include <gtest/gtest.h>

#include "services/AudioManager.h"
#include "tests/support/playthrough.h"

namespace {

using playthrough::Game;

// A hall with a bank of two sources, and a room without one.
std::vector<eng::ObjectDesc> withBank() { return {minis::hallBank()}; }
std::vector<eng::ObjectDesc> withoutBank() { return {minis::Obj("room")}; }

TEST(AudioManager, FirstBankLivesForTheRunAndLaterBanksRemoveThemselves) {
    Game game(1, false);
    game.addScene(0, withBank());
    game.addScene(1, withoutBank());
    game.start();
    eng::Engine& e = game.engine();
    app::Driver& d = game.driver();

    ASSERT_FALSE(AudioManager::Instance.empty());
    const eng::Ref<AudioManager> first = AudioManager::Instance;
    first->_Background->play();

    for (int visit = 1; visit <= 3; ++visit) {
        SCOPED_TRACE("visit " + std::to_string(visit));
        eng::loadScene(1);
        d.frames(1);
        ASSERT_EQ(e.sceneIndex(), 1);
        EXPECT_TRUE(AudioManager::Instance == first) << "the bank survived the load";
        EXPECT_TRUE(first->_Background->isPlaying()) << "its music plays on through the load";

        eng::loadScene(0);
        d.frames(1);  // the load frame: the newcomer is gone by its end
        ASSERT_EQ(e.sceneIndex(), 0);
        EXPECT_TRUE(AudioManager::Instance == first);
        EXPECT_EQ(game.countNamed("AudioManager"), 1);
        EXPECT_EQ(game.countNamed("_Background"), 1) << "the newcomer's sources went with it";
        EXPECT_EQ(game.countNamed("_Door"), 1);
    }
    EXPECT_EQ(d.traceCount("enter in the audio script.."), 1);
    EXPECT_EQ(d.soundsStopped("_Background"), 0);
}

TEST(AudioManager, BankMadeInALaterSceneRegistersWhenNoneLives) {
    // The first scene has no bank; the first bank to arrive becomes the live one.
    Game game(1, false);
    game.addScene(0, withoutBank());
    game.addScene(1, withBank());
    game.start();
    EXPECT_TRUE(AudioManager::Instance.empty());
    eng::loadScene(1);
    game.driver().frames(1);
    ASSERT_FALSE(AudioManager::Instance.empty());
    EXPECT_TRUE(AudioManager::Instance.object()->keptAcrossLoads);
    EXPECT_EQ(game.driver().traceCount("enter in the audio script.."), 1);
}

}  // namespace
