// The completion ad in the real scenes, headless: the player taps the seated patient, the
// treatment ends, an interstitial covers the stage and the return to the hall waits for it.
#include <gtest/gtest.h>

#include "flow/ZoomInScript.h"
#include "platform/ads/ads.h"
#include "services/AdsManager.h"
#include "tests/support/playthrough.h"

namespace {

const char* const kRewardedUnit = "ca-app-pub-3940256099942544/5224354917";

TEST(AdsCompletion, HallReturnWaitsForTheInterstitialAndOneManagerRemains) {
    uint32_t seed = playthrough::seedForPick(1);
    ASSERT_NE(seed, 0u);
    // The false leaves the engine unstarted until game.start(): the manager requests its ads at
    // start-up, so the unit's mode has to be set before that.
    playthrough::Game game(seed, false);
    eng::ads::Sdk& sdk = *eng::ads::current();
    sdk.setUnitMode(kRewardedUnit, eng::ads::Mode::nofill);  // only the interstitial fills
    game.start();
    app::Driver& d = game.driver();
    eng::Engine& e = game.engine();

    ASSERT_TRUE(game.enterTreatment());
    ASSERT_TRUE(game.zoomIn());
    EXPECT_EQ(sdk.visibleBanners(), 1) << "the banner stays through the treatment";
    ASSERT_TRUE(AdsManager::Instance->_InterstitialAd.IsInterstitialReady());

    // Setting this flag ends the treatment without playing a tool; the wait then allows 600
    // frames, 10 s at 60 a second.
    ZoomInScript::zoomOut = true;
    ASSERT_TRUE(d.runUntil([&] { return sdk.showingKind() == eng::ads::Kind::interstitial; }, 10 * 60))
        << "no interstitial at completion";
    d.frames(1);
    EXPECT_EQ(e.timeScale(), 0.0f);
    // Both clocks are read while the ad is open. Game time stands still until it closes and
    // unscaled time runs on, so the two differences below separate the ad's time from the delay.
    const double gameAtAd = e.gameTime(), realAtAd = e.unscaledTime();

    ASSERT_TRUE(game.runUntilLoaded(0, 2, 20)) << "no return to the hall";
    // Nobody presses close, so the ad ends by itself after kUnattendedClose; 2.9 is the 3 s delay
    // less 0.1 s of slack.
    EXPECT_GE(e.unscaledTime() - realAtAd, eng::ads::kUnattendedClose + 2.9) << "the return did not wait";
    EXPECT_NEAR(e.gameTime() - gameAtAd, 3.0, 0.1) << "3 s of game time after completion, ad time aside";
    EXPECT_EQ(e.timeScale(), 1.0f);

    d.frames(2);
    int managers = 0;
    for (eng::ObjectRef o : e.allObjects()) managers += !o->get<AdsManager>().empty();
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(sdk.count(eng::ads::Kind::banner), 1);
    EXPECT_EQ(sdk.visibleBanners(), 1);
    d.wait(1.2f);
    EXPECT_TRUE(AdsManager::Instance->_InterstitialAd.IsInterstitialReady()) << "replaced at close";
}

}  // namespace
