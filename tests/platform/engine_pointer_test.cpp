// Pointer routing: the press goes to the front-most collider under the pointer (skipping the
// layer that ignores taps), drags to the same object while held, the release to it wherever the
// pointer is; a press on a UI button goes to the button only; frame parts see it first.
#include <gtest/gtest.h>

#include "tests/support/mini_scene.h"

using minis::hookLog;
using minis::hooksOf;
using minis::MiniScene;
using minis::Probe;
using Strings = std::vector<std::string>;

namespace {

// Pointer hooks only, in order.
Strings pointerHooks() {
    Strings out;
    for (auto& l : hookLog())
        if (l.find(".onPointer") != std::string::npos) out.push_back(l);
    return out;
}

// Two overlapping colliders at the origin (Front drawn above Back) and one on the layer that
// ignores taps drawn above both.
struct Stack {
    MiniScene s;
    eng::ObjectRef back, front, veil;
    Stack() {
        s.camera();
        back = s.make("Back");
        s.box(back, {2, 2}, 0);
        s.probe(back);
        front = s.make("Front");
        s.box(front, {2, 2}, 5);
        s.probe(front);
        veil = s.make("Veil");
        veil->layer = eng::kLayerIgnoreTaps;
        s.box(veil, {4, 4}, 10);
        s.probe(veil);
        s.frames(1);
        hookLog().clear();
    }
};

TEST(EnginePointer, PressGoesToTheFrontMostColliderDragsAndReleaseFollowIt) {
    Stack t;
    t.s.press({0.5f, 0.5f});
    EXPECT_TRUE(t.s.e().pointerPressedThisFrame());
    EXPECT_TRUE(eng::input::pointerPressedThisFrame());
    EXPECT_EQ(pointerHooks(), (Strings{"Front.onPointerPressed"}));  // no drag in the press frame

    t.s.dragTo({3, 3});  // off every collider but the veil
    EXPECT_FALSE(t.s.e().pointerPressedThisFrame());
    EXPECT_TRUE(eng::input::pointerHeld());
    t.s.dragTo({-6, 2});
    t.s.release({-6, 2});
    EXPECT_EQ(pointerHooks(), (Strings{"Front.onPointerPressed", "Front.onPointerDragged", "Front.onPointerDragged",
                                       "Front.onPointerReleased"}));
    t.s.frames(3);  // released: nothing more
    EXPECT_EQ(pointerHooks().size(), 4u);
}

TEST(EnginePointer, PressTargetTable) {
    struct Case {
        const char* name;
        std::function<void(Stack&)> arrange;
        eng::Vec2 at;
        Strings hooks;
    };
    const Case cases[] = {
        {"front-most wins", [](Stack&) {}, {0, 0}, {"Front.onPointerPressed"}},
        {"inactive front is skipped", [](Stack& t) { t.front->setActive(false); }, {0, 0}, {"Back.onPointerPressed"}},
        {"disabled collider is skipped", [](Stack& t) { t.front->get<eng::Collider>()->setEnabled(false); }, {0, 0},
         {"Back.onPointerPressed"}},
        {"only the ignore-taps layer there", [](Stack&) {}, {1.8f, 1.8f}, {}},
        {"back drawn in front", [](Stack& t) { t.back->get<eng::SpriteRenderer>()->order = 9; }, {0, 0},
         {"Back.onPointerPressed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stack t;
        c.arrange(t);
        t.s.press(c.at);
        t.s.release(c.at);
        Strings expected = c.hooks;
        if (!expected.empty()) expected.push_back(expected[0].substr(0, expected[0].find('.')) + ".onPointerReleased");
        EXPECT_EQ(pointerHooks(), expected);
    }
}

TEST(EnginePointer, ReleaseReachesAnObjectThatMovedAwayButNotADeactivatedOne) {
    Stack t;
    t.s.press({0, 0});
    t.s.dragTo({0, 0});
    t.front->setPosition({4, 0, 0});
    t.s.release({0, 0});
    EXPECT_EQ(pointerHooks().back(), "Front.onPointerReleased");

    hookLog().clear();
    t.s.press({4, 0});
    t.front->setActive(false);
    t.s.dragTo({4, 0});
    t.s.release({4, 0});
    EXPECT_EQ(pointerHooks(), (Strings{"Front.onPointerPressed"}));  // inactive objects get no hooks
}

TEST(EnginePointer, ButtonTakesThePressAloneAndClicksOnReleaseOverIt) {
    struct Case {
        const char* name;
        eng::Vec2 releaseAt;  // world point
        int clicks;
    };
    const Case cases[] = {{"released over the button", {0.1f, 0}, 1}, {"released elsewhere", {4, 3}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stack t;
        // The button sits over the screen centre, above the world colliders there.
        eng::ObjectRef low = t.s.make("LowButton");
        t.s.add<eng::UIRect>(low).order = 1;
        int lowClicks = 0;
        t.s.add<eng::Button>(low).addClickHandler([&] { ++lowClicks; });
        eng::ObjectRef ui = t.s.make("Button");
        t.s.add<eng::UIRect>(ui).order = 2;
        int clicks = 0;
        t.s.add<eng::Button>(ui).addClickHandler([&] { ++clicks; });
        t.s.probe(ui);
        t.s.frames(1);
        hookLog().clear();

        t.s.press({0, 0});
        t.s.dragTo({0.2f, 0});
        t.s.release(c.releaseAt);
        EXPECT_TRUE(pointerHooks().empty());  // neither the world nor the button's own hooks
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(lowClicks, 0);
    }
}

TEST(EnginePointer, AFramePartThatTakesThePointerKeepsItFromTheGame) {
    struct Swallow : eng::FramePart {
        bool* on;
        explicit Swallow(bool* flag) : on(flag) {}
        void tick(double) override {}
        bool pointer(eng::PointerPhase, eng::Vec2) override { return *on; }
    };
    bool covering = true;
    Stack t;
    t.s.e().addFramePart(std::make_unique<Swallow>(&covering));
    t.s.press({0, 0});
    EXPECT_FALSE(eng::input::pointerPressedThisFrame());
    t.s.release({0, 0});
    EXPECT_TRUE(pointerHooks().empty());
    covering = false;
    t.s.press({0, 0});
    EXPECT_TRUE(eng::input::pointerPressedThisFrame());
    t.s.release({0, 0});
    EXPECT_EQ(pointerHooks(), (Strings{"Front.onPointerPressed", "Front.onPointerReleased"}));
}

// A button set up by scene data runs a registered operation by name at each click.
TEST(EnginePointer, ButtonRunsItsNamedOperation) {
    struct Case {
        const char* name;
        const char* target;  // "": none
        const char* operation;
        bool destroyTarget;
        Strings hooks;
        const char* diagnostic;  // nullptr: none
    };
    const Case cases[] = {
        {"on its target", "Target", "Ping", false, {"Target.Ping"}, nullptr},
        {"on its own object", "", "Pong", false, {"Btn.Pong"}, nullptr},
        {"the target lacks it", "Plain", "Ping", false, {}, "'Btn' Button.click: no component of 'Plain' has the operation 'Ping'"},
        {"the target is gone", "Target", "Ping", true, {}, "'Btn' Button.click: the target of 'Ping' no longer exists"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MiniScene s;
        s.camera();
        eng::ObjectRef target = s.make("Target");
        s.probe(target);
        eng::ObjectRef plain = s.make("Plain");
        eng::ObjectRef ui = s.make("Btn");
        s.add<eng::UIRect>(ui);
        auto& button = s.add<eng::Button>(ui);
        s.probe(ui);
        button.operation = c.operation;
        if (std::string(c.target) == "Target") button.target = target;
        if (std::string(c.target) == "Plain") button.target = plain;
        if (c.destroyTarget) eng::destroy(target);
        s.frames(1);
        hookLog().clear();
        s.press({0, 0});
        s.release({0, 0});
        Strings ran;
        for (auto& l : hookLog())
            if (l.find(".on") == std::string::npos) ran.push_back(l);
        EXPECT_EQ(ran, c.hooks);
        if (c.diagnostic) EXPECT_EQ(s.diagnosticsWith(c.diagnostic), 1);
        else EXPECT_EQ(s.diagnosticsWith("Button.click"), 0);
    }
}

}  // namespace
