// The local ad SDK: its simulated network, when its events arrive, what it keeps, how the
// ads look and how the player closes them.
#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/ads.h"
#include "platform/core/engine.h"
#include "platform/render/render.h"
#include "tests/support/mini_scene.h"

namespace ads = eng::ads;

namespace {

const std::string kUnit = "test-unit";

// Gives each test its own engine by way of a mini scene. The engine is a reference into mini, so
// mini has to stay declared before it.
struct SdkTest : ::testing::Test {
    minis::MiniScene mini{0};
    eng::Engine& engine = mini.e();

    // With window false a full-screen ad closes by itself after kUnattendedClose. With window true
    // an interstitial waits for a press on its close button, and a rewarded ad runs its countdown
    // and linger times.
    ads::Sdk& install(ads::Mode mode, bool window = false) { return ads::install(engine, mode, window); }
    // Steps whole frames at 60 a second. The added half rounds to the nearest frame, so a product
    // just under a whole number loses none: 0.9 s gives 54 frames, 1.1 s gives 66, and 1.0 / 60
    // gives exactly one.
    void run(double seconds) {
        int n = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < n; ++i) engine.frame(1.0 / 60);
    }
    // Taps through the scene's driver rather than calling the SDK's pointer, so the press takes
    // the same way in as a player's.
    void press(eng::Vec2 at) {
        mini.driver().tapScreen(at);
    }
    static eng::Vec2 centre(ads::Rect r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
};

// Records what an ad object hears, and whether a handler ran inside another.
struct Ear {
    std::vector<std::string> heard;
    // Only handlers added by listen count here. One running alone brings deepest to 1, and one
    // started inside another would bring it to 2.
    int depth = 0, deepest = 0;
    template <class Args>
    void listen(ads::Event<Args>& ev, const std::string& name) {
        // The handler holds a pointer to this Ear, so the Ear must stay where it is, and alive,
        // while frames that can raise the event still run.
        ev.subscribe([this, name](const void*, const Args&) {
            ++depth;
            deepest = std::max(deepest, depth);
            heard.push_back(name);
            --depth;
        });
    }
};

TEST(AdsModes, ParseTheCommandLineWords) {
    struct Case { const char* text; std::optional<ads::Mode> mode; };
    // The words match exactly: a capital letter, an empty text or an unknown word gives no mode
    // instead of falling back to one.
    for (Case c : {Case{"fill", ads::Mode::fill}, Case{"nofill", ads::Mode::nofill}, Case{"slow", ads::Mode::slow},
                   Case{"fail", ads::Mode::fail}, Case{"Fill", std::nullopt}, Case{"", std::nullopt},
                   Case{"none", std::nullopt}}) {
        EXPECT_EQ(ads::parseMode(c.text), c.mode) << c.text;
        // The way back is checked only where there is a mode, since reading an empty optional is
        // undefined. The std::string makes the comparison one of text, not of pointers.
        if (c.mode) { EXPECT_EQ(ads::modeName(*c.mode), std::string(c.text)); }
    }
}

TEST_F(SdkTest, InstallConfiguresTheSdkForAChildrensApp) {
    const ads::RequestConfiguration& c = install(ads::Mode::fill).configuration();
    EXPECT_TRUE(c.tagForChildDirectedTreatment);
    EXPECT_TRUE(c.tagForUnderAgeOfConsent);
    EXPECT_EQ(c.maxAdContentRating, "G");
    EXPECT_TRUE(c.nonPersonalizedAds);
    EXPECT_FALSE(c.useDeviceIdentifiers);
    // The two sides may be evaluated in either order. That does no harm, as the SDK already exists
    // and the second install returns the same one, only with its mode changed to nofill.
    EXPECT_EQ(ads::current(), &install(ads::Mode::nofill)) << "a second install reuses the SDK";
    EXPECT_EQ(ads::current()->mode(), ads::Mode::nofill);
}

TEST_F(SdkTest, LoadsCompleteAfterTheModesLatency) {
    // A latency of -1 marks a mode that never answers; the loop branches on its sign.
    struct Case { ads::Mode mode; double latency; bool fills; };
    for (Case c : {Case{ads::Mode::fill, 1.0, true}, Case{ads::Mode::nofill, 1.0, false},
                   Case{ads::Mode::slow, 6.0, true}, Case{ads::Mode::fail, -1, false}}) {
        SCOPED_TRACE(ads::modeName(c.mode));
        // Every pass gets the same SDK back, so the mode has to be set before the ad asks for its
        // load. The ad itself is new each time and starts unloaded.
        install(ads::Mode::fill).setMode(c.mode);
        auto ad = std::make_shared<ads::InterstitialAd>(kUnit);
        Ear ear;
        ear.listen(ad->onAdLoaded, "loaded");
        ear.listen(ad->onAdFailedToLoad, "failed");
        ad->loadAd(ads::AdRequest::Builder().build());
        if (c.latency < 0) {
            // Five times the longest latency in the table, so silence here is not just a slow
            // answer.
            run(30);
            EXPECT_FALSE(ad->isLoaded());
            EXPECT_TRUE(ear.heard.empty()) << "a failing network never answers";
            continue;
        }
        // Checks 0.1 s before the answer is due and 0.1 s after it. For a latency of 1 s that is
        // frame 54 and frame 66, which leaves six frames on either side of the due frame.
        run(c.latency - 0.1);
        EXPECT_FALSE(ad->isLoaded());
        EXPECT_TRUE(ear.heard.empty());
        run(0.2);
        EXPECT_EQ(ad->isLoaded(), c.fills);
        // Comparing the whole list also proves that the answer came once and that the opposite
        // event did not come with it.
        EXPECT_EQ(ear.heard, std::vector<std::string>{c.fills ? "loaded" : "failed"});
    }
}

TEST_F(SdkTest, OneAdUnitCanAnswerDifferently) {
    // The override is tied to the unit's id. Both ads below have the same type and load at the
    // same moment, so only the id can explain different results.
    install(ads::Mode::fill).setUnitMode("quiet-unit", ads::Mode::nofill);
    auto quiet = std::make_shared<ads::RewardedAd>("quiet-unit");
    auto other = std::make_shared<ads::RewardedAd>(kUnit);
    quiet->loadAd(ads::AdRequest::Builder().build());
    other->loadAd(ads::AdRequest::Builder().build());
    // Past the 1 s latency for both units, so the quiet one has been answered with no ad and is
    // not still waiting.
    run(1.5);
    EXPECT_FALSE(quiet->isLoaded());
    EXPECT_TRUE(other->isLoaded());
}

// Events are queued by the calls and raised from the SDK's tick, one handler at a time; what a
// handler causes waits for the next frame.
TEST_F(SdkTest, EventsArriveFromTheTickNeverInsideACallOrAnotherHandler) {
    install(ads::Mode::fill);
    auto ad = std::make_shared<ads::InterstitialAd>(kUnit);
    Ear ear;
    ear.listen(ad->onAdOpening, "opening");
    ear.listen(ad->onAdClosed, "closed");
    bool showedFromHandler = false;
    // Showing from inside the loaded handler is the case that could nest events: show() may only
    // queue the opening, so the Ear must still be empty when it returns.
    ad->onAdLoaded.subscribe([&](const void* sender, const ads::EventArgs&) {
        EXPECT_EQ(sender, ad.get());
        ad->show();
        showedFromHandler = true;
        EXPECT_TRUE(ear.heard.empty()) << "opening raised inside the loaded handler";
    });
    ad->loadAd(ads::AdRequest::Builder().build());
    run(1.1);
    // The checks inside the handler count for nothing if it never ran, so the test stops here in
    // that case.
    ASSERT_TRUE(showedFromHandler);
    EXPECT_TRUE(ads::current()->fullScreenShowing()) << "the card is on screen at once";
    run(1.0 / 60);
    EXPECT_EQ(ear.heard, std::vector<std::string>{"opening"});
    // The ad opened during the earlier run, a few frames before this one starts, so the full
    // waiting time from here is sure to reach its close.
    run(ads::kUnattendedClose);
    EXPECT_EQ(ear.heard, (std::vector<std::string>{"opening", "closed"}));
    EXPECT_EQ(ear.deepest, 1);
}

TEST_F(SdkTest, ShowIsIgnoredUnlessLoadedAndTheScreenIsFree) {
    install(ads::Mode::fill);
    auto a = std::make_shared<ads::InterstitialAd>(kUnit);
    auto b = std::make_shared<ads::RewardedAd>(kUnit);
    a->show();
    // Six frames in which a show that was wrongly queued would come to the screen.
    run(0.1);
    EXPECT_FALSE(ads::current()->fullScreenShowing()) << "shown before it loaded";
    a->loadAd(ads::AdRequest::Builder().build());
    b->loadAd(ads::AdRequest::Builder().build());
    run(1.1);
    a->show();
    EXPECT_FALSE(a->isLoaded()) << "a shown interstitial is used up";
    // The ads are of different kinds so that showingKind can tell which has the screen. The
    // refused show must not use up the second ad, unlike the accepted one above.
    b->show();
    EXPECT_EQ(ads::current()->showingKind(), ads::Kind::interstitial);
    EXPECT_TRUE(b->isLoaded()) << "the second ad waits for a later show";
}

TEST_F(SdkTest, RewardedAdCountsDownRewardsThenClosesByItself) {
    // Both passes share one SDK. The first ad must have closed by the end of its pass, or the
    // second ad's show would be ignored because the screen is taken.
    for (bool window : {false, true}) {
        SCOPED_TRACE(window ? "window" : "no window");
        install(ads::Mode::fill, window);
        auto ad = std::make_shared<ads::RewardedAd>(kUnit);
        Ear ear;
        ear.listen(ad->onAdOpening, "opening");
        ear.listen(ad->onAdClosed, "closed");
        // Subscribed by hand, not through listen, because the reward's amount is checked too. It
        // writes to the same list, so its place between opening and closed is tested.
        ad->onUserEarnedReward.subscribe([&](const void*, const ads::Reward& r) {
            ear.heard.push_back("reward");
            EXPECT_GT(r.amount, 0);
        });
        ad->loadAd(ads::AdRequest::Builder().build());
        run(1.1);
        ad->show();
        // In the window the reward comes after kRewardCountdown and the ad lingers before it
        // closes. Without a window kUnattendedClose is the whole wait, so no linger is added to
        // the sum at the end.
        double countdown = window ? ads::kRewardCountdown : ads::kUnattendedClose;
        run(countdown - 0.2);
        EXPECT_EQ(ear.heard, std::vector<std::string>{"opening"});
        EXPECT_TRUE(ads::current()->fullScreenShowing());
        // Covers the 0.2 s left of the countdown, the linger and 0.2 s to spare.
        run(0.4 + ads::kRewardLinger);
        EXPECT_EQ(ear.heard, (std::vector<std::string>{"opening", "reward", "closed"}));
        EXPECT_FALSE(ads::current()->fullScreenShowing());
        EXPECT_LT(countdown + (window ? ads::kRewardLinger : 0), 5.0) << "a child waits at most 5 s";
    }
}

// What the ad draws: the art of each sprite, in order.
struct ArtLog : eng::Canvas {
    std::vector<std::string> art;
    int width() const override { return 1280; }
    int height() const override { return 720; }
    void clear(eng::Color) override {}
    void drawSprite(const eng::Sprite& s, float, float, float, float, float, eng::Color, bool, float) override {
        // Keeps only the path: these tests ask whether a picture is drawn, not where.
        art.push_back(s.path);
    }
    void fillRect(float, float, float, float, eng::Color) override {}
    bool savePng(const std::string&) override { return false; }
    bool shows(const std::string& path) const { return std::find(art.begin(), art.end(), path) != art.end(); }
};

// The rewarded card is an advert for something else and shows no prize: while it counts down
// there is no close control and a press on its place does nothing; once it has rewarded, the
// close control shows and a press on it closes the ad at once.
TEST_F(SdkTest, RewardedCardShowsItsCloseControlOnceItMayBeClosed) {
    ads::Sdk& sdk = install(ads::Mode::fill, true);
    auto ad = std::make_shared<ads::RewardedAd>(kUnit);
    Ear ear;
    ear.listen(ad->onAdClosed, "closed");
    ad->loadAd(ads::AdRequest::Builder().build());
    run(1.1);
    ad->show();
    run(1.0);
    const ads::Rect close = ads::closeButtonRect(engine.screenWidth(), engine.screenHeight());
    // The log only grows, so each look at the screen needs a new one; art from an earlier draw
    // would otherwise still count as shown.
    ArtLog before;
    sdk.draw(before);
    EXPECT_TRUE(before.shows("art/ads/reward-card.svg"));
    EXPECT_FALSE(before.shows("art/ads/close.svg"));
    press(centre(close));
    EXPECT_TRUE(sdk.fullScreenShowing()) << "not closable while it counts down";
    // One second of the countdown has already run, so this ends about 0.05 s, or three frames,
    // after the reward. It must stay well inside kRewardLinger, or the ad would close by itself
    // before the press.
    run(ads::kRewardCountdown - 1.0 + 0.05);
    ArtLog after;
    sdk.draw(after);
    EXPECT_TRUE(after.shows("art/ads/close.svg"));
    press(centre(close));
    EXPECT_FALSE(sdk.fullScreenShowing());
    // The test runs no frame of its own after the press, so it relies on the tap for any frame
    // that raising the event needs.
    EXPECT_EQ(ear.heard, std::vector<std::string>{"closed"});
}

// In the window the interstitial waits for the player: its close button appears after a
// moment, and only a press on it closes the ad. The ad takes every press while it shows.
TEST_F(SdkTest, PlayerClosesTheInterstitialWithItsCloseButton) {
    ads::Sdk& sdk = install(ads::Mode::fill, true);
    auto ad = std::make_shared<ads::InterstitialAd>(kUnit);
    Ear ear;
    ear.listen(ad->onAdClosed, "closed");
    ad->loadAd(ads::AdRequest::Builder().build());
    run(1.1);
    // The result says whether the SDK took the input: false leaves it to the game, true keeps it
    // from the game.
    EXPECT_FALSE(sdk.pointer(eng::PointerPhase::Press, {10, 10})) << "nothing on screen: presses go to the game";
    ad->show();
    const ads::Rect close = ads::closeButtonRect(engine.screenWidth(), engine.screenHeight());
    press(centre(close));  // too early: the button is not there yet
    EXPECT_TRUE(sdk.pointer(eng::PointerPhase::Drag, {10, 10}));
    run(ads::kCloseButtonDelay);
    press({engine.screenWidth() / 2.0f, engine.screenHeight() / 2.0f});  // the picture is not a button
    // Much longer than the unattended close, which the rewarded test holds under 5 s, so an ad
    // still closing on a timer would be gone. The early press must not have been remembered
    // either.
    run(20);
    EXPECT_TRUE(sdk.fullScreenShowing()) << "a watched interstitial never closes by itself";
    EXPECT_TRUE(ear.heard.empty());
    press(centre(close));
    EXPECT_FALSE(sdk.fullScreenShowing());
    EXPECT_EQ(ear.heard, std::vector<std::string>{"closed"});
    EXPECT_LE(ads::kCloseButtonDelay, 5.0);
}

// The SDK keeps a banner view for as long as it is not destroyed (it is on screen, whoever holds
// it); a full-screen ad only while it loads or shows.
TEST_F(SdkTest, WhatTheSdkKeepsAfterTheGameDropsAnAd) {
    ads::Sdk& sdk = install(ads::Mode::fill);
    auto banner = std::make_shared<ads::BannerView>(kUnit, ads::AdSize::Banner, ads::AdPosition::Top);
    banner->loadAd(ads::AdRequest::Builder().build());
    // Shown before it is filled: the wish to be visible is kept until the load completes.
    banner->show();
    // A weak pointer does not keep the banner alive, so locking it later works only because the
    // SDK holds the banner.
    std::weak_ptr<ads::BannerView> bannerLeft = banner;
    banner.reset();
    auto loading = std::make_shared<ads::InterstitialAd>(kUnit);
    loading->loadAd(ads::AdRequest::Builder().build());
    // Never loaded, so the test's pointer is the only one to it and the count falls to 0 at the
    // reset, with no frame run.
    auto idle = std::make_shared<ads::RewardedAd>(kUnit);
    std::weak_ptr<ads::InterstitialAd> loadingLeft = loading;
    loading.reset();
    idle.reset();
    EXPECT_EQ(sdk.count(ads::Kind::rewarded), 0);
    EXPECT_EQ(sdk.count(ads::Kind::interstitial), 1) << "its load is pending";
    run(1.1);
    EXPECT_EQ(sdk.count(ads::Kind::interstitial), 0) << "loaded and held by nobody";
    EXPECT_EQ(sdk.count(ads::Kind::banner), 1);
    EXPECT_EQ(sdk.visibleBanners(), 1) << "a dropped banner stays on screen";
    bannerLeft.lock()->destroy();
    EXPECT_EQ(sdk.count(ads::Kind::banner), 0);
    EXPECT_EQ(sdk.visibleBanners(), 0);
}

TEST_F(SdkTest, AdsMadeWithoutAnSdkNeverLoad) {
    // The fixture installs no SDK by itself, and this test leaves it so. Loading and showing must
    // then return quietly, with no event and no crash.
    auto ad = std::make_shared<ads::InterstitialAd>(kUnit);
    ad->loadAd(ads::AdRequest::Builder().build());
    run(2);
    EXPECT_FALSE(ad->isLoaded());
    ad->show();
    EXPECT_EQ(ads::current(), nullptr);
}

TEST(AdsLayout, BannerSitsAtItsPositionScaledWithScreenHeight) {
    struct Case { ads::AdPosition pos; int w, h; ads::Rect want; };
    // Sizes scale by height / 720 alone, and y counts up from the bottom edge. At 1000 x 1440 the
    // scale is 2, so the 320 x 50 banner becomes 640 x 100, and the centre puts it at x (1000 -
    // 640) / 2 = 180 and y (1440 - 100) / 2 = 670.
    const Case cases[] = {
        {ads::AdPosition::Top, 1280, 720, {480, 670, 320, 50}},
        {ads::AdPosition::Bottom, 1280, 720, {480, 0, 320, 50}},
        {ads::AdPosition::TopLeft, 1280, 720, {0, 670, 320, 50}},
        {ads::AdPosition::TopRight, 1280, 720, {960, 670, 320, 50}},
        {ads::AdPosition::BottomLeft, 1280, 720, {0, 0, 320, 50}},
        {ads::AdPosition::BottomRight, 2560, 1440, {1920, 0, 640, 100}},
        {ads::AdPosition::Center, 1000, 1440, {180, 670, 640, 100}},
    };
    for (const Case& c : cases) {
        ads::Rect r = ads::bannerRect(c.pos, ads::AdSize::Banner, c.w, c.h);
        SCOPED_TRACE(static_cast<int>(c.pos));
        EXPECT_FLOAT_EQ(r.x, c.want.x);
        EXPECT_FLOAT_EQ(r.y, c.want.y);
        EXPECT_FLOAT_EQ(r.w, c.want.w);
        EXPECT_FLOAT_EQ(r.h, c.want.h);
    }
}

// A canvas that remembers what was drawn.
struct RecordingCanvas : eng::Canvas {
    struct Call { std::string what; float x, y, w, h; };
    std::vector<Call> calls;
    int width() const override { return 1280; }
    int height() const override { return 720; }
    void clear(eng::Color) override {}
    void drawSprite(const eng::Sprite& s, float cx, float cy, float w, float h, float, eng::Color, bool,
                    float) override {
        // Sprites come with their centre and filled rectangles with their corner. Storing the
        // corner for both lets one bounds check serve them: a 320 x 50 sprite centred at (640, 25)
        // is kept at (480, 0).
        calls.push_back({s.path, cx - w / 2, cy - h / 2, w, h});
    }
    void fillRect(float x, float y, float w, float h, eng::Color) override { calls.push_back({"rect", x, y, w, h}); }
    bool savePng(const std::string&) override { return false; }
    bool drew(const std::string& path) const {
        for (auto& c : calls) if (c.what == path) return true;
        return false;
    }
    // One call must cover the screen alone; several pieces that cover it together do not count.
    bool covered() const {  // something was drawn over the whole screen
        for (auto& c : calls) if (c.x <= 0 && c.y <= 0 && c.w >= 1280 && c.h >= 720) return true;
        return false;
    }
};

// The full-screen ad's art is latent (drawn only once something happens) until an ad shows,
// and again once it has closed; the banner's never is.
TEST_F(SdkTest, TheFullScreenAdsArtIsLatentWhileNoneShows) {
    ads::Sdk& sdk = install(ads::Mode::fill);
    auto latentArt = [&] {
        std::vector<eng::ArtUse> uses;
        sdk.art(1280, 720, uses);
        std::map<std::string, bool> latent;
        for (auto& u : uses) latent[u.sprite.path] = u.latent;
        return latent;
    };
    const std::vector<std::string> fullScreen = {"art/ads/card.svg", "art/ads/reward-card.svg", "art/ads/badge.svg",
                                                 "art/ads/close.svg", "art/ads/pip.svg"};
    auto expectLatent = [&](bool latent, const char* when) {
        auto got = latentArt();
        // at() throws when the SDK does not list a file, so missing art fails the test, where
        // operator[] would quietly read as not latent.
        EXPECT_FALSE(got.at("art/ads/banner.svg")) << when;
        for (auto& path : fullScreen) EXPECT_EQ(got.at(path), latent) << path << " " << when;
    };
    auto card = std::make_shared<ads::InterstitialAd>(kUnit);
    card->loadAd(ads::AdRequest::Builder().build());
    run(1.1);
    expectLatent(true, "loaded, not shown");
    card->show();
    expectLatent(false, "shown");
    run(ads::kUnattendedClose + 0.1);
    // Stops here if the ad is still up, as the art could not be latent yet and the next check
    // would mislead.
    ASSERT_FALSE(sdk.fullScreenShowing());
    expectLatent(true, "closed");
}

TEST_F(SdkTest, BannerShowsOnceFilledAndFullScreenAdsCoverTheGame) {
    // With the window on, the card stays up through the close button's delay and can be drawn
    // again afterwards.
    install(ads::Mode::fill, true);
    auto banner = std::make_shared<ads::BannerView>(kUnit, ads::AdSize::Banner, ads::AdPosition::Bottom);
    banner->loadAd(ads::AdRequest::Builder().build());
    banner->show();
    RecordingCanvas before;
    ads::current()->draw(before);
    EXPECT_TRUE(before.calls.empty()) << "nothing to show before the banner fills";

    run(1.1);
    RecordingCanvas strip;
    ads::current()->draw(strip);
    ASSERT_TRUE(strip.drew("art/ads/banner.svg"));
    for (auto& c : strip.calls) {  // every part of the banner lies inside its strip
        // The strip is 320 wide in the middle of 1280, so it runs from 480 to 800, and it is 50
        // high from the bottom edge.
        EXPECT_GE(c.x, 480);
        EXPECT_LE(c.x + c.w, 800);
        EXPECT_GE(c.y, 0);
        EXPECT_LE(c.y + c.h, 50);
    }
    EXPECT_FALSE(strip.covered());

    auto card = std::make_shared<ads::InterstitialAd>(kUnit);
    card->loadAd(ads::AdRequest::Builder().build());
    run(1.1);
    card->show();
    RecordingCanvas opened;
    ads::current()->draw(opened);
    EXPECT_TRUE(opened.covered());
    EXPECT_TRUE(opened.drew("art/ads/badge.svg")) << "the card is marked as an ad";
    EXPECT_FALSE(opened.drew("art/ads/close.svg"));
    run(ads::kCloseButtonDelay + 0.1);
    RecordingCanvas later;
    ads::current()->draw(later);
    EXPECT_TRUE(later.drew("art/ads/close.svg"));

    banner->hide();
    RecordingCanvas hidden;
    ads::current()->draw(hidden);
    EXPECT_FALSE(hidden.drew("art/ads/banner.svg"));
}

}  // namespace
