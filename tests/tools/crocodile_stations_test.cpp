// The crocodile's drills and spoon, and the two stations no plan uses (laiserScript and
// GermDectector), driven through trigger contacts and the scheduler on a small scene: a tool
// with a Body and a Collider is put on a target and the game runs. Each case starts from
// program-start class-wide state.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "flow/ZoomInScript.h"
#include "tests/support/delays.h"
#include "tests/support/mini_scene.h"
#include "tools/cleaning/BlackCavityRemove.h"
#include "tools/cleaning/cavityRemove.h"
#include "tools/cleaning/laiserScriptSpoon.h"
#include "tools/finishing/SpoonScript.h"
#include "tools/germs/GermDectector.h"

namespace {

using M = minis::MiniScene;
using Fields = std::vector<eng::ComponentDesc::Field>;

using minis::at;
// A target: a sprite whose alpha starts at 1 and a collider 0.8 across.
using minis::target;

const eng::Vec3 kParking{20, 20, 0};

// Four targets with the station's tag at x -6, -2, 2, 6, one target of another tag at (0, 6),
// a germ at (0, -6); the tool waits at the parking place, far from all of them.
struct Croc {
    M s;
    std::string tag;

    Croc(const std::string& station, Fields fields, std::string targetTag, std::string otherTag = "tooth")
        : tag(std::move(targetTag)) {
        eng::assets::setSearchPath({SMILE_SOURCE_DIR "/assets"});
        std::vector<eng::ObjectDesc> objects = {
            minis::soundBank({{"_Cavity"}, {"_Notification"}}),
            M::object("tray", {M::component("Animator", {M::value("controller", eng::AssetPath{"anim/tray.json"})})},
                      {M::object("slot0"), M::object("slot1"), M::object("slot2"), M::object("slot3"),
                       at(M::object("slot4"), 0, 0, "", false)}),
            M::object("table"),
            M::object("mouth"),
            M::object("bar", {M::component("UIRect"), M::component("Image", {M::value("initialFill", 0.0f)})}),
            at(M::object("anim", {M::component("Animator",
                                               {M::value("controller", eng::AssetPath{"anim/germ_find.json"})})}),
               0, 0, "", false),
            at(M::object("child"), 0, 0, "", false),
            target("t1", tag, -6, 0),
            target("t2", tag, -2, 0),
            target("t3", tag, 2, 0),
            target("t4", tag, 6, 0),
            target("other", otherTag, 0, 6),
            target("germ", "Germs", 0, -6),
            at(M::object("tool", {M::component("Body"),
                                  M::component("Collider", {M::value("size", eng::Vec2{0.6f, 0.6f})}),
                                  M::component(station, std::move(fields))}),
               kParking.x, kParking.y),
        };
        // The burst copies stay, so a burst holds its station's guard until the contact ends.
        std::vector<eng::ObjectDesc> templates = {
            M::object("stars", {M::component("ParticleSystem", {M::value("burst", 4), M::value("lifetime", 0.5f)})})};
        s.addScene(1, objects, templates);
        s.e().start(1);
        s.frames(1);
    }

    eng::ObjectRef find(const std::string& name) { return s.e().find(name); }
    void put(const std::string& on, eng::Vec2 offset = {}) {
        eng::Vec3 p = find(on)->position();
        find("tool")->setPosition({p.x + offset.x, p.y + offset.y, 0});
    }
    void lift() {
        find("tool")->setPosition(kParking);
        s.frames(2);
    }
    // Holds the tool on `on` until `done`, at most `seconds`; returns the game time it took.
    double holdUntil(const std::string& on, const std::function<bool()>& done, double seconds = 8) {
        put(on);
        double start = s.e().gameTime();
        while (!done() && s.e().gameTime() - start < seconds) s.frames(1);
        return s.e().gameTime() - start;
    }
    bool shown(const std::string& name) { return find(name)->activeInHierarchy(); }
    float alpha(const std::string& name) { return find(name)->get<eng::SpriteRenderer>()->getColor().a; }
    float bar() { return find("bar")->get<eng::Image>()->fillAmount(); }
    void setBar(float v) { find("bar")->get<eng::Image>()->setFillAmount(v); }
    int back() { return find("tray")->get<eng::Animator>()->getInteger("back"); }
    std::vector<int> shownSlots() {
        std::vector<int> out;
        eng::ObjectRef tray = find("tray");
        for (int i = 0; i < tray->childCount(); ++i)
            if (tray->child(i)->activeSelf()) out.push_back(i);
        return out;
    }
    int sounds(const std::string& source, bool play) {
        int n = 0;
        for (auto& e : s.e().soundEvents()) n += (e.source == source && e.play == play);
        return n;
    }
    // The sound events from index `from` on, as "+source" for a play and "-source" for a stop.
    std::vector<std::string> soundsSince(size_t from) {
        std::vector<std::string> out;
        auto& events = s.e().soundEvents();
        for (size_t i = from; i < events.size(); ++i) out.push_back((events[i].play ? "+" : "-") + events[i].source);
        return out;
    }
    int traces(const std::string& line) {
        int n = 0;
        for (auto& l : s.e().traceLines()) n += (l == line);
        return n;
    }
};

Fields brownDrill() {
    return {M::ref("Anim", {"anim"}), M::ref("Stars", {"stars"}), M::ref("sliderBar", {"bar"})};
}
Fields blackDrill() {
    return {M::ref("Anim", {"anim"}), M::ref("tray", {"tray"}), M::ref("sliderBar", {"bar"}), M::ref("Stars", {"stars"})};
}
Fields spoon() {
    return {M::ref("sliderBar", {"bar"}), M::ref("Stars", {"stars"}), M::ref("tray", {"tray"}),
            M::ref("child", {"child"}), M::ref("mouth", {"mouth"}), M::ref("table", {"table"})};
}
Fields laser() { return {M::ref("sliderBar", {"bar"}), M::ref("Stars", {"stars"})}; }

// Each of these counts three targets in steps of 0.33 and hands over at exactly 0.99.
struct ThirdsCase {
    const char* station;
    Fields (*fields)();
    const char* tag;
    bool* ownFlag;     // made current before the step; null for laiserScript, which has none
    bool* nextFlag;    // set by the completion
    double seconds;    // how long an opaque target takes under the tool (0: at a touch)
    bool removes;      // whether a counted target is hidden
    float barAfter;    // the bar once the step is complete
};

TEST(CrocodileStations, ThreeTargetsFillTheBarInThirdsAndTheThirdHandsOver) {
    const ThirdsCase cases[] = {
        {"cavityRemove", brownDrill, "cavity1", &cavityRemove::isActive, &BlackCavityRemove::isActive, 4.0, true, 0},
        {"BlackCavityRemove", blackDrill, "cavity2", &BlackCavityRemove::isActive, &SpoonScript::isActive, 2.0, true, 0},
        {"SpoonScript", spoon, "cavity3", &SpoonScript::isActive, nullptr, 0, true, 0.99f},
        {"laiserScript", laser, "cavity3", nullptr, &SpoonScript::isActive, 0, false, 0},
    };
    for (const ThirdsCase& c : cases) {
        SCOPED_TRACE(c.station);
        Croc w(c.station, c.fields(), c.tag);
        if (c.ownFlag) *c.ownFlag = true;
        float expected = 0;
        const char* const targets[] = {"t1", "t2", "t3"};
        for (int i = 0; i < 3; ++i) {
            float before = w.bar();
            double t = w.holdUntil(targets[i], [&] { return !w.shown(targets[i]) || w.bar() != before; });
            EXPECT_NEAR(t, c.seconds, 0.05) << targets[i];
            EXPECT_EQ(w.shown(targets[i]), !c.removes);
            expected += 0.33f;
            if (i < 2) {
                EXPECT_EQ(w.bar(), expected);  // 0.33, then 0.66: no hand-over yet
                if (c.ownFlag) {
                    EXPECT_TRUE(*c.ownFlag);
                }
                if (c.nextFlag) {
                    EXPECT_FALSE(*c.nextFlag);
                }
            }
            w.lift();
        }
        EXPECT_EQ(expected, 0.99f);  // three single-precision steps land on 0.99 exactly
        EXPECT_EQ(w.bar(), c.barAfter);
        if (c.ownFlag) {
            EXPECT_FALSE(*c.ownFlag);
        }
        if (c.nextFlag) {
            EXPECT_TRUE(*c.nextFlag);
        }
        EXPECT_EQ(w.sounds("_Notification", true), 3);
    }
}

TEST(CrocodileStations, BlackDrillSendsTheTrayAwayAtTwoSecondsAndBringsOnlyTheSpoonAtFour) {
    Croc w("BlackCavityRemove", blackDrill(), "cavity2");
    for (const char* t : {"t1", "t2"}) {
        w.holdUntil(t, [&] { return !w.shown(t); });
        w.lift();
    }
    w.holdUntil("t3", [&] { return !w.shown("t3"); });
    w.lift();
    ASSERT_TRUE(SpoonScript::isActive);
    // The completion step was two frames ago.
    w.s.seconds(1.8);
    EXPECT_EQ(w.back(), 0);
    w.s.seconds(0.3);
    EXPECT_EQ(w.back(), 1);
    EXPECT_EQ(w.shownSlots(), (std::vector<int>{0, 1, 2, 3}));
    w.s.seconds(1.8);
    EXPECT_EQ(w.shownSlots(), (std::vector<int>{0, 1, 2, 3}));
    w.s.seconds(0.2);
    EXPECT_EQ(w.shownSlots(), (std::vector<int>{4}));
    EXPECT_EQ(w.back(), 0);
}

TEST(CrocodileStations, SpoonEndsTheTreatmentThreeSecondsLaterAndOnlyOnce) {
    Croc w("SpoonScript", spoon(), "cavity3");
    for (const char* t : {"t1", "t2", "t3"}) {
        w.holdUntil(t, [&] { return !w.shown(t); });
        EXPECT_TRUE(w.shown("child"));  // what the spoon took, until the contact ends
        w.lift();
        EXPECT_FALSE(w.shown("child"));
    }
    ASSERT_FALSE(SpoonScript::isActive);
    // A fourth spot before the end: taken with a chime, the bar stops at 1.0, nothing new scheduled.
    w.holdUntil("t4", [&] { return !w.shown("t4"); });
    EXPECT_TRUE(w.shown("child"));
    EXPECT_EQ(w.bar(), 1.0f);
    EXPECT_EQ(w.sounds("_Notification", true), 4);
    w.lift();
    w.s.seconds(2.5);
    EXPECT_FALSE(ZoomInScript::zoomOut);
    EXPECT_TRUE(w.shown("mouth") && w.shown("tray") && w.shown("table"));
    w.s.seconds(0.5);
    EXPECT_TRUE(ZoomInScript::zoomOut);
    EXPECT_FALSE(w.shown("mouth") || w.shown("tray") || w.shown("table"));
    ZoomInScript::zoomOut = false;
    w.find("mouth")->setActive(true);
    w.s.seconds(4);
    EXPECT_FALSE(ZoomInScript::zoomOut);
    EXPECT_TRUE(w.shown("mouth"));
}

// A bar that does not start at 0 steps past 0.99 and never completes.
TEST(CrocodileStations, ABarStartingAboveZeroNeverCompletes) {
    struct Case {
        const char* station;
        Fields (*fields)();
        const char* const spots[4];
    };
    const Case cases[] = {
        {"SpoonScript", spoon, {"t1", "t2", "t3", "t4"}},
        {"laiserScript", laser, {"t1", "t1", "t1", "t1"}},  // the laser's spot stays and counts again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.station);
        Croc w(c.station, c.fields(), "cavity3");
        SpoonScript::isActive = false;
        w.setBar(0.1f);
        float expected = 0.1f;
        for (const char* spot : c.spots) {
            float before = w.bar();
            w.holdUntil(spot, [&] { return w.bar() != before || !w.shown(spot); }, 1);
            w.lift();
            expected = std::min(expected + 0.33f, 1.0f);
            EXPECT_EQ(w.bar(), expected);
        }
        EXPECT_EQ(w.bar(), 1.0f);
        w.s.seconds(4);
        EXPECT_FALSE(SpoonScript::isActive);  // the laser never handed over
        EXPECT_FALSE(ZoomInScript::zoomOut);  // the spoon never ended the treatment
    }
}

TEST(CrocodileStations, LaserCountsEachNewContactOnceAndStopsTheChimeWhenAContactEnds) {
    Croc w("laiserScript", laser(), "cavity3");
    w.put("t1");
    w.s.frames(30);  // many physics steps on one contact, the burst still alive
    EXPECT_EQ(w.bar(), 0.33f);
    EXPECT_TRUE(w.shown("t1"));
    EXPECT_EQ(w.alpha("t1"), 1.0f);  // no fading
    w.lift();
    EXPECT_EQ(w.sounds("_Notification", false), 1);
    // Another tag counts nothing, and its contact end still stops the chime.
    w.put("other");
    w.s.frames(10);
    w.lift();
    EXPECT_EQ(w.bar(), 0.33f);
    EXPECT_EQ(w.sounds("_Notification", false), 2);
    // The same spot twice more completes the step.
    for (int i = 0; i < 2; ++i) {
        w.put("t1");
        w.s.frames(3);
        w.lift();
    }
    EXPECT_EQ(w.bar(), 0.0f);
    EXPECT_TRUE(SpoonScript::isActive);
    EXPECT_TRUE(w.find("tool")->get<laiserScript>()->active);
    EXPECT_EQ(w.sounds("_Notification", true), 3);
}

// The drills sound only on their own cavities; the brown one writes a trace line at every removal.
TEST(CrocodileStations, DrillsSoundOnlyOnTheirOwnCavitiesAndTheBrownOneTracesEachRemoval) {
    struct Case {
        const char* station;
        Fields (*fields)();
        const char* tag;
        const char* otherDrillsTag;
        int traceLines;
    };
    const Case cases[] = {{"cavityRemove", brownDrill, "cavity1", "cavity2", 3},
                          {"BlackCavityRemove", blackDrill, "cavity2", "cavity1", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.station);
        Croc w(c.station, c.fields(), c.tag, c.otherDrillsTag);
        w.put("other");
        w.s.frames(30);
        EXPECT_EQ(w.sounds("_Cavity", true), 0);
        EXPECT_EQ(w.alpha("other"), 1.0f);
        EXPECT_FALSE(w.shown("anim"));
        w.lift();
        for (const char* t : {"t1", "t2", "t3"}) {
            size_t from = w.s.e().soundEvents().size();
            w.holdUntil(t, [&] { return !w.shown(t); });
            EXPECT_FALSE(w.shown("anim"));  // the drill stops turning as the cavity goes
            w.lift();
            // The drill sounds from the touch; its removal silences it before the chime, and the
            // cavity's contact end stops it once more.
            EXPECT_EQ(w.soundsSince(from), (std::vector<std::string>{"+_Cavity", "-_Cavity", "+_Notification",
                                                                     "-_Cavity"}))
                << t;
        }
        EXPECT_EQ(w.sounds("_Cavity", true), 3);
        EXPECT_EQ(w.traces("enter conditininin.."), c.traceLines);
    }
}

TEST(CrocodileStations, LeavingAnyColliderStopsTheDrillSoundWhileTheCavityFadesOn) {
    Croc w("cavityRemove", brownDrill(), "cavity1");
    // The tool on t2; then on t2 and on `other` moved beside it; then it leaves `other` only.
    w.find("other")->setPosition({-1.1f, 0, 0});
    w.put("t2", {-0.3f, 0});
    w.s.frames(30);
    w.put("t2", {0.35f, 0});
    w.s.frames(3);
    EXPECT_EQ(w.sounds("_Cavity", true), 1);
    EXPECT_EQ(w.sounds("_Cavity", false), 0);
    w.put("t2", {-0.3f, 0});
    w.s.frames(3);
    EXPECT_EQ(w.sounds("_Cavity", false), 1);
    EXPECT_FALSE(w.find("_Cavity")->get<eng::AudioSource>()->isPlaying());
    EXPECT_TRUE(w.shown("anim"));  // shown again by the same step's work on the cavity
    float a = w.alpha("t2");
    w.s.frames(30);
    EXPECT_LT(w.alpha("t2"), a);
    // A cavity left half-faded goes on from there.
    w.lift();
    a = w.alpha("t2");
    EXPECT_GT(a, 0.0f);
    double t = w.holdUntil("t2", [&] { return !w.shown("t2"); });
    EXPECT_NEAR(t, a * 4.0, 0.05);
}

TEST(CrocodileStations, SpoonTakesOneSpotPerStepAndNothingElse) {
    Croc w("SpoonScript", spoon(), "cavity3", "cavity1");
    // Another tag: nothing taken; the end of that contact still hides the child.
    w.find("child")->setActive(true);
    w.put("other");
    w.s.frames(10);
    EXPECT_TRUE(w.shown("other"));
    EXPECT_EQ(w.bar(), 0.0f);
    w.lift();
    EXPECT_FALSE(w.shown("child"));
    // Two spots under the tool at once: the burst of the first holds the second back for a step.
    w.find("tool")->get<eng::Collider>()->size = {4.6f, 0.6f};
    w.find("tool")->setPosition({-4, 0, 0});
    // A frame of 1/60 s runs at most one physics step of 0.02 s.
    while (w.bar() == 0.0f && w.s.e().gameTime() < 5) w.s.frames(1);
    EXPECT_NE(w.shown("t1"), w.shown("t2"));
    EXPECT_EQ(w.bar(), 0.33f);
    w.s.frames(2);
    EXPECT_FALSE(w.shown("t1") || w.shown("t2"));
    EXPECT_EQ(w.bar(), 0.66f);
}

// Two cavities faded out in the same step: the burst of the first holds the second back until the
// first one's contact has ended.
TEST(CrocodileStations, DrillsRemoveTwoCavitiesFadedTogetherOneStepApart) {
    struct Case {
        const char* station;
        Fields (*fields)();
        const char* tag;
    };
    const Case cases[] = {{"cavityRemove", brownDrill, "cavity1"}, {"BlackCavityRemove", blackDrill, "cavity2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.station);
        Croc w(c.station, c.fields(), c.tag);
        w.find("tool")->get<eng::Collider>()->size = {4.6f, 0.6f};
        w.find("tool")->setPosition({-4, 0, 0});
        // A frame of 1/60 s runs at most one physics step of 0.02 s.
        while (w.bar() == 0.0f && w.s.e().gameTime() < 6) w.s.frames(1);
        EXPECT_NE(w.shown("t1"), w.shown("t2"));
        EXPECT_LE(w.alpha("t1"), 0.0f);
        EXPECT_LE(w.alpha("t2"), 0.0f);
        EXPECT_EQ(w.bar(), 0.33f);
        w.s.frames(2);
        EXPECT_FALSE(w.shown("t1") || w.shown("t2"));
        EXPECT_EQ(w.bar(), 0.66f);
        EXPECT_EQ(w.sounds("_Notification", true), 2);
    }
}

TEST(CrocodileStations, MagnifierShowsItsFindOnlyWhileOnAGerm) {
    Croc w("GermDectector", {M::ref("Anim", {"anim"})}, "cavity3");
    w.put("other");
    w.s.frames(10);
    EXPECT_FALSE(w.shown("anim"));
    w.lift();
    w.put("germ");
    w.s.frames(10);
    EXPECT_TRUE(w.shown("anim"));
    EXPECT_EQ(w.find("anim")->get<eng::Animator>()->currentState(), "germFind");
    w.lift();
    EXPECT_FALSE(w.shown("anim"));
}

// The black drill's hand-over and the spoon's end, to the frame: the state a frame before each
// delay and a frame after, from the frame of the completing step.
TEST(CrocodileStations, EveryDelayEndsOnItsFrame) {
    {
        SCOPED_TRACE("black drill");
        Croc w("BlackCavityRemove", blackDrill(), "cavity2");
        for (const char* t : {"t1", "t2"}) {
            w.holdUntil(t, [&] { return !w.shown(t); });
            w.lift();
        }
        w.put("t3");
        const double t0 = delays::frameUntil(w.s, [] { return SpoonScript::isActive; });
        delays::expect(w.s, t0,
                       {{"the tray goes", 2, [&] { return w.back() == 1 && w.shownSlots() == std::vector<int>{0, 1, 2, 3}; }},
                        {"the spoon comes alone", 4, [&] { return w.back() == 0 && w.shownSlots() == std::vector<int>{4}; }}});
    }
    {
        SCOPED_TRACE("spoon");
        Croc w("SpoonScript", spoon(), "cavity3");
        for (const char* t : {"t1", "t2"}) {
            w.holdUntil(t, [&] { return !w.shown(t); });
            w.lift();
        }
        SpoonScript::isActive = true;
        w.put("t3");
        const double t0 = delays::frameUntil(w.s, [] { return !SpoonScript::isActive; });
        delays::expect(w.s, t0, {{"mouth, tray and table go and the zoom-out starts", 3, [&] {
                                      return ZoomInScript::zoomOut && !w.shown("mouth") && !w.shown("tray") &&
                                             !w.shown("table");
                                  }}});
    }
}

// The end of any contact hides what the tool shows while it works: the drills' spark (also
// after a contact with something that is not a cavity), the magnifier's find (also after a
// contact with something that is not a germ).
TEST(CrocodileStations, TheEndOfAnyContactHidesTheToolsAnimation) {
    struct Case {
        const char* station;
        Fields fields;
        const char* tag;
        const char* on;  // what the tool lies on, then leaves
    };
    const Case cases[] = {
        {"cavityRemove", brownDrill(), "cavity1", "t2"},
        {"cavityRemove", brownDrill(), "cavity1", "other"},
        {"BlackCavityRemove", blackDrill(), "cavity2", "t2"},
        {"BlackCavityRemove", blackDrill(), "cavity2", "other"},
        {"GermDectector", {M::ref("Anim", {"anim"})}, "cavity3", "germ"},
        {"GermDectector", {M::ref("Anim", {"anim"})}, "cavity3", "other"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.station) + " on " + k.on);
        Croc w(k.station, k.fields, k.tag);
        w.find("anim")->setActive(true);  // shown, as by work a moment ago
        w.put(k.on);
        w.s.frames(6);
        if (std::string(k.on) != "other") {
            EXPECT_TRUE(w.shown("anim")) << "shown while it works";
        }
        EXPECT_TRUE(w.shown(k.on)) << "not done yet";
        w.find("tool")->setPosition(kParking);
        w.s.frames(1);
        w.s.frames(1);
        EXPECT_FALSE(w.shown("anim"));
    }
}

}  // namespace
