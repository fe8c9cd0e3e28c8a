// Trigger contacts and point queries on small in-memory scenes. Steps are taken directly
// through Physics::step so each case controls exactly what happens between two steps.
#include <gtest/gtest.h>

#include <set>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "tests/support/mini_scene.h"

namespace {

using namespace eng;
using Lines = std::vector<std::string>;

// Writes every contact it receives as "<phase> <own object><<other's tag>" into a shared log.
// `react` lets a case act from inside a handler.
struct ContactLog : Component {
    static Lines lines;
    static std::function<void(ContactLog&, const std::string& phase, const Contact&)> react;
    static std::vector<Contact> seen;

    void record(const std::string& phase, const Contact& c) {
        lines.push_back(phase + " " + object()->name + "<" + c.tag);
        seen.push_back(c);
        if (react) react(*this, phase, c);
    }
    void onContactBegin(const Contact& c) override { record("begin", c); }
    void onContactStay(const Contact& c) override { record("stay", c); }
    void onContactEnd(const Contact& c) override { record("end", c); }
};
ENG_CLASS_WIDE(Lines, ContactLog::lines);
ENG_CLASS_WIDE(std::function<void(ContactLog&, const std::string&, const Contact&)>, ContactLog::react);
ENG_CLASS_WIDE(std::vector<Contact>, ContactLog::seen);

ENG_REGISTER(ContactLog) {}

// One engine with a few objects; one per case, since only one engine lives at a time.
struct World {
    minis::MiniScene mini{0};  // every class-wide field back to its start, the log included
    Engine& engine = mini.e();

    // An object tagged with its name, with a logging component and a 1 x 1 box collider.
    ObjectRef make(const std::string& name, Vec2 at, bool body, ObjectRef parent = {}, bool collider = true) {
        ObjectRef o = engine.createObject(name, parent);
        o->tag = name;
        o->setPosition({at.x, at.y, 0});
        if (body) engine.addComponent<Body>(o);
        if (collider) engine.addComponent<Collider>(o);
        engine.addComponent<ContactLog>(o);
        return o;
    }
    // The log lines of one step.
    Lines step() {
        ContactLog::lines.clear();
        engine.physics().step();
        return ContactLog::lines;
    }
};

const Lines kFirstTouch{"begin tool<tooth", "begin tooth<tool", "stay tool<tooth", "stay tooth<tool"};
const Lines kTouching{"stay tool<tooth", "stay tooth<tool"};

TEST(Physics, BeginThenStayEveryStepThenEnd) {
    World w;
    ObjectRef tool = w.make("tool", {0, 0}, true);
    w.make("tooth", {0.5f, 0}, false);
    EXPECT_EQ(w.step(), kFirstTouch);
    EXPECT_EQ(w.step(), kTouching);
    tool->setPosition({5, 0, 0});
    EXPECT_EQ(w.step(), (Lines{"end tool<tooth", "end tooth<tool"}));
    EXPECT_EQ(w.step(), Lines{});
    tool->setPosition({0.9f, 0, 0});  // boxes of 1 overlap while less than 1 apart
    EXPECT_EQ(w.step(), kFirstTouch);
}

// Whether a contact lasts, for watchers: true from the step of the begin until the step of the
// end, for the object's own colliders and, through touchingWithin, for its descendants.
TEST(Physics, TouchingHoldsWhileAContactLasts) {
    World w;
    ObjectRef tool = w.make("tool", {0, 0}, true);
    ObjectRef mouth = w.make("mouth", {10, 10}, false, {}, false);
    ObjectRef tooth = w.make("tooth", {0.5f, 0}, false, mouth);
    tooth->setPosition({0.5f, 0, 0});
    EXPECT_FALSE(w.engine.physics().touching(tooth));
    w.step();
    EXPECT_TRUE(w.engine.physics().touching(tooth));
    EXPECT_TRUE(w.engine.physics().touching(tool));
    EXPECT_FALSE(w.engine.physics().touching(mouth)) << "its own colliders only";
    EXPECT_TRUE(physics::touchingWithin(mouth));
    tool->setPosition({5, 0, 0});
    w.step();
    EXPECT_FALSE(w.engine.physics().touching(tooth));
    EXPECT_FALSE(physics::touchingWithin(mouth));
}

// In one step the ends of the pairs that parted come first, then every begin, then every stay.
TEST(Physics, OneStepOrdersEndsBeginsStays) {
    World w;
    ObjectRef tool = w.make("tool", {0, 0}, true);
    w.make("left", {-0.6f, 0}, false);
    w.make("right", {1.2f, 0}, false);
    w.step();
    tool->setPosition({0.6f, 0, 0});
    EXPECT_EQ(w.step(), (Lines{"end tool<left", "end left<tool", "begin tool<right", "begin right<tool",
                               "stay tool<right", "stay right<tool"}));
}

// The other side's tag, object, position and collider, and the receiver's own collider (a
// child's collider reports to the child, not to the body above it).
TEST(Physics, ContactDescribesTheOtherSide) {
    World w;
    ObjectRef hand = w.engine.createObject("hand");
    w.engine.addComponent<Body>(hand);
    w.engine.addComponent<ContactLog>(hand);
    ObjectRef tip = w.make("tip", {2, 0}, false, hand);
    ObjectRef tooth = w.make("tooth", {2.5f, 1}, false);
    tooth->get<Collider>()->size = {1, 3};
    w.step();
    ASSERT_EQ(ContactLog::seen.size(), 4u);  // begin and stay each side; nothing to the hand
    const Contact& toTip = ContactLog::seen[0];
    EXPECT_EQ(toTip.tag, "tooth");
    EXPECT_EQ(toTip.object, tooth);
    EXPECT_EQ(toTip.position, (Vec3{2.5f, 1, 0}));
    EXPECT_EQ(toTip.collider, tooth->get<Collider>());
    EXPECT_EQ(toTip.own, tip->get<Collider>());
    const Contact& toTooth = ContactLog::seen[1];
    EXPECT_EQ(toTooth.tag, "tip");
    EXPECT_EQ(toTooth.own, tooth->get<Collider>());

    // An end after destruction still names what the other side was.
    w.engine.destroyObject(tooth);
    ContactLog::seen.clear();
    EXPECT_EQ(w.step(), (Lines{"end tip<tooth"}));
    ASSERT_EQ(ContactLog::seen.size(), 1u);
    EXPECT_TRUE(ContactLog::seen[0].object.empty());
    EXPECT_TRUE(ContactLog::seen[0].collider.empty());
    EXPECT_EQ(ContactLog::seen[0].position, (Vec3{2.5f, 1, 0}));
}

// What happens to a touching pair between two steps, and who hears the end.
TEST(Physics, EndsReachOnlyTheSideStillThere) {
    using Change = std::function<void(Engine&, ObjectRef tool, ObjectRef tooth, ObjectRef hand)>;
    struct Case {
        const char* name;
        Change change;
        Lines next;   // the step after the change
        Lines after;  // the one after that
    };
    const Case cases[] = {
        {"tooth deactivated", [](Engine&, ObjectRef, ObjectRef tooth, ObjectRef) { tooth->setActive(false); },
         {"end tool<tooth"}, {}},
        {"tooth destroyed", [](Engine& e, ObjectRef, ObjectRef tooth, ObjectRef) { e.destroyObject(tooth); },
         {"end tool<tooth"}, {}},
        {"tooth collider disabled",
         [](Engine&, ObjectRef, ObjectRef tooth, ObjectRef) { tooth->get<Collider>()->setEnabled(false); },
         {"end tool<tooth", "end tooth<tool"}, {}},
        {"tool deactivated", [](Engine&, ObjectRef tool, ObjectRef, ObjectRef) { tool->setActive(false); },
         {"end tooth<tool"}, {}},
        {"the tool's parent deactivated", [](Engine&, ObjectRef, ObjectRef, ObjectRef hand) { hand->setActive(false); },
         {"end tooth<tool"}, {}},
        {"the tool's parent destroyed", [](Engine& e, ObjectRef, ObjectRef, ObjectRef hand) { e.destroyObject(hand); },
         {"end tooth<tool"}, {}},
        {"tooth off and on again before the step",
         [](Engine&, ObjectRef, ObjectRef tooth, ObjectRef) {
             tooth->setActive(false);
             tooth->setActive(true);
         },
         {"end tool<tooth", "end tooth<tool"}, kFirstTouch},
        {"tooth collider off and on again before the step",
         [](Engine&, ObjectRef, ObjectRef tooth, ObjectRef) {
             tooth->get<Collider>()->setEnabled(false);
             tooth->get<Collider>()->setEnabled(true);
         },
         {"end tool<tooth", "end tooth<tool"}, kFirstTouch},
        {"nothing", [](Engine&, ObjectRef, ObjectRef, ObjectRef) {}, kTouching, kTouching},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        World w;
        ObjectRef hand = w.engine.createObject("hand");
        w.engine.addComponent<Body>(hand);
        ObjectRef tool = w.make("tool", {0, 0}, false, hand);
        ObjectRef tooth = w.make("tooth", {0.5f, 0}, false);
        EXPECT_EQ(w.step(), kFirstTouch);
        k.change(w.engine, tool, tooth, hand);
        EXPECT_EQ(w.step(), k.next);
        EXPECT_EQ(w.step(), k.after);
    }
}

// Which overlapping pairs make contacts at all.
TEST(Physics, OnlyPairsWithAMoverOnDifferentBodies) {
    struct Case {
        const char* name;
        std::function<void(World&)> build;
        Lines first;
    };
    const Case cases[] = {
        {"two still colliders",
         [](World& w) {
             w.make("a", {0, 0}, false);
             w.make("b", {0.5f, 0}, false);
         },
         {}},
        {"two bodies", [](World& w) {
             w.make("a", {0, 0}, true);
             w.make("b", {0.5f, 0}, true);
         },
         {"begin a<b", "begin b<a", "stay a<b", "stay b<a"}},
        {"body and its own child",
         [](World& w) {
             ObjectRef a = w.make("a", {0, 0}, true);
             w.make("b", {0.5f, 0}, false, a);
         },
         {}},
        {"two children of one body",
         [](World& w) {
             ObjectRef hand = w.engine.createObject("hand");
             w.engine.addComponent<Body>(hand);
             w.make("a", {0, 0}, false, hand);
             w.make("b", {0.5f, 0}, false, hand);
         },
         {}},
        {"a child with its own body under another body",
         [](World& w) {
             ObjectRef a = w.make("a", {0, 0}, true);
             w.make("b", {0.5f, 0}, true, a);
         },
         {"begin a<b", "begin b<a", "stay a<b", "stay b<a"}},
        {"a disabled collider",
         [](World& w) {
             w.make("a", {0, 0}, true);
             w.make("b", {0.5f, 0}, false)->get<Collider>()->setEnabled(false);
         },
         {}},
        {"an inactive object",
         [](World& w) {
             w.make("a", {0, 0}, true);
             w.make("b", {0.5f, 0}, false)->setActive(false);
         },
         {}},
        {"a template",
         [](World& w) {
             w.make("a", {0, 0}, true);
             w.make("b", {0.5f, 0}, false)->isTemplate = true;
         },
         {}},
        {"masked out on one side",
         [](World& w) {
             w.make("a", {0, 0}, true)->get<Collider>()->category = 2;
             w.make("b", {0.5f, 0}, false)->get<Collider>()->mask = 1;
         },
         {}},
        {"category meets mask both ways",
         [](World& w) {
             Ref<Collider> a = w.make("a", {0, 0}, true)->get<Collider>();
             a->category = 2;
             a->mask = 4;
             Ref<Collider> b = w.make("b", {0.5f, 0}, false)->get<Collider>();
             b->category = 4;
             b->mask = 2;
         },
         {"begin a<b", "begin b<a", "stay a<b", "stay b<a"}},
        {"apart", [](World& w) {
             w.make("a", {0, 0}, true);
             w.make("b", {1.01f, 0}, false);
         },
         {}},
        {"circle and box corner",  // a unit circle reaches 1 along the axes, not to the corner
         [](World& w) {
             ObjectRef a = w.make("a", {0, 0}, true);
             a->get<Collider>()->shape = "circle";
             a->get<Collider>()->radius = 1;
             w.make("b", {1.3f, 1.3f}, false);
         },
         {}},
        {"circle and box side",
         [](World& w) {
             ObjectRef a = w.make("a", {0, 0}, true);
             a->get<Collider>()->shape = "circle";
             a->get<Collider>()->radius = 1;
             w.make("b", {1.4f, 0}, false);
         },
         {"begin a<b", "begin b<a", "stay a<b", "stay b<a"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        World w;
        k.build(w);
        EXPECT_EQ(w.step(), k.first);
    }
}

// Handlers may hide, destroy or fail in the middle of a step; the step carries on safely and
// the affected pairs end at the next step.
TEST(Physics, HandlersChangingTheSceneMidStep) {
    struct Case {
        const char* name;
        std::function<void(ContactLog&, const std::string&, const Contact&)> react;
        Lines first, second;
    };
    const Case cases[] = {
        {"the tool hides the tooth on begin",
         [](ContactLog& me, const std::string& phase, const Contact& c) {
             if (phase == "begin" && me.object()->name == "tool") c.object->setActive(false);
         },
         {"begin tool<tooth"}, {"end tool<tooth"}},
        {"the tooth destroys itself on begin",
         [](ContactLog& me, const std::string& phase, const Contact&) {
             if (phase == "begin" && me.object()->name == "tooth") destroy(me.object());
         },
         {"begin tool<tooth", "begin tooth<tool"}, {"end tool<tooth"}},
        {"a handler throws",
         [](ContactLog& me, const std::string& phase, const Contact&) {
             if (phase == "begin" && me.object()->name == "tool") throw NullReference("empty reference in a test");
         },
         kFirstTouch, kTouching},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        World w;
        w.make("tool", {0, 0}, true);
        w.make("tooth", {0.5f, 0}, false);
        ContactLog::react = k.react;
        EXPECT_EQ(w.step(), k.first);
        EXPECT_EQ(w.step(), k.second);
    }
}

// Geometry follows the whole transform: offset, rotation and scale of the object and its parents.
// Many boxes, a third of them moving about at random: after every step the pairs that touch by
// the contacts delivered (begins minus ends) are exactly the pairs whose boxes overlap, and
// every step's begins come in scene order, as with a test of every pair.
TEST(Physics, ContactsOfManyMovingBoxesAreExactlyTheOverlappingPairs) {
    World w;
    struct Box {
        ObjectRef o;
        bool moves;
        Vec2 half;
    };
    std::vector<Box> boxes;
    uint32_t seed = 12345;
    auto random01 = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (int i = 0; i < 90; ++i) {
        bool moves = i % 3 == 0;
        ObjectRef o = w.make("b" + std::to_string(i), {random01() * 30 - 15, random01() * 16 - 8}, moves);
        Vec2 size{0.3f + random01() * 2.5f, 0.3f + random01() * 2.5f};
        o->get<Collider>()->size = size;
        boxes.push_back({o, moves, {size.x / 2, size.y / 2}});
    }
    std::set<std::pair<std::string, std::string>> touching;
    for (int stepNo = 0; stepNo < 120; ++stepNo) {
        for (auto& b : boxes)
            if (b.moves) {
                Vec3 p = b.o->position();
                // Mostly small moves, now and then a jump across the field.
                float reach = random01() < 0.1f ? 12.f : 0.6f;
                p.x = std::clamp(p.x + (random01() - 0.5f) * reach, -16.f, 16.f);
                p.y = std::clamp(p.y + (random01() - 0.5f) * reach, -9.f, 9.f);
                b.o->setPosition(p);
            }
        std::vector<std::pair<int, int>> begins;  // by object number, in delivery order
        for (const std::string& line : w.step()) {
            std::string phase = line.substr(0, line.find(' '));
            std::string own = line.substr(line.find(' ') + 1, line.find('<') - line.find(' ') - 1);
            std::string other = line.substr(line.find('<') + 1);
            if (phase == "begin") {
                EXPECT_TRUE(touching.insert({own, other}).second) << line << " at step " << stepNo;
                begins.push_back({std::stoi(own.substr(1)), std::stoi(other.substr(1))});
            } else if (phase == "end") {
                EXPECT_EQ(touching.erase({own, other}), 1u) << line << " at step " << stepNo;
            }
        }
        // Each pair's begin goes to the earlier object first, and pairs come in scene order.
        for (size_t k = 0; k + 1 < begins.size(); k += 2) {
            EXPECT_LT(begins[k].first, begins[k].second) << "at step " << stepNo;
            EXPECT_EQ(begins[k + 1], std::make_pair(begins[k].second, begins[k].first)) << "at step " << stepNo;
            if (k >= 2) {
                EXPECT_LT(begins[k - 2], begins[k]) << "at step " << stepNo;
            }
        }
        std::set<std::pair<std::string, std::string>> want;
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = 0; j < boxes.size(); ++j) {
                const Box &a = boxes[i], &b = boxes[j];
                if (i == j || (!a.moves && !b.moves)) continue;
                Vec3 pa = a.o->position(), pb = b.o->position();
                if (std::fabs(pa.x - pb.x) < a.half.x + b.half.x && std::fabs(pa.y - pb.y) < a.half.y + b.half.y)
                    want.insert({a.o->name, b.o->name});
            }
        ASSERT_EQ(touching, want) << "at step " << stepNo;
    }
}

TEST(Physics, ContainsPointFollowsTheTransform) {
    struct Case {
        const char* name;
        std::function<Ref<Collider>(World&)> build;
        Vec2 inside, outside;
    };
    const Case cases[] = {
        {"box", [](World& w) { return w.make("a", {1, 1}, false)->get<Collider>(); }, {1.49f, 0.51f}, {1.51f, 1}},
        {"rotated wide box",
         [](World& w) {
             ObjectRef o = w.make("a", {0, 0}, false);
             o->localRotation = 90;
             o->get<Collider>()->size = {4, 1};
             return o->get<Collider>();
         },
         {0, 1.9f}, {1.9f, 0}},
        {"offset under a rotated, scaled parent",
         [](World& w) {
             ObjectRef parent = w.engine.createObject("parent");
             parent->localRotation = 90;
             parent->localScale = {2, 2};
             ObjectRef o = w.make("a", {0, 0}, false, parent);
             o->get<Collider>()->offset = {1, 0};  // 2 world units up after the parent's turn
             return o->get<Collider>();
         },
         {0.9f, 2.9f}, {0, 0}},
        {"circle scaled by the larger axis",
         [](World& w) {
             ObjectRef o = w.make("a", {0, 0}, false);
             o->localScale = {1, -3};
             o->get<Collider>()->shape = "circle";
             o->get<Collider>()->radius = 0.5f;
             return o->get<Collider>();
         },
         {1.45f, 0}, {1.1f, 1.1f}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        World w;
        Ref<Collider> c = k.build(w);
        EXPECT_TRUE(c->containsPoint(k.inside));
        EXPECT_FALSE(c->containsPoint(k.outside));
    }
}

// The point query picks the front-most collider by draw order and skips what taps ignore.
TEST(Physics, PointQueryPicksTheFrontMost) {
    struct Obj {
        const char* name;
        int order;  // sprite order; -1: no sprite of its own
        int layer = kLayerDefault;
        bool enabled = true;
        bool active = true;
        int parent = -1;  // index of an earlier object
    };
    struct Case {
        const char* name;
        std::vector<Obj> objects;
        const char* expected;  // nullptr: none
    };
    const Case cases[] = {
        {"higher order wins", {{"back", 1}, {"front", 5}, {"middle", 3}}, "front"},
        {"a tie goes to the later one", {{"first", 2}, {"second", 2}}, "second"},
        {"the tap-ignoring layer is skipped", {{"seat", 1}, {"marker", 9, kLayerIgnoreTaps}}, "seat"},
        {"disabled and inactive are skipped", {{"seat", 1}, {"off", 9, kLayerDefault, false}, {"hidden", 9, kLayerDefault, true, false}},
         "seat"},
        {"a child without a sprite stands where its parent is drawn", {{"low", 4}, {"parent", 6}, {"child", -1, kLayerDefault, true, true, 1}},
         "child"},
        {"nothing there", {{"far", 1, kLayerIgnoreTaps}}, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        World w;
        std::vector<ObjectRef> made;
        for (const Obj& d : k.objects) {
            ObjectRef parent = d.parent >= 0 ? made[d.parent] : ObjectRef{};
            ObjectRef o = w.make(d.name, {0, 0}, false, parent);
            o->layer = d.layer;
            o->get<Collider>()->setEnabled(d.enabled);
            if (d.order >= 0) w.engine.addComponent<SpriteRenderer>(o)->order = d.order;
            if (!d.active) o->setActive(false);
            made.push_back(o);
        }
        Ref<Collider> hit = physics::pointQuery({0.2f, -0.3f});
        if (!k.expected) {
            EXPECT_TRUE(hit.empty());
        } else {
            ASSERT_FALSE(hit.empty());
            EXPECT_EQ(hit.object()->name, k.expected);
        }
        EXPECT_TRUE(physics::pointQuery({3, 3}).empty());
    }

    // A later object in a reused (lower) slot still wins the tie, and contacts reach it in
    // scene order too.
    World w;
    ObjectRef gone = w.make("gone", {5, 5}, false);
    ObjectRef old = w.make("old", {0, 0}, true);
    w.engine.addComponent<SpriteRenderer>(old);
    w.engine.destroyObject(gone);
    w.engine.frame(0);  // the slot is freed at the end of the frame
    ObjectRef fresh = w.make("new", {0.5f, 0}, false);
    w.engine.addComponent<SpriteRenderer>(fresh);
    ASSERT_LT(fresh.index(), old.index());
    ASSERT_FALSE(physics::pointQuery({0.2f, 0}).empty());
    EXPECT_EQ(physics::pointQuery({0.2f, 0}).object(), fresh);
    EXPECT_EQ(w.step(), (Lines{"begin old<new", "begin new<old", "stay old<new", "stay new<old"}));
}

}  // namespace
