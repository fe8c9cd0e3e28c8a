/*
 * Runs the sticker offer as two states, waiting and then flying, both advanced by onUpdate.
 * onStart takes the pending patient from StickerBook, deals the kinds onto the choices and starts
 * the wait. A tap, the timeout or a tap on the seated patient leads to pick(), which saves the
 * sticker first and then starts the flight if it can be drawn. The board holds that sticker back
 * until land() frees it.
 */
#include "flow/StickerOffer.h"

#include <cmath>
#include <utility>

#include "flow/MainCamera_Script.h"
#include "flow/StickerBoard.h"
#include "flow/patients.h"
#include "services/SoundCues.h"
#include "services/StickerBook.h"

ENG_CLASS_WIDE(eng::Ref<StickerOffer>, StickerOffer::Instance);

ENG_REGISTER(StickerOffer) {
    t.field("panel", &StickerOffer::panel);
    t.field("choices", &StickerOffer::choices);
    t.field("flyer", &StickerOffer::flyer);
    t.field("stickerArt", &StickerOffer::stickerArt);
    t.field("autoPickAfter", &StickerOffer::autoPickAfter);
    t.field("flightSeconds", &StickerOffer::flightSeconds);
    t.op("Pick0", &StickerOffer::Pick0);
    t.op("Pick1", &StickerOffer::Pick1);
    t.op("Pick2", &StickerOffer::Pick2);
}

int StickerOffer::roll(int n) {
    // Unsigned arithmetic wraps at 32 bits, which this generator relies on. Its low bits repeat
    // after short cycles, so the result is taken from bit 8 upwards; n must be above 0.
    rng_ = rng_ * 1664525u + 1013904223u;
    return static_cast<int>((rng_ >> 8) % static_cast<uint32_t>(n));
}

void StickerOffer::onCreate() {
    Instance = self<StickerOffer>();
    for (eng::ObjectRef c : choices) {
        // A choice without a rect still gets an entry, so that baseSize_ keeps the same indices as
        // choices.
        auto r = c ? c->get<eng::UIRect>() : eng::Ref<eng::UIRect>{};
        baseSize_.push_back(r ? r->size : eng::Vec2{1, 1});
    }
}

void StickerOffer::onStart() {
    if (eng::Engine* e = eng::Engine::current()) rng_ += static_cast<uint32_t>(e->frameCount() * 2654435761u);
    if (panel) panel->setActive(false);
    if (flyer) flyer->setActive(false);
    StickerBook::ensureLoaded();
    const std::string patient = StickerBook::pendingOffer;
    // Cleared as soon as it is read, so the next visit to the hall does not repeat the offer.
    StickerBook::pendingOffer.clear();
    const patients::Patient* who = patients::byName(patient);
    if (!who || !panel) return;
    // byName returns a pointer into the array that all() spans, so the difference is the row
    // number.
    const int row = static_cast<int>(who - patients::all().data());
    patient_ = patient;
    // The three kinds in an order of the offer's own.
    int order[3] = {0, 1, 2};
    // A shuffle from the back: slot 2 swaps with one of slots 0 to 2, then slot 1 with one of 0 to
    // 1, which can reach all six orders.
    for (int k = 2; k > 0; --k) std::swap(order[k], order[roll(k + 1)]);
    for (size_t c = 0; c < choices.size() && c < 3; ++c) {
        kinds_[c] = order[c];
        const size_t art = static_cast<size_t>(row * StickerBook::kKinds + order[c]);
        if (choices[c] && art < stickerArt.size())
            if (auto img = choices[c]->get<eng::Image>()) img->setSprite(stickerArt[art]);
    }
    panel->setActive(true);
    waiting_ = true;
    waited_ = 0;
}

void StickerOffer::pick(int i) {
    // Clearing waiting_ below makes a second tap do nothing. A kind of -1 means that no choice was
    // dealt there; waiting_ then stays set, so an automatic pick rolls again on the next frame.
    if (!waiting_ || i < 0 || i >= 3 || kinds_[i] < 0) return;
    waiting_ = false;
    flownKind_ = kinds_[i];
    eng::Engine* e = eng::Engine::current();
    eng::ObjectRef from = i < static_cast<int>(choices.size()) ? choices[static_cast<size_t>(i)] : eng::ObjectRef{};
    eng::ObjectRef to = StickerBoard::Instance.empty() ? eng::ObjectRef{} : StickerBoard::Instance->spot(patient_, flownKind_);
    // Kept at once, so a child who leaves the hall mid-flight still has it.
    StickerBook::add(patient_, flownKind_);
    SoundCues::pickedUp();
    if (panel) panel->setActive(false);
    auto rectOf = [&](eng::ObjectRef o, float* r) {
        auto ui = o ? o->get<eng::UIRect>() : eng::Ref<eng::UIRect>{};
        if (!ui || !e) return false;
        ui->screenRect(e->screenWidth(), e->screenHeight(), r[0], r[1], r[2], r[3]);
        return true;
    };
    // The sticker is already saved, so without a flyer or one of the two rects only the flight is
    // skipped.
    if (!flyer || !rectOf(from, from_) || !rectOf(to, to_)) return;
    // Done in the same call as the add, before the board's next update could show the sticker as
    // landed.
    if (!StickerBoard::Instance.empty()) StickerBoard::Instance->holdBack(patient_, flownKind_);
    if (auto img = flyer->get<eng::Image>())
        if (auto src = from->get<eng::Image>()) img->setSprite(src->getSprite());
    flying_ = true;
    flown_ = 0;
    flyer->setActive(true);
    placeFlyer(0);
}

void StickerOffer::placeFlyer(float t) {
    eng::Engine* e = eng::Engine::current();
    auto ui = flyer->get<eng::UIRect>();
    if (!ui || !e) return;
    // Pixels are turned into units of a tenth of the screen's height: at 720 high a unit is 72
    // pixels, and a centre at y 360 becomes 5.
    const float unit = static_cast<float>(e->screenHeight()) / 10.f;
    // Eased, on an arc that rises a little before it comes down onto the board.
    const float s = t * t * (3 - 2 * t);
    // The sine is 0 at t = 0 and about 0 at t = 1, so the arc does not shift either end; at t =
    // 0.5 it adds its full 1.2 units.
    const float lift = std::sin(t * 3.14159265f) * 1.2f * unit;
    const float cx = (from_[0] + from_[2] / 2) * (1 - s) + (to_[0] + to_[2] / 2) * s;
    const float cy = (from_[1] + from_[3] / 2) * (1 - s) + (to_[1] + to_[3] / 2) * s + lift;
    const float w = from_[2] * (1 - s) + to_[2] * s, h = from_[3] * (1 - s) + to_[3] * s;
    ui->anchor = {0, 0};
    ui->pivot = {0.5f, 0.5f};
    ui->offset = {cx / unit, cy / unit};
    ui->size = {w / unit, h / unit};
}

void StickerOffer::land() {
    flying_ = false;
    if (flyer) flyer->setActive(false);
    // Kind -1 matches no spot, so this redraw counts the landed sticker.
    if (!StickerBoard::Instance.empty()) StickerBoard::Instance->holdBack("", -1);
    SoundCues::dropped();
}

void StickerOffer::onUpdate() {
    const float dt = eng::deltaTime();
    if (waiting_) {
        waited_ += dt;
        // The stickers bob gently while they wait.
        for (size_t c = 0; c < choices.size() && c < baseSize_.size(); ++c)
            if (auto r = choices[c] ? choices[c]->get<eng::UIRect>() : eng::Ref<eng::UIRect>{}) {
                const float k = 1 + 0.05f * std::sin(waited_ * 4 + static_cast<float>(c) * 2.1f);
                r->size = {baseSize_[c].x * k, baseSize_[c].y * k};
            }
        // The hall's tap on a patient sets click. pick() may start the flight here, and the return
        // below leaves its clock at 0 until the next frame.
        if (waited_ >= autoPickAfter || MainCamera_Script::click) pick(roll(3));
        return;
    }
    if (flying_) {
        flown_ += dt;
        if (flown_ >= flightSeconds) land();
        else placeFlyer(flown_ / flightSeconds);
    }
}
