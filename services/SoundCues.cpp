/*
 * Plays short answering sounds and keeps two sources in step with the sound bank. The static calls
 * act on the live Instance and return quietly without one. onUpdate mirrors the bank's spray onto
 * a second source, works out whose turn the music is, and ends the laser loop once the work()
 * calls stop. applySwitches combines the two switches with the music's turn, so it runs again
 * whenever either changes.
 */
#include "services/SoundCues.h"

#include <cmath>

#include "services/AudioManager.h"
#include "services/ParentalGate.h"

ENG_CLASS_WIDE(eng::Ref<SoundCues>, SoundCues::Instance);

ENG_REGISTER(SoundCues) {
    t.field("pickUp", &SoundCues::pickUp);
    t.field("drop", &SoundCues::drop);
    t.field("laserWork", &SoundCues::laserWork);
    t.field("pasteWork", &SoundCues::pasteWork);
    t.field("giggle", &SoundCues::giggle);
    t.field("ouch", &SoundCues::ouch);
    t.field("spray", &SoundCues::spray);
    t.field("secondTune", &SoundCues::secondTune);
    t.field("ouchGap", &SoundCues::ouchGap);
    t.field("workHold", &SoundCues::workHold);
}

void SoundCues::onCreate() {
    if (!Instance.empty()) {
        eng::destroy(object());
        return;
    }
    Instance = self<SoundCues>();
    eng::keepAcrossLoads(object());
    // The gate may have applied its switches before this object existed, so they are fetched here.
    applySwitches(ParentalGate::musicOn, ParentalGate::effectsOn);
}

void SoundCues::playOn(eng::Ref<eng::AudioSource>& s) {
    if (s) s->play();
}

void SoundCues::pickedUp() {
    if (!Instance.empty()) playOn(Instance->pickUp);
}

void SoundCues::dropped() {
    if (!Instance.empty()) playOn(Instance->drop);
}

void SoundCues::pasted() {
    if (!Instance.empty()) playOn(Instance->pasteWork);
}

void SoundCues::stepDone() {
    if (!Instance.empty()) playOn(Instance->giggle);
}

void SoundCues::winced() {
    if (Instance.empty()) return;
    SoundCues& c = *Instance;
    const double now = eng::Engine::current() ? eng::Engine::current()->gameTime() : 0;
    // With a gap of 1, an ouch at 10.0 blocks one at 10.6 but not one at 11.0; a blocked one does
    // not extend the gap.
    if (now - c.lastOuch_ < c.ouchGap) return;
    c.lastOuch_ = now;
    playOn(c.ouch);
}

void SoundCues::work(Work) {
    if (Instance.empty()) return;
    SoundCues& c = *Instance;
    eng::Ref<eng::AudioSource>& s = c.laserWork;
    double& until = c.workUntil_;
    const double now = eng::Engine::current() ? eng::Engine::current()->gameTime() : 0;
    // Each call pushes the end forward, so repeated steps within workHold keep the loop going
    // without restarting it.
    if (until < now && s) s->play();  // not sounding: start it
    until = now + c.workHold;
}

void SoundCues::applySwitches(bool musicOn, bool effectsOn) {
    if (Instance.empty()) return;
    SoundCues& c = *Instance;
    for (auto* s : {&c.pickUp, &c.drop, &c.laserWork, &c.pasteWork, &c.giggle, &c.ouch, &c.spray})
        if (*s) (*s)->setMuted(!effectsOn);
    if (c.secondTune) c.secondTune->setMuted(!musicOn);
    if (AudioManager::Instance.empty()) return;
    AudioManager& bank = *AudioManager::Instance;
    if (bank._Background) bank._Background->setMuted(!musicOn || c.secondTurn_);
    if (c.spray && bank._Spray) bank._Spray->setMuted(true);
}

void SoundCues::followSpray() {
    eng::Ref<eng::AudioSource> bank = AudioManager::Instance->_Spray;
    if (!bank || !spray) return;
    if (!bank->isMuted()) bank->setMuted(true);
    const bool bankOn = bank->isPlaying();
    // Comparing start times also catches a bank spray that was restarted while still playing.
    if (bankOn && bank->playedAt() != spraySeen_) {
        spraySeen_ = bank->playedAt();
        spray->play();
    } else if (!bankOn && spray->isPlaying()) {
        spray->stop();
    }
}

void SoundCues::alternateMusic() {
    eng::Ref<eng::AudioSource> first = AudioManager::Instance->_Background;
    eng::Engine* e = eng::Engine::current();
    if (!first || !secondTune || !e) return;
    const double a = first->length(), b = secondTune->length();
    bool turn = false;
    if (first->isPlaying() && a > 0 && b > 0) {
        const double since = e->unscaledTime() - first->playedAt();
        const double round = std::floor(since / (a + b));
        // With lengths 19.2 and 57.6, 100 s after the play is round 1 at 23.2 s, past 19.2, so the
        // second tune has the turn; at 90 s it is 13.2 and the first has it.
        turn = since - round * (a + b) >= a;
        // Each round's second tune starts once, as its turn begins.
        const double key = first->playedAt() * 1e4 + round;
        if (turn && key != roundSeen_) {
            roundSeen_ = key;
            secondTune->play();
        }
    }
    if (!turn && secondTune->isPlaying()) secondTune->stop();
    if (turn != secondTurn_) {
        // Stored first, because applySwitches reads it to mute or unmute the bank's tune.
        secondTurn_ = turn;
        applySwitches(ParentalGate::musicOn, ParentalGate::effectsOn);
    }
}

void SoundCues::onUpdate() {
    if (!AudioManager::Instance.empty()) {
        followSpray();
        alternateMusic();
    }
    const double now = eng::Engine::current() ? eng::Engine::current()->gameTime() : 0;
    // A value of -1 marks the loop as idle, so stop() is sent once per stretch of work.
    if (workUntil_ >= 0 && now > workUntil_) {
        workUntil_ = -1;
        if (laserWork) laserWork->stop();
    }
}
