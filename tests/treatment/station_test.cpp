// The shared station routines: the star-burst guard, the tray's slide and slot changes, and the
// end variants, driven the way stations use them (scheduled operations by name).
#include <gtest/gtest.h>

#include <vector>

#include "flow/ZoomInScript.h"
#include "tests/support/mini_scene.h"
#include "treatment/DragScript.h"
#include "treatment/station.h"

namespace {

// A station-shaped test component: its completion schedules backTray and SetNewTool by name, as
// the brushes do (slots 0, 1 off; 2, 3 on).
class SlideStation : public eng::Component {
public:
    eng::ObjectRef tray;
    // Both delays count from this call, so the tray leaves at 2 s and the slots change at 4 s,
    // while it is away. The operations are looked up by name, so each string must match a name
    // registered with t.op below.
    void complete() {
        schedule("backTray", 2);
        schedule("SetNewTool", 4);
    }
    void backTray() { station::backTray(tray); }
    // The first list is hidden and the second shown; the numbers are child positions under the
    // tray, counted from 0.
    void SetNewTool() { station::changeSlots(tray, {1, 0}, {3, 2}); }
};
ENG_REGISTER(SlideStation) {
    t.field("tray", &SlideStation::tray);
    t.op("backTray", &SlideStation::backTray);
    t.op("SetNewTool", &SlideStation::SetNewTool);
}

// Sits on a slot that starts hidden; when the slot is first shown it notes what the tray looked
// like at that moment.
class SlotWitness : public eng::Component {
public:
    eng::ObjectRef tray;
    // Stays -1 until onCreate has run, so a slot that was never shown cannot pass for one that saw
    // "back" at 0 or 1.
    int backSeen = -1;
    std::vector<bool> slotsActiveSeen;
    // Slot 2 starts inactive, so this runs in the middle of changeSlots, when the slot is switched
    // on. That makes the order of the steps inside one call visible, which a check after the call
    // could not show.
    void onCreate() override {
        backSeen = tray->get<eng::Animator>()->getInteger("back");
        for (int i = 0; i < tray->childCount(); ++i) slotsActiveSeen.push_back(tray->child(i)->activeSelf());
    }
};
ENG_REGISTER(SlotWitness) { t.field("tray", &SlotWitness::tray); }

using minis::Comp;
using minis::MiniScene;
using minis::Obj;

Comp trayAnimator() { return Comp("Animator").set("controller", eng::AssetPath{"anim/tray.json"}); }

std::vector<eng::ObjectDesc> trayScene() {
    return {
        Obj("stage").with(Comp("SlideStation").ref("tray", "tray")),
        Obj("tray").at({0, -3.4f}).with(trayAnimator())
            .child(Obj("slot0").at({-2, 0}))
            .child(Obj("slot1").at({0, 0}))
            .child(Obj("slot2").at({-1, 0}).inactive().with(Comp("SlotWitness").ref("tray", "tray")))
            .child(Obj("slot3").at({1, 0}).inactive()),
    };
}

// A small scene with the game's assets (the tray's controller).
struct World {
    // The game's assets are chosen before the scene starts, because the tray's animator names its
    // controller by asset path. Tests look at faults first, so a badly described scene is reported
    // as such and not as a failed behaviour.
    explicit World(std::vector<eng::ObjectDesc> objects, std::vector<eng::ObjectDesc> templates = {}) {
        s.useGameAssets();
        faults = s.startScene(std::move(objects), std::move(templates));
    }
    MiniScene s;
    std::vector<std::string> faults;
};

TEST(Tray, StaysSlidesAwayAndComesBackWithTheNewSlots) {
    World w(trayScene());
    ASSERT_TRUE(w.faults.empty()) << w.faults.front();
    eng::ObjectRef tray = w.s.find("tray");
    auto anim = tray->get<eng::Animator>();
    w.s.run(1.0);  // the tray's own entrance is over
    // Read only after the entrance has finished; a height taken during it would make the later
    // comparisons with home meaningless.
    const float home = tray->position().y;

    // Times from here: 1.9 s is just before the slide, 2.2 s just after it starts, 3.2 s with the
    // tray away, 4.2 s just after the slot change, and 5.2 s with the tray home again.
    w.s.find("stage")->get<SlideStation>()->complete();
    w.s.run(1.9);
    EXPECT_EQ(anim->getInteger("back"), 0);
    EXPECT_EQ(tray->position().y, home) << "the tray stays in place for the first delay";

    w.s.run(0.3);
    EXPECT_EQ(anim->getInteger("back"), 1);
    float mid = tray->position().y;
    w.s.run(1.0);
    float away = tray->position().y;
    EXPECT_LT(away, mid);
    EXPECT_LT(away, home - 4) << "out of view below the screen";
    EXPECT_TRUE(w.s.find("slot0")->activeSelf()) << "slots change only at the second delay";

    w.s.run(1.0);  // past 4 s
    EXPECT_EQ(anim->getInteger("back"), 0);
    EXPECT_FALSE(w.s.find("slot0")->activeSelf());
    EXPECT_FALSE(w.s.find("slot1")->activeSelf());
    EXPECT_TRUE(w.s.find("slot2")->activeSelf());
    EXPECT_TRUE(w.s.find("slot3")->activeSelf());
    auto witness = w.s.find("slot2")->get<SlotWitness>();
    EXPECT_EQ(witness->backSeen, 1) << "slots change before \"back\" returns to 0";
    EXPECT_EQ(witness->slotsActiveSeen, (std::vector<bool>{false, false, true, false}))
        << "slots are hidden before new ones are shown";

    float returning = tray->position().y;
    w.s.run(1.0);
    EXPECT_GT(tray->position().y, returning) << "visibly animated on the way back";
    EXPECT_NEAR(tray->position().y, home, 1e-4);
}

TEST(Tray, AMissingSlotIsADataFaultNotACrash) {
    World w(trayScene());
    eng::ObjectRef tray = w.s.find("tray");
    // The tray has children 0 to 3, so 7 is past the end. The hide list is empty, which leaves the
    // show list as the only source of the throw.
    EXPECT_THROW(station::changeSlots(tray, {}, {7}), eng::NullReference);
    EXPECT_THROW(station::backTray(w.s.find("slot0")), eng::NullReference) << "an object without an animator";
}

// Holds a station's Stars reference, as the scene data gives it.
class StarsField : public eng::Component {
public:
    eng::Ref<eng::ParticleSystem> Stars;
};
ENG_REGISTER(StarsField) { t.field("Stars", &StarsField::Stars); }

TEST(StarBurst, OneCopyWhileTheHolderIsLiveAnotherOnceItIsEmpty) {
    // The second list holds templates, so the tool's Stars field refers to a template and not to
    // an object in the scene. The counts below therefore include only the copies made by burst.
    World w({Obj("tool").with(Comp("StarsField").ref("Stars", "Stars"))}, {Obj("Stars").with(Comp("ParticleSystem"))});
    ASSERT_TRUE(w.faults.empty()) << w.faults.front();
    auto stars = w.s.find("tool")->get<StarsField>()->Stars;
    ASSERT_FALSE(stars.empty());

    eng::ObjectRef holder;
    // The holder is passed by reference: burst puts the new copy in it and returns true, or
    // returns false and leaves it alone while it still refers to a live copy.
    EXPECT_TRUE(station::burst(holder, stars, {1.5f, 0.25f, 0}));
    ASSERT_FALSE(holder.empty());
    EXPECT_EQ(holder->position(), (eng::Vec3{1.5f, 0.25f, 0}));
    EXPECT_EQ(holder->rotation(), 0);
    EXPECT_TRUE(holder->activeSelf());

    eng::ObjectRef first = holder;
    EXPECT_FALSE(station::burst(holder, stars, {-2, 0, 0})) << "the contact goes on: no second burst";
    EXPECT_EQ(holder, first);
    w.s.frames(1);
    EXPECT_EQ(w.s.countNamed("Stars"), 1);

    // Emptying the holder only forgets the first copy, which stays in the scene.
    holder = {};  // the contact ended
    EXPECT_TRUE(station::burst(holder, stars, {-2, 0, 0}));
    EXPECT_EQ(holder->position(), (eng::Vec3{-2, 0, 0}));

    // The holder is not emptied by hand here: a reference to a destroyed object must count as
    // empty.
    eng::destroy(holder);  // a copy that is gone no longer blocks
    EXPECT_TRUE(station::burst(holder, stars, {0, 0, 0}));
    w.s.frames(1);
    // Three copies were made and the second was destroyed, leaving the first and the third.
    EXPECT_EQ(w.s.countNamed("Stars"), 2);

    eng::ObjectRef none;
    EXPECT_THROW(station::burst(none, eng::Ref<eng::ParticleSystem>{}, {0, 0, 0}), eng::NullReference);
}

// The three ends, also while the player still holds a tool from the tray.
TEST(EndOfTreatment, EveryVariantSetsZoomOutAndHidesTheStage) {
    const std::vector<eng::ObjectDesc> scene = {
        Obj("mouth"), Obj("table"),
        Obj("tray").at({0, -3.4f}).with(trayAnimator())
            .child(Obj("tool").with(Comp("Collider").set("size", eng::Vec2{1.6f, 1.6f})).with(Comp("Body"))
                       .with(Comp("DragScript"))),
    };
    struct Case {
        const char* name;
        // Every case is called with mouth, table, tray; the lambdas reorder these, since the
        // station routines take them in differing orders.
        void (*end)(eng::ObjectRef mouth, eng::ObjectRef table, eng::ObjectRef tray);
        bool hidesMouth;
    };
    const Case cases[] = {
        {"tray and table", [](eng::ObjectRef, eng::ObjectRef table, eng::ObjectRef tray) {
             station::endTreatment(tray, table); }, false},
        {"mouth, tray and table", [](eng::ObjectRef mouth, eng::ObjectRef table, eng::ObjectRef tray) {
             station::endTreatment(mouth, tray, table); }, true},
        {"hidden first, then zoom out", [](eng::ObjectRef mouth, eng::ObjectRef table, eng::ObjectRef tray) {
             station::hideAllThenEnd(mouth, table, tray); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so the objects hidden by one ending are active again for the
        // next.
        World w(scene);
        ASSERT_TRUE(w.faults.empty()) << w.faults.front();
        w.s.run(1.0);
        eng::ObjectRef tool = w.s.find("tool");
        // The entrance is over by now, so the tool is at rest under the pointer. The button stays
        // down through the drag and the ending, and is released only after the checks.
        w.s.press(tool->position().xy());
        w.s.driver().dragTo(eng::Vec3{0, 1, 0}.xy(), 5 / 60.0f);

        c.end(w.s.find("mouth"), w.s.find("table"), w.s.find("tray"));
        EXPECT_TRUE(ZoomInScript::zoomOut);
        EXPECT_FALSE(w.s.find("tray")->activeSelf());
        EXPECT_FALSE(w.s.find("table")->activeSelf());
        EXPECT_EQ(w.s.find("mouth")->activeSelf(), !c.hidesMouth);
        // The tool is a child of the tray, so hiding the tray is enough to make it inactive in the
        // hierarchy, even in mid-drag.
        EXPECT_FALSE(tool->activeInHierarchy());
        // Letting go of a tool whose tray is already hidden, and the two frames after it, must run
        // through without an exception.
        w.s.driver().release();
        w.s.frames(2);
    }
}

}  // namespace
