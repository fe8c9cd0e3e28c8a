#pragma once
// ParentalGate: the grown-ups' corner button. Held for `holdSeconds` it opens a gate that shows a
// small sum as digits and three answers; the right answer opens the sound switches (music, and
// the effects), a wrong one or a tap beside the panel closes it. The switches last for the run
// (class-wide) and mute the sound bank's sources: `_Background` is the music, the rest effects.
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
    std::vector<eng::ObjectRef> answers;  // three answer buttons (their Image shows the digit)
    eng::ObjectRef switches;  // the panel with the two switches
    eng::ObjectRef musicSwitch, effectsSwitch;
    std::vector<eng::Sprite> digits;  // 0..9
    eng::Sprite musicOnArt, musicOffArt, effectsOnArt, effectsOffArt;
    float holdSeconds = 2;

    int sum() const { return a_ + b_; }
    int answerValue(int i) const { return i >= 0 && i < 3 ? choices_[i] : -1; }

    void onStart() override;
    void onUpdate() override;

    // Button operations.
    void Answer0() { answer(0); }
    void Answer1() { answer(1); }
    void Answer2() { answer(2); }
    void ToggleMusic();
    void ToggleEffects();
    void CloseGate();
    void ClearBoard();  // empties the sticker board (behind the gate, for grown-ups)

    // Puts the switches' state on the sound bank's sources.
    static void applyToSoundBank();

private:
    float held_ = 0;
    bool holding_ = false, wasDown_ = false;
    int a_ = 0, b_ = 0;
    int choices_[3] = {0, 0, 0};
    uint32_t rng_ = 12345;

    int roll(int lo, int hi);  // lo..hi inclusive
    bool overMe() const;
    void openGate();
    void answer(int i);
    void showSwitches();
};
