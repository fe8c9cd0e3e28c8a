// Progress a child can read: each bar of each finished room carries its tool's picture and is at
// least 4 mm tall on a 6-inch phone; a bar that completes shows a full bar and a tick for a
// moment, while the tool's own code empties the bar exactly as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/autoplay_panda.h"
#include "tests/support/playthrough.h"

namespace {

using playthrough::Game;

using Room = patients::Patient;
const auto kRooms = patients::all();

// A 6-inch phone of 2400 x 1080 pixels is 6 * 1080 / hypot(2400, 1080) inches tall.
constexpr int kPhoneW = 2400, kPhoneH = 1080;
const float kPixelsPer4mm = 4.0f / 25.4f * float(std::hypot(kPhoneW, kPhoneH)) / 6.0f;

float heightOnPhone(eng::ObjectRef o) {
    float x, y, w, h;
    o->get<eng::UIRect>()->screenRect(kPhoneW, kPhoneH, x, y, w, h);
    return h;
}

void collect(eng::ObjectRef o, std::vector<eng::ObjectRef>& out) {
    for (eng::ObjectRef c : o->children()) {
        out.push_back(c);
        collect(c, out);
    }
}

TEST(ProgressBars, EveryBarCarriesItsToolsPictureAndIsReadableOnAPhone) {
    for (const Room& room : kRooms) {
        SCOPED_TRACE(room.name);
        Game game(playthrough::seedForPick(room.pick));
        ASSERT_TRUE(game.enterTreatment());
        ASSERT_TRUE(game.zoomIn());
        eng::ObjectRef tray = game.driver().find("Tray");
        int bars = 0;
        // Each bar under `root` is readable and shows one of `pictures` beside it.
        auto check = [&](eng::ObjectRef root, const std::vector<std::string>& pictures) {
            std::vector<eng::ObjectRef> parts;
            collect(root, parts);
            for (eng::ObjectRef bar : parts) {
                auto img = bar->get<eng::Image>();
                if (!img || img->fillMethod != "horizontal") continue;
                ++bars;
                EXPECT_GE(heightOnPhone(bar), kPixelsPer4mm) << bar->name;
                std::vector<eng::ObjectRef> inBar;
                collect(bar, inBar);
                bool pictured = false;
                for (eng::ObjectRef p : inBar) {
                    auto pi = p->get<eng::Image>();
                    if (pi && p->activeSelf() &&
                        std::find(pictures.begin(), pictures.end(), pi->getSprite().path) != pictures.end()) {
                        pictured = true;
                        EXPECT_GE(heightOnPhone(p), kPixelsPer4mm) << p->name;
                    }
                }
                EXPECT_TRUE(pictured) << bar->name << " shows no picture of " << pictures.front();
            }
        };
        std::vector<std::string> tools;
        for (int i = 0; i < tray->childCount(); ++i) {
            // A slot is its tool, or holds it (and a bar that outlasts it) as children.
            eng::ObjectRef slot = tray->child(i);
            std::vector<std::string> own;
            if (auto sr = slot->get<eng::SpriteRenderer>()) own.push_back(sr->sprite.path);
            else
                for (eng::ObjectRef held : slot->children())
                    if (auto sr = held->get<eng::SpriteRenderer>()) own.push_back(sr->sprite.path);
            ASSERT_FALSE(own.empty()) << slot->name << " holds no tool";
            tools.insert(tools.end(), own.begin(), own.end());
            check(slot, own);
        }
        // A bar shared by several tools sits on the table and shows one of them; a bar of the
        // mouth's (the bin's) shows the picture of the object it belongs to.
        check(game.driver().find("table"), tools);
        eng::ObjectRef mouth = game.driver().find("Mouth");
        for (int i = 0; i < mouth->childCount(); ++i) {
            eng::ObjectRef o = mouth->child(i);
            if (auto sr = o->get<eng::SpriteRenderer>()) check(o, {sr->sprite.path});
        }
        EXPECT_GT(bars, 0);
    }
}

// The drill's bar: full for a moment with a tick when the second cavity goes; the drill's code
// has emptied the bar itself in the same step, as before.
TEST(ProgressBars, ACompletedBarShowsATickForAMomentWhileTheToolEmptiesIt) {
    Game game(playthrough::seedForPick(3));
    app::Driver& d = game.driver();
    ASSERT_TRUE(game.enterTreatment());
    ASSERT_TRUE(app::panda::waitForTool(d, "cavityRemover"));
    EXPECT_FALSE(d.active("cavityRemoverBarTick"));
    // The first cavity fills half the bar: no tick yet.
    eng::Vec3 tool = d.position("cavityRemover");
    d.press({tool.x, tool.y});
    eng::Vec3 c1 = d.position("blackCavity1");
    d.dragTo({c1.x + 0.4f, c1.y - 0.4f}, 0.5f);
    ASSERT_TRUE(d.runUntil([&] { return !d.active("blackCavity1"); }, 5 * 60));
    d.frames(1);
    EXPECT_EQ(d.fillAmount("cavityRemoverBar"), 0.5f);
    EXPECT_FALSE(d.active("cavityRemoverBarTick"));
    eng::Vec3 c2 = d.position("blackCavity2");
    d.dragTo({c2.x + 0.4f, c2.y - 0.4f}, 0.5f);
    ASSERT_TRUE(d.runUntil([&] { return !d.active("blackCavity2"); }, 5 * 60));
    d.frames(1);
    EXPECT_EQ(d.fillAmount("cavityRemoverBar"), 0.0f) << "the tool's reset is untouched";
    EXPECT_TRUE(d.active("cavityRemoverBarTick"));
    EXPECT_TRUE(d.active("cavityRemoverBarFull"));
    d.release();
    d.wait(1.5f);
    EXPECT_FALSE(d.active("cavityRemoverBarTick"));
    EXPECT_FALSE(d.active("cavityRemoverBarFull"));
}

}  // namespace
