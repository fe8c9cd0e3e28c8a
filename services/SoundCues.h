#pragma once
// SoundCues: the sounds that answer the child, beside the sound bank. Picking a tool up and
// putting it down, the laser and the paste while they work, a giggle when a step is done, a
// short "ouch" with the wince, and the long hall tune. Like the bank, the first one created
// registers itself and survives scene loads; a later one (each return to the hall brings one)
// removes itself.
//
// The bank's nine sources, their triggers and their record stay as they are. The bank's
// `_Spray` plays and stops as before but is kept muted: `spray`, a softer spray, follows it a
// frame later and is heard instead. The music alternates: the bank's `_Background` loop (19.2 s)
// is heard once from each play, then it is muted while `secondTune` (57.6 s) plays once, then
// it is heard again from the start of its next round, so the music runs 76.8 s before it
// repeats. The second tune is timed from the bank's play, so a fresh play starts both anew.
//
// The cue sources are marked `cue`, so their plays and stops go to the engine's cue record.
// The grown-ups' switches reach them too: `music` follows the music switch, the rest the
// effects switch. Every call is safe without a live SoundCues (scenes tested on their own).
#include "platform/platform.h"

class SoundCues : public eng::Component {
public:
    static eng::Ref<SoundCues> Instance;

    eng::Ref<eng::AudioSource> pickUp, drop;
    eng::Ref<eng::AudioSource> laserWork;  // a loop, kept on by work()
    eng::Ref<eng::AudioSource> pasteWork;  // a squish as each spot is pasted
    eng::Ref<eng::AudioSource> giggle, ouch;
    eng::Ref<eng::AudioSource> spray;       // loops while the bank's `_Spray` plays
    eng::Ref<eng::AudioSource> secondTune;  // between rounds of the bank's `_Background`
    float ouchGap = 1;     // seconds of game time: at most one "ouch" in each
    float workHold = 0.1f; // seconds a working sound lasts past the last work() call

    enum class Work { laser };

    static void pickedUp();
    static void dropped();
    static void pasted();
    static void stepDone();
    // The wince began: an "ouch", unless one was heard less than `ouchGap` ago.
    static void winced();
    // Call on every physics step while the tool works; the loop stops `workHold` after the last.
    static void work(Work w);

    // Puts the grown-ups' switches on the cue sources and the music's share of the bank's.
    static void applySwitches(bool musicOn, bool effectsOn);
    // True while the second tune has the music's turn (the bank's `_Background` is muted).
    bool secondTurn() const { return secondTurn_; }

    void onCreate() override;
    void onUpdate() override;

private:
    double lastOuch_ = -1e9;
    double workUntil_ = -1;
    double spraySeen_ = -1;  // the bank's latest `_Spray` play we followed
    double roundSeen_ = -1;  // the music round (bank play, round number) whose second tune began
    bool secondTurn_ = false;

    static void playOn(eng::Ref<eng::AudioSource>& s);
    void followSpray();
    void alternateMusic();
};
