#pragma once
// ParentalGate: the grown-ups' corner button. While it is held a ring of beads round the gear
// fills; held for `holdSeconds` it opens a gate that shows a sum of two digits with a two-digit
// result and four two-digit answers (a guess is right 1 time in 4, and the sum is beyond a
// preschooler); the right answer opens the switches (music, the effects, and clearing the sticker
// board), a wrong one or a tap beside the panel closes it. The switches are kept with the sticker
// board (services/StickerBook) and mute the sound bank's sources: `_Background` is the music,
// the rest effects. The button's hit area is its own rect, larger than the gear it shows.
//
// Every part is a UI button, and a press a button takes is that button's alone, so the gate and
// the switches never take a tap meant for the patient or the tools (and the open panels' backdrop
// takes the taps beside them). The sums come from the gate's own random state, so the game's
// sequence is untouched.
#include <cstdint>
#include <vector>

#include "platform/platform.h"

class ParentalGate : public eng::Component {
public:
    static bool musicOn;
    static bool effectsOn;

    eng::ObjectRef gate;      // the panel with the sum
    eng::ObjectRef firstDigit, secondDigit;
    std::vector<eng::ObjectRef> answers;  // four answer buttons; children: the tens and the ones digit
    std::vector<eng::ObjectRef> ringBeads;  // round the gear, lit in turn while it is held
    eng::ObjectRef switches;  // the panel with the two switches
    eng::ObjectRef musicSwitch, effectsSwitch;
    std::vector<eng::Sprite> digits;  // 0..9
    eng::Sprite musicOnArt, musicOffArt, effectsOnArt, effectsOffArt;
    float holdSeconds = 2;

    int sum() const { return a_ + b_; }
    static constexpr int kAnswers = 4;
    int answerValue(int i) const { return i >= 0 && i < kAnswers ? choices_[i] : -1; }
    float holdProgress() const { return holding_ ? held_ / holdSeconds : 0.f; }

    void onStart() override;
    void onUpdate() override;

    // Button operations.
    void Answer0() { answer(0); }
    void Answer1() { answer(1); }
    void Answer2() { answer(2); }
    void Answer3() { answer(3); }
    void ToggleMusic();
    void ToggleEffects();
    void CloseGate();
    void ClearBoard();  // empties the sticker board (behind the gate, for grown-ups)

    // Puts the switches' state on the sound bank's sources.
    static void applyToSoundBank();

private:
    float held_ = 0;
    bool holding_ = false, wasDown_ = false;
    bool ringShown_ = true;  // the beads may be showing (so far as showRing knows)
    int a_ = 0, b_ = 0;
    int choices_[kAnswers] = {0, 0, 0, 0};
    uint32_t rng_ = 12345;

    int roll(int lo, int hi);  // lo..hi inclusive
    bool overMe() const;
    void openGate();
    void answer(int i);
    void showSwitches();
    void showRing();
};
