// The grown-ups' sound switches behind the corner button, in the real hall, by pointer input: a
// short press or a wrong answer opens nothing; a 2 s hold and the right sum open the switches;
// music and effects switch apart and stay so for the run; and no tap on the gate, its answers
// or the dim backdrop around it ever reaches the seated patient.
#include <gtest/gtest.h>

#include <string>

#include "services/AudioManager.h"
#include "services/ParentalGate.h"
#include "tests/support/playthrough.h"

namespace {

using playthrough::Game;

// The digit a UI image shows ("art/ui/gate/digit_7.svg" is 7); -1 for anything else.
std::string imageArt(app::Driver& d, const std::string& name) { return d.find(name)->get<eng::Image>()->getSprite().path; }

int digitShown(app::Driver& d, const std::string& name) {
    std::string art = imageArt(d, name);
    auto at = art.find("digit_");
    return at == std::string::npos ? -1 : art[at + 6] - '0';
}

eng::Vec2 centreOf(app::Driver& d, const std::string& name) {
    float x, y, w, h;
    d.find(name)->get<eng::UIRect>()->screenRect(d.engine().screenWidth(), d.engine().screenHeight(), x, y, w, h);
    return {x + w / 2, y + h / 2};
}

void holdCorner(app::Driver& d, float seconds) {
    d.pressScreen(centreOf(d, "ParentButton"));
    d.hold(seconds);
    d.release();
}

// The answer button showing the right sum (or, with `right` false, one showing another number).
std::string answerButton(app::Driver& d, bool right) {
    int sum = digitShown(d, "gateFirstDigit") + digitShown(d, "gateSecondDigit");
    for (const char* b : {"gateAnswer0", "gateAnswer1", "gateAnswer2"})
        if ((digitShown(d, b) == sum) == right) return b;
    return "";
}

bool muted(const eng::Ref<eng::AudioSource>& s) { return s->isMuted(); }

TEST(ParentalGate, RefusesAShortPressAndAWrongAnswerThenSwitchesMusicAndEffectsForTheRun) {
    Game game(playthrough::seedForPick(2));
    app::Driver& d = game.driver();
    auto seatedStill = [&] { return d.active("lionObject") && !d.active("walkingLion"); };

    holdCorner(d, 1.2f);
    EXPECT_FALSE(d.active("gatePanel")) << "a short press opens nothing";
    holdCorner(d, 2.1f);
    ASSERT_TRUE(d.active("gatePanel"));
    int a = digitShown(d, "gateFirstDigit"), b = digitShown(d, "gateSecondDigit");
    EXPECT_TRUE(a >= 1 && b >= 1 && a + b <= 9) << a << " + " << b;
    // Exactly one answer is right.
    int right = 0;
    for (const char* btn : {"gateAnswer0", "gateAnswer1", "gateAnswer2"}) right += digitShown(d, btn) == a + b;
    EXPECT_EQ(right, 1);

    // A wrong answer closes the gate and switches nothing.
    ASSERT_TRUE(d.tapButton(answerButton(d, false)));
    EXPECT_FALSE(d.active("gatePanel"));
    EXPECT_FALSE(d.active("switchPanel"));

    // A tap at the patient while the gate is open lands on the backdrop: the gate closes, the
    // patient stays in its seat.
    holdCorner(d, 2.1f);
    ASSERT_TRUE(d.active("gatePanel"));
    game.tapSeatedPatient();
    EXPECT_FALSE(d.active("gatePanel"));
    d.frames(2);
    EXPECT_TRUE(seatedStill());

    // The right answer opens the switches; music off, effects on; then effects off and on.
    holdCorner(d, 2.1f);
    ASSERT_TRUE(d.tapButton(answerButton(d, true)));
    ASSERT_TRUE(d.active("switchPanel"));
    AudioManager& bank = *AudioManager::Instance;
    EXPECT_FALSE(muted(bank._Background));
    ASSERT_TRUE(d.tapButton("musicSwitch"));
    EXPECT_TRUE(muted(bank._Background));
    EXPECT_FALSE(muted(bank._Notification));
    EXPECT_EQ(imageArt(d, "musicSwitch"), "art/ui/gate/music_off.svg");
    ASSERT_TRUE(d.tapButton("effectsSwitch"));
    EXPECT_TRUE(muted(bank._Door) && muted(bank._Clapping) && muted(bank._Brushing));
    ASSERT_TRUE(d.tapButton("effectsSwitch"));
    EXPECT_FALSE(muted(bank._Door));
    ASSERT_TRUE(d.tapButton("switchClose"));
    EXPECT_FALSE(d.active("switchPanel"));
    EXPECT_TRUE(seatedStill()) << "no tap on the gate reached the patient";

    // The choice lasts: the bank keeps it into the room, and the next hall shows it.
    ASSERT_TRUE(game.enterTreatment());
    EXPECT_TRUE(muted(AudioManager::Instance->_Background));
    EXPECT_FALSE(muted(AudioManager::Instance->_Notification));
    EXPECT_FALSE(ParentalGate::musicOn);
    ASSERT_TRUE(d.tapButton("BackButton"));
    ASSERT_TRUE(game.runUntilLoaded(0, 2));
    d.frames(2);
    EXPECT_TRUE(muted(AudioManager::Instance->_Background));
}

}  // namespace
