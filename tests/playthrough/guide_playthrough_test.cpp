// What a small child is shown without reading: the hint hand after a pause, and the patient's
// face. Headless play-throughs driven by pointer input, checked by what is on screen.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/autoplay_panda.h"
#include "flow/ZoomInScript.h"
#include "tests/support/playthrough.h"

namespace {

using playthrough::Game;

float dist(eng::Vec2 a, eng::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
eng::Vec2 xy(eng::Vec3 v) { return {v.x, v.y}; }

// A press on a spot of the room where nothing takes presses (the close-up's cheek).
const eng::Vec2 kEmptySpot{-4.8f, 0.5f};

TEST(HintHand, InTheHallTapsTheSeatedPatientAfterFiveIdleSecondsAndGoesAtThePress) {
    Game game(playthrough::seedForPick(2));
    app::Driver& d = game.driver();
    d.wait(4.8f);
    EXPECT_FALSE(d.active("hintHandPicture")) << "too early";
    d.wait(0.4f);
    ASSERT_TRUE(d.active("hintHandPicture"));
    EXPECT_LT(dist(xy(d.position("hintHandPicture")), xy(d.position("lionObject"))), 0.5f);
    // It keeps tapping while the child waits, and never chooses for the child.
    d.wait(3.0f);
    EXPECT_TRUE(d.active("hintHandPicture"));
    EXPECT_TRUE(d.active("lionObject"));
    EXPECT_FALSE(d.active("walkingLion"));
    // A press on the wall goes nowhere, but the hand goes at once.
    d.pressScreen({5, 5});
    EXPECT_FALSE(d.active("hintHandPicture"));
    d.release();
    EXPECT_TRUE(d.active("lionObject"));
    d.wait(4.0f);
    EXPECT_FALSE(d.active("hintHandPicture")) << "the wait starts again at each press";
}

struct Step {
    const char* tool;   // the tray slot the indicator shows
    const char* tag;    // what that tool works on
    void (*play)(app::Driver&);
};

// Every step of the panda's plan: after 5 s idle the hand shows the current tool's move, from
// its slot to a live target of that tool, again while idle, and the next press sends it away.
TEST(HintHand, ShowsTheCurrentToolsMoveInEveryStepOfThePandasPlan) {
    const Step steps[] = {
        {"cavityRemover", "cavity2", app::panda::drillCavities},
        {"laser", "cavity3", app::panda::laserSpots},
        {"brush", "dirt", app::panda::brushPlaque},
        {"germDetector", "germspray", app::panda::findGerms},
        {"germSpray", "Germs", app::panda::sprayGerms},
        {"tube", "cavity", app::panda::pasteSpots},
        {"fan", "cavity", app::panda::dryPaste},
    };
    Game game(playthrough::seedForPick(3));
    app::Driver& d = game.driver();
    ASSERT_TRUE(game.enterTreatment());
    for (const Step& s : steps) {
        SCOPED_TRACE(s.tool);
        ASSERT_TRUE(app::panda::waitForTool(d, s.tool));
        // The child's press that ended the previous step started the wait anew.
        d.pressScreen({5, 5});
        d.release();
        d.wait(4.7f);
        ASSERT_FALSE(d.active("hintHandPicture")) << "too early";
        ASSERT_TRUE(d.runUntil([&] { return d.active("hintHandPicture"); }, 60));

        // Where the hand starts, and where it gets to: the tool's slot, then where the tool's
        // working part would lie on a live object with the tool's tag.
        eng::ObjectRef tool = d.find(s.tool);
        eng::Vec2 slot = xy(tool->position());
        EXPECT_LT(dist(xy(d.position("hintHandPicture")), slot), 0.3f);
        eng::Vec2 workOffset{};
        for (const auto& c : tool->components())
            if (auto* col = dynamic_cast<const eng::Collider*>(c.get()); col && col->mask != 0)
                workOffset = {col->offset.x * tool->scale().x, col->offset.y * tool->scale().y};
        float nearestAim = 1e9f;
        bool ghostSeen = false;
        for (int f = 0; f < 150; ++f) {
            d.frames(1);
            if (!d.active("hintHandPicture")) continue;
            ghostSeen = ghostSeen || d.spritePath("hintGhost") == tool->get<eng::SpriteRenderer>()->sprite.path;
            for (eng::ObjectRef o : game.engine().allObjects())
                if (o->tag == s.tag && o->activeInHierarchy() && !o->isTemplate)
                    nearestAim = std::min(nearestAim, dist(xy(d.position("hintHandPicture")),
                                                           xy(o->position()) - workOffset));
        }
        EXPECT_LT(nearestAim, 0.05f) << "the hand never reached a " << s.tag;
        EXPECT_TRUE(ghostSeen) << "the hand carries the tool's picture";
        EXPECT_EQ(xy(tool->position()).x, slot.x) << "the hand moves nothing";
        ASSERT_TRUE(d.runUntil([&] { return d.active("hintHandPicture"); }, 4 * 60)) << "it shows the move again";

        d.pressScreen(d.toScreen(kEmptySpot));
        EXPECT_FALSE(d.active("hintHandPicture"));
        d.release();
        s.play(d);
    }
}

// The panda's faces follow the treatment: worried in the chair while the room zooms in and on
// the close-up; a wince while the drill works on a cavity, worried again when it stops; a blink
// now and then; the big smile with sparkling teeth in the chair once the treatment is done, and
// confetti.
TEST(PatientFace, FollowsTheTreatmentFromWorriedThroughWincesToTheBigSmile) {
    Game game(playthrough::seedForPick(3));
    app::Driver& d = game.driver();
    ASSERT_TRUE(game.enterTreatment());
    auto eye = [&](const char* name) { return d.spritePath(name); };
    const std::string worried = "art/faces/eye_worried.svg", wince = "art/faces/eye_wince.svg";
    d.frames(2);
    EXPECT_EQ(eye("pandaEyeLeft"), worried);
    EXPECT_EQ(d.spritePath("pandaMouthShape"), "art/faces/mouth_worried.svg");
    EXPECT_FALSE(d.active("pandaSparkle"));

    ASSERT_TRUE(app::panda::waitForTool(d, "cavityRemover"));
    EXPECT_TRUE(d.active("pandaCloseUp"));
    EXPECT_EQ(eye("closeUpEyeLeft"), worried);
    EXPECT_EQ(eye("closeUpEyeRight"), worried);

    // It blinks now and then, and opens its eyes again.
    bool blinked = false;
    d.runUntil([&] { return blinked = eye("closeUpEyeLeft") == "art/faces/eye_blink.svg"; }, 6 * 60);
    EXPECT_TRUE(blinked);
    d.wait(0.3f);
    EXPECT_EQ(eye("closeUpEyeLeft"), worried);

    // The drill on a cavity: a wince while it works, worried again once it is lifted off.
    eng::Vec3 tool = d.position("cavityRemover");
    eng::Vec3 cavity = d.position("blackCavity1");
    d.press({tool.x, tool.y});
    d.dragTo({cavity.x + 0.4f, cavity.y - 0.4f}, 0.5f);
    d.hold(0.3f);
    EXPECT_EQ(eye("closeUpEyeLeft"), wince);
    EXPECT_EQ(eye("closeUpEyeRight"), wince);
    d.release();
    d.frames(3);
    EXPECT_EQ(eye("closeUpEyeLeft"), worried);

    // The whole plan; at the completion the chair's panda beams.
    app::panda::drillCavities(d);
    app::panda::laserSpots(d);
    app::panda::brushPlaque(d);
    ASSERT_TRUE(app::panda::waitForTool(d, "germDetector"));
    app::panda::findGerms(d);
    app::panda::sprayGerms(d);
    ASSERT_TRUE(app::panda::waitForTool(d, "tube"));
    app::panda::pasteSpots(d);
    app::panda::dryPaste(d);
    ASSERT_TRUE(d.runUntil([] { return ZoomInScript::zoomOut; }, 5 * 60));
    d.frames(1);
    EXPECT_EQ(eye("pandaEyeLeft"), "art/faces/eye_happy.svg");
    EXPECT_EQ(d.spritePath("pandaMouthShape"), "art/faces/mouth_smile.svg");
    EXPECT_TRUE(d.active("pandaSparkle"));
    ASSERT_TRUE(d.runUntil([&] { return game.cameraSize() >= 5; }, 6 * 60));
    EXPECT_EQ(d.spritePath("pandaMouthShape"), "art/faces/mouth_smile.svg") << "the smile stays to the end";
    // With the five bursts and the applause, confetti falls over the room.
    d.frames(2);
    EXPECT_GE(game.countNamed("finaleStars"), 1);
    EXPECT_EQ(game.countNamed("confetti"), 4);
    bool falling = false;
    for (eng::ObjectRef o : game.engine().allObjects())
        if (o->name == "confetti" && o->activeInHierarchy()) falling = falling || !o->get<eng::ParticleSystem>()->particles().empty();
    EXPECT_TRUE(falling);
}

}  // namespace
