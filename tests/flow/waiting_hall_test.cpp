// The waiting hall on a small hall of its own: the pick, the tap test, the camera pan, the
// walk, the door, the end of the hall and the screen end. Driven by pointer input through the
// Driver; the scene is laid out so that each rule shows on its own.
#include <gtest/gtest.h>

#include <set>

#include "flow/MainCamera_Script.h"
#include "flow/WaitingHallScript.h"
#include "tests/support/playthrough.h"

namespace {

using playthrough::Game;
using playthrough::seatedName;
using playthrough::walkingName;

// Seated patients sit in a row at y 2; walkers walk along y -3 past a sign (tag "sign"),
// through the door area (the hall object) to the object tagged "end". "decor" is the one
// other collider on the Default layer, to show that any hit commits the tap.
using minis::Comp;
using minis::Obj;

Comp box(eng::Vec2 size = {1, 1}) { return Comp("Collider").set("size", size); }

std::vector<eng::ObjectDesc> hall() {
    Comp script("WaitingHallScript");
    script.ref("_Camera", "cam").ref("doorOpen", "doorOpen");
    for (const patients::Patient& p : patients::all()) script.ref(p.seatedName, p.seatedName).ref(p.walkingName, p.walkingName);
    std::vector<eng::ObjectDesc> objects = {
        minis::hallBank(),
        Obj("hall").layer(eng::kLayerIgnoreTaps).at({0, -3}).with(script).with(box()),
        Obj("cam").with(Comp("Camera").set("orthographicSize", 5)).with(Comp("MainCamera_Script")),
        Obj("doorOpen").inactive(),
    };
    for (const patients::Patient& p : patients::all())
        objects.push_back(Obj(p.seatedName).inactive().at({-5.0f + 2 * p.pick, 2}).with(box()));
    for (const patients::Patient& p : patients::all())
        objects.push_back(Obj(p.walkingName).inactive().layer(eng::kLayerIgnoreTaps).at({-6, -3})
                              .with(Comp("Animal")).with(Comp("Body")).with(box()));
    objects.push_back(Obj("decor").at({-4, -1}).with(box()));
    objects.push_back(Obj("sign").tag("sign").layer(eng::kLayerIgnoreTaps).at({-3, -3}).with(box({0.5f, 0.5f})));
    objects.push_back(Obj("end").tag("end").layer(eng::kLayerIgnoreTaps).at({4, -3}).with(box({0.5f, 0.5f})));
    return objects;
}
std::vector<eng::ObjectDesc> room() { return {Obj("room")}; }

struct SmallHall {
    Game game;
    explicit SmallHall(uint32_t seed) : game(seed, false) {
        game.addScene(0, hall());
        for (const patients::Patient& p : patients::all()) game.addScene(p.scene, room());
        game.start();
    }
    app::Driver& d() { return game.driver(); }
    int pick() const { return game.lastPick(); }
    eng::Object& obj(const std::string& name) { return *d().find(name); }
    void tapSeated() {
        eng::Vec3 p = d().position(seatedName(pick()));
        d().tap({p.x, p.y});
    }
    bool flag(int n) const { return *patientlist::byPick(n).flag; }
};

TEST(WaitingHall, PickShowsOnePatientStoresItsSceneAndStartsTheMusic) {
    std::set<int> seen;
    for (uint32_t seed = 1; seed <= 64 && seen.size() < patientlist::picks().size(); ++seed) {
        SmallHall h(seed);
        int n = h.pick();
        SCOPED_TRACE("seed " + std::to_string(seed) + ", pick " + std::to_string(n));
        ASSERT_GE(n, 1);
        ASSERT_LE(n, patients::kCount);
        seen.insert(n);
        EXPECT_EQ(h.game.pickCount(), 1);
        EXPECT_EQ(WaitingHallScript::Instance->_SceneID, n);
        for (int k : patientlist::picks()) {
            EXPECT_EQ(h.d().active(seatedName(k)), k == n) << seatedName(k);
            EXPECT_FALSE(h.d().active(walkingName(k))) << walkingName(k);
            EXPECT_EQ(h.flag(k), k == n) << "flag of patient " << k;
        }
        EXPECT_EQ(h.d().soundsStarted("_Background"), 1);
    }
    EXPECT_EQ(seen.size(), patientlist::picks().size()) << "every patient can be picked";
}

// What a single press does, by where it lands.
TEST(WaitingHall, PressCommitsOnlyWhenItHitsACollider) {
    struct Case {
        const char* what;
        eng::Vec2 at;       // (0, 0): the seated patient
        bool committed;
        bool swapped;
    };
    const Case cases[] = {
        {"empty floor", {2, -1}, false, false},
        {"a collider on the layer taps ignore", {-3, -3}, false, false},
        {"any other collider", {-4, -1}, true, false},
        {"the seated patient", {0, 0}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmallHall h(7);
        int n = h.pick();
        h.d().frames(10);
        if (c.at == eng::Vec2{0, 0}) h.tapSeated();
        else h.d().tap(c.at);
        h.d().frames(2);
        EXPECT_EQ(MainCamera_Script::click, c.committed);
        EXPECT_EQ(h.d().active(seatedName(n)), !c.swapped);
        EXPECT_EQ(h.d().active(walkingName(n)), c.swapped);
        if (!c.committed) {
            // The choice is still open: the next press on the patient is accepted.
            h.tapSeated();
            EXPECT_TRUE(MainCamera_Script::click);
            EXPECT_TRUE(h.d().active(walkingName(n)));
        }
    }
}

TEST(WaitingHall, AfterTheAcceptedTapEveryPressIsIgnored) {
    SmallHall h(3);
    int n = h.pick();
    h.tapSeated();
    ASSERT_TRUE(h.d().active(walkingName(n)));
    // Another patient shows up in its seat: tapping it, or anything else, changes nothing.
    int other = n % patients::kCount + 1;
    h.obj(seatedName(other)).setActive(true);
    eng::Vec3 p = h.d().position(seatedName(other));
    h.d().tap({p.x, p.y});
    h.d().tap({-4, -1});
    h.d().frames(2);
    EXPECT_TRUE(h.d().active(seatedName(other)));
    EXPECT_FALSE(h.d().active(walkingName(other)));
    EXPECT_TRUE(h.d().active(walkingName(n)));
}

TEST(WaitingHall, CameraDriftsLeftThenPansRightWithinItsBounds) {
    const float step = 2.0f / 60.0f + 1e-4f;
    struct Case {
        const char* what;
        float startX;      // NaN: leave where the hall put it
        float tapAfter;    // seconds; < 0: never tap
        float lo, hi;      // where the camera rests
    };
    const float keep = std::nanf("");
    const Case cases[] = {
        {"no tap: drifts left and stops at -14", keep, -1, -14 - step, -14},
        {"tap while drifting: turns and stops at 1.32", keep, 1.0f, 1.32f, 1.32f + step},
        {"tap left of 1.32: pans up to it", 1.0f, 0, 1.32f, 1.32f + step},
        {"tap at 1.32: does not move", 1.32f, 0, 1.32f, 1.32f},
        {"tap right of 1.32: does not move", 3.0f, 0, 3.0f, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmallHall h(5);
        // The walk must not end the hall while the camera is watched: no scene load here.
        h.obj("end").setActive(false);
        eng::ObjectRef cam = h.obj("cam").ref();
        if (!std::isnan(c.startX)) cam->setPosition({c.startX, 0, 0});
        float before = cam->position().x;
        if (c.tapAfter >= 0) {
            h.d().wait(c.tapAfter);
            float drifting = cam->position().x;
            EXPECT_LE(drifting, before);
            h.tapSeated();
            ASSERT_TRUE(MainCamera_Script::click);
        }
        h.d().wait(12);
        float rest = cam->position().x;
        EXPECT_GE(rest, c.lo);
        EXPECT_LE(rest, c.hi);
        h.d().wait(1);
        EXPECT_EQ(cam->position().x, rest) << "the camera stays at rest";
        EXPECT_EQ(cam->position().y, 0.0f);
    }
}

TEST(WaitingHall, WalkerMovesRightAndEveryEntryOpensTheDoorWithItsSound) {
    SmallHall h(11);
    int n = h.pick();
    h.tapSeated();
    eng::Object& walker = h.obj(walkingName(n));
    eng::Vec3 start = walker.position();
    h.d().frames(60);
    EXPECT_NEAR(walker.position().x - start.x, 2.0f, 1e-3f) << "moveSpeed 2 units per second";
    EXPECT_EQ(walker.position().y, start.y);

    ASSERT_TRUE(h.d().runUntil([&] { return h.d().active("doorOpen"); }, 5 * 60));
    EXPECT_EQ(h.d().soundsStarted("_Door"), 1);

    // Out of the door area and in again: the door is shown again and the sound plays again.
    h.obj("doorOpen").setActive(false);
    walker.setPosition({-2, start.y, start.z});
    h.d().frames(3);
    EXPECT_FALSE(h.d().active("doorOpen"));
    ASSERT_TRUE(h.d().runUntil([&] { return h.d().active("doorOpen"); }, 5 * 60));
    EXPECT_EQ(h.d().soundsStarted("_Door"), 2);
}

TEST(WaitingHall, OnlyTheEndObjectLoadsTheStoredTreatmentScene) {
    for (const patients::Patient& p : patients::all()) {
        const int scene = p.scene;
        SCOPED_TRACE("_SceneID " + std::to_string(scene));
        SmallHall h(2);
        h.tapSeated();
        WaitingHallScript::Instance->_SceneID = scene;
        // Past the sign (another tag) and the door area: still in the hall.
        eng::Object& walker = h.obj(walkingName(h.pick()));
        ASSERT_TRUE(h.d().runUntil([&] { return walker.position().x > 1.5f; }, 10 * 60));
        EXPECT_EQ(h.d().sceneLoads(), std::vector<int>{0});
        ASSERT_TRUE(h.game.runUntilLoaded(scene, 1, 5));
        EXPECT_EQ(h.d().sceneLoads(), (std::vector<int>{0, scene}));
    }
}

TEST(ScreenEnd, DetachesOnlyTheCameraTaggedObjectKeepingItsWorldPosition) {
    Game game(1, false);
    game.addScene(0, {Obj("rig").at({-3, 0}).with(Comp("Animal")).with(Comp("Body"))
                          .child(Obj("marker").tag("camera").at({0, 1}).with(box({0.5f, 0.5f})))
                          .child(Obj("other").tag("wall").at({0, -1}).with(box({0.5f, 0.5f}))),
                      Obj("screenEnd").at({2, 0}).with(Comp("screen_end")).with(box({0.5f, 4}))});
    game.start();
    app::Driver& d = game.driver();
    eng::Object& marker = *d.find("marker");
    eng::Object& other = *d.find("other");
    ASSERT_TRUE(d.runUntil([&] { return marker.parent().empty(); }, 5 * 60));
    float left = marker.position().x;
    EXPECT_GT(left, 1.0f) << "kept its world position, not its local one";
    EXPECT_EQ(marker.position().y, 1.0f);
    d.frames(30);
    EXPECT_EQ(marker.position().x, left) << "a root now: it no longer follows";
    EXPECT_EQ(other.parent(), d.find("rig"));
}

}  // namespace
