/*
 * Loads and shows three kinds of ad through the SDK. The banner is requested and shown in one
 * step, while the interstitial and the rewarded video are loaded ahead, shown when ready and
 * replaced when they close. Each full-screen close handler creates the next ad object before it
 * restarts the game or tells the listeners. The interstitial stops game time while it is open; the
 * rewarded video leaves it alone and reports through VideoDone.
 */
#include "services/ADs.h"

#include "platform/core/engine.h"

namespace ADs {

using eng::ads::AdRequest;

void GoogleAds::PauseGame() { eng::setTimeScale(0); }
void GoogleAds::ResumeGame() { eng::setTimeScale(1); }

// ---- banner ----

void GoogleAds::BannerAd::CreateAndShowBanner() { RequestBanner(); }

void GoogleAds::BannerAd::RequestBanner() {
    _Banner = std::make_shared<eng::ads::BannerView>(_BannerID, eng::ads::AdSize::Banner, _AdPosition);
    AdRequest request = AdRequest::Builder().build();
    // Shown at once; the SDK puts it on screen when it has filled.
    _Banner->loadAd(request);
    _Banner->show();
}

void GoogleAds::BannerAd::HideBanner() {
    if (_Banner) _Banner->hide();
}

// ---- interstitial ----

GoogleAds::InterstitialAD::InterstitialAD() : alive_(std::make_shared<InterstitialAD*>(this)) {}

void GoogleAds::InterstitialAD::CreateAndLoadAd() {
    _InterstitialAd = std::make_shared<eng::ads::InterstitialAd>(_InterstitialID);
    AdRequest request = AdRequest::Builder().build();
    _InterstitialAd->loadAd(request);
    // The handlers hold a weak pointer to a small cell with this wrapper's address. The wrapper
    // alone owns the cell, so once it is destroyed lock() fails and a late event is dropped
    // instead of reaching a dead object.
    std::weak_ptr<InterstitialAD*> self = alive_;
    _InterstitialAd->onAdClosed.subscribe([self](const void* sender, const eng::ads::EventArgs& args) {
        if (auto p = self.lock()) (*p)->HandleOnAdClosed(sender, args);
    });
    _InterstitialAd->onAdOpening.subscribe([self](const void* sender, const eng::ads::EventArgs& args) {
        if (auto p = self.lock()) (*p)->HandleOnAdOpened(sender, args);
    });
}

void GoogleAds::InterstitialAD::HandleOnAdOpened(const void*, const eng::ads::EventArgs&) { eng::setTimeScale(0); }

void GoogleAds::InterstitialAD::HandleOnAdClosed(const void*, const eng::ads::EventArgs&) {
    // The replacement is requested before the game runs again.
    CreateAndLoadAd();
    eng::setTimeScale(1);
}

bool GoogleAds::InterstitialAD::IsInterstitialReady() { return _InterstitialAd && _InterstitialAd->isLoaded(); }

void GoogleAds::InterstitialAD::ShowInterstitialAd() {
    if (IsInterstitialReady()) {
        _InterstitialAd->show();
    } else {
        eng::trace("Ad is not loaded");
        // Nothing appears on this call: it only starts a new load, and the new object takes the
        // place of one that may still be loading.
        CreateAndLoadAd();
    }
}

// ---- rewarded video ----

int VideoDoneEvent::subscribe(VideoWatched handler) {
    // The counter rises before use, so tokens run 1, 2, 3 and are not reused after an unsubscribe.
    subscribers_.push_back({++next_, std::move(handler)});
    return next_;
}

void VideoDoneEvent::unsubscribe(int token) {
    for (size_t i = 0; i < subscribers_.size(); ++i)
        if (subscribers_[i].first == token) { subscribers_.erase(subscribers_.begin() + i); return; }
}

// A handler removed during this round is still called from the copy, and one added during it waits
// for the next raise.
void VideoDoneEvent::raise(bool status) const {
    auto copy = subscribers_;  // a subscriber may unsubscribe while it is told
    for (auto& s : copy) s.second(status);
}

VideoDoneEvent GoogleAds::RewardVideoAD::VideoDone;

GoogleAds::RewardVideoAD::RewardVideoAD() : alive_(std::make_shared<RewardVideoAD*>(this)) {}

void GoogleAds::RewardVideoAD::CreateAndLoadVideoAd() {
    _RewardAd = std::make_shared<eng::ads::RewardedAd>(_VideoAdID);
    std::weak_ptr<RewardVideoAD*> self = alive_;
    _RewardAd->onUserEarnedReward.subscribe([self](const void* sender, const eng::ads::Reward& reward) {
        if (auto p = self.lock()) (*p)->HandleUserEarnedReward(sender, reward);
    });
    _RewardAd->onAdClosed.subscribe([self](const void* sender, const eng::ads::EventArgs& args) {
        if (auto p = self.lock()) (*p)->HandleRewardedAdClosed(sender, args);
    });
    AdRequest request = AdRequest::Builder().build();
    _RewardAd->loadAd(request);
}

void GoogleAds::RewardVideoAD::HandleUserEarnedReward(const void*, const eng::ads::Reward&) {
    if (VideoDone.hasSubscribers()) VideoDone.raise(true);
}

// Closing raises false even after a reward has raised true, so a false by itself does not tell a
// listener that the video went unwatched.
void GoogleAds::RewardVideoAD::HandleRewardedAdClosed(const void*, const eng::ads::EventArgs&) {
    // The next video is on its way before anyone hears that this one closed.
    CreateAndLoadVideoAd();
    if (VideoDone.hasSubscribers()) VideoDone.raise(false);
}

bool GoogleAds::RewardVideoAD::IsAdLoaded() { return _RewardAd && _RewardAd->isLoaded(); }

void GoogleAds::RewardVideoAD::ShowRewardVideoAD() {
    if (IsAdLoaded())
        _RewardAd->show();
    else
        CreateAndLoadVideoAd();
}

}  // namespace ADs
