// What a small child is shown without reading: the hint hand after a pause, and the patient's
// face. Headless play-throughs driven by pointer input, checked by what is on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/autoplay_crocodile.h"
#include "app/autoplay_dog.h"
#include "app/autoplay_lion.h"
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
    const char* tool;               // the tray slot the indicator shows
    std::vector<std::string> tags;  // what that tool works on
    void (*play)(app::Driver&);
};
struct Plan {
    int pick;
    const char* room;
    std::vector<Step> steps;
};

// Every step of each room's plan, by room.
const Plan kPlans[] = {
    {1, "crocodile", {
        {"bonePicker", {"simpleBone", "fishBone"}, app::crocodile::pickBones},
        {"brush", {"dirt"}, app::crocodile::brushPlaque},
        {"brownCavityRemover", {"cavity1"}, app::crocodile::drillBrownCavities},
        {"blackCavityRemover", {"cavity2"}, app::crocodile::drillBlackCavities},
        {"spoon", {"cavity3"}, app::crocodile::scoopSpots},
    }},
    {2, "lion", {
        {"bonePicker", {"simpleBone", "fishBone"}, app::lion::pickBones},
        {"brush", {"dirt"}, app::lion::brushPlaque},
        {"toothPicker", {"BadTeeth", "BadTeeth2", "BadTeeth3"}, app::lion::pullTeeth},
        {"tooth1", {"gap1"}, [](app::Driver& d) { app::lion::fitTooth(d, 1); }},
        {"tooth2", {"gap2"}, [](app::Driver& d) { app::lion::fitTooth(d, 2); }},
        {"tooth3", {"gap3"}, [](app::Driver& d) { app::lion::fitTooth(d, 3); }},
        {"tube", {"cavity"}, app::lion::pasteSpots},
        {"fan", {"cavity"}, app::lion::dryPaste},
    }},
    {4, "dog", {
        {"bonePicker", {"simpleBone", "fishBone"}, app::dog::pickBones},
        {"brush", {"dirt"}, app::dog::brushPlaque},
        {"cavityRemover", {"cavity1"}, app::dog::drillCavities},
        {"laser", {"cavity2"}, app::dog::laserSpots},
        {"germDetector", {"germspray"}, app::dog::findGerms},
        {"germSpray", {"Germs"}, app::dog::sprayGerms},
        {"toothPicker", {"BadTeeth", "BadTeeth2", "BadTeeth3"}, app::dog::pullTeeth},
        {"newTooth1", {"gap1"}, [](app::Driver& d) { app::dog::fitTooth(d, 1); }},
        {"newTooth2", {"gap2"}, [](app::Driver& d) { app::dog::fitTooth(d, 2); }},
        {"newTooth3", {"gap3"}, [](app::Driver& d) { app::dog::fitTooth(d, 3); }},
    }},
    {3, "panda", {
        {"cavityRemover", {"cavity2"}, app::panda::drillCavities},
        {"laser", {"cavity3"}, app::panda::laserSpots},
        {"brush", {"dirt"}, app::panda::brushPlaque},
        {"germDetector", {"germspray"}, app::panda::findGerms},
        {"germSpray", {"Germs"}, app::panda::sprayGerms},
        {"tube", {"cavity"}, app::panda::pasteSpots},
        {"fan", {"cavity"}, app::panda::dryPaste},
    }},
};

TEST(HintHand, PlansListEveryPatient) {
    std::vector<std::string> rooms;
    for (const Plan& p : kPlans) {
        rooms.push_back(p.room);
        EXPECT_STREQ(p.room, patientlist::byPick(p.pick).name) << "pick " << p.pick;
    }
    patientlist::expectEveryPatient(rooms, "the hint hand's plans");
}

// The tool's working collider's offset, scaled: where its working part lies from its centre.
eng::Vec2 workOffsetOf(eng::ObjectRef tool) {
    for (const auto& c : tool->components())
        if (auto* col = dynamic_cast<const eng::Collider*>(c.get()); col && col->mask != 0)
            return {col->offset.x * tool->scale().x, col->offset.y * tool->scale().y};
    return {};
}

// Watches the hand for `frames` frames: the nearest it gets to where the tool's working part
// would lie on a live object with one of `tags`, and whether it carried the tool's picture.
float nearestAim(Game& game, eng::ObjectRef tool, const std::vector<std::string>& tags, int frames, bool& ghostSeen) {
    app::Driver& d = game.driver();
    const eng::Vec2 workOffset = workOffsetOf(tool);
    float nearest = 1e9f;
    for (int f = 0; f < frames; ++f) {
        d.frames(1);
        if (!d.active("hintHandPicture")) continue;
        ghostSeen = ghostSeen || d.spritePath("hintGhost") == tool->get<eng::SpriteRenderer>()->sprite.path;
        for (eng::ObjectRef o : game.engine().allObjects())
            if (std::find(tags.begin(), tags.end(), o->tag) != tags.end() && o->activeInHierarchy() && !o->isTemplate)
                nearest = std::min(nearest, dist(xy(d.position("hintHandPicture")), xy(o->position()) - workOffset));
    }
    return nearest;
}

// Every step of every room's plan: after 5 s idle the hand shows the current tool's move, from
// its slot to a live target of that tool, again while idle, and the next press sends it away.
TEST(HintHand, ShowsTheCurrentToolsMoveInEveryStepOfEveryRoomsPlan) {
    for (const Plan& plan : kPlans) {
        SCOPED_TRACE(plan.room);
        Game game(playthrough::seedForPick(plan.pick));
        app::Driver& d = game.driver();
        ASSERT_TRUE(game.enterTreatment());
        for (const Step& s : plan.steps) {
            SCOPED_TRACE(s.tool);
            ASSERT_TRUE(app::waitForTool(d, s.tool));
            // The child's press that ended the previous step started the wait anew.
            d.pressScreen({5, 5});
            d.release();
            d.wait(4.7f);
            ASSERT_FALSE(d.active("hintHandPicture")) << "too early";
            ASSERT_TRUE(d.runUntil([&] { return d.active("hintHandPicture"); }, 60));

            // Where the hand starts, and where it gets to: the tool's slot, then where the
            // tool's working part would lie on a live object with the tool's tag.
            eng::ObjectRef tool = d.find(s.tool);
            eng::Vec2 slot = xy(tool->position());
            EXPECT_LT(dist(xy(d.position("hintHandPicture")), slot), 0.3f);
            bool ghostSeen = false;
            EXPECT_LT(nearestAim(game, tool, s.tags, 150, ghostSeen), 0.05f) << "the hand never reached a target";
            EXPECT_TRUE(ghostSeen) << "the hand carries the tool's picture";
            EXPECT_EQ(xy(tool->position()).x, slot.x) << "the hand moves nothing";
            ASSERT_TRUE(d.runUntil([&] { return d.active("hintHandPicture"); }, 4 * 60)) << "it shows the move again";

            d.pressScreen(d.toScreen(kEmptySpot));
            EXPECT_FALSE(d.active("hintHandPicture"));
            d.release();
            s.play(d);
        }
    }
}

// A picker let go with a bone still hanging on it: the next move is into the bin, not to
// another bone; once the bone is in the bin the hand shows a bone again.
TEST(HintHand, APickerCarryingABoneIsShownTheWayToTheBin) {
    Game game(playthrough::seedForPick(2));
    app::Driver& d = game.driver();
    ASSERT_TRUE(game.enterTreatment());
    ASSERT_TRUE(app::waitForTool(d, "bonePicker"));
    d.press(xy(d.position("bonePicker")));
    d.dragTo(app::aim(d, "bonePicker", xy(d.position("bone1"))), 0.6f);
    d.hold(0.3f);
    d.release();
    ASSERT_EQ(app::carried(d, "bonePicker", {"simpleBone", "fishBone"}).size(), 1u);
    d.wait(1.0f);  // the picker has sprung back onto the tray, the bone with it
    ASSERT_TRUE(d.runUntil([&] { return d.active("hintHandPicture"); }, 6 * 60));
    bool ghostSeen = false;
    EXPECT_LT(nearestAim(game, d.find("bonePicker"), {"dustbin"}, 150, ghostSeen), 0.05f);
    EXPECT_TRUE(ghostSeen);

    // Into the bin; the hand then shows the picker the way to a bone again.
    const std::string bone = app::carried(d, "bonePicker", {"simpleBone", "fishBone"}).front();
    eng::Vec2 toolAt = xy(d.position("bonePicker")), itemAt = xy(d.position(bone.c_str())), bin = xy(d.position("Dustbin"));
    d.press(toolAt);
    d.dragTo({bin.x - (itemAt.x - toolAt.x), bin.y - (itemAt.y - toolAt.y)}, 0.6f);
    d.hold(0.3f);
    d.dragTo(app::aim(d, "bonePicker", xy(d.position("Dustbin"))), 0.3f);
    d.hold(0.2f);
    d.release();
    ASSERT_TRUE(app::carried(d, "bonePicker", {"simpleBone", "fishBone"}).empty());
    d.wait(1.0f);
    ASSERT_TRUE(d.runUntil([&] { return d.active("hintHandPicture"); }, 6 * 60));
    EXPECT_LT(nearestAim(game, d.find("bonePicker"), {"simpleBone", "fishBone"}, 150, ghostSeen), 0.05f);
}

// The crocodile's black drill used before the brown one: the tray brings the spoon alone while
// the indicator still shows the brown drill, which is no longer on the tray. The hand then shows
// the spoon the way to a food bit, the tool on the tray that still has work.
TEST(HintHand, ShowsAToolOnTheTrayWhenTheIndicatorsToolHasGone) {
    Game game(playthrough::seedForPick(1));
    app::Driver& d = game.driver();
    ASSERT_TRUE(game.enterTreatment());
    ASSERT_TRUE(app::waitForTool(d, "bonePicker"));
    app::crocodile::pickBones(d);
    app::crocodile::brushPlaque(d);
    ASSERT_TRUE(app::waitForTool(d, "blackCavityRemover"));
    app::crocodile::drillBlackCavities(d);
    ASSERT_TRUE(app::waitForTool(d, "spoon"));
    ASSERT_FALSE(d.active("brownCavityRemover"));
    EXPECT_TRUE(d.active("brownCavity1")) << "the brown cavities are still there";
    EXPECT_EQ(game.spriteOf("ToolIndicator"), "art/tools/cavity_remover_brown.svg");
    d.pressScreen(d.toScreen(kEmptySpot));
    d.release();
    d.wait(4.7f);
    ASSERT_FALSE(d.active("hintHandPicture")) << "too early";
    ASSERT_TRUE(d.runUntil([&] { return d.active("hintHandPicture"); }, 60));
    eng::ObjectRef spoon = d.find("spoon");
    EXPECT_LT(dist(xy(d.position("hintHandPicture")), xy(spoon->position())), 0.3f);
    bool ghostSeen = false;
    EXPECT_LT(nearestAim(game, spoon, {"cavity3"}, 150, ghostSeen), 0.05f) << "the hand never reached a food bit";
    EXPECT_TRUE(ghostSeen);
    // The spoon's work done, the treatment ends as always.
    app::crocodile::scoopSpots(d);
    EXPECT_TRUE(game.runUntilLoaded(0, 2, 20)) << "back in the hall";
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

// Each room's patient: worried in the chair and on the close-up while the treatment waits, and
// once the room's whole plan is played, the chair's face beams with sparkling teeth and confetti
// falls.
TEST(PatientFace, EveryRoomsPatientWatchesWorriedAndBeamsAtTheEnd) {
    struct Room {
        int pick;
        const char* face;  // the chair face's objects: <face>EyeLeft, <face>MouthShape, <face>Sparkle
        void (*play)(app::Driver&);
    };
    const Room rooms[] = {
        {1, "crocodile", app::crocodile::play},
        {2, "lion", app::lion::play},
        {3, "panda", app::panda::play},
        {4, "dog", app::dog::play},
    };
    std::vector<std::string> faces;
    for (const Room& r : rooms) faces.push_back(r.face);
    patientlist::expectEveryPatient(faces, "the faces");
    for (const Room& r : rooms) {
        SCOPED_TRACE(r.face);
        Game game(playthrough::seedForPick(r.pick));
        app::Driver& d = game.driver();
        ASSERT_TRUE(game.enterTreatment());
        const std::string face = r.face;
        d.frames(2);
        EXPECT_EQ(d.spritePath(face + "EyeLeft"), "art/faces/eye_worried.svg");
        EXPECT_EQ(d.spritePath(face + "MouthShape"), "art/faces/mouth_worried.svg");
        ASSERT_TRUE(game.zoomIn());
        EXPECT_TRUE(d.active("closeUpEyeLeft"));
        EXPECT_TRUE(d.active("closeUpEyeRight"));
        EXPECT_EQ(d.spritePath("closeUpEyeRight"), "art/faces/eye_worried.svg");

        r.play(d);
        ASSERT_TRUE(d.runUntil([] { return ZoomInScript::zoomOut; }, 5 * 60));
        d.frames(1);
        EXPECT_EQ(d.spritePath(face + "EyeLeft"), "art/faces/eye_happy.svg");
        EXPECT_EQ(d.spritePath(face + "EyeRight"), "art/faces/eye_happy.svg");
        EXPECT_EQ(d.spritePath(face + "MouthShape"), "art/faces/mouth_smile.svg");
        EXPECT_TRUE(d.active(face + "Sparkle"));
        ASSERT_TRUE(d.runUntil([&] { return game.cameraSize() >= 5; }, 6 * 60));
        d.frames(2);
        EXPECT_EQ(game.countNamed("confetti"), 4);
    }
}

}  // namespace
