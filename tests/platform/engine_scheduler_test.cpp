// Scheduled operations and delayed routines: due order, game time, time scale 0, inactive and
// destroyed objects, scene loads and kept objects.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/mini_scene.h"

using minis::hookLog;
using minis::MiniScene;
using minis::Probe;
using Strings = std::vector<std::string>;

namespace {

// The log without the per-frame hooks.
Strings ranOps() {
    Strings out;
    // Probe hooks are logged as "Name.onSomething", so dropping lines with ".on" leaves operations
    // such as "A.Ping" and the bare "routine" entries that the tests push themselves.
    for (auto& l : hookLog())
        if (l.find(".on") == std::string::npos) out.push_back(l);
    return out;
}

// Matches a whole log entry, wherever it stands, and says nothing of how often it ran; tests that
// need the count also check the size of ranOps().
bool ran(const std::string& entry) {
    auto& l = hookLog();
    return std::find(l.begin(), l.end(), entry) != l.end();
}

TEST(EngineScheduler, RunsInDueOrderTiesInSchedulingOrderWhenGameTimeComes) {
    MiniScene s;
    Probe& a = s.probe(s.make("A"));
    Probe& b = s.probe(s.make("B"));
    // The longest delay goes in first and the three 0.1 s entries alternate between the probes, so
    // neither plain scheduling order nor grouping by object would give the expected log.
    a.schedule("Ping", 0.5f);
    b.schedule("Pong", 0.1f);
    a.schedule("Pong", 0.1f);
    b.schedule("Ping", 0.1f);
    s.frames(5);  // 0.083 s
    EXPECT_TRUE(ranOps().empty());
    // At 60 frames a second the sixth frame reaches 0.1 s, and work due then must run in that
    // frame, not the one after.
    s.frames(1);  // 0.1 s
    EXPECT_EQ(ranOps(), (Strings{"B.Pong", "A.Pong", "B.Ping"}));
    s.frames(23);  // 0.483 s
    EXPECT_EQ(ranOps().size(), 3u);
    s.frames(1);  // 0.5 s
    EXPECT_EQ(ranOps(), (Strings{"B.Pong", "A.Pong", "B.Ping", "A.Ping"}));
    s.frames(60);
    EXPECT_EQ(ranOps().size(), 4u);  // each runs once
}

TEST(EngineScheduler, ZeroDelayFromAnUpdateRunsAfterTheUpdatesOfThatFrame) {
    MiniScene s;
    Probe& a = s.probe(s.make("A"));
    s.probe(s.make("B"));
    // Gets the start-up hooks out of the way, as the whole log is compared below.
    s.frames(1);
    a.then = [](Probe& self, const std::string& hook) {
        if (hook != "onUpdate") return;
        self.schedule("Ping", 0);
        self.then = nullptr;
    };
    hookLog().clear();
    s.frames(1);
    // B.onUpdate standing between A's update and A.Ping shows that a zero delay neither runs
    // inside schedule() nor between two updates.
    EXPECT_EQ(hookLog(), (Strings{"A.onUpdate", "B.onUpdate", "A.Ping"}));
}

TEST(EngineScheduler, NothingComesDueWhileTheTimeScaleIsZero) {
    MiniScene s;
    Probe& a = s.probe(s.make("A"));
    a.schedule("Ping", 0.5f);
    a.startRoutine(0.5f, [] { hookLog().push_back("routine"); });
    s.frames(10);
    s.e().setTimeScale(0);
    // Even a zero delay has to wait for game time to move, so this runs in the first frame after
    // the scale returns to 1.
    a.schedule("Pong", 0);
    double frozen = s.e().gameTime();
    s.frames(120);
    EXPECT_EQ(s.e().deltaTime(), 0.0f);
    EXPECT_EQ(s.e().gameTime(), frozen);
    EXPECT_TRUE(ranOps().empty());

    s.e().setTimeScale(1);
    s.frames(1);
    EXPECT_EQ(ranOps(), (Strings{"A.Pong"}));
    s.frames(18);  // 29 frames of game time in all
    EXPECT_EQ(ranOps().size(), 1u);
    // Frame 30 of game time (10 + 1 + 18 + 1) reaches 0.5 s for both; Ping was scheduled before
    // the routine, so it comes first.
    s.frames(1);
    EXPECT_EQ(ranOps(), (Strings{"A.Pong", "A.Ping", "routine"}));
}

// What becomes of a pending operation or routine when its object changes before it is due.
TEST(EngineScheduler, PendingWorkFollowsItsObject) {
    struct Case {
        const char* name;
        bool routine;
        bool kept;
        std::function<void(eng::ObjectRef)> meanwhile;
        bool runs;
    };
    auto nothing = [](eng::ObjectRef) {};
    auto deactivate = [](eng::ObjectRef o) { o->setActive(false); };
    auto deactivateParent = [](eng::ObjectRef o) { o->parent()->setActive(false); };
    auto bounce = [](eng::ObjectRef o) {
        o->setActive(false);
        o->setActive(true);
    };
    auto destroyIt = [](eng::ObjectRef o) { eng::destroy(o); };
    auto load = [](eng::ObjectRef) { eng::loadScene(1); };
    // An operation outlives deactivation but not its object. A routine ends as soon as its object
    // or a parent goes inactive, and activating again does not bring it back. A scene load ends
    // both unless the object is kept.
    const Case cases[] = {
        {"operation", false, false, nothing, true},
        {"operation, object deactivated", false, false, deactivate, true},
        {"operation, object destroyed", false, false, destroyIt, false},
        {"operation, scene loaded", false, false, load, false},
        {"operation on a kept object, scene loaded", false, true, load, true},
        {"routine", true, false, nothing, true},
        {"routine, object deactivated", true, false, deactivate, false},
        {"routine, parent deactivated", true, false, deactivateParent, false},
        {"routine, object deactivated and activated again", true, false, bounce, false},
        {"routine, scene loaded", true, false, load, false},
        {"routine on a kept object, scene loaded", true, true, load, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MiniScene s;
        s.addScene(1, {MiniScene::object("Other")});
        eng::ObjectRef root = s.make("Root");
        // A kept case uses the root itself; the others use a child, which gives deactivateParent a
        // parent to switch off.
        eng::ObjectRef o = c.kept ? root : s.make("O", root);
        Probe& p = s.probe(o);
        if (c.kept) eng::keepAcrossLoads(root);
        s.frames(1);
        if (c.routine)
            p.startRoutine(0.5f, [] { hookLog().push_back("routine"); });
        else
            p.schedule("Ping", 0.5f);
        // Six frames are 0.1 s of the 0.5 s delay, so the change comes while the work is pending;
        // the 60 frames after it go well past the due time.
        s.frames(6);
        c.meanwhile(o);
        s.frames(60);
        // A destroyed or unloaded object leaves an empty reference whose name cannot be read,
        // hence the literal; a kept object logs as "Root.Ping".
        EXPECT_EQ(ran(c.routine ? "routine" : o.empty() ? "O.Ping" : o->name + ".Ping"), c.runs);
        EXPECT_EQ(ranOps().size(), c.runs ? 1u : 0u);
    }
}

// A component that hides its own object in a contact handler and then schedules work (a tool
// that is used up at its last fitting, with the end of the treatment still to come): the work
// runs at its time, once, although the object stays inactive.
TEST(EngineScheduler, WorkScheduledByAComponentThatHidItsOwnObjectStillRuns) {
    MiniScene s;
    eng::ObjectRef tool = s.make("Tool", {}, {0, 0, 0});
    s.box(tool, {1, 1});
    s.add<eng::Body>(tool);
    Probe& p = s.probe(tool);
    p.then = [](Probe& self, const std::string& hook) {
        if (hook != "onContactBegin:target") return;
        // Hiding comes before scheduling on purpose: the table above only covers work that was
        // already pending when its object went inactive.
        self.object()->setActive(false);
        self.schedule("Ping", 2.0f);
    };
    eng::ObjectRef target = s.make("Target", {}, {0.2f, 0, 0}, "target");
    s.box(target, {1, 1});
    s.frames(2);
    ASSERT_FALSE(tool->activeSelf());
    // The contact began within the two frames before, so at most about 1.93 s have passed since
    // scheduling; the next 0.2 s cross the 2 s mark.
    s.seconds(1.9);
    EXPECT_FALSE(ran("Tool.Ping"));
    s.seconds(0.2);
    EXPECT_EQ(ranOps(), (Strings{"Tool.Ping"}));
    EXPECT_FALSE(tool->activeSelf());
    s.seconds(3);
    EXPECT_EQ(ranOps().size(), 1u);
}

TEST(EngineScheduler, UnknownOperationIsReportedAndNothingRuns) {
    MiniScene s;
    Probe& a = s.probe(s.make("A"));
    a.schedule("Pnig", 0);
    s.frames(3);
    EXPECT_TRUE(ranOps().empty());
    // One diagnostic in three frames: the unknown name is reported once, not every frame, and the
    // report also names the object.
    EXPECT_EQ(s.diagnosticsWith("no operation 'Pnig'"), 1);
    EXPECT_EQ(s.diagnosticsWith("'A'"), 1);
}

}  // namespace
