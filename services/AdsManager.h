#pragma once
// The advertising manager: one per run, kept across scene loads. It preloads a rewarded video
// and an interstitial, requests a banner at start-up, and picks the completion ad.
//
// Design choice: a manager created while a live one is registered in Instance (the hall scene
// brings one on every visit) removes its own object at creation and loads nothing, as the sound
// bank does. So a long session holds one manager, one banner and one ad of each full-screen kind,
// instead of a new banner and two more full-screen ads per visit.
#include "platform/platform.h"
#include "services/ADs.h"

class AdsManager : public eng::Component {
public:
    // The live manager (the first one created); later managers do not replace it.
    static eng::Ref<AdsManager> Instance;

    ADs::GoogleAds::BannerAd _BannerAd;
    ADs::GoogleAds::InterstitialAD _InterstitialAd;
    ADs::GoogleAds::RewardVideoAD _RewardAd;

    ~AdsManager() override;
    void onCreate() override;
    void onStart() override;

    void ShowVideoAd();
    void ShowInterstitialAd();
    // Shows the rewarded video if loaded, else the interstitial if ready, else nothing.
    void LEVEL_COMPLETION_AD();

private:
    static bool isLoaded;  // the live manager's object has been made to survive loads
    bool duplicate_ = false;

    void LoadAdsManager();
    void LoadRewardVideoAd();
    void LoadInterstitialAd();
    void LoadBannerAd();
};
