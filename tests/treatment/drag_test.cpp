// Dragging a tool: centred under the pointer from the press on, depth 0 while held, and back
// exactly where it was pressed on release, also in the middle of a contact.
#include <gtest/gtest.h>

#include "tests/treatment/world.h"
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

// Tools at awkward places: under a moved parent, at a non-zero depth, at the root, with and
// without a mirror.
const char* kScene = R"([
  { "id": "tray", "position": [0.37, -3.13, 0.5], "children": [
    { "id": "brush", "position": [-2.71, 0.13, 1.25], "components": [
        { "type": "Collider", "size": [1.6, 1.6] }, { "type": "Body" },
        { "type": "DragScript", "_Mirror": "brushMirror" }, { "type": "ContactProbe" } ],
      "children": [ { "id": "brushMirror", "active": false } ] },
    { "id": "spoon", "position": [1.9, 0.07, -0.3], "components": [
        { "type": "Collider", "size": [1.6, 1.6] }, { "type": "Body" },
        { "type": "DragScript" }, { "type": "ContactProbe" } ] } ] },
  { "id": "laser", "position": [4.11, 2.3, 2], "components": [
      { "type": "Collider", "shape": "circle", "radius": 0.8 }, { "type": "Body" },
      { "type": "DragScript", "_Mirror": null } ] },
  { "id": "plaque", "tag": "dirt", "position": [0, 1.5], "components": [
      { "type": "Collider", "size": [1, 1] } ] }
])";

// Centred on the pointer at depth 0 (to within the rounding of a parent's transform).
void expectAt(eng::Vec3 tool, eng::Vec3 pointerWorld) {
    EXPECT_NEAR(tool.x, pointerWorld.x, 1e-5);
    EXPECT_NEAR(tool.y, pointerWorld.y, 1e-5);
    EXPECT_EQ(tool.z, 0);
}

TEST(DragScript, PressCentresTheToolAndReleasePutsItBackExactly) {
    stagetest::World w(kScene);
    ASSERT_TRUE(w.faults.empty()) << w.faults.front();
    struct Case { const char* tool; eng::Vec3 grabOffset; };
    for (Case c : {Case{"brush", {0.5f, -0.4f, 0}}, Case{"spoon", {-0.6f, 0.55f, 0}},
                   Case{"laser", {0.3f, 0.3f, 0}}}) {
        SCOPED_TRACE(c.tool);
        eng::ObjectRef tool = w.find(c.tool);
        const eng::Vec3 start = tool->position();

        // Two rounds: the second press starts from where the first release put the tool.
        for (int round = 0; round < 2; ++round) {
            w.press(start + c.grabOffset);
            eng::Vec3 under = w.worldOf(w.engine.pointer().screen);
            expectAt(tool->position(), under);

            w.dragTo({-1.3f, 0.4f, 0}, 12);
            under = w.worldOf(w.engine.pointer().screen);
            expectAt(tool->position(), under);

            w.release();
            EXPECT_EQ(tool->position(), start);
        }
    }
}

TEST(DragScript, ReleaseInTheMiddleOfAContactStillSpringsBack) {
    stagetest::World w(kScene);
    eng::ObjectRef brush = w.find("brush");
    const eng::Vec3 start = brush->position();
    auto probe = brush->get<ContactProbe>();

    w.press(start);
    w.dragTo({0, 1.5f, 0}, 10);
    w.frames(10);  // held on the plaque
    ASSERT_EQ(probe->begins, 1);
    ASSERT_GT(probe->stays, 1);
    ASSERT_EQ(probe->ends, 0) << "the contact is still going on at the release";

    w.release();
    EXPECT_EQ(brush->position(), start);
    w.frames(3);
    EXPECT_EQ(probe->ends, 1);
    EXPECT_EQ(brush->position(), start);
}

TEST(DragScript, MirrorIsShownOnlyWhileHeldAndAnEmptyMirrorIsFine) {
    stagetest::World w(kScene);
    eng::ObjectRef mirror = w.find("brushMirror");
    w.press(w.find("brush")->position());
    EXPECT_TRUE(mirror->activeSelf());
    w.dragTo({0, 0, 0}, 5);
    EXPECT_TRUE(mirror->activeSelf());
    w.release();
    EXPECT_FALSE(mirror->activeSelf());

    // No mirror set, or the mirror gone: drags and springs back, no fault written.
    const size_t faultsBefore = w.engine.diagnosticLines().size();
    for (const char* name : {"spoon", "laser"}) {
        eng::ObjectRef tool = w.find(name);
        eng::Vec3 start = tool->position();
        w.press(start);
        w.dragTo({0.5f, 0.5f, 0}, 5);
        w.release();
        EXPECT_EQ(tool->position(), start) << name;
    }
    eng::destroy(mirror);
    w.frames();
    eng::ObjectRef brush = w.find("brush");
    eng::Vec3 start = brush->position();
    w.press(start);
    w.dragTo({0.5f, 0.5f, 0}, 5);
    w.release();
    EXPECT_EQ(brush->position(), start);
    const auto& lines = w.engine.diagnosticLines();
    for (size_t i = faultsBefore; i < lines.size(); ++i) ADD_FAILURE() << "fault written: " << lines[i];
}

}  // namespace
