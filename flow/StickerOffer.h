#pragma once
// StickerOffer: after a completed treatment the hall first offers three stickers of that patient
// (StickerBook::pendingOffer). The child's tap on one keeps it: it flies from the offer onto its
// spot on the board and is saved. After `autoPickAfter` seconds without a pick, or when the child
// taps the seated patient first, one is picked for them, so a completed treatment always ends on
// the board. The offer's buttons take only their own taps; everything else in the hall works as
// before. Its order and its own pick come from the offer's own random state, so the game's
// random sequence (and so each seed's trace) is untouched.
#include <string>
#include <vector>

#include "platform/platform.h"

class StickerOffer : public eng::Component {
public:
    static eng::Ref<StickerOffer> Instance;

    eng::ObjectRef panel;                 // the offer, shown while it waits
    std::vector<eng::ObjectRef> choices;  // three UI buttons; their Image shows the sticker
    eng::ObjectRef flyer;                 // a UI image that carries the pick to the board
    std::vector<eng::Sprite> stickerArt;  // three per patient (the patient table's order), in StickerBook's kind order
    float autoPickAfter = 8;
    float flightSeconds = 0.9f;

    // The kind each choice shows (-1 when none is offered).
    int choiceKind(int i) const { return i >= 0 && i < 3 ? kinds_[i] : -1; }
    const std::string& offeredPatient() const { return patient_; }
    bool waiting() const { return waiting_; }
    bool flying() const { return flying_; }

    void Pick0() { pick(0); }
    void Pick1() { pick(1); }
    void Pick2() { pick(2); }

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

private:
    std::string patient_;
    int kinds_[3] = {-1, -1, -1};
    bool waiting_ = false, flying_ = false;
    float waited_ = 0, flown_ = 0;
    int flownKind_ = -1;
    float from_[4] = {0, 0, 0, 0}, to_[4] = {0, 0, 0, 0};  // screen rects x, y, w, h
    uint32_t rng_ = 0x5eed;
    std::vector<eng::Vec2> baseSize_;

    int roll(int n);
    void pick(int i);
    void land();
    void placeFlyer(float t);
};
