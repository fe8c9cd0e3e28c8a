// One frame end to end: the load asked for earlier, physics contacts, the pointer, first-frame
// and every-frame hooks, scheduled work, then animation, in that order; and every kind of
// handler guarded against empty references.
#include <gtest/gtest.h>

#include "tests/support/mini_scene.h"

using minis::hookLog;
using minis::hooksOf;
using minis::MiniScene;
using minis::Probe;
using Strings = std::vector<std::string>;

namespace {

using M = MiniScene;

eng::ObjectDesc at(eng::ObjectDesc d, eng::Vec3 position, const std::string& tag) {
    d.position = position;
    d.tag = tag;
    return d;
}

// A moving tool touching a tooth, an effect, and the camera; the same shape in both scenes.
std::vector<eng::ObjectDesc> room(const std::string& prefix) {
    return {
        M::object(prefix + "Camera", {M::component("Camera")}),
        at(M::object(prefix + "Tool", {M::component("Body"), M::component("Collider"), M::component("SpriteRenderer"),
                                       M::component("Probe")}),
           {0, 0, 0}, "tool"),
        at(M::object(prefix + "Tooth", {M::component("Collider"), M::component("Probe")}), {0.5f, 0, 0}, "tooth"),
        M::object(prefix + "Sparks", {M::component("ParticleSystem", {M::value("burst", 3)})}),
    };
}

TEST(EngineFrame, StepsRunInTheirOrder) {
    MiniScene s(1, 1280, 720, /*fixedStep=*/false);
    s.addScene(0, room(""));
    s.addScene(1, room("Next"));
    s.e().start(0);
    s.e().frame(0);  // no game time passes: the load, creation and the first hooks only
    ASSERT_EQ(s.e().sceneIndex(), 0);
    EXPECT_EQ(hookLog(), (Strings{"Tool.onCreate", "Tooth.onCreate", "Tool.onStart", "Tooth.onStart", "Tool.onUpdate",
                                  "Tooth.onUpdate"}));

    eng::ObjectRef tool = s.e().find("Tool");
    eng::ObjectRef sparks = s.e().find("Sparks");
    auto* effect = sparks->get<eng::ParticleSystem>().get();
    ASSERT_EQ(effect->particles().size(), 3u) << "the burst comes with the first advance";
    float ageInUpdate = -1, ageInOperation = -1;
    tool->get<Probe>()->then = [&](Probe&, const std::string& hook) {
        if (hook == "onUpdate") ageInUpdate = effect->particles().front().age;
        if (hook == "Ping") {
            ageInOperation = effect->particles().front().age;
            eng::loadScene(1);
        }
    };
    tool->get<Probe>()->schedule("Ping", 0);

    hookLog().clear();
    s.pointerAt({640 - 0.3f * 72, 360}, true);  // on the tool, clear of the tooth
    s.e().frame(0.02);  // one physics step
    EXPECT_EQ(hookLog(), (Strings{"Tool.onContactBegin:tooth", "Tooth.onContactBegin:tool", "Tool.onContactStay:tooth",
                                  "Tooth.onContactStay:tool", "Tool.onPointerPressed", "Tool.onUpdate", "Tooth.onUpdate",
                                  "Tool.Ping"}));
    // Animation comes after the hooks and the scheduled work, by the frame time.
    EXPECT_EQ(ageInUpdate, 0.0f);
    EXPECT_EQ(ageInOperation, 0.0f);
    EXPECT_FLOAT_EQ(effect->particles().front().age, 0.02f);
    EXPECT_EQ(s.e().sceneIndex(), 0) << "a load asked for in a frame waits for the next";

    // The load comes first in the next frame: the new objects are made and created before the
    // physics step, which already sees them; the held pointer only drags, and the old tool is gone.
    hookLog().clear();
    s.e().frame(0.02);
    EXPECT_EQ(s.e().sceneIndex(), 1);
    EXPECT_TRUE(tool.empty());
    EXPECT_EQ(hookLog(), (Strings{"NextTool.onCreate", "NextTooth.onCreate", "NextTool.onContactBegin:tooth",
                                  "NextTooth.onContactBegin:tool", "NextTool.onContactStay:tooth",
                                  "NextTooth.onContactStay:tool", "NextTool.onStart", "NextTooth.onStart",
                                  "NextTool.onUpdate", "NextTooth.onUpdate"}));
}

// Every handler the engine calls is guarded: an empty reference used in it gives one diagnostic
// naming the object, the component and the handler, and the game goes on.
TEST(EngineGuarded, EveryKindOfHandlerIsGuarded) {
    MiniScene s;
    s.camera();
    eng::ObjectRef holder = s.make("Holder", {}, {0, 0, 0}, "tool");
    holder->setActive(false);  // so the fault is in place before its creation hook
    s.add<eng::Body>(holder);
    s.box(holder);
    Probe& p = s.probe(holder);
    p.then = [](Probe& self, const std::string& hook) {
        if (hook != "Poke") (void)self.target->name;  // Poke dereferences it by itself
    };
    holder->setActive(true);
    eng::ObjectRef tooth = s.make("Tooth", {}, {0.5f, 0, 0}, "tooth");
    s.add<eng::Collider>(tooth);
    s.probe(s.make("After"));
    // A button in the bottom-left corner whose click handler fails.
    eng::ObjectRef button = s.make("Btn");
    auto& rect = s.add<eng::UIRect>(button);
    rect.anchor = rect.pivot = {0, 0};
    s.add<eng::Button>(button).addClickHandler([&p] { (void)p.target->name; });

    p.schedule("Poke", 0.05f);
    p.startRoutine(0.05f, [&p] { (void)p.target->name; });
    s.frames(3);
    s.press({-0.3f, 0});
    s.dragTo({-0.2f, 0});
    s.release({-0.2f, 0});
    tooth->setPosition({5, 0, 0});
    s.frames(2);
    s.pointerAt({30, 30}, true);
    s.frames(1);
    s.pointerAt({30, 30}, false);
    s.frames(1);

    const char* handlers[] = {"onCreate", "onStart", "onUpdate", "onContactBegin", "onContactStay", "onContactEnd",
                              "onPointerPressed", "onPointerDragged", "onPointerReleased", "Poke", "routine"};
    for (const char* h : handlers) {
        SCOPED_TRACE(h);
        const std::string line = std::string("'Holder' Probe.") + h + ": empty reference";
        EXPECT_GE(s.diagnosticsWith(line), 1);
    }
    EXPECT_EQ(s.diagnosticsWith("'Holder' Probe.onCreate"), 1);
    EXPECT_EQ(s.diagnosticsWith("'Btn' Button.click: empty reference"), 1);
    EXPECT_EQ(hooksOf("After.onUpdate").size(), 10u);
    EXPECT_EQ(hooksOf("Holder.onUpdate").size(), 10u);
}

}  // namespace

namespace {

// Frame step 4, "first-frame hooks due, then every-frame hooks", when one component's hook turns
// another object on or off. A (the actor) and B (the object it acts on), in scene order A then B
// or B then A; B either never active before (its first frame comes with the act) or started and
// now off (re-activated), or on (deactivated). The hooks of the frame of the act and of the next.
TEST(EngineFrame, ObjectsTurnedOnOrOffByAHookFollowTheFrameOrder) {
    enum class B { New, Started, On };
    struct Case {
        const char* name;
        const char* hook;  // A's hook that acts on B, in the second frame
        bool bFirst;       // B comes before A in scene order
        B b;
        bool activate;
        Strings actFrame, nextFrame;
    };
    const Case cases[] = {
        {"a first-frame hook activates a new object, after it", "onStart", false, B::New, true,
         {"A.onStart", "B.onCreate", "B.onStart", "A.onUpdate", "B.onUpdate"}, {"A.onUpdate", "B.onUpdate"}},
        {"a first-frame hook activates a new object, before it", "onStart", true, B::New, true,
         {"A.onStart", "B.onCreate", "B.onStart", "B.onUpdate", "A.onUpdate"}, {"B.onUpdate", "A.onUpdate"}},
        {"a first-frame hook re-activates a started object", "onStart", true, B::Started, true,
         {"A.onStart", "B.onUpdate", "A.onUpdate"}, {"B.onUpdate", "A.onUpdate"}},
        {"an every-frame hook activates a new object: its first frame is the next", "onUpdate", false, B::New, true,
         {"A.onUpdate", "B.onCreate"}, {"B.onStart", "A.onUpdate", "B.onUpdate"}},
        {"an every-frame hook re-activates a started object after it", "onUpdate", false, B::Started, true,
         {"A.onUpdate", "B.onUpdate"}, {"A.onUpdate", "B.onUpdate"}},
        {"an every-frame hook re-activates a started object before it", "onUpdate", true, B::Started, true,
         {"A.onUpdate", "B.onUpdate"}, {"B.onUpdate", "A.onUpdate"}},
        {"an every-frame hook deactivates an object after it", "onUpdate", false, B::On, false, {"A.onUpdate"}, {"A.onUpdate"}},
        {"an every-frame hook deactivates an object before it: its turn had come", "onUpdate", true, B::On, false,
         {"B.onUpdate", "A.onUpdate"}, {"A.onUpdate"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        MiniScene s;
        eng::ObjectRef a, b;
        if (k.bFirst) b = s.make("B");
        a = s.make("A");
        if (!k.bFirst) b = s.make("B");
        if (k.b == B::New) b->setActive(false);
        s.probe(b);
        s.frames(1);  // everything present and on has started
        if (k.b == B::Started) b->setActive(false);
        // A comes in the second frame (a new object with a first frame of its own), or is there.
        a->setActive(std::string(k.hook) != "onStart");
        Probe& actor = s.probe(a);
        bool armed = false, acted = false;
        actor.then = [&](Probe&, const std::string& hook) {
            if (hook != k.hook || !armed || acted) return;
            acted = true;
            b->setActive(k.activate);
        };
        if (std::string(k.hook) != "onStart") s.frames(1);  // A starts before it acts
        a->setActive(true);
        armed = true;
        hookLog().clear();
        s.frames(1);
        EXPECT_TRUE(acted);
        EXPECT_EQ(hookLog(), k.actFrame);
        hookLog().clear();
        s.frames(1);
        EXPECT_EQ(hookLog(), k.nextFrame);
    }
}

}  // namespace
