// The grown-ups' sound switches behind the corner button, in the real hall, by pointer input: a
// short press or a wrong answer opens nothing; a 2 s hold and the right sum open the switches;
// music and effects switch apart and stay so for the run; and no tap on the gate, its answers
// or the dim backdrop around it ever reaches the seated patient.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "services/AudioManager.h"
#include "services/ParentalGate.h"
#include "services/StickerBook.h"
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

const char* const kAnswers[] = {"gateAnswer0", "gateAnswer1", "gateAnswer2", "gateAnswer3"};

// The two-digit number an answer button shows (its tens and ones digits).
int answerShown(app::Driver& d, const std::string& name) {
    return digitShown(d, name + "Tens") * 10 + digitShown(d, name + "Ones");
}

// The answer button showing the right sum (or, with `right` false, one showing another number).
std::string answerButton(app::Driver& d, bool right) {
    int sum = digitShown(d, "gateFirstDigit") + digitShown(d, "gateSecondDigit");
    for (const char* b : kAnswers)
        if ((answerShown(d, b) == sum) == right) return b;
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
    EXPECT_TRUE(a >= 1 && a <= 9 && b >= 1 && b <= 9 && a + b >= 10) << a << " + " << b << ": two digits, a two-digit sum";
    // Exactly one of the four answers is right; all are two-digit numbers, none twice.
    int right = 0;
    std::set<int> seen;
    for (const char* btn : kAnswers) {
        right += answerShown(d, btn) == a + b;
        EXPECT_TRUE(answerShown(d, btn) >= 10 && answerShown(d, btn) <= 99) << btn;
        seen.insert(answerShown(d, btn));
    }
    EXPECT_EQ(right, 1);
    EXPECT_EQ(seen.size(), 4u);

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

// While the gear is held the ring fills: faint beads from the press, a twelfth lit for each sixth
// of a second; none once let go. The hit area is the button's own rect, at least 9 mm on a
// 6-inch phone of either common shape, though the gear it shows is smaller; a hold near its edge
// opens the gate too.
TEST(ParentalGate, ARingFillsWhileTheGearIsHeldAndItsHitAreaIsNineMillimetresOnASixInchPhone) {
    Game game(playthrough::seedForPick(1));
    app::Driver& d = game.driver();
    auto lit = [&] {
        int shown = 0, bright = 0;
        for (int i = 0; i < 12; ++i) {
            std::string b = "gateRing" + std::to_string(i);
            shown += d.active(b);
            bright += d.active(b) && d.find(b)->get<eng::Image>()->color.a == 1.0f;
        }
        return std::pair<int, int>{shown, bright};
    };
    EXPECT_EQ(lit().first, 0);
    d.pressScreen(centreOf(d, "ParentButton"));
    d.hold(0.05f);
    EXPECT_EQ(lit(), (std::pair<int, int>{12, 0}));
    d.hold(0.95f);  // 1 s: half the ring
    EXPECT_EQ(lit().second, 6);
    d.hold(0.9f);  // 1.9 s
    EXPECT_EQ(lit().second, 11);
    EXPECT_FALSE(d.active("gatePanel"));
    d.release();
    d.frames(1);
    EXPECT_EQ(lit().first, 0) << "let go: the ring empties";
    EXPECT_FALSE(d.active("gatePanel"));

    // The hit area, on 6-inch phones of 16:9 and 20:9 held sideways.
    for (auto [w, h] : {std::pair<int, int>{1920, 1080}, std::pair<int, int>{2400, 1080}}) {
        const double heightMm = 6 * 25.4 * h / std::hypot(double(w), double(h));
        float x, y, bw, bh;
        d.find("ParentButton")->get<eng::UIRect>()->screenRect(w, h, x, y, bw, bh);
        EXPECT_GE(bw / h * heightMm, 9.0) << w << "x" << h;
        EXPECT_GE(bh / h * heightMm, 9.0) << w << "x" << h;
        float gx, gy, gw, gh;
        d.find("parentGear")->get<eng::UIRect>()->screenRect(w, h, gx, gy, gw, gh);
        EXPECT_LT(gw, bw) << "the picture may stay small";
    }
    eng::Vec2 c = centreOf(d, "ParentButton");
    float x, y, w, h;
    d.find("ParentButton")->get<eng::UIRect>()->screenRect(d.engine().screenWidth(), d.engine().screenHeight(), x, y, w, h);
    d.pressScreen({x + w - 2, c.y});  // beside the gear's picture, inside the hit area
    d.hold(2.1f);
    d.release();
    EXPECT_TRUE(d.active("gatePanel"));
}

// Behind the gate a grown-up clears the sticker board; a child's tap on the closed panel's place
// clears nothing.
TEST(ParentalGate, AGrownUpClearsTheStickerBoardBehindTheGate) {
    Game game(playthrough::seedForPick(1));
    app::Driver& d = game.driver();
    StickerBook::add("lion", 0);
    StickerBook::add("dog", 2);
    d.frames(1);
    EXPECT_EQ(d.find("sticker_lion_star")->get<eng::Image>()->color.a, 1.0f);
    EXPECT_FALSE(d.active("boardClear"));
    d.tapScreen(centreOf(d, "boardClear"));  // where it shows once the gate is passed
    EXPECT_EQ(StickerBook::total("lion"), 1);
    holdCorner(d, 2.1f);
    ASSERT_TRUE(d.tapButton(answerButton(d, true)));
    ASSERT_TRUE(d.active("switchPanel"));
    ASSERT_TRUE(d.tapButton("boardClear"));
    EXPECT_EQ(StickerBook::total("lion") + StickerBook::total("dog"), 0);
    d.frames(1);
    EXPECT_LT(d.find("sticker_lion_star")->get<eng::Image>()->color.a, 0.5f);
    EXPECT_EQ(game.spriteOf("portrait_lion"), "art/stickers/lion_calm.svg");
}

}  // namespace
