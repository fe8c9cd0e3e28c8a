// The ad manager and its wrappers, driven through the engine: a small hall scene that holds the
// manager, a second scene to go to, and the SDK's own record of calls and events.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ads/ads.h"
#include "platform/platform.h"
#include "platform/core/scene.h"
#include "services/AdsManager.h"
#include "tests/support/mini_scene.h"

namespace ads = eng::ads;

// Stands in for the end of a treatment: the completion ad, then the return 3 s of game time
// later, as the treatment stage does it.
class AdsCompletionProbe : public eng::Component {
public:
    // Game time at which Return ran, or -1 while it has not. Being static, it can be read without
    // a reference to the probe that wrote it.
    static double returnedAt;
    // Shows the ad first, then starts the delay. The delay counts game time, so an interstitial
    // that stops the game also holds back Return, while a rewarded video, which leaves the time
    // scale at 1, does not.
    void Complete() {
        AdsManager::Instance->LEVEL_COMPLETION_AD();
        schedule("Return", 3.0f);
    }
    void Return() { returnedAt = eng::Engine::current()->gameTime(); }
};
ENG_CLASS_WIDE(double, AdsCompletionProbe::returnedAt, -1);

// The strings are the names that schedule() is given, here and in runOp, so renaming an operation
// means changing them in step.
ENG_REGISTER(AdsCompletionProbe) {
    t.op("Complete", &AdsCompletionProbe::Complete);
    t.op("Return", &AdsCompletionProbe::Return);
}

namespace {

const std::string kRewardedUnit = "ca-app-pub-3940256099942544/5224354917";
const std::string kInterstitialUnit = "ca-app-pub-3940256099942544/1033173712";

// Each test gets its own engine, owned by mini_. The sdk pointer is only borrowed: it is null
// until an install, and has to be set again after fresh() has replaced the engine.
struct AdsManagerTest : ::testing::Test {
    std::unique_ptr<minis::MiniScene> mini_;
    ads::Sdk* sdk = nullptr;

    eng::Engine& engine() const { return mini_->e(); }
    void SetUp() override { fresh(); }
    // A new run: a new engine with the hall (holding the manager) and a room.
    void fresh() {
        using minis::Comp;
        using minis::Obj;
        // The old engine is destroyed before the new one is built. Assigning alone would construct
        // the new one first, and two engines would be alive at once while code reaches the engine
        // through Engine::current().
        mini_.reset();
        mini_ = std::make_unique<minis::MiniScene>(0);
        // The hall and the room both hold an object named "probe", so runOp finds one in whichever
        // scene is loaded. Only the hall brings a manager.
        mini_->addScene(0, {Obj("AdsManager").with(Comp("AdsManager")), Obj("probe").with(Comp("AdsCompletionProbe"))});
        mini_->addScene(1, {Obj("probe").with(Comp("AdsCompletionProbe"))});
    }
    // Installs the SDK before the engine starts, since the manager makes its first requests during
    // start-up. The single frame leaves those requests made but not yet filled.
    void start(ads::Mode mode, bool window = false) {
        sdk = &ads::install(engine(), mode, window);
        engine().start(0);
        engine().frame(1.0 / 60);
    }
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product that lands just under a whole
        // number loses none: 1.5 s is 90 frames and 0.1 s is 6.
        int n = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < n; ++i) engine().frame(1.0 / 60);
    }
    // The request is carried out by the frame that follows, so on return the new scene is in place
    // and a surplus manager has already removed itself.
    void load(int index) {
        engine().requestLoad(index);
        engine().frame(1.0 / 60);
    }
    // Searches all objects instead of trusting AdsManager::Instance, which names one manager and
    // could not reveal a duplicate.
    std::vector<eng::Ref<AdsManager>> managers() const {
        std::vector<eng::Ref<AdsManager>> found;
        for (eng::ObjectRef o : engine().allObjects())
            if (auto m = o->get<AdsManager>()) found.push_back(m);
        return found;
    }
    // SDK calls and events since `from`, as "kind what" lines.
    std::vector<std::string> journal(size_t from = 0) const {
        std::vector<std::string> lines;
        for (size_t i = from; i < sdk->journal().size(); ++i)
            lines.push_back(std::string(ads::kindName(sdk->journal()[i].kind)) + " " + sdk->journal()[i].what);
        return lines;
    }
    // Counts requests, not ads that arrived: a load that ends in no fill counts as well. Pass an
    // earlier journal size as `from` to count only what came after it.
    int loads(ads::Kind kind, size_t from = 0) const {
        int n = 0;
        for (size_t i = from; i < sdk->journal().size(); ++i)
            n += sdk->journal()[i].kind == kind && sdk->journal()[i].what == "load";
        return n;
    }
    int traced(const std::string& line) const {
        return static_cast<int>(std::count(engine().traceLines().begin(), engine().traceLines().end(), line));
    }
    // Taps the centre of the close button through the driver, so the press takes the same pointer
    // path as a player's. The rectangle is worked out from the current screen size.
    void pressClose() {
        ads::Rect r = ads::closeButtonRect(engine().screenWidth(), engine().screenHeight());
        eng::Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
        mini_->driver().tapScreen(at);
    }
    // Schedules the operation with no delay and runs one frame, so it happens inside the engine's
    // own update and not in the middle of the test's code. The loaded scene must hold an object
    // named "probe".
    void runOp(const char* op) {
        eng::ObjectRef probe = engine().find("probe");
        probe->get<AdsCompletionProbe>()->schedule(op, 0);
        engine().frame(1.0 / 60);
    }
};

TEST_F(AdsManagerTest, StartUpPreloadsRewardedThenInterstitialThenShowsABanner) {
    start(ads::Mode::fill);
    ASSERT_FALSE(AdsManager::Instance.empty());
    EXPECT_EQ(AdsManager::Instance->_BannerAd._AdPosition, ads::AdPosition::Top);
    EXPECT_EQ(journal(), (std::vector<std::string>{"rewarded create", "rewarded load", "interstitial create",
                                                   "interstitial load", "banner create", "banner load",
                                                   "banner show"}));
    for (auto& e : sdk->journal()) {
        if (e.kind == ads::Kind::banner) { EXPECT_EQ(e.adUnitId, "ca-app-pub-3940256099942544/6300978111"); }
        if (e.kind == ads::Kind::interstitial) { EXPECT_EQ(e.adUnitId, kInterstitialUnit); }
        if (e.kind == ads::Kind::rewarded) { EXPECT_EQ(e.adUnitId, kRewardedUnit); }
    }
    // "banner show" is already in the journal, but nothing is visible until the load completes,
    // which the next 1.1 s allow for.
    EXPECT_EQ(sdk->visibleBanners(), 0);
    run(1.1);
    EXPECT_EQ(sdk->visibleBanners(), 1);
    load(1);
    EXPECT_EQ(managers().size(), 1u) << "the manager is kept across loads";
    EXPECT_FALSE(AdsManager::Instance.empty());
}

TEST_F(AdsManagerTest, SceneDataSetsTheAdUnitsAndTheBannerPosition) {
    // Redefines the hall that fresh() set up. This has to come before start(), because the manager
    // uses its unit ids for requests as soon as it starts.
    mini_->addScene(0, {minis::Obj("AdsManager")
                            .with(minis::Comp("AdsManager")
                                      .set("_BannerAd._BannerID", std::string("banner-unit"))
                                      .set("_BannerAd._AdPosition", 1)
                                      .set("_InterstitialAd._InterstitialID", std::string("card-unit"))
                                      .set("_RewardAd._VideoAdID", std::string("video-unit")))});
    start(ads::Mode::fill);
    EXPECT_EQ(AdsManager::Instance->_BannerAd._AdPosition, ads::AdPosition::Bottom);
    std::vector<std::string> units;
    for (auto& e : sdk->journal())
        if (e.what == "create") units.push_back(e.adUnitId);
    EXPECT_EQ(units, (std::vector<std::string>{"video-unit", "card-unit", "banner-unit"}));
}

// Each return to the hall brings a manager of its own; it removes itself in the frame it
// arrives and loads nothing, so one manager and one ad of each kind remain.
TEST_F(AdsManagerTest, TenReturnsToTheHallLeaveOneManagerAndOneAdOfEachKind) {
    start(ads::Mode::fill);
    // Kept from before the first load, so the comparison after the loop proves that the original
    // manager survived and not merely that some manager exists.
    const eng::Ref<AdsManager> first = AdsManager::Instance;
    size_t journalAtStart = sdk->journal().size();
    for (int i = 0; i < 10; ++i) {
        load(1);
        run(0.3);
        load(0);
        EXPECT_EQ(managers().size(), 1u) << "return " << i + 1;
        run(0.3);
    }
    EXPECT_TRUE(AdsManager::Instance == first);
    EXPECT_EQ(managers().size(), 1u);
    EXPECT_EQ(sdk->count(ads::Kind::banner), 1);
    EXPECT_EQ(sdk->count(ads::Kind::interstitial), 1);
    EXPECT_EQ(sdk->count(ads::Kind::rewarded), 1);
    EXPECT_EQ(sdk->visibleBanners(), 1);
    for (size_t i = journalAtStart; i < sdk->journal().size(); ++i)
        EXPECT_NE(sdk->journal()[i].what, "create") << "a newcomer asked for an ad";
}

// The completion ad's choice: the rewarded video first, then the interstitial, else nothing.
TEST_F(AdsManagerTest, CompletionPrefersTheRewardedVideoThenTheInterstitialElseNothing) {
    struct Case { const char* name; bool rewarded, interstitial; std::optional<ads::Kind> shown; };
    for (Case c : {Case{"both", true, true, ads::Kind::rewarded}, Case{"interstitial only", false, true, ads::Kind::interstitial},
                   Case{"neither", false, false, std::nullopt}}) {
        SCOPED_TRACE(c.name);
        fresh();
        // start() is not used here because the per-unit modes have to be set between the install
        // and the engine's start, when the first requests go out.
        sdk = &ads::install(engine(), ads::Mode::fill);
        if (!c.rewarded) sdk->setUnitMode(kRewardedUnit, ads::Mode::nofill);
        if (!c.interstitial) sdk->setUnitMode(kInterstitialUnit, ads::Mode::nofill);
        engine().start(0);
        run(1.5);
        size_t before = sdk->journal().size();
        AdsManager::Instance->LEVEL_COMPLETION_AD();
        run(0.1);
        EXPECT_EQ(sdk->showingKind(), c.shown);
        // With neither ad ready, nothing may even be tried: showing an interstitial that is not
        // loaded would write this trace line and request a new one.
        EXPECT_EQ(traced("Ad is not loaded"), 0);
        EXPECT_EQ(loads(ads::Kind::rewarded, before) + loads(ads::Kind::interstitial, before), 0)
            << "the choice reloads nothing";
        if (c.shown == ads::Kind::rewarded) {
            EXPECT_TRUE(AdsManager::Instance->_InterstitialAd.IsInterstitialReady()) << "kept for later";
            EXPECT_EQ(engine().timeScale(), 1.0f) << "the rewarded video does not pause the game";
        }
    }
}

// While the interstitial is open the game stands still: a delay of 3 s of game time started at
// completion completes only after the player has closed the ad.
TEST_F(AdsManagerTest, GameTimeDelayWaitsWhileTheInterstitialIsOpen) {
    // start() installs again on the same engine, and the nofill set here has to outlast that.
    // Otherwise the rewarded video would fill and be chosen in place of the interstitial.
    ads::install(engine(), ads::Mode::fill, true).setUnitMode(kRewardedUnit, ads::Mode::nofill);
    start(ads::Mode::fill, true);
    run(1.5);
    runOp("Complete");
    run(0.1);
    ASSERT_EQ(sdk->showingKind(), ads::Kind::interstitial);
    EXPECT_EQ(engine().timeScale(), 0.0f);
    const double frozenAt = engine().gameTime();
    // Ten seconds of frames pass with the ad still open, over three times the delay. Game time is
    // then compared exactly, since a time scale of 0 adds nothing in any frame.
    run(10);
    EXPECT_EQ(engine().gameTime(), frozenAt);
    EXPECT_EQ(AdsCompletionProbe::returnedAt, -1) << "the delay ran while the ad was open";

    size_t beforeClose = sdk->journal().size();
    pressClose();
    EXPECT_FALSE(sdk->fullScreenShowing());
    EXPECT_EQ(engine().timeScale(), 1.0f);
    // The replacement was requested at close, before the game ran again.
    std::vector<std::string> atClose = journal(beforeClose);
    auto closed = std::find(atClose.begin(), atClose.end(), "interstitial closed");
    ASSERT_NE(closed, atClose.end());
    // The range takes the two entries right after "closed", so nothing may come between the close
    // and the new request.
    EXPECT_EQ(std::vector<std::string>(closed + 1, closed + 3),
              (std::vector<std::string>{"interstitial create", "interstitial load"}));
    for (size_t i = beforeClose; i < sdk->journal().size(); ++i)
        if (sdk->journal()[i].what == "load") { EXPECT_EQ(sdk->journal()[i].timeScale, 0.0f); }

    // 2.8 s and then 0.4 s more bracket the 3 s delay: no return at 2.8, a return by 3.2. The
    // tolerance of 0.05 s is three frames.
    run(2.8);
    EXPECT_EQ(AdsCompletionProbe::returnedAt, -1);
    run(0.4);
    EXPECT_NEAR(AdsCompletionProbe::returnedAt, frozenAt + 3.0, 0.05);
    run(1.1);
    EXPECT_TRUE(AdsManager::Instance->_InterstitialAd.IsInterstitialReady()) << "the next one is ready";
}

TEST_F(AdsManagerTest, ClosingTheRewardedVideoRequestsTheNextBeforeSubscribersHearFalse) {
    start(ads::Mode::fill);
    run(1.5);
    std::vector<std::pair<bool, int>> heard;  // status, rewarded loads requested by then
    // Each status is stored with the number of rewarded loads requested so far, which turns the
    // order of request and notification into something that can be compared.
    int token = ADs::GoogleAds::RewardVideoAD::VideoDone.subscribe(
        [&](bool status) { heard.push_back({status, loads(ads::Kind::rewarded)}); });
    AdsManager::Instance->LEVEL_COMPLETION_AD();
    run(ads::kUnattendedClose + 0.5);
    // VideoDone belongs to the class and not to one manager, and the lambda refers to this test's
    // locals, so it must be removed before they go out of scope.
    ADs::GoogleAds::RewardVideoAD::VideoDone.unsubscribe(token);
    // True arrives while only the start-up load has been requested; false arrives at close with
    // the count already at 2, so the replacement was requested first.
    EXPECT_EQ(heard, (std::vector<std::pair<bool, int>>{{true, 1}, {false, 2}}));
    EXPECT_FALSE(sdk->fullScreenShowing());
    run(1.1);
    EXPECT_TRUE(AdsManager::Instance->_RewardAd.IsAdLoaded());
}

TEST_F(AdsManagerTest, ShowingAnAdThatIsNotLoadedReloadsIt) {
    start(ads::Mode::nofill);
    run(1.5);
    size_t before = sdk->journal().size();
    AdsManager::Instance->ShowInterstitialAd();
    EXPECT_EQ(traced("Ad is not loaded"), 1);
    EXPECT_EQ(journal(before), (std::vector<std::string>{"interstitial create", "interstitial load"}));

    before = sdk->journal().size();
    AdsManager::Instance->ShowVideoAd();
    // The count covers the whole run, so it stays at 1 from the interstitial above.
    EXPECT_EQ(traced("Ad is not loaded"), 1) << "the rewarded video reloads silently";
    EXPECT_EQ(journal(before), (std::vector<std::string>{"rewarded create", "rewarded load"}));

    // The new mode loads nothing by itself. Both shows below still find no ad and request one, and
    // those requests are the ones that fill within 1.1 s.
    sdk->setMode(ads::Mode::fill);
    AdsManager::Instance->ShowVideoAd();
    AdsManager::Instance->ShowInterstitialAd();
    run(1.1);
    EXPECT_TRUE(AdsManager::Instance->_RewardAd.IsAdLoaded());
    EXPECT_TRUE(AdsManager::Instance->_InterstitialAd.IsInterstitialReady());
    EXPECT_FALSE(sdk->fullScreenShowing()) << "a show that reloads shows nothing";
}

}  // namespace
