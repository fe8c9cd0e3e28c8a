// The sticker a child keeps, in the real hall by pointer input: offered after a completed
// treatment and never after the back button; a tap keeps one, which flies onto its spot on the
// board and lands there; 8 s without a pick, or a tap on the seated patient, picks one; and the
// offer leaves the game's random sequence alone, so a seed's trace lines are the same with it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/autoplay.h"
#include "flow/StickerBoard.h"
#include "flow/StickerOffer.h"
#include "services/StickerBook.h"
#include "tests/support/playthrough.h"

namespace {

using playthrough::Game;

float alphaOf(app::Driver& d, const std::string& name) { return d.find(name)->get<eng::Image>()->color.a; }

// Plays the current room with its autoplay script and runs on until the hall is back.
bool completeTreatment(Game& game) {
    app::Driver& d = game.driver();
    if (!game.enterTreatment()) return false;
    int halls = game.loadsOf(0);
    app::autoplayScripts().at(game.engine().sceneIndex())(d);
    return game.runUntilLoaded(0, halls + 1, 30);
}

TEST(StickerPlaythrough, OfferedAfterACompletedTreatmentKeptByATapAndNeverAfterTheBackButton) {
    Game game(playthrough::seedForPick(3));
    app::Driver& d = game.driver();
    d.frames(2);
    EXPECT_FALSE(d.active("stickerOfferPanel")) << "nothing to offer at the first start";
    EXPECT_TRUE(d.active("StickerBoard"));
    EXPECT_EQ(game.spriteOf("portrait_panda"), "art/stickers/panda_calm.svg");

    ASSERT_TRUE(completeTreatment(game));
    d.frames(1);
    ASSERT_TRUE(d.active("stickerOfferPanel")) << "the hall offers the panda's stickers first";
    const StickerOffer& offer = *StickerOffer::Instance;
    EXPECT_EQ(offer.offeredPatient(), "panda");
    std::set<std::string> shown;
    for (int i = 0; i < 3; ++i) shown.insert(game.spriteOf("stickerChoice" + std::to_string(i)));
    EXPECT_EQ(shown, (std::set<std::string>{"art/stickers/panda_star.svg", "art/stickers/panda_heart.svg",
                                             "art/stickers/panda_flower.svg"}));

    // The tap keeps the second choice: it is saved at once and flies for 0.9 s onto its spot,
    // which shows it only once it has landed.
    const int kind = offer.choiceKind(1);
    const std::string spot = std::string("sticker_panda_") + StickerBook::kindName(kind);
    EXPECT_LT(alphaOf(d, spot), 0.5f);
    ASSERT_TRUE(d.tapButton("stickerChoice1"));
    EXPECT_FALSE(d.active("stickerOfferPanel"));
    EXPECT_EQ(StickerBook::count("panda", kind), 1);
    EXPECT_EQ(StickerBook::total("panda"), 1);
    const double tookOff = game.engine().gameTime();
    ASSERT_TRUE(d.active("stickerFlyer"));
    d.runUntil([&] { return game.engine().gameTime() - tookOff >= 0.85; }, 120);
    EXPECT_TRUE(d.active("stickerFlyer")) << "still flying just before 0.9 s";
    EXPECT_LT(alphaOf(d, spot), 0.5f) << "not on the board before it lands";
    d.runUntil([&] { return game.engine().gameTime() - tookOff >= 0.95; }, 120);
    EXPECT_FALSE(d.active("stickerFlyer"));
    EXPECT_EQ(alphaOf(d, spot), 1.0f);
    EXPECT_EQ(game.spriteOf("portrait_panda"), "art/stickers/panda_smile.svg");
    EXPECT_FALSE(d.active(spot + "_stack2")) << "one of a kind: no stack";

    // The next patient, left by the back button: no offer, the board as it was.
    ASSERT_TRUE(game.enterTreatment());
    ASSERT_TRUE(game.zoomIn());
    ASSERT_TRUE(d.tapButton("BackButton"));
    ASSERT_TRUE(game.runUntilLoaded(0, 3));
    d.wait(1.0f);
    EXPECT_FALSE(d.active("stickerOfferPanel")) << "no sticker after the back button";
    EXPECT_EQ(StickerBook::total("panda"), 1);
    EXPECT_EQ(alphaOf(d, spot), 1.0f) << "the board still shows it";
}

// 8 s without a pick picks one (not at 7.95 s); a tap on the seated patient while the offer
// waits picks one at once and the patient still gets up and goes.
TEST(StickerPlaythrough, EightSecondsWithoutAPickOrATapOnThePatientPickOne) {
    for (bool tapPatient : {false, true}) {
        SCOPED_TRACE(tapPatient ? "tap on the patient" : "8 s");
        Game game(playthrough::seedForPick(2), false);
        StickerBook::pendingOffer = "dog";
        game.start();
        app::Driver& d = game.driver();
        ASSERT_TRUE(d.active("stickerOfferPanel"));
        const double shownAt = game.engine().gameTime();
        if (tapPatient) {
            d.wait(1.0f);
            game.tapSeatedPatient();
            d.frames(1);
            EXPECT_FALSE(d.active("stickerOfferPanel"));
            EXPECT_EQ(StickerBook::total("dog"), 1);
            EXPECT_TRUE(game.runUntilLoaded(2)) << "the tap went on to the patient as before";
            continue;
        }
        d.runUntil([&] { return game.engine().gameTime() - shownAt >= 7.95; }, 9 * 60);
        EXPECT_TRUE(d.active("stickerOfferPanel"));
        EXPECT_EQ(StickerBook::total("dog"), 0);
        d.runUntil([&] { return game.engine().gameTime() - shownAt >= 8.05; }, 60);
        EXPECT_FALSE(d.active("stickerOfferPanel"));
        EXPECT_EQ(StickerBook::total("dog"), 1);
        EXPECT_TRUE(d.active("stickerFlyer"));
    }
}

// Autoplay keeps a sticker as a player does, by a tap on it a second after the hall is back (long
// before the 8 s pick), and goes on to the patient once it has landed.
TEST(StickerPlaythrough, AutoplayKeepsAStickerByATap) {
    Game game(playthrough::seedForPick(4), false);
    StickerBook::pendingOffer = "lion";
    game.start();
    app::Driver& d = game.driver();
    const double start = game.engine().gameTime();
    app::hallScript(d);
    EXPECT_EQ(StickerBook::total("lion"), 1);
    EXPECT_FALSE(d.active("stickerFlyer")) << "it waited for the landing";
    EXPECT_LT(game.engine().gameTime() - start, 3.0) << "picked by its tap, not by the 8 s pick";
    EXPECT_TRUE(game.runUntilLoaded(4));
}

// The same seed gives the same trace lines with the offer as without it (the offer cleared
// before each return), through two treatments and their offers.
TEST(StickerPlaythrough, TheOfferLeavesEachSeedsTraceUnchanged) {
    auto run = [](bool withOffer) {
        Game game(7);
        if (!withOffer) game.afterFrame = [] { StickerBook::pendingOffer.clear(); };
        app::Driver& d = game.driver();
        for (int round = 0; round < 2; ++round) {
            app::hallScript(d);
            int halls = game.loadsOf(0);
            game.runUntilLoaded(game.lastPick(), game.loadsOf(game.lastPick()) + 1, 30);
            app::autoplayScripts().at(game.engine().sceneIndex())(d);
            game.runUntilLoaded(0, halls + 1, 30);
            d.frames(1);
            EXPECT_EQ(d.active("stickerOfferPanel"), withOffer);
        }
        return d.traceLines();
    };
    EXPECT_EQ(run(true), run(false));
}

}  // namespace
