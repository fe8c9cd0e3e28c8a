// Objects, references and hooks: handles that go empty, creation at first activation, onStart
// before onUpdate, no hooks for inactive objects, and faults caught around handlers.
#include <gtest/gtest.h>

#include "tests/support/mini_scene.h"

using minis::hookLog;
using minis::hooksOf;
using minis::MiniScene;
using minis::Probe;
using Strings = std::vector<std::string>;

namespace {

bool contains(const std::vector<eng::ObjectRef>& v, eng::ObjectRef r) {
    return std::find(v.begin(), v.end(), r) != v.end();
}

// How a reference loses its object; each must leave the object and component handles empty.
struct EmptyingCase {
    const char* name;
    std::function<void(MiniScene&, eng::ObjectRef parent)> act;
    bool watchParent;       // else the child is watched
    bool emptyBeforeFrame;  // empty at once, before the frame that removes the object
};

TEST(EngineReferences, HandlesGoEmptyWhenTheObjectGoes) {
    const EmptyingCase cases[] = {
        {"destroy the object", [](MiniScene&, eng::ObjectRef p) { eng::destroy(p); }, true, true},
        {"destroy the parent", [](MiniScene&, eng::ObjectRef p) { eng::destroy(p); }, false, true},
        {"scene load", [](MiniScene&, eng::ObjectRef) { eng::loadScene(1); }, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MiniScene s;
        s.addScene(1, {});
        eng::ObjectRef parent = s.make("Parent");
        eng::ObjectRef child = s.make("Child", parent);
        s.probe(parent);
        s.probe(child);
        eng::ObjectRef watched = c.watchParent ? parent : child;
        eng::Ref<Probe> probe = watched->get<Probe>();
        s.frames(1);
        ASSERT_FALSE(probe.empty());

        c.act(s, parent);
        EXPECT_EQ(watched.empty(), c.emptyBeforeFrame);
        s.frames(1);
        EXPECT_TRUE(watched.empty());
        EXPECT_TRUE(probe.empty());
        EXPECT_EQ(probe.get(), nullptr);
        EXPECT_THROW(probe->Ping(), eng::NullReference);
        EXPECT_FALSE(contains(s.e().allObjects(), watched));

        // A new object may take the freed slot; the old handles stay empty.
        for (int i = 0; i < 4; ++i) s.probe(s.make("New"));
        EXPECT_TRUE(watched.empty());
        EXPECT_TRUE(probe.empty());
    }
}

// Class-wide fields outlive an engine; what they hold must not name an object of the next one.
TEST(EngineReferences, HandleFromAnEngineThatIsGoneStaysEmpty) {
    eng::ObjectRef old;
    eng::Ref<Probe> oldProbe;
    {
        MiniScene s;
        old = s.make("Old");
        oldProbe = s.e().addComponent<Probe>(old);
        ASSERT_FALSE(oldProbe.empty());
    }
    MiniScene s;
    for (int i = 0; i < 3; ++i) s.probe(s.make("New"));
    EXPECT_TRUE(old.empty());
    EXPECT_TRUE(oldProbe.empty());
}

TEST(EngineReferences, DestroyFromAHandlerEndsUpdatesAtOnceAndRemovesAtFrameEnd) {
    MiniScene s;
    eng::ObjectRef a = s.make("A");
    eng::ObjectRef b = s.make("B", a);
    eng::ObjectRef c = s.make("C");
    Probe& pa = s.probe(a);
    s.probe(b);
    s.probe(c);
    s.frames(1);
    bool emptyInHandler = false;
    pa.then = [&](Probe& self, const std::string& hook) {
        if (hook != "onUpdate") return;
        eng::destroy(self.object());
        emptyInHandler = self.object().empty() && b.empty();
        self.then = nullptr;
    };
    hookLog().clear();
    s.frames(1);
    EXPECT_TRUE(emptyInHandler);
    // B (child of A) is gone for the rest of the frame; C still runs.
    EXPECT_EQ(hookLog(), (Strings{"A.onUpdate", "C.onUpdate"}));
    EXPECT_EQ(s.e().allObjects().size(), 1u);
    hookLog().clear();
    s.frames(1);
    EXPECT_EQ(hookLog(), (Strings{"C.onUpdate"}));
}

TEST(EngineHooks, CreationAtFirstActivationAndStartBeforeUpdate) {
    MiniScene s;
    auto hidden = MiniScene::object("Hidden", {MiniScene::component("Probe")},
                                    {MiniScene::object("Inner", {MiniScene::component("Probe")})});
    hidden.active = false;
    auto idle = MiniScene::object("Idle", {MiniScene::component("Probe")});
    idle.active = false;
    s.addScene(0, {MiniScene::object("A", {MiniScene::component("Probe")}), hidden,
                   MiniScene::object("B", {MiniScene::component("Probe")}), idle});
    s.e().start(0);
    s.frames(1);
    // Creation for every active object in file order, then first-frame hooks, then updates.
    EXPECT_EQ(hookLog(), (Strings{"A.onCreate", "B.onCreate", "A.onStart", "B.onStart", "A.onUpdate", "B.onUpdate"}));

    hookLog().clear();
    eng::ObjectRef h = s.e().find("Hidden");
    h->setActive(true);
    EXPECT_EQ(hookLog(), (Strings{"Hidden.onCreate", "Inner.onCreate"}));
    hookLog().clear();
    s.frames(1);
    EXPECT_EQ(hookLog(), (Strings{"Hidden.onStart", "Inner.onStart", "A.onUpdate", "Hidden.onUpdate",
                                  "Inner.onUpdate", "B.onUpdate"}));

    // Deactivated: no hooks; active again: updates go on, creation and start do not repeat.
    h->setActive(false);
    hookLog().clear();
    s.frames(1);
    EXPECT_TRUE(hooksOf("Hidden.").empty());
    EXPECT_TRUE(hooksOf("Inner.").empty());
    h->setActive(true);
    s.frames(1);
    EXPECT_EQ(hooksOf("Hidden."), (Strings{"Hidden.onUpdate"}));
    EXPECT_TRUE(hooksOf("Idle.").empty());
}

TEST(EngineHooks, ComponentAddedToAnInactiveObjectIsCreatedWhenItIsActivated) {
    MiniScene s;
    eng::ObjectRef parent = s.make("Parent");
    eng::ObjectRef o = s.make("O", parent);
    parent->setActive(false);
    s.probe(o);
    s.frames(2);
    EXPECT_TRUE(hookLog().empty());
    parent->setActive(true);
    s.frames(1);
    EXPECT_EQ(hookLog(), (Strings{"O.onCreate", "O.onStart", "O.onUpdate"}));
}

// A handler that uses an empty reference: one diagnostic naming object, component and handler;
// the rest of the frame and the next frames go on.
TEST(EngineGuarded, EmptyReferenceInAHandlerIsReportedAndTheGameGoesOn) {
    struct Case {
        const char* handler;
        std::function<void(Probe&)> arrange;
    };
    const Case cases[] = {
        {"onUpdate", [](Probe& p) {
             p.then = [](Probe& self, const std::string& hook) {
                 if (hook == "onUpdate") (void)self.target->name;
             };
         }},
        {"Poke", [](Probe& p) { p.schedule("Poke", 0); }},
        {"onStart", [](Probe& p) {
             p.then = [](Probe& self, const std::string& hook) {
                 if (hook == "onStart") (void)self.peer->value;
             };
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handler);
        MiniScene s;
        Probe& faulty = s.probe(s.make("Holder"));
        s.probe(s.make("After"));
        c.arrange(faulty);
        s.frames(3);
        const std::string expected = std::string("'Holder' Probe.") + c.handler + ": empty reference";
        ASSERT_EQ(s.diagnosticsWith("Probe."), c.handler == std::string("onUpdate") ? 3 : 1);
        EXPECT_EQ(s.diagnosticsWith(expected), s.diagnosticsWith("Probe."));
        EXPECT_EQ(hooksOf("After.onUpdate").size(), 3u);
    }
}

}  // namespace

namespace {

// World transform through a moved, turned and scaled parent; detaching keeps the world pose.
TEST(EngineTransform, WorldPoseThroughTheParentAndWhenDetached) {
    struct Case {
        eng::Vec3 parentPos;
        float parentRot;
        eng::Vec2 parentScale;
        eng::Vec3 local;
        eng::Vec3 world;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0, {1, 1}, {1, 2, 3}, {1, 2, 3}},
        {{1, 2, 0}, 0, {1, 1}, {1, 0, 0}, {2, 2, 0}},
        {{1, 2, 1}, 90, {2, 2}, {1, 0, 1}, {1, 4, 2}},
        {{0, 0, 0}, 180, {1, 3}, {0, 1, 0}, {0, -3, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rotation " << c.parentRot);
        MiniScene s;
        eng::ObjectRef parent = s.make("P", {}, c.parentPos);
        parent->localRotation = c.parentRot;
        parent->localScale = c.parentScale;
        eng::ObjectRef child = s.make("C", parent, c.local);
        eng::Vec3 w = child->position();
        EXPECT_NEAR(w.x, c.world.x, 1e-5);
        EXPECT_NEAR(w.y, c.world.y, 1e-5);
        EXPECT_NEAR(w.z, c.world.z, 1e-5);

        child->setPosition(c.world);  // the inverse gives the local position back
        EXPECT_NEAR(child->localPosition.x, c.local.x, 1e-5);
        EXPECT_NEAR(child->localPosition.y, c.local.y, 1e-5);

        child->detachFromParent();
        EXPECT_TRUE(child->parent().empty());
        EXPECT_EQ(parent->childCount(), 0);
        EXPECT_NEAR(child->position().x, c.world.x, 1e-5);
        EXPECT_NEAR(child->position().y, c.world.y, 1e-5);
        EXPECT_FLOAT_EQ(child->rotation(), c.parentRot);
        // Now a root, it runs on while its old parent is inactive.
        s.probe(child);
        s.probe(parent);
        hookLog().clear();
        s.frames(1);
        EXPECT_EQ(hooksOf("C.onUpdate").size(), 1u);
        parent->setActive(false);
        s.frames(1);
        EXPECT_EQ(hooksOf("C.onUpdate").size(), 2u);
    }
}

}  // namespace

namespace {

// Reparenting keeps the world pose: an object attached to a moved, turned and scaled parent
// stays where it was seen, then travels with the parent; moved on to a second parent, and
// detached, it stays put each time. Attaching to a descendant is refused with a diagnostic.
TEST(EngineTransform, AttachKeepsTheWorldPoseAndThenFollowsTheNewParent) {
    struct Pose {
        eng::Vec3 pos;
        float rot;
        eng::Vec2 scale;
    };
    struct Case {
        Pose item, carrier, bin;
    };
    const Case cases[] = {
        {{{0, 0, 0}, 0, {1, 1}}, {{0, 0, 0}, 0, {1, 1}}, {{5, 0, 0}, 0, {1, 1}}},
        {{{1, 2, 0}, 15, {0.6f, 0.6f}}, {{-3, 1, 0}, 0, {1, 1}}, {{4, 1, 0}, 0, {0.75f, 0.75f}}},
        {{{-2, 0.5f, 1}, 0, {1, 1}}, {{2, -1, 0}, 90, {2, 2}}, {{0, 4, 0}, -45, {0.5f, 1.5f}}},
    };
    auto expectAt = [](eng::ObjectRef o, eng::Vec3 p, float rot) {
        EXPECT_NEAR(o->position().x, p.x, 1e-4);
        EXPECT_NEAR(o->position().y, p.y, 1e-4);
        EXPECT_NEAR(o->rotation(), rot, 1e-3);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "carrier rotation " << c.carrier.rot);
        MiniScene s;
        auto place = [&](const char* name, const Pose& p, eng::ObjectRef parent = {}) {
            eng::ObjectRef o = s.make(name, parent, p.pos);
            o->localRotation = p.rot;
            o->localScale = p.scale;
            return o;
        };
        eng::ObjectRef mouth = s.make("Mouth", {}, {0, 0.4f, 0});
        eng::ObjectRef item = place("Item", c.item, mouth);
        eng::ObjectRef carrier = place("Carrier", c.carrier);
        eng::ObjectRef bin = place("Bin", c.bin);
        eng::Vec3 seen = item->position();
        eng::Vec2 seenScale = item->scale();
        float seenRot = item->rotation();

        item->attachTo(carrier);
        EXPECT_EQ(item->parent(), carrier);
        EXPECT_EQ(mouth->childCount(), 0);
        expectAt(item, seen, seenRot);
        EXPECT_NEAR(item->scale().x, seenScale.x, 1e-4);

        carrier->setPosition(carrier->position() + eng::Vec3{1.5f, -2, 0});  // dragged
        expectAt(item, seen + eng::Vec3{1.5f, -2, 0}, seenRot);

        eng::Vec3 carried = item->position();
        item->attachTo(bin);
        expectAt(item, carried, seenRot);
        bin->setPosition(bin->position() + eng::Vec3{6, 0, 0});  // the bin leaves with it
        expectAt(item, carried + eng::Vec3{6, 0, 0}, seenRot);

        eng::Vec3 last = item->position();
        item->detachFromParent();
        expectAt(item, last, seenRot);
        EXPECT_EQ(bin->childCount(), 0);

        // A parent cannot become its own descendant's child.
        eng::ObjectRef tip = s.make("Tip", carrier);
        carrier->attachTo(tip);
        EXPECT_TRUE(carrier->parent().empty());
        EXPECT_EQ(s.diagnosticsWith("cannot become a child of its own descendant"), 1);
    }
}

}  // namespace
