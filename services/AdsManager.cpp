#include "services/AdsManager.h"

ENG_CLASS_WIDE(eng::Ref<AdsManager>, AdsManager::Instance);
ENG_CLASS_WIDE(bool, AdsManager::isLoaded, false);

ENG_REGISTER(AdsManager) {
    // The wrappers' identifiers and position are stored with the scene.
    t.field("_BannerAd._BannerID", +[](AdsManager& m) -> std::string& { return m._BannerAd._BannerID; });
    t.field("_BannerAd._AdPosition", +[](AdsManager& m) -> eng::ads::AdPosition& { return m._BannerAd._AdPosition; });
    t.field("_BannerAd.AppID", +[](AdsManager& m) -> std::string& { return m._BannerAd.AppID; });
    t.field("_InterstitialAd._InterstitialID",
            +[](AdsManager& m) -> std::string& { return m._InterstitialAd._InterstitialID; });
    t.field("_InterstitialAd.AppID", +[](AdsManager& m) -> std::string& { return m._InterstitialAd.AppID; });
    t.field("_RewardAd._VideoAdID", +[](AdsManager& m) -> std::string& { return m._RewardAd._VideoAdID; });
    t.op("ShowVideoAd", &AdsManager::ShowVideoAd);
    t.op("ShowInterstitialAd", &AdsManager::ShowInterstitialAd);
    t.op("LEVEL_COMPLETION_AD", &AdsManager::LEVEL_COMPLETION_AD);
}

// One manager per run, by design. A manager created while a live one is registered (every
// return to the hall brings one) removes its own object at once and loads nothing, the way the
// sound bank does. Left alone, each such newcomer would request another banner and two more
// full-screen ads, and they would pile up over a long session.
void AdsManager::onCreate() {
    if (!Instance.empty()) {
        duplicate_ = true;
        eng::destroy(object());
        return;
    }
    Instance = self<AdsManager>();
}

void AdsManager::onStart() {
    if (duplicate_) return;
    LoadAdsManager();
    LoadRewardVideoAd();
    LoadInterstitialAd();
    LoadBannerAd();
}

// The live manager goes only when its run ends (its engine is torn down); the next run starts
// with nothing registered.
AdsManager::~AdsManager() {
    if (!duplicate_ && Instance == self<AdsManager>()) {
        Instance = {};
        isLoaded = false;
    }
}

void AdsManager::LoadAdsManager() {
    if (isLoaded) return;
    eng::keepAcrossLoads(object());
    isLoaded = true;
}

void AdsManager::LoadRewardVideoAd() { _RewardAd.CreateAndLoadVideoAd(); }
void AdsManager::LoadInterstitialAd() { _InterstitialAd.CreateAndLoadAd(); }
void AdsManager::LoadBannerAd() { _BannerAd.RequestBanner(); }

void AdsManager::ShowVideoAd() { _RewardAd.ShowRewardVideoAD(); }
void AdsManager::ShowInterstitialAd() { _InterstitialAd.ShowInterstitialAd(); }

void AdsManager::LEVEL_COMPLETION_AD() {
    if (_RewardAd.IsAdLoaded()) {
        ShowVideoAd();
        return;
    }
    if (_InterstitialAd.IsInterstitialReady()) {
        ShowInterstitialAd();
        return;
    }
}
