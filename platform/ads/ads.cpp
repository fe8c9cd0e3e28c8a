// The local ad SDK: simulated network, event queue, and the ads' look on screen.
#include "platform/ads/ads.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "platform/render/render.h"

namespace eng::ads {

const AdSize AdSize::Banner{320, 50};

// The match is exact and case-sensitive. Any other text, the empty one included, gives nullopt, so
// the caller decides what to do with it.
std::optional<Mode> parseMode(const std::string& text) {
    if (text == "fill") return Mode::fill;
    if (text == "nofill") return Mode::nofill;
    if (text == "slow") return Mode::slow;
    if (text == "fail") return Mode::fail;
    return std::nullopt;
}

const char* modeName(Mode mode) {
    switch (mode) {
        case Mode::fill: return "fill";
        case Mode::nofill: return "nofill";
        case Mode::slow: return "slow";
        case Mode::fail: return "fail";
    }
    // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
    // when a new mode is not handled.
    return "?";
}

const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::banner: return "banner";
        case Kind::interstitial: return "interstitial";
        case Kind::rewarded: return "rewarded";
    }
    return "?";
}

namespace detail {

// What the SDK knows of one ad object. Owned by the ad object; the SDK keeps weak handles.
struct Record {
    Kind kind;
    std::string unit;
    AdSize size;
    AdPosition position = AdPosition::Top;
    // Cleared by retire() when the ad object dies. A record can still be reached from a copied
    // handle, so code that calls into the ad tests this first.
    void* owner = nullptr;       // the ad object
    // Weak on purpose: the ad owns its record, so a strong pointer back would form a cycle and
    // neither would ever be freed.
    std::weak_ptr<void> self;    // the ad object's own shared_ptr, once it has been used
    std::weak_ptr<Sdk::Network> net;
    bool destroyed = false;
    bool loadPending = false;
    // In the engine's unscaled time, the clock of now(), so a paused or slowed game does not delay
    // the answer.
    double loadDoneAt = 0;
    // Fixed when the load starts, so a later change of mode does not alter the answer to a request
    // already under way.
    bool willFill = false;
    bool loaded = false;
    bool shown = false;          // banner: show() called and not hidden since
    bool showing = false;        // full-screen: on screen
    bool rewardGiven = false;
    double openedAt = 0;
};

}  // namespace detail

using detail::Record;

// The state shared by the SDK and its ads. Records reach it through weak pointers, so an ad may
// outlive the SDK; a null engine marks a network whose SDK is gone.
struct Sdk::Network {
    Engine* engine = nullptr;
    Mode mode = Mode::fill;
    std::map<std::string, Mode> unitModes;
    // True when someone can press the close button: full-screen ads then run their whole course.
    // Otherwise they close by themselves after kUnattendedClose.
    bool window = false;
    RequestConfiguration config;
    std::vector<std::weak_ptr<Record>> records;
    // What the SDK itself holds alive: banners until destroyed, full-screen ads while a load is
    // pending or while they show.
    std::map<Record*, std::shared_ptr<void>> held;
    std::vector<std::function<void()>> queue;
    std::weak_ptr<Record> onScreen;  // the full-screen ad showing
    std::vector<JournalEntry> journal;

    double now() const { return engine ? engine->unscaledTime() : 0; }
    // The latest entries only, so a long session's memory stays flat (see kRecordLimit).
    void log(const Record& r, const char* what) {
        // The entry carries the time scale of the moment, so the journal tells whether the game
        // was paused around an ad. Without an engine the time is 0 and the scale 1.
        keepBounded(journal, JournalEntry{now(), r.kind, r.unit, what, engine ? engine->timeScale() : 1.0f}, 512);
    }
    void hold(Record& r) {
        // Does nothing for an ad that no shared_ptr owns, since self is then empty. Holding the
        // same ad twice keeps one entry, as the record's address is the key.
        if (auto s = r.self.lock()) held[&r] = s;
    }
    // Let go of an ad; it dies (if nobody else holds it) at the end of the next tick, never
    // inside one of its own calls.
    void release(Record& r) {
        auto it = held.find(&r);
        if (it == held.end()) return;
        dropped.push_back(std::move(it->second));
        held.erase(it);
    }
    std::vector<std::shared_ptr<void>> dropped;

    // Queues one event of the ad object behind `r`; the object is kept alive until delivered.
    template <class Obj, class Args>
    void post(Record& r, Event<Args> Obj::*event, Args args, const char* what) {
        // The record comes as a plain reference, so its weak handle is looked up by address. If it
        // is not in the list, the handle stays empty and the event is dropped at delivery.
        std::weak_ptr<Record> weak;
        for (auto& w : records)
            if (auto s = w.lock(); s && s.get() == &r) weak = w;
        std::shared_ptr<void> keep = r.self.lock();
        queue.push_back([this, weak, keep, event, args, what] {
            auto rec = weak.lock();
            // Checked at delivery, not when queued: an ad destroyed in between gets no more
            // events, and the journal shows none.
            if (!rec || !rec->owner || rec->destroyed) return;
            log(*rec, what);
            // The owner's type was lost in the void pointer. The cast holds only when the event
            // belongs to the class that matches the record's kind, which is why callers choose the
            // event by kind.
            Obj* obj = static_cast<Obj*>(rec->owner);
            (obj->*event).raise(obj, args);
        });
    }

    Mode modeFor(const std::string& unit) const {
        auto it = unitModes.find(unit);
        return it == unitModes.end() ? mode : it->second;
    }

    // Starts a request and leaves the answer to tick(). A new load gives up an earlier fill at
    // once, and a load asked for while one is pending restarts the clock.
    void startLoad(Record& r) {
        Mode m = modeFor(r.unit);
        r.loadPending = true;
        r.loaded = false;
        r.willFill = (m == Mode::fill || m == Mode::slow);
        switch (m) {
            case Mode::fill:
            case Mode::nofill: r.loadDoneAt = now() + kLoadLatency; break;
            case Mode::slow: r.loadDoneAt = now() + kSlowLoadLatency; break;
            // This time never comes, so tick() posts neither a loaded nor a failed event. The ad
            // stays pending and held until it is destroyed or a later load under another mode is
            // answered.
            case Mode::fail: r.loadDoneAt = std::numeric_limits<double>::infinity(); break;
        }
        // Lets the game drop its own pointer during the request and still receive the answer.
        hold(r);
        log(r, "load");
    }

    void open(Record& r) {
        // One fill serves one showing: isLoaded() is false from here on, and showing again needs a
        // new load.
        r.loaded = false;
        r.showing = true;
        r.rewardGiven = false;
        r.openedAt = now();
        // Held anew, because tick() let go of the ad when its load was answered.
        hold(r);
        log(r, "show");
        if (r.kind == Kind::interstitial) post(r, &InterstitialAd::onAdOpening, EventArgs{}, "opening");
        else post(r, &RewardedAd::onAdOpening, EventArgs{}, "opening");
    }

    void close(Record& r) {
        r.showing = false;
        // Frees the screen before the closed event is delivered, so a handler for it may show
        // another ad.
        onScreen.reset();
        if (r.kind == Kind::interstitial) post(r, &InterstitialAd::onAdClosed, EventArgs{}, "closed");
        else post(r, &RewardedAd::onAdClosed, EventArgs{}, "closed");
        release(r);
    }

    std::shared_ptr<Record> showingRecord() const {
        auto r = onScreen.lock();
        return r && r->showing && !r->destroyed ? r : nullptr;
    }
};

namespace {

// Finds the SDK by its type among the engine's frame parts. A null engine or one without an SDK
// gives nullptr, which install() uses to avoid adding a second one.
Sdk* sdkOf(Engine* engine) {
    if (!engine) return nullptr;
    for (auto& s : engine->frameParts())
        if (auto* sdk = dynamic_cast<Sdk*>(s.get())) return sdk;
    return nullptr;
}

std::shared_ptr<Record> makeRecord(Kind kind, std::string unit, AdSize size, AdPosition position, void* owner) {
    auto r = std::make_shared<Record>();
    r->kind = kind;
    r->unit = std::move(unit);
    r->size = size;
    r->position = position;
    r->owner = owner;
    // An ad made while no SDK is installed gets no network, and installing one later does not
    // connect it: its calls keep doing nothing.
    if (Sdk* sdk = current()) {
        auto net = sdk->network();
        r->net = net;
        net->records.push_back(r);
        net->log(*r, "create");
    }
    return r;
}

// Called from the ad's destructor. Clearing the owner first stops any event still queued from
// reaching the dying object, and resetting onScreen lets another full-screen ad show.
void retire(Record& r) {
    r.owner = nullptr;
    if (auto net = r.net.lock()) {
        net->release(r);
        if (net->onScreen.lock().get() == &r) net->onScreen.reset();
    }
}

template <class Obj>
std::shared_ptr<Sdk::Network> use(Obj& obj, Record& r) {
    // weak_from_this() is still empty while the constructor runs, so the handle is taken at the
    // ad's first use instead.
    if (r.self.expired()) r.self = obj.weak_from_this();
    auto net = r.net.lock();
    // Covers three cases: the ad never had a network or has lost it, the SDK is gone, or the ad
    // was destroyed. Callers treat nullptr as nothing to do.
    if (!net || !net->engine || r.destroyed) return nullptr;
    return net;
}

void loadAdObject(Record& r, std::shared_ptr<Sdk::Network> net) {
    if (net) net->startLoad(r);
}

void showFullScreen(Record& r, std::shared_ptr<Sdk::Network> net) {
    if (!net) return;
    if (!r.loaded || r.showing) {
        diagnostic("ads", std::string(kindName(r.kind)) + " " + r.unit + ": show while not loaded; ignored");
        return;
    }
    // Only one full-screen ad shows at a time. The refused one keeps its fill, so it can be shown
    // later without another load.
    if (net->showingRecord()) {
        diagnostic("ads", std::string(kindName(r.kind)) + " " + r.unit + ": another ad is on screen; ignored");
        return;
    }
    // Searches the list for the weak handle that matches the reference, as post() does.
    for (auto& w : net->records)
        if (auto s = w.lock(); s && s.get() == &r) net->onScreen = s;
    net->open(r);
}

void destroyAdObject(Record& r, std::shared_ptr<Sdk::Network> net) {
    if (r.destroyed) return;
    // Read before the flags are cleared: only the ad that was showing may reset onScreen, or
    // destroying an idle ad would take another one off the screen.
    bool wasShowing = r.showing;
    r.destroyed = true;
    r.loaded = r.loadPending = r.showing = r.shown = false;
    if (net) {
        net->log(r, "destroy");
        if (wasShowing) net->onScreen.reset();
        net->release(r);
    }
}

}  // namespace

// ---- ad objects ----

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : rec_(makeRecord(Kind::banner, std::move(adUnitId), size, position, this)) {}
BannerView::~BannerView() { retire(*rec_); }
void BannerView::loadAd(const AdRequest&) { loadAdObject(*rec_, use(*this, *rec_)); }
void BannerView::show() {
    if (auto net = use(*this, *rec_)) {
        // May come before the load is answered: the banner is drawn once both loaded and shown are
        // set, in either order.
        rec_->shown = true;
        net->hold(*rec_);  // a view on screen stays until it is destroyed
        net->log(*rec_, "show");
    }
}
void BannerView::hide() {
    if (auto net = use(*this, *rec_)) {
        // The fill and the hold both stay, so a later show() brings the banner back without a new
        // request.
        rec_->shown = false;
        net->log(*rec_, "hide");
    }
}
void BannerView::destroy() { destroyAdObject(*rec_, use(*this, *rec_)); }
bool BannerView::isLoaded() const { return rec_->loaded; }
const std::string& BannerView::adUnitId() const { return rec_->unit; }

InterstitialAd::InterstitialAd(std::string adUnitId)
    : rec_(makeRecord(Kind::interstitial, std::move(adUnitId), {}, AdPosition::Top, this)) {}
InterstitialAd::~InterstitialAd() { retire(*rec_); }
void InterstitialAd::loadAd(const AdRequest&) { loadAdObject(*rec_, use(*this, *rec_)); }
bool InterstitialAd::isLoaded() const { return rec_->loaded; }
void InterstitialAd::show() { showFullScreen(*rec_, use(*this, *rec_)); }
void InterstitialAd::destroy() { destroyAdObject(*rec_, use(*this, *rec_)); }
const std::string& InterstitialAd::adUnitId() const { return rec_->unit; }

RewardedAd::RewardedAd(std::string adUnitId)
    : rec_(makeRecord(Kind::rewarded, std::move(adUnitId), {}, AdPosition::Top, this)) {}
RewardedAd::~RewardedAd() { retire(*rec_); }
void RewardedAd::loadAd(const AdRequest&) { loadAdObject(*rec_, use(*this, *rec_)); }
bool RewardedAd::isLoaded() const { return rec_->loaded; }
void RewardedAd::show() { showFullScreen(*rec_, use(*this, *rec_)); }
void RewardedAd::destroy() { destroyAdObject(*rec_, use(*this, *rec_)); }
const std::string& RewardedAd::adUnitId() const { return rec_->unit; }

// ---- layout ----

Rect bannerRect(AdPosition position, AdSize size, int screenWidth, int screenHeight) {
    // Sizes are meant for a screen 720 high and grow with the height. At 1280 by 720 a top banner
    // is 320 by 50 at x 480, y 670, as y counts up from the bottom; at 1440 high it is 640 by 100.
    float s = screenHeight / 720.0f;
    float w = size.width * s, h = size.height * s;
    float W = static_cast<float>(screenWidth), H = static_cast<float>(screenHeight);
    float left = 0, centre = (W - w) / 2, right = W - w;
    float top = H - h, bottom = 0, middle = (H - h) / 2;
    switch (position) {
        case AdPosition::Top: return {centre, top, w, h};
        case AdPosition::Bottom: return {centre, bottom, w, h};
        case AdPosition::TopLeft: return {left, top, w, h};
        case AdPosition::TopRight: return {right, top, w, h};
        case AdPosition::BottomLeft: return {left, bottom, w, h};
        case AdPosition::BottomRight: return {right, bottom, w, h};
        case AdPosition::Center: return {centre, middle, w, h};
    }
    return {centre, top, w, h};
}

Rect cardRect(int screenWidth, int screenHeight) {
    // The margin follows the height on all four sides: at 1280 by 720 it is 28.8, which leaves a
    // card of 1222.4 by 662.4.
    float m = screenHeight * 0.04f;
    return {m, m, screenWidth - 2 * m, screenHeight - 2 * m};
}

Rect closeButtonRect(int screenWidth, int screenHeight) {
    Rect card = cardRect(screenWidth, screenHeight);
    float size = screenHeight * 0.16f;  // big enough for a small finger
    // Flush with the card's top-right corner: at 1280 by 720, a square of 115.2 at x 1136, y 576.
    // Both draw() and pointer() use it, so the tap area stays with the picture.
    return {card.x + card.w - size, card.y + card.h - size, size, size};
}

// ---- the frame part ----

Sdk::Sdk(Engine& engine, Mode mode, bool window) : net_(std::make_shared<Network>()) {
    net_->engine = &engine;
    net_->mode = mode;
    net_->window = window;
}

Sdk::~Sdk() {
    // Set first, so that use() turns calls from ads that outlive the SDK into nothing.
    net_->engine = nullptr;
    // Ads dying here call back into the network: empty it first.
    auto queue = std::move(net_->queue);
    // The locals are destroyed when this body ends, while net_ still exists. The ads that die then
    // search the network's empty containers, not one in the middle of its own destruction.
    auto held = std::move(net_->held);
    auto dropped = std::move(net_->dropped);
    // A moved-from container is not in general promised to be empty, so each is cleared.
    net_->queue.clear();
    net_->held.clear();
    net_->dropped.clear();
}

Mode Sdk::mode() const { return net_->mode; }
void Sdk::setMode(Mode mode) { net_->mode = mode; }
void Sdk::setUnitMode(const std::string& adUnitId, Mode mode) { net_->unitModes[adUnitId] = mode; }
bool Sdk::window() const { return net_->window; }
const RequestConfiguration& Sdk::configuration() const { return net_->config; }
const std::vector<JournalEntry>& Sdk::journal() const { return net_->journal; }

// Counts ads that exist and are not destroyed, whether or not they have loaded.
int Sdk::count(Kind kind) const {
    int n = 0;
    for (auto& w : net_->records)
        if (auto r = w.lock(); r && r->owner && !r->destroyed && r->kind == kind) ++n;
    return n;
}

// Uses the same conditions as draw(), so the number agrees with what is on screen.
int Sdk::visibleBanners() const {
    int n = 0;
    for (auto& w : net_->records)
        if (auto r = w.lock(); r && r->owner && r->kind == Kind::banner && r->loaded && r->shown && !r->destroyed) ++n;
    return n;
}

bool Sdk::fullScreenShowing() const { return net_->showingRecord() != nullptr; }

std::optional<Kind> Sdk::showingKind() const {
    if (auto r = net_->showingRecord()) return r->kind;
    return std::nullopt;
}

// Runs in a fixed order: answer due loads, advance the showing ad, deliver events, then let
// dropped ads die. An answer that falls due in this tick therefore reaches its handler in the same
// tick.
void Sdk::tick(double now) {
    Network& n = *net_;
    // The network answers loads whose time has come.
    std::erase_if(n.records, [](const std::weak_ptr<Record>& w) { return w.expired(); });
    auto records = n.records;  // handlers below never run here, but keep the walk stable
    for (auto& w : records) {
        auto r = w.lock();
        if (!r || !r->owner || r->destroyed || !r->loadPending || now < r->loadDoneAt) continue;
        r->loadPending = false;
        r->loaded = r->willFill;
        const char* what = r->loaded ? "loaded" : "unfilled";
        switch (r->kind) {
            case Kind::banner:
                // Unlike the full-screen kinds, a banner is not released here: it stays held until
                // it is destroyed.
                n.post(*r, r->loaded ? &BannerView::onAdLoaded : &BannerView::onAdFailedToLoad, EventArgs{}, what);
                break;
            case Kind::interstitial:
                n.post(*r, r->loaded ? &InterstitialAd::onAdLoaded : &InterstitialAd::onAdFailedToLoad, EventArgs{},
                       what);
                // The load's hold ends with its answer. The queued event still keeps the ad alive
                // for its handler; after that the game needs a pointer of its own until it calls
                // show().
                n.release(*r);
                break;
            case Kind::rewarded:
                n.post(*r, r->loaded ? &RewardedAd::onAdLoaded : &RewardedAd::onAdFailedToLoad, EventArgs{}, what);
                n.release(*r);
                break;
        }
    }

    // The full-screen ad on screen runs its course.
    if (auto r = n.showingRecord()) {
        double shown = now - r->openedAt;
        if (r->kind == Kind::interstitial) {
            // With a window an interstitial never times out; it waits for the close button.
            if (!n.window && shown >= kUnattendedClose) n.close(*r);
        } else {
            double countdown = n.window ? kRewardCountdown : kUnattendedClose;
            // Without a window the linger is 0, so the reward and the close fall in one tick; the
            // reward is queued first and is delivered first.
            double linger = n.window ? kRewardLinger : 0;
            if (!r->rewardGiven && shown >= countdown) {
                // Set once per showing, so later ticks cannot grant the reward again. It also
                // makes the close button work.
                r->rewardGiven = true;
                n.post(*r, &RewardedAd::onUserEarnedReward, Reward{"star", 1}, "reward");
            }
            if (r->rewardGiven && shown >= countdown + linger) n.close(*r);
        }
    }

    // Deliver what was queued before this tick, one handler at a time. Whatever those handlers
    // cause is delivered next frame.
    auto due = std::move(n.queue);
    // The walk goes over a separate list, because a handler that calls show() adds to n.queue, and
    // growing the vector being walked would invalidate the loop.
    n.queue.clear();
    for (auto& deliver : due) {
        // An exception costs only the handler that threw it; the events behind it are still
        // delivered.
        try {
            deliver();
        } catch (const std::exception& e) {
            diagnostic("ads", std::string("an ad event handler failed: ") + e.what());
        }
    }
    // The delivered events hold pointers to their ads, so they go first. The dropped ads then die
    // from a local list when tick() returns, not from the one release() appends to.
    due.clear();
    auto dropped = std::move(n.dropped);
    n.dropped.clear();
}

bool Sdk::pointer(PointerPhase phase, Vec2 screen) {
    auto r = net_->showingRecord();
    if (!r) return false;
    // The interstitial may be closed after a moment, the rewarded ad once it has rewarded.
    bool closable = r->kind == Kind::interstitial ? net_->now() - r->openedAt >= kCloseButtonDelay : r->rewardGiven;
    // Only a press closes the ad. For a rewarded ad the button works from the reward on, so the
    // child need not wait out the linger.
    if (phase == PointerPhase::Press && closable && net_->engine &&
        closeButtonRect(net_->engine->screenWidth(), net_->engine->screenHeight()).contains(screen))
        net_->close(*r);
    return true;  // the ad covers the game: nothing reaches it
}

namespace {

const Sprite kBannerArt{"art/ads/banner.svg"};
const Sprite kCardArt{"art/ads/card.svg"};
const Sprite kRewardCardArt{"art/ads/reward-card.svg"};
const Sprite kCloseArt{"art/ads/close.svg"};
const Sprite kPipArt{"art/ads/pip.svg"};
const Sprite kBadgeArt{"art/ads/badge.svg"};
const Color kFrame{1.0f, 0.55f, 0.1f, 1};   // bright orange: the mark of every ad
const Color kPaper{1.0f, 0.97f, 0.88f, 1};

// The card's picture keeps its shape on any screen: the largest 8:5 box inside the card.
void cardArtSize(Rect card, int screenHeight, float& aw, float& ah) {
    float pad = screenHeight * 0.05f;
    aw = card.w - 2 * pad;
    ah = card.h - 2 * pad;
    // At 1280 by 720 the padded space is 1150.4 by 590.4, wider than 8:5, so the width comes down
    // to 944.64 and the height stays.
    if (aw / ah > 1.6f) aw = ah * 1.6f; else ah = aw / 1.6f;
}

// Fills the whole rect with the frame colour, then covers all but a border of width t with paper.
void frame(Canvas& c, Rect r, float t, Color paper) {
    c.fillRect(r.x, r.y, r.w, r.h, kFrame);
    c.fillRect(r.x + t, r.y + t, r.w - 2 * t, r.h - 2 * t, paper);
}

}  // namespace

void Sdk::draw(Canvas& canvas) {
    const int W = canvas.width(), H = canvas.height();
    for (auto& w : net_->records) {
        auto r = w.lock();
        if (!r || !r->owner || r->kind != Kind::banner || !r->loaded || !r->shown || r->destroyed) continue;
        Rect b = bannerRect(r->position, r->size, W, H);
        // The border is 8% of the banner's height, 4 pixels for a height of 50, but never thinner
        // than 2 on small screens.
        frame(canvas, b, std::max(2.0f, b.h * 0.08f), kPaper);
        canvas.drawSprite(kBannerArt, b.x + b.w / 2, b.y + b.h / 2, b.w, b.h, 0, Color{});
    }

    // Drawn after the banners, so the dark veil and the card cover them.
    auto r = net_->showingRecord();
    if (!r) return;
    double shown = net_->now() - r->openedAt;
    canvas.fillRect(0, 0, static_cast<float>(W), static_cast<float>(H), Color{0.1f, 0.08f, 0.15f, 0.7f});
    Rect card = cardRect(W, H);
    frame(canvas, card, H * 0.012f, kPaper);
    const Sprite& art = r->kind == Kind::rewarded ? kRewardCardArt : kCardArt;
    float pad = H * 0.05f;
    float aw, ah;
    cardArtSize(card, H, aw, ah);
    canvas.drawSprite(art, card.x + card.w / 2, card.y + card.h / 2, aw, ah, 0, Color{});
    float bh = H * 0.09f;  // the "AD" badge in the card's top-left corner
    canvas.drawSprite(kBadgeArt, card.x + pad * 0.4f + bh, card.y + card.h - pad * 0.4f - bh / 2, bh * 2, bh, 0, Color{});

    auto drawClose = [&] {
        Rect x = closeButtonRect(W, H);
        float inset = x.w * 0.1f;
        canvas.drawSprite(kCloseArt, x.x + x.w / 2, x.y + x.h / 2, x.w - 2 * inset, x.h - 2 * inset, 0, Color{});
    };
    if (r->kind == Kind::interstitial) {
        if (shown >= kCloseButtonDelay) drawClose();
        return;
    }
    // Rewarded: a row of pips that go out one by one, then the star.
    double countdown = net_->window ? kRewardCountdown : kUnattendedClose;
    if (r->rewardGiven) {
        drawClose();  // it may be closed now, as the interstitial after its moment
        return;
    }
    const int pips = 5;
    // Rounded up, so a pip goes out only when its whole fifth has passed: with 30% of the
    // countdown gone, 3.5 becomes 4 pips.
    int left = static_cast<int>(std::ceil((countdown - shown) / countdown * pips));
    float d = H * 0.06f, gap = d * 0.5f;
    float total = pips * d + (pips - 1) * gap;
    // Along the bottom of the picture, clear of the card's edge on any screen shape.
    float artBottom = card.y + (card.h - ah) / 2;
    // Sprites are placed by their centres, hence the added half pip. At 1280 by 720 a pip is 43.2
    // wide, the row 302.4, and the first centre is at x 510.4.
    float x0 = card.x + (card.w - total) / 2 + d / 2, y = artBottom + ah * 0.12f;
    for (int i = 0; i < pips; ++i) {
        Color tint = i < left ? Color{} : Color{1, 1, 1, 0.25f};
        canvas.drawSprite(kPipArt, x0 + i * (d + gap), y, d, d, 0, tint);
    }
    float frac = static_cast<float>(std::clamp(shown / countdown, 0.0, 1.0));
    float barW = total, barH = H * 0.012f;
    // The bar is as wide as the row of pips and sits below it, with a gap of one and a half bar
    // heights. It fills while the pips go out.
    float bx = card.x + (card.w - barW) / 2, by = y - d * 0.5f - barH * 2.5f;
    canvas.fillRect(bx, by, barW, barH, Color{0.85f, 0.8f, 0.7f, 1});
    canvas.fillRect(bx, by, barW * frac, barH, kFrame);
}

// Lists each sprite with the size at which draw() shows it. The proportions are repeated from
// there, so a change in one place needs the same change in the other.
void Sdk::art(int W, int H, std::vector<ArtUse>& out) const {
    // The full-screen ad's art shows only once an ad is shown.
    const bool latent = !net_->showingRecord();
    auto add = [&](const Sprite& s, float w, float h) { out.push_back({s, w, h, latent}); };
    // Listed even while no banner exists, so the art's usual size is known before the first one is
    // made.
    Rect standard = bannerRect(AdPosition::Top, AdSize::Banner, W, H);
    out.push_back({kBannerArt, standard.w, standard.h});
    for (auto& w : net_->records)
        if (auto r = w.lock(); r && r->kind == Kind::banner) {
            Rect b = bannerRect(r->position, r->size, W, H);
            out.push_back({kBannerArt, b.w, b.h});
        }
    Rect card = cardRect(W, H);
    float aw, ah;
    cardArtSize(card, H, aw, ah);
    add(kCardArt, aw, ah);
    add(kRewardCardArt, aw, ah);
    float bh = H * 0.09f;
    add(kBadgeArt, bh * 2, bh);
    Rect x = closeButtonRect(W, H);
    // The close picture is inset by a tenth on each side when drawn, which leaves 0.8 of the
    // button.
    add(kCloseArt, x.w * 0.8f, x.h * 0.8f);
    add(kPipArt, H * 0.06f, H * 0.06f);
}

// ---- installation ----

Sdk& install(Engine& engine, Mode mode, bool window) {
    // A second call only changes the mode and the window flag; existing ads, the journal and the
    // request configuration stay as they are.
    if (Sdk* existing = sdkOf(&engine)) {
        existing->setMode(mode);
        existing->network()->window = window;
        return *existing;
    }
    auto sdk = std::make_unique<Sdk>(engine, mode, window);
    // Configured as a children's app must be, before any request is made.
    RequestConfiguration& c = sdk->network()->config;
    c.tagForChildDirectedTreatment = true;
    c.tagForUnderAgeOfConsent = true;
    c.maxAdContentRating = std::string(1, 'G');  // (a string literal here trips a false GCC 12 -Wrestrict warning)
    c.nonPersonalizedAds = true;
    c.useDeviceIdentifiers = false;
    // Taken before the move below, which leaves sdk null.
    Sdk& ref = *sdk;
    engine.addFramePart(std::move(sdk));
    diagnostic("ads", std::string("SDK ready (") + modeName(mode) + ", child-directed, rating G, non-personalised)");
    return ref;
}

Sdk* current() { return sdkOf(Engine::current()); }

}  // namespace eng::ads
