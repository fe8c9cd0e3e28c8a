#pragma once
// The ad SDK: a local stand-in with the shape of a mobile ad SDK. Banner views, interstitials
// and rewarded ads are created for ad-unit identifiers, loaded with requests, shown and hidden,
// and asked whether they are loaded. Their events (loaded, failed to load, opening, closed,
// earned reward) are subscribed with std::function handlers.
//
// The ad network is simulated in unscaled engine time: a load completes after a latency and
// fills or not, as the mode says (fill ~1 s, slow ~6 s, nofill completes unfilled, fail never
// completes). Nothing is delivered from inside a call: every event is queued and raised from
// the SDK's tick on the main loop, one handler at a time; an event queued while handlers run
// waits for the next frame.
//
// The SDK keeps what a native SDK keeps: a banner view lives until destroy() is called (it is a
// view on screen, whoever holds it); a full-screen ad is held while its load is pending and while
// it shows. Otherwise an ad lives as long as the game holds its shared_ptr.
//
// On screen: a shown, loaded banner is a clearly marked strip (320 x 50 scaled by screen height /
// 720) at its position; a full-screen ad is a card over everything. The interstitial has a big
// close button (after kCloseButtonDelay); the rewarded ad counts down, rewards, shows the same
// close button (a press on it closes the ad) and closes by itself a moment later. While a full-screen ad shows it takes the pointer. When no player watches (headless
// runs and tests: install(..., window = false)) a full-screen ad closes by itself after
// kUnattendedClose seconds so runs always end.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace eng {
class Canvas;
}

namespace eng::ads {

// How the simulated network answers ad requests (`--ads fill|nofill|slow|fail`).
enum class Mode { fill, nofill, slow, fail };
std::optional<Mode> parseMode(const std::string& text);
const char* modeName(Mode mode);

constexpr double kLoadLatency = 1.0;        // fill and nofill
constexpr double kSlowLoadLatency = 6.0;    // slow
constexpr double kCloseButtonDelay = 1.5;   // the interstitial's close button appears
constexpr double kRewardCountdown = 4.0;    // a rewarded ad counts down this long; with the
                                            // linger it is gone within 5 s, like the interstitial
constexpr double kRewardLinger = 0.6;       // then shows its reward a moment and closes
constexpr double kUnattendedClose = 3.0;    // no player: a full-screen ad closes by itself

struct AdSize {
    int width = 320;
    int height = 50;
    static const AdSize Banner;  // the standard 320 x 50 banner
};

// Integer values as the SDK numbers them; scene data stores the integer.
enum class AdPosition : int { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

// An ad request. Built with AdRequest::Builder().build(); this SDK has no request options.
class AdRequest {
public:
    class Builder {
    public:
        AdRequest build() const { return AdRequest(); }
    };
};

// The SDK's initialisation, done by install(): what every request is tagged with.
struct RequestConfiguration {
    bool tagForChildDirectedTreatment = false;
    bool tagForUnderAgeOfConsent = false;
    std::string maxAdContentRating;  // "G", "PG", "T", "MA"
    bool nonPersonalizedAds = false;
    bool useDeviceIdentifiers = true;
};

struct EventArgs {};
struct Reward {
    std::string type;
    double amount = 0;
};

// An event of an ad object. Handlers get the ad object as `sender` and the event's arguments.
template <class Args>
class Event {
public:
    using Handler = std::function<void(const void* sender, const Args& args)>;
    // Returns a token for unsubscribe().
    int subscribe(Handler handler) {
        handlers_.push_back({++next_, std::move(handler)});
        return next_;
    }
    void unsubscribe(int token) {
        for (size_t i = 0; i < handlers_.size(); ++i)
            if (handlers_[i].first == token) { handlers_.erase(handlers_.begin() + i); return; }
    }
    size_t subscriberCount() const { return handlers_.size(); }
    // Raised by the SDK from its tick only. Handlers may drop the ad object: the list is copied.
    void raise(const void* sender, const Args& args) const {
        auto copy = handlers_;
        for (auto& h : copy) h.second(sender, args);
    }

private:
    std::vector<std::pair<int, Handler>> handlers_;
    int next_ = 0;
};

enum class Kind { banner, interstitial, rewarded };
const char* kindName(Kind kind);

namespace detail {
struct Record;
}

// Create ad objects with std::make_shared, so the SDK can hold them the way a native SDK does.
// An ad object belongs to the SDK of the engine running when it is created; with no SDK
// installed its loads never complete.
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void loadAd(const AdRequest& request);
    void show();
    void hide();
    void destroy();  // removes the view; it loads and shows nothing any more
    bool isLoaded() const;
    const std::string& adUnitId() const;

    Event<EventArgs> onAdLoaded, onAdFailedToLoad, onAdOpening, onAdClosed;

private:
    std::shared_ptr<detail::Record> rec_;
};

class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
public:
    explicit InterstitialAd(std::string adUnitId);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    void loadAd(const AdRequest& request);
    bool isLoaded() const;  // true once filled, until it is shown
    void show();            // ignored unless loaded and no other full-screen ad shows
    void destroy();
    const std::string& adUnitId() const;

    Event<EventArgs> onAdLoaded, onAdFailedToLoad, onAdOpening, onAdClosed;

private:
    std::shared_ptr<detail::Record> rec_;
};

class RewardedAd : public std::enable_shared_from_this<RewardedAd> {
public:
    explicit RewardedAd(std::string adUnitId);
    ~RewardedAd();
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;

    void loadAd(const AdRequest& request);
    bool isLoaded() const;
    void show();
    void destroy();
    const std::string& adUnitId() const;

    Event<EventArgs> onAdLoaded, onAdFailedToLoad, onAdOpening, onAdClosed;
    Event<Reward> onUserEarnedReward;

private:
    std::shared_ptr<detail::Record> rec_;
};

// Screen rectangle in pixels, origin bottom-left.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};
Rect bannerRect(AdPosition position, AdSize size, int screenWidth, int screenHeight);
Rect cardRect(int screenWidth, int screenHeight);         // the full-screen ad's card
Rect closeButtonRect(int screenWidth, int screenHeight);  // what a press must hit to close

// One line of the SDK's record of calls, for checks of the order of steps (the first 10000).
struct JournalEntry {
    double time;        // unscaled
    Kind kind;
    std::string adUnitId;
    std::string what;   // "create", "load", "show", "hide", "destroy", "loaded", "unfilled",
                        // "opening", "reward", "closed"
    float timeScale;    // the game's time scale at that moment
};

// The SDK as a frame part: simulates the network, delivers events, draws, takes the
// pointer while a full-screen ad shows.
class Sdk : public FramePart {
public:
    Sdk(Engine& engine, Mode mode, bool window);
    ~Sdk() override;

    Mode mode() const;
    void setMode(Mode mode);                                // for requests made from now on
    void setUnitMode(const std::string& adUnitId, Mode mode);  // one ad unit answers differently
    bool window() const;
    const RequestConfiguration& configuration() const;

    int count(Kind kind) const;        // live ad objects of a kind (not destroyed)
    int visibleBanners() const;        // loaded, shown and not hidden
    bool fullScreenShowing() const;
    std::optional<Kind> showingKind() const;
    const std::vector<JournalEntry>& journal() const;

    void tick(double unscaledNow) override;
    bool pointer(PointerPhase phase, Vec2 screen) override;
    void draw(Canvas& canvas) override;
    void art(int screenWidth, int screenHeight, std::vector<ArtUse>& out) const override;

    struct Network;  // the simulated network and the event queue
    std::shared_ptr<Network> network() const { return net_; }

private:
    std::shared_ptr<Network> net_;
};

// Performs the SDK's initialisation for a children's app (child-directed treatment, content
// rating G, no personalised ads, no device identifiers) and adds the SDK to the engine.
// `window`: a player sees full-screen ads and closes them; otherwise they close by themselves.
Sdk& install(Engine& engine, Mode mode, bool window = false);
// The SDK of the running engine, or nullptr when none is installed.
Sdk* current();

}  // namespace eng::ads
