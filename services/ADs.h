#pragma once
// Thin wrappers over the ad SDK, one per kind of ad. They are plain objects owned by the
// AdsManager and the only game code that talks to the SDK. Each keeps the most recent SDK ad
// object of its kind; a replaced one is simply dropped (never hidden or destroyed here).
//
// SDK events arrive from the SDK's tick on the main loop, so the handlers below may set the
// time scale and reload directly.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads/ads.h"

class AdsManager;

namespace ADs {

using VideoWatched = std::function<void(bool status)>;

class GoogleAds {
public:
    class BannerAd;
    class InterstitialAD;
    class RewardVideoAD;

    std::string AppID;  // application identifier slot; nothing reads it

    void PauseGame();   // game time scale 0
    void ResumeGame();  // game time scale 1
};

class GoogleAds::BannerAd : public GoogleAds {
public:
    std::string _BannerID = "ca-app-pub-3940256099942544/6300978111";
    eng::ads::AdPosition _AdPosition = eng::ads::AdPosition::Top;

    void CreateAndShowBanner();
    void HideBanner();

private:
    friend class ::AdsManager;
    void RequestBanner();
    std::shared_ptr<eng::ads::BannerView> _Banner;
};

class GoogleAds::InterstitialAD : public GoogleAds {
public:
    InterstitialAD();
    InterstitialAD(const InterstitialAD&) = delete;
    InterstitialAD& operator=(const InterstitialAD&) = delete;
    std::string _InterstitialID = "ca-app-pub-3940256099942544/1033173712";

    void CreateAndLoadAd();
    void HandleOnAdOpened(const void* sender, const eng::ads::EventArgs& args);
    bool IsInterstitialReady();
    void ShowInterstitialAd();

private:
    void HandleOnAdClosed(const void* sender, const eng::ads::EventArgs& args);
    std::shared_ptr<eng::ads::InterstitialAd> _InterstitialAd;
    // Handlers reach this wrapper only while it lives.
    std::shared_ptr<InterstitialAD*> alive_;
};

// The class-wide event of the rewarded video: raised with true when the reward is earned and
// with false when the video closes.
class VideoDoneEvent {
public:
    int subscribe(VideoWatched handler);  // returns a token for unsubscribe
    void unsubscribe(int token);
    VideoDoneEvent& operator+=(VideoWatched handler) { subscribe(std::move(handler)); return *this; }

private:
    friend class GoogleAds::RewardVideoAD;
    bool hasSubscribers() const { return !subscribers_.empty(); }
    void raise(bool status) const;
    std::vector<std::pair<int, VideoWatched>> subscribers_;
    int next_ = 0;
};

class GoogleAds::RewardVideoAD {
public:
    using VideoWatched = ADs::VideoWatched;
    RewardVideoAD();
    RewardVideoAD(const RewardVideoAD&) = delete;
    RewardVideoAD& operator=(const RewardVideoAD&) = delete;

    std::string _VideoAdID = "ca-app-pub-3940256099942544/5224354917";
    static VideoDoneEvent VideoDone;

    void CreateAndLoadVideoAd();
    bool IsAdLoaded();
    void ShowRewardVideoAD();

private:
    void HandleUserEarnedReward(const void* sender, const eng::ads::Reward& args);
    void HandleRewardedAdClosed(const void* sender, const eng::ads::EventArgs& args);
    std::shared_ptr<eng::ads::RewardedAd> _RewardAd;
    std::shared_ptr<RewardVideoAD*> alive_;
};

}  // namespace ADs
