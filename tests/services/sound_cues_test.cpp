// The answering sounds, in the real game by pointer input: a pick-up and a drop for every tool
// press, the laser's hum only while a spot fades under it, a squish for each paste, a giggle for
// each step done, at most one "ouch" a second with the wince, the soft spray in place of the
// bank's, and the second tune taking turns with the first. They go to the cue record: the bank's
// record of the same play is what it always was. The effects switch mutes them, the music
// switch the second tune.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/autoplay_panda.h"
#include "services/ParentalGate.h"
#include "services/SoundCues.h"
#include "tests/support/playthrough.h"

namespace {

using playthrough::Game;

struct Cues {
    const std::vector<eng::SoundEvent>& ev;
    int plays(const std::string& src, size_t from = 0) const {
        int n = 0;
        for (size_t i = from; i < ev.size(); ++i) n += ev[i].source == src && ev[i].play;
        return n;
    }
    int stops(const std::string& src, size_t from = 0) const {
        int n = 0;
        for (size_t i = from; i < ev.size(); ++i) n += ev[i].source == src && !ev[i].play;
        return n;
    }
    std::vector<double> playTimes(const std::string& src) const {
        std::vector<double> t;
        for (const auto& e : ev)
            if (e.source == src && e.play) t.push_back(e.gameTime);
        return t;
    }
};

TEST(SoundCues, AnswerThePandasWholeTreatmentBesideAnUnchangedBankRecord) {
    Game game(playthrough::seedForPick(3));
    app::Driver& d = game.driver();
    Cues cues{game.engine().cueEvents()};
    ASSERT_TRUE(game.enterTreatment());
    ASSERT_TRUE(app::panda::waitForTool(d, "cavityRemover"));
    for (const auto& e : game.engine().soundEvents())
        EXPECT_EQ(e.source.rfind("cue", 0), std::string::npos) << "a cue in the bank's record: " << e.source;

    // The drill: every press picks the tool up, every release puts it down.
    size_t at = cues.ev.size();
    app::panda::drillCavities(d);
    int presses = cues.plays("cuePickUp", at);
    EXPECT_GT(presses, 0);
    EXPECT_EQ(cues.plays("cueDrop", at), presses);
    EXPECT_EQ(cues.plays("cueLaser", at), 0) << "no hum without the laser";
    EXPECT_EQ(cues.plays("cueGiggle", at), 1) << "one step done";

    // The laser hums while it works and falls silent soon after.
    at = cues.ev.size();
    app::panda::laserSpots(d);
    EXPECT_GE(cues.plays("cueLaser", at), 1);
    d.wait(0.05f);
    const SoundCues& c = *SoundCues::Instance;
    d.wait(0.2f);
    EXPECT_FALSE(c.laserWork->isPlaying()) << "the hum stops once the laser has left the spots";
    EXPECT_EQ(cues.plays("cueLaser", at), cues.stops("cueLaser", at));
    EXPECT_EQ(cues.plays("cueGiggle", at), 1);

    app::panda::brushPlaque(d);
    ASSERT_TRUE(app::panda::waitForTool(d, "germDetector"));
    app::panda::findGerms(d);
    // The spray: the bank's _Spray plays as before, muted; the soft one is heard with it.
    at = cues.ev.size();
    int bankSprays = d.soundsStarted("_Spray");
    app::panda::sprayGerms(d);
    EXPECT_GT(d.soundsStarted("_Spray"), bankSprays);
    EXPECT_TRUE(AudioManager::Instance->_Spray->isMuted());
    EXPECT_EQ(cues.plays("cueSpray", at), d.soundsStarted("_Spray") - bankSprays);
    EXPECT_FALSE(c.spray->isPlaying()) << "it stops with the bank's";

    ASSERT_TRUE(app::panda::waitForTool(d, "tube"));
    at = cues.ev.size();
    app::panda::pasteSpots(d);
    EXPECT_EQ(cues.plays("cuePaste", at), 2) << "a squish per spot";
    app::panda::dryPaste(d);
    EXPECT_EQ(cues.plays("cueGiggle"), 7) << "a giggle for each of the seven steps";

    // The wince says "ouch", never twice within a second.
    std::vector<double> ouch = cues.playTimes("cueOuch");
    EXPECT_GE(ouch.size(), 3u);
    for (size_t i = 1; i < ouch.size(); ++i) EXPECT_GE(ouch[i] - ouch[i - 1], 1.0 - 1e-9);
}

// The wince's "ouch" keeps its second: a wince at 0.99 s after the last is silent, one at 1.0 s
// is heard.
TEST(SoundCues, OuchAtMostOnceASecond) {
    Game game(playthrough::seedForPick(3));
    app::Driver& d = game.driver();
    Cues cues{game.engine().cueEvents()};
    SoundCues::winced();
    const double first = game.engine().gameTime();
    EXPECT_EQ(cues.plays("cueOuch"), 1);
    d.runUntil([&] { return game.engine().gameTime() - first >= 0.98; }, 120);
    SoundCues::winced();
    EXPECT_EQ(cues.plays("cueOuch"), 1) << game.engine().gameTime() - first;
    d.runUntil([&] { return game.engine().gameTime() - first >= 1.0; }, 120);
    SoundCues::winced();
    EXPECT_EQ(cues.plays("cueOuch"), 2);
}

// The music: the bank's tune (19.2 s) is heard from its play, then muted while the second tune
// (57.6 s) plays once, then heard again: 76.8 s before anything repeats. The music switch mutes
// whichever has the turn; the effects switch mutes the answering sounds, not the music.
TEST(SoundCues, TheSecondTuneTakesItsTurnAndTheSwitchesReachTheCues) {
    Game game(playthrough::seedForPick(1));
    app::Driver& d = game.driver();
    Cues cues{game.engine().cueEvents()};
    eng::Ref<eng::AudioSource> first = AudioManager::Instance->_Background;
    const SoundCues& c = *SoundCues::Instance;
    ASSERT_TRUE(first->isPlaying());
    const double from = first->playedAt();
    auto since = [&] { return game.engine().unscaledTime() - from; };
    auto until = [&](double t) { d.runUntil([&] { return since() >= t; }, static_cast<int>(t * 60) + 120); };

    until(19.2 - 0.05);
    EXPECT_FALSE(first->isMuted());
    EXPECT_EQ(cues.plays("cueSecondTune"), 0);
    until(19.2 + 0.05);
    EXPECT_TRUE(first->isMuted());
    EXPECT_TRUE(first->isPlaying()) << "the bank's loop runs on underneath, as before";
    EXPECT_EQ(cues.plays("cueSecondTune"), 1);
    EXPECT_TRUE(c.secondTune->isPlaying());

    ParentalGate::musicOn = false;
    ParentalGate::applyToSoundBank();
    EXPECT_TRUE(c.secondTune->isMuted());
    EXPECT_FALSE(c.giggle->isMuted());
    ParentalGate::musicOn = true;
    ParentalGate::effectsOn = false;
    ParentalGate::applyToSoundBank();
    EXPECT_FALSE(c.secondTune->isMuted());
    EXPECT_TRUE(first->isMuted()) << "still the second tune's turn";
    for (auto s : {c.pickUp, c.drop, c.laserWork, c.pasteWork, c.giggle, c.ouch, c.spray}) EXPECT_TRUE(s->isMuted());
    ParentalGate::effectsOn = true;
    ParentalGate::applyToSoundBank();

    until(76.8 - 0.05);
    EXPECT_TRUE(first->isMuted());
    EXPECT_EQ(cues.plays("cueSecondTune"), 1);
    until(76.8 + 0.05);
    EXPECT_FALSE(first->isMuted()) << "the first tune's turn again";
    EXPECT_FALSE(c.secondTune->isPlaying());
    until(76.8 + 19.2 + 0.05);
    EXPECT_EQ(cues.plays("cueSecondTune"), 2);
}

}  // namespace
