/*
 * Watches for a long press on this object's rect, then asks a sum, and opens the switches panel
 * only on the right answer. onUpdate times the hold and calls openGate, which draws the sum and
 * its four choices; answer closes the gate and may lead to showSwitches. The switch operations
 * work only while that panel is active. musicOn and effectsOn are class-wide, so they outlast a
 * single gate object, and applyToSoundBank carries them to the sound bank and the cues.
 */
#include "services/ParentalGate.h"

#include "services/AudioManager.h"
#include "services/SoundCues.h"
#include "services/StickerBook.h"

ENG_CLASS_WIDE(bool, ParentalGate::musicOn, true);
ENG_CLASS_WIDE(bool, ParentalGate::effectsOn, true);

ENG_REGISTER(ParentalGate) {
    t.field("gate", &ParentalGate::gate);
    t.field("firstDigit", &ParentalGate::firstDigit);
    t.field("secondDigit", &ParentalGate::secondDigit);
    t.field("answers", &ParentalGate::answers);
    t.field("ringBeads", &ParentalGate::ringBeads);
    t.field("switches", &ParentalGate::switches);
    t.field("musicSwitch", &ParentalGate::musicSwitch);
    t.field("effectsSwitch", &ParentalGate::effectsSwitch);
    t.field("digits", &ParentalGate::digits);
    t.field("musicOnArt", &ParentalGate::musicOnArt);
    t.field("musicOffArt", &ParentalGate::musicOffArt);
    t.field("effectsOnArt", &ParentalGate::effectsOnArt);
    t.field("effectsOffArt", &ParentalGate::effectsOffArt);
    t.field("holdSeconds", &ParentalGate::holdSeconds);
    t.op("Answer0", &ParentalGate::Answer0);
    t.op("Answer1", &ParentalGate::Answer1);
    t.op("Answer2", &ParentalGate::Answer2);
    t.op("Answer3", &ParentalGate::Answer3);
    t.op("ToggleMusic", &ParentalGate::ToggleMusic);
    t.op("ToggleEffects", &ParentalGate::ToggleEffects);
    t.op("CloseGate", &ParentalGate::CloseGate);
    t.op("ClearBoard", &ParentalGate::ClearBoard);
}

// The cue call comes last because it overrides part of what is set here: it keeps the bank's spray
// muted when a softer one stands in, and the bank's tune muted during the second tune's turn.
void ParentalGate::applyToSoundBank() {
    if (AudioManager::Instance.empty()) {
        SoundCues::applySwitches(musicOn, effectsOn);
        return;
    }
    AudioManager& bank = *AudioManager::Instance;
    for (auto* src : {&bank._GermSound, &bank._Brushing, &bank._Cavity, &bank._Drill, &bank._Notification, &bank._Spray,
                      &bank._Clapping, &bank._Door})
        if (*src) (*src)->setMuted(!effectsOn);
    if (bank._Background) bank._Background->setMuted(!musicOn);
    // The answering sounds, and the music's share between the bank's tune and the second one.
    SoundCues::applySwitches(musicOn, effectsOn);
}

int ParentalGate::roll(int lo, int hi) {
    // The state wraps at 32 bits, and its low 8 bits are dropped because they repeat with short
    // periods. roll(2, 9) takes the rest modulo 8 and adds 2, giving 2 to 9; hi must not be below
    // lo.
    rng_ = rng_ * 1664525u + 1013904223u;
    return lo + static_cast<int>((rng_ >> 8) % static_cast<uint32_t>(hi - lo + 1));
}

void ParentalGate::onStart() {
    rng_ += static_cast<uint32_t>(eng::Engine::current() ? eng::Engine::current()->frameCount() : 0);
    if (gate) gate->setActive(false);
    if (switches) switches->setActive(false);
    StickerBook::ensureLoaded();  // the switches kept from the last run
    // Runs after the load, so the sources get the restored switches.
    applyToSoundBank();
}

bool ParentalGate::overMe() const {
    auto rect = object()->get<eng::UIRect>();
    eng::Engine* e = eng::Engine::current();
    if (!rect || !e) return false;
    float x, y, w, h;
    rect->screenRect(e->screenWidth(), e->screenHeight(), x, y, w, h);
    eng::Vec2 p = eng::input::pointerPosition();
    return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h;
}

void ParentalGate::onUpdate() {
    bool down = eng::input::pointerHeld();
    bool open = (gate && gate->activeSelf()) || (switches && switches->activeSelf());
    // A hold counts only when it began on the button and stays on it.
    if (down && !wasDown_) {
        holding_ = !open && overMe();
        held_ = 0;
    }
    wasDown_ = down;
    // Sliding off ends the hold, and sliding back does not resume it, since holding_ is set only
    // on the frame the press begins.
    if (!down || !overMe()) holding_ = false;
    if (holding_) {
        held_ += eng::deltaTime();
        if (held_ >= holdSeconds) {
            // Cleared first, so one press opens the gate once and the ring disappears in this same
            // frame.
            holding_ = false;
            openGate();
        }
    }
    showRing();
}

void ParentalGate::showRing() {
    // All beads faint while held, lit one by one as the hold goes on; none otherwise.
    // Nothing to change while nothing is held and the beads are already hidden.
    if (!holding_ && !ringShown_) return;
    // ringShown_ starts true, so the first pass hides beads the scene left active.
    ringShown_ = holding_;
    const float p = holdProgress();
    // The fraction is cut off: 1 s of a 2 s hold with 9 beads gives 4.5, so 4 are lit.
    const size_t lit = static_cast<size_t>(p * static_cast<float>(ringBeads.size()));
    for (size_t i = 0; i < ringBeads.size(); ++i) {
        eng::ObjectRef b = ringBeads[i];
        if (!b) continue;
        if (b->activeSelf() != holding_) b->setActive(holding_);
        if (auto img = b->get<eng::Image>()) img->color.a = i < lit ? 1.f : 0.3f;
    }
}

void ParentalGate::openGate() {
    // Two digits whose sum has two digits (10..18); the other answers are two-digit numbers
    // near it, so none stands out.
    a_ = roll(2, 9);
    // The lower bound keeps the sum at 10 or more: a_ = 2 allows 8 or 9, and a_ = 9 allows 1 to 9.
    b_ = roll(10 - a_, 9);
    int right = roll(0, kAnswers - 1);
    for (int i = 0; i < kAnswers; ++i) {
        if (i == right) {
            choices_[i] = sum();
            continue;
        }
        int v;
        bool clash;
        // The sum is tested by itself because its slot may come later. At most three of the ten
        // candidates are taken, so a free one remains.
        do {
            v = roll(10, 19);
            clash = v == sum();
            for (int j = 0; j < i; ++j) clash = clash || v == choices_[j];
        } while (clash);
        choices_[i] = v;
    }
    auto show = [&](eng::ObjectRef o, int value) {
        if (!o || value < 0 || value >= static_cast<int>(digits.size())) return;
        if (auto img = o->get<eng::Image>()) img->setSprite(digits[static_cast<size_t>(value)]);
    };
    show(firstDigit, a_);
    show(secondDigit, b_);
    for (size_t i = 0; i < answers.size() && i < static_cast<size_t>(kAnswers); ++i) {
        eng::ObjectRef o = answers[i];
        if (!o || o->childCount() < 2) continue;
        show(o->child(0), choices_[i] / 10);
        show(o->child(1), choices_[i] % 10);
    }
    if (switches) switches->setActive(false);
    if (gate) gate->setActive(true);
}

void ParentalGate::answer(int i) {
    if (!gate || !gate->activeSelf()) return;
    // Closing before the comparison makes a wrong answer end the attempt, and a second tap then
    // counts for nothing.
    gate->setActive(false);
    if (answerValue(i) == sum()) showSwitches();
}

void ParentalGate::showSwitches() {
    if (!switches) return;
    switches->setActive(true);
    if (musicSwitch)
        if (auto img = musicSwitch->get<eng::Image>()) img->setSprite(musicOn ? musicOnArt : musicOffArt);
    if (effectsSwitch)
        if (auto img = effectsSwitch->get<eng::Image>()) img->setSprite(effectsOn ? effectsOnArt : effectsOffArt);
}

void ParentalGate::ToggleMusic() {
    if (!switches || !switches->activeSelf()) return;
    musicOn = !musicOn;
    applyToSoundBank();
    StickerBook::save();
    showSwitches();
}

void ParentalGate::ToggleEffects() {
    if (!switches || !switches->activeSelf()) return;
    effectsOn = !effectsOn;
    applyToSoundBank();
    StickerBook::save();
    showSwitches();
}

void ParentalGate::CloseGate() {
    if (gate) gate->setActive(false);
    if (switches) switches->setActive(false);
}

void ParentalGate::ClearBoard() {
    // The board is emptied only while the switches panel is open, which takes a right answer
    // first.
    if (!switches || !switches->activeSelf()) return;
    StickerBook::clear();
}
