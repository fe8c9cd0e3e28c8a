// Dragging a tool: centred under the pointer from the press on, depth 0 while held, and back
// exactly where it was pressed on release, also in the middle of a contact.
#include <gtest/gtest.h>

#include "tests/support/mini_scene.h"
#include "treatment/DragScript.h"

namespace {

// Counts the contacts its object sees, to show a release came in the middle of one.
class ContactProbe : public eng::Component {
public:
    int begins = 0, stays = 0, ends = 0;
    void onContactBegin(const eng::Contact&) override { ++begins; }
    void onContactStay(const eng::Contact&) override { ++stays; }
    void onContactEnd(const eng::Contact&) override { ++ends; }
};
ENG_REGISTER(ContactProbe) {}

using minis::Comp;
using minis::Obj;

Comp box(eng::Vec2 size) { return Comp("Collider").set("size", size); }

// Tools at awkward places: under a moved parent, at a non-zero depth, at the root, with and
// without a mirror.
std::vector<eng::ObjectDesc> scene() {
    return {
        Obj("tray").at({0.37f, -3.13f, 0.5f})
            .child(Obj("brush").at({-2.71f, 0.13f, 1.25f})
                       .with(box({1.6f, 1.6f})).with(Comp("Body"))
                       .with(Comp("DragScript").ref("_Mirror", "brushMirror")).with(Comp("ContactProbe"))
                       .child(Obj("brushMirror").inactive()))
            .child(Obj("spoon").at({1.9f, 0.07f, -0.3f})
                       .with(box({1.6f, 1.6f})).with(Comp("Body")).with(Comp("DragScript")).with(Comp("ContactProbe"))),
        Obj("laser").at({4.11f, 2.3f, 2})
            .with(Comp("Collider").set("shape", std::string("circle")).set("radius", 0.8f)).with(Comp("Body"))
            .with(Comp("DragScript").ref("_Mirror", std::vector<std::string>{})),
        Obj("plaque").tag("dirt").at({0, 1.5f}).with(box({1, 1})),
    };
}

// A fresh small scene with the tools above.
struct World {
    minis::MiniScene s;
    std::vector<std::string> faults = s.startScene(scene());
};

// Centred on the pointer at depth 0 (to within the rounding of a parent's transform).
void expectAt(eng::Vec3 tool, eng::Vec2 pointerWorld) {
    EXPECT_NEAR(tool.x, pointerWorld.x, 1e-5);
    EXPECT_NEAR(tool.y, pointerWorld.y, 1e-5);
    EXPECT_EQ(tool.z, 0);
}

TEST(DragScript, PressCentresTheToolAndReleasePutsItBackExactly) {
    World w;
    ASSERT_TRUE(w.faults.empty()) << w.faults.front();
    struct Case { const char* tool; eng::Vec3 grabOffset; };
    for (Case c : {Case{"brush", {0.5f, -0.4f, 0}}, Case{"spoon", {-0.6f, 0.55f, 0}},
                   Case{"laser", {0.3f, 0.3f, 0}}}) {
        SCOPED_TRACE(c.tool);
        eng::ObjectRef tool = w.s.find(c.tool);
        const eng::Vec3 start = tool->position();

        // Two rounds: the second press starts from where the first release put the tool.
        for (int round = 0; round < 2; ++round) {
            w.s.press((start + c.grabOffset).xy());
            eng::Vec2 under = w.s.toWorld(w.s.e().pointer().screen);
            expectAt(tool->position(), under);

            w.s.driver().dragTo(eng::Vec3{-1.3f, 0.4f, 0}.xy(), 12 / 60.0f);
            under = w.s.toWorld(w.s.e().pointer().screen);
            expectAt(tool->position(), under);

            w.s.driver().release();
            EXPECT_EQ(tool->position(), start);
        }
    }
}

TEST(DragScript, ReleaseInTheMiddleOfAContactStillSpringsBack) {
    World w;
    eng::ObjectRef brush = w.s.find("brush");
    const eng::Vec3 start = brush->position();
    auto probe = brush->get<ContactProbe>();

    w.s.press(start.xy());
    w.s.driver().dragTo(eng::Vec3{0, 1.5f, 0}.xy(), 10 / 60.0f);
    w.s.frames(10);  // held on the plaque
    ASSERT_EQ(probe->begins, 1);
    ASSERT_GT(probe->stays, 1);
    ASSERT_EQ(probe->ends, 0) << "the contact is still going on at the release";

    w.s.driver().release();
    EXPECT_EQ(brush->position(), start);
    w.s.frames(3);
    EXPECT_EQ(probe->ends, 1);
    EXPECT_EQ(brush->position(), start);
}

TEST(DragScript, MirrorIsShownOnlyWhileHeldAndAnEmptyMirrorIsFine) {
    World w;
    eng::ObjectRef mirror = w.s.find("brushMirror");
    w.s.press(w.s.find("brush")->position().xy());
    EXPECT_TRUE(mirror->activeSelf());
    w.s.driver().dragTo(eng::Vec3{0, 0, 0}.xy(), 5 / 60.0f);
    EXPECT_TRUE(mirror->activeSelf());
    w.s.driver().release();
    EXPECT_FALSE(mirror->activeSelf());

    // No mirror set, or the mirror gone: drags and springs back, no fault written.
    const size_t faultsBefore = w.s.e().diagnosticLines().size();
    for (const char* name : {"spoon", "laser"}) {
        eng::ObjectRef tool = w.s.find(name);
        eng::Vec3 start = tool->position();
        w.s.press(start.xy());
        w.s.driver().dragTo(eng::Vec3{0.5f, 0.5f, 0}.xy(), 5 / 60.0f);
        w.s.driver().release();
        EXPECT_EQ(tool->position(), start) << name;
    }
    eng::destroy(mirror);
    w.s.frames(1);
    eng::ObjectRef brush = w.s.find("brush");
    eng::Vec3 start = brush->position();
    w.s.press(start.xy());
    w.s.driver().dragTo(eng::Vec3{0.5f, 0.5f, 0}.xy(), 5 / 60.0f);
    w.s.driver().release();
    EXPECT_EQ(brush->position(), start);
    const auto& lines = w.s.e().diagnosticLines();
    for (size_t i = faultsBefore; i < lines.size(); ++i) ADD_FAILURE() << "fault written: " << lines[i];
}

// A tool pressed at any frame of the tray's slide, in or out, and let go after the slide is
// over goes back into its slot where the slot is now, never to where the slot was at the press.
TEST(DragScript, ToolPressedDuringTheTraySlideGoesBackIntoItsSlot) {
    const int kSlideFrames = 36;  // 0.6 s
    for (bool slidingIn : {true, false}) {
        for (int frame = 0; frame <= kSlideFrames; ++frame) {
            SCOPED_TRACE(std::string(slidingIn ? "slide-in" : "slide-out") + ", frame " + std::to_string(frame));
            minis::MiniScene s;
            s.useGameAssets();
            auto faults = s.startScene({Obj("tray").at({0, -3.4f})
                                            .with(Comp("Animator").set("controller", eng::AssetPath{"anim/tray.json"}))
                                            .child(Obj("tool").at({-2.6f, 0.1f})
                                                       .with(box({1.6f, 1.6f})).with(Comp("Body")).with(Comp("DragScript")))});
            ASSERT_TRUE(faults.empty()) << faults.front();
            eng::ObjectRef tray = s.find("tray"), tool = s.find("tool");
            auto anim = tray->get<eng::Animator>();
            s.run(1.0);  // the tray's entrance is over: it is in view
            const eng::Vec3 slotInView = tool->position();
            anim->setInteger("back", 1);
            if (slidingIn) {
                s.run(1.0);
                anim->setInteger("back", 0);
            }
            s.frames(frame);
            s.press(tool->position().xy());
            s.driver().dragTo({0, 1}, 6 / 60.0f);
            s.run(1.0);  // the slide is over while the tool is held
            s.driver().release();
            EXPECT_EQ(tool->localPosition, (eng::Vec3{-2.6f, 0.1f, 0}));
            if (!slidingIn) {  // out of view with its tray, and back with it
                anim->setInteger("back", 0);
                s.run(1.0);
            }
            EXPECT_EQ(tool->position(), slotInView);
        }
    }
}

}  // namespace
