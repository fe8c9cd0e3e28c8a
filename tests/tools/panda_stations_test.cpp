// The panda's tool stations, driven through trigger contacts and the scheduler: a tool object
// with a Body and a Collider is put on a target and the game runs. Each case starts from
// program-start class-wide state.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "flow/ZoomInScript.h"
#include "services/AudioManager.h"
#include "tests/support/mini_scene.h"
#include "tools/cleaning/Laiser.h"
#include "tools/cleaning/PandaBrush.h"
#include "tools/cleaning/blackcavity.h"
#include "tools/finishing/Fan.h"
#include "tools/finishing/Tube.h"
#include "tools/germs/GermDetetorP.h"
#include "tools/germs/GermSprayP.h"
#include "treatment/toolImagePanda.h"

namespace {

using Status = toolImagePanda::ToolStatus;

using minis::Comp;
using minis::Obj;

// The game's clips, each source named after what it plays.
eng::ObjectDesc bank() {
    return minis::soundBank({{"_GermSound", "sounds/germ.wav", true, "sGerm"},
                             {"_Brushing", "sounds/brushing.wav", true, "sBrush"},
                             {"_Background", "sounds/music.wav", true, "sMusic"},
                             {"_Cavity", "sounds/cavity.wav", true, "sCavity"},
                             {"_Drill", "sounds/drill.wav", true, "sDrill"},
                             {"_Notification", "sounds/chime.wav", false, "sChime"},
                             {"_Spray", "sounds/spray.wav", true, "sSpray"},
                             {"_Clapping", "sounds/applause.wav", false, "sClap"},
                             {"_Door", "sounds/door.wav", false, "sDoor"}});
}

Comp sprite(const char* art) { return Comp("SpriteRenderer").set("sprite", eng::Sprite{art}).set("size", eng::Vec2{0.8f, 0.8f}); }
Comp box(eng::Vec2 size = {0.8f, 0.8f}) { return Comp("Collider").set("size", size); }

using minis::target;
eng::ObjectDesc pasteSpot(const std::string& id, float x) {
    return Obj(id).tag("cavity").at({x, -3}).with(box()).with(box().set("category", 2))
        .child(Obj(id + "Spot").with(sprite("art/targets/spot.svg")))
        .child(Obj(id + "Paste").inactive().with(sprite("art/targets/paste.svg")));
}
// Tools wait far apart, so they never touch each other.
const minis::ToolRack kRack{{"drill", "laser", "brush", "detector", "spray", "tube", "fan"}, 20};
eng::ObjectDesc germ(const char* id, float x, const char* art) {
    return Obj(id).tag("Germs").inactive().at({x, 6}).with(sprite(art)).with(box())
        .with(Comp("Animator").set("controller", eng::AssetPath{"anim/germ_wriggle.json"})).with(Comp("germs"));
}

// Everything the panda's stations work on, laid out apart so each test chooses its contacts.
std::vector<eng::ObjectDesc> pandaObjects() {
    Obj tray("tray");
    tray.with(Comp("Animator").set("controller", eng::AssetPath{"anim/tray.json"}));
    for (int i = 0; i < 7; ++i) {
        Obj slot("slot" + std::to_string(i));
        if (i >= 3) slot.inactive();
        tray.child(slot);
    }
    return {
        bank(),
        tray,
        Obj("table"),
        Obj("mouth"),
        Obj("bar").with(Comp("UIRect")).with(Comp("Image").set("fillMethod", std::string("horizontal")).set("initialFill", 0)),
        Obj("drillSpark").inactive(),
        Obj("mist").inactive(),
        Obj("fanRoll").with(Comp("Animator").set("controller", eng::AssetPath{"anim/fan_roll.json"})),
        Obj("germArea").tag("germspray").at({0, 6}).with(box({3, 1})),
        germ("germOne", -1, "art/targets/germ_1.svg"),
        germ("germTwo", 1, "art/targets/germ_2.svg"),
        target("cav1", "cavity2", -3, 0, "art/targets/cavity_black.svg"),
        target("cav2", "cavity2", 3, 0, "art/targets/cavity_black.svg"),
        target("spot1", "cavity3", -3, 3, "art/targets/laser_spot.svg"),
        target("spot2", "cavity3", 3, 3, "art/targets/laser_spot.svg"),
        target("dirt1", "dirt", -3, -6, "art/targets/plaque.svg"),
        target("dirt2", "dirt", 3, -6, "art/targets/plaque.svg"),
        pasteSpot("paste1", -3),
        pasteSpot("paste2", 3),
        kRack.tool("drill", Comp("blackcavity").ref("Anim", "drillSpark").ref("sliderBar", "bar").ref("Stars", "stars")),
        kRack.tool("laser", Comp("Laiser").ref("sliderBar", "bar").ref("Stars", "stars").ref("tray", "tray")),
        kRack.tool("brush", Comp("PandaBrush").ref("tray", "tray").ref("bubbles", "bubbles").ref("Stars", "stars")
                          .ref("sliderBar", "bar")),
        kRack.tool("detector", Comp("GermDetetorP").ref("germOne", "germOne").ref("germTwo", "germTwo")),
        kRack.tool("spray", Comp("GermSprayP").ref("sliderBar", "bar").ref("tray", "tray").ref("Stars", "stars")
                          .ref("Spray", "mist")),
        // The tube meets a spot's first collider only, the fan its second one.
        kRack.tool("tube", Comp("Tube").ref("Stars", "stars").ref("SliderBar", "bar"), 1),
        kRack.tool("fan", Comp("Fan").ref("FanRoll", "fanRoll").ref("sliderBar", "bar").ref("tray", "tray")
                        .ref("table", "table").ref("mouth", "mouth").ref("Stars", "stars"), 2),
    };
}

std::vector<eng::ObjectDesc> templates() {
    return {
        Obj("stars").with(Comp("ParticleSystem").set("sprite", eng::Sprite{"art/fx/star.svg"}).set("burst", 8)
                              .set("lifetime", 0.6f).set("removeWhenDone", true)),
        Obj("bubbles").with(Comp("ParticleSystem").set("sprite", eng::Sprite{"art/fx/bubble.svg"}).set("rate", 6)
                                .set("loop", true)),
    };
}

struct Panda : ::testing::Test {
    Panda() {
        w.useGameAssets();
        faults = w.startScene(pandaObjects(), templates());
    }
    minis::MiniScene w;
    std::vector<std::string> faults;

    void put(const char* toolName, const char* on) {
        eng::ObjectRef t = w.find(toolName);
        eng::Vec3 p = w.find(on)->position();
        t->setPosition({p.x, p.y, 0});
    }
    void lift(const char* toolName) { w.find(toolName)->setPosition(kRack.parking(toolName)); }
    // Holds the tool on `on` until `done`, at most `seconds`; returns the game time it took.
    template <class Done>
    double holdUntil(const char* toolName, const char* on, Done done, double seconds = 8) {
        put(toolName, on);
        double start = w.engine->gameTime();
        while (!done() && w.engine->gameTime() - start < seconds) w.frames(1);
        return w.engine->gameTime() - start;
    }
    bool shown(const char* name) { return w.find(name)->activeInHierarchy(); }
    float alpha(const char* name) { return w.find(name)->get<eng::SpriteRenderer>()->getColor().a; }
    float bar() { return w.find("bar")->get<eng::Image>()->fillAmount(); }
    int back() { return w.find("tray")->get<eng::Animator>()->getInteger("back"); }
    int plays(const char* source) {
        int n = 0;
        for (auto& e : w.engine->soundEvents()) n += (e.source == source && e.play);
        return n;
    }
    // The last start or stop of the source was a start.
    bool sounding(const char* source) {
        bool on = false;
        for (auto& e : w.engine->soundEvents())
            if (e.source == source) on = e.play;
        return on;
    }
    int traces(const char* line) {
        int n = 0;
        for (auto& l : w.engine->traceLines()) n += (l == line);
        return n;
    }
};

TEST_F(Panda, SceneLoadsAndTheCavityRemoverStartsThePlan) {
    ASSERT_TRUE(faults.empty()) << faults.front();
    EXPECT_EQ(toolImagePanda::_ToolStatus, Status::CavityRemover);
}

// How long an opaque target lasts under each fading station.
struct FadeCase {
    const char* tool;
    const char* target;
    const char* faded;  // the object whose sprite fades and which disappears
    double seconds;
};

TEST_F(Panda, EachStationFadesItsTargetAtItsRate) {
    PandaBrush::isActive = true;
    Fan::isActive = true;
    w.find("germOne")->setActive(true);
    const FadeCase cases[] = {
        {"drill", "cav1", "cav1", 2.0},  {"laser", "spot1", "spot1", 2.0},       {"brush", "dirt1", "dirt1", 5.0},
        {"spray", "germOne", "germOne", 2.0}, {"fan", "paste1", "paste1Spot", 2.0},
    };
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(c.tool);
        double t = holdUntil(c.tool, c.target, [&] { return !shown(c.faded); });
        EXPECT_NEAR(t, c.seconds, 0.06);
        EXPECT_LE(alpha(c.faded), 0.0f);
        lift(c.tool);
        w.frames(2);
    }
}

TEST_F(Panda, CavityRemoverNeedsTwoCavitiesThenHandsOverToTheLaser) {
    holdUntil("drill", "cav1", [&] { return !shown("cav1"); });
    EXPECT_FLOAT_EQ(bar(), 0.5f);
    EXPECT_EQ(toolImagePanda::_ToolStatus, Status::CavityRemover);
    EXPECT_FALSE(shown("drillSpark"));
    lift("drill");
    w.frames(2);
    holdUntil("drill", "cav2", [&] { return !shown("cav2"); });
    EXPECT_EQ(bar(), 0.0f);
    EXPECT_EQ(toolImagePanda::_ToolStatus, Status::Laser);
    EXPECT_TRUE(Laiser::isActive);
    EXPECT_FALSE(blackcavity::isActive);
    EXPECT_EQ(plays("sChime"), 2);
    EXPECT_EQ(back(), 0);  // the laser is on the tray already
    w.run(5);
    EXPECT_EQ(back(), 0);
}

TEST_F(Panda, ABurstStillHeldKeepsASecondFadedTargetInPlace) {
    // Both cavities under one wide tool: only one goes in a step while the burst is held.
    w.find("drill")->get<eng::Collider>()->size = {8, 1};
    w.find("drill")->setPosition({0, 0, 0});
    while (shown("cav1") && shown("cav2") && w.engine->gameTime() < 4) w.frames(1);
    EXPECT_NE(shown("cav1"), shown("cav2"));
    EXPECT_LE(alpha("cav1"), 0.0f);
    EXPECT_LE(alpha("cav2"), 0.0f);
    // The hidden cavity's contact ends, which clears the holder: the second one goes then.
    w.frames(3);
    EXPECT_FALSE(shown("cav1") || shown("cav2"));
    EXPECT_EQ(toolImagePanda::_ToolStatus, Status::Laser);
}

// As for the drill above: both targets under one wide tool reach alpha 0 in the same step and
// only one goes while the burst is held. The laser takes the second once the hidden target's
// contact end has cleared the holder; the brush's bubbles go with that contact end too, so its
// second plaque waits, invisible, for a new contact.
struct GuardCase {
    const char* tool;
    const char* first;
    const char* second;
    bool secondNeedsNewContact;
};

TEST_F(Panda, ABurstHeldKeepsASecondFadedTargetUntilTheHolderIsCleared) {
    PandaBrush::isActive = true;
    const GuardCase cases[] = {
        {"laser", "spot1", "spot2", false}, {"brush", "dirt1", "dirt2", true}};
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.tool);
        eng::Vec3 a = w.find(c.first)->position(), b = w.find(c.second)->position();
        w.find(c.tool)->get<eng::Collider>()->size = {8, 1};
        w.find(c.tool)->setPosition({(a.x + b.x) / 2, (a.y + b.y) / 2, 0});
        double start = w.engine->gameTime();
        while (shown(c.first) && shown(c.second) && w.engine->gameTime() - start < 8) w.frames(1);
        ASSERT_NE(shown(c.first), shown(c.second));
        const char* left = shown(c.first) ? c.first : c.second;
        EXPECT_LE(alpha(left), 0.0f);
        EXPECT_FLOAT_EQ(bar(), 0.5f);
        w.frames(3);
        EXPECT_EQ(shown(left), c.secondNeedsNewContact);
        if (c.secondNeedsNewContact) {
            lift(c.tool);
            w.frames(2);
            put(c.tool, left);
            w.frames(2);
            EXPECT_FALSE(shown(left));
        }
        EXPECT_EQ(bar(), 0.0f);  // the second removal completed the step
        lift(c.tool);
        w.frames(2);
    }
    EXPECT_EQ(toolImagePanda::_ToolStatus, Status::GermDetector);
}

// A target of a tag the station does not work on: nothing fades, nothing goes, no bar, no chime,
// no trace line; only the drill sounds on whatever it touches.
struct ForeignCase {
    const char* tool;
    const char* target;
    const char* sound;  // the one sound the contact starts, or nullptr
};

TEST_F(Panda, ATargetOfAnotherTagChangesNothing) {
    PandaBrush::isActive = true;
    w.find("germOne")->setActive(true);
    const ForeignCase cases[] = {
        {"drill", "spot1", "sCavity"}, {"laser", "cav1", nullptr},    {"brush", "cav1", nullptr},
        {"detector", "dirt1", nullptr}, {"spray", "spot1", nullptr}, {"tube", "dirt1", nullptr},
    };
    for (const ForeignCase& c : cases) {
        SCOPED_TRACE(c.tool);
        size_t sounds = w.engine->soundEvents().size(), lines = w.engine->traceLines().size();
        holdUntil(c.tool, c.target, [] { return false; }, 2.5);
        EXPECT_TRUE(shown(c.target));
        EXPECT_EQ(alpha(c.target), 1.0f);
        EXPECT_EQ(bar(), 0.0f);
        EXPECT_EQ(w.engine->traceLines().size(), lines);
        std::vector<std::string> started;
        for (size_t i = sounds; i < w.engine->soundEvents().size(); ++i)
            if (w.engine->soundEvents()[i].play) started.push_back(w.engine->soundEvents()[i].source);
        EXPECT_EQ(started, c.sound ? std::vector<std::string>{c.sound} : std::vector<std::string>{});
        EXPECT_FALSE(shown("mist") || shown("drillSpark"));
        lift(c.tool);
        w.frames(2);
    }
    EXPECT_EQ(alpha("germOne"), 1.0f);
    EXPECT_EQ(toolImagePanda::_ToolStatus, Status::CavityRemover);
}

TEST_F(Panda, LaserHandsOverToTheBrushWithoutMovingTheTray) {
    holdUntil("laser", "spot1", [&] { return !shown("spot1"); });
    lift("laser");
    w.frames(2);
    holdUntil("laser", "spot2", [&] { return !shown("spot2"); });
    EXPECT_TRUE(PandaBrush::isActive);
    EXPECT_FALSE(Laiser::isActive);
    EXPECT_EQ(toolImagePanda::_ToolStatus, Status::Brush);
    EXPECT_EQ(bar(), 0.0f);
    w.run(5);
    EXPECT_EQ(back(), 0);
}

TEST_F(Panda, BrushBeforeItsTurnBubblesAndSoundsButCleansNothing) {
    put("brush", "dirt1");
    w.run(6);
    EXPECT_TRUE(shown("dirt1"));
    EXPECT_EQ(alpha("dirt1"), 1.0f);
    EXPECT_EQ(w.countNamed("bubbles"), 1);
    EXPECT_EQ(traces("enter int audio manager"), 1);
    EXPECT_EQ(traces("enter to wash"), 1);
    // Leaving while inactive keeps the bubbles: a later contact spawns no more.
    lift("brush");
    w.frames(2);
    put("brush", "dirt2");
    w.frames(3);
    EXPECT_EQ(w.countNamed("bubbles"), 1);
    EXPECT_EQ(traces("enter to wash"), 2);
}

TEST_F(Panda, BrushCompletesAndTheTrayComesBackWithDetectorAndSpray) {
    PandaBrush::isActive = true;
    holdUntil("brush", "dirt1", [&] { return !shown("dirt1"); });
    lift("brush");
    w.frames(2);
    EXPECT_EQ(w.countNamed("bubbles"), 0);  // an active brush's bubbles go with the contact
    holdUntil("brush", "dirt2", [&] { return !shown("dirt2"); });
    EXPECT_FALSE(PandaBrush::isActive);
    EXPECT_EQ(toolImagePanda::_ToolStatus, Status::GermDetector);
    EXPECT_EQ(bar(), 0.0f);
    w.run(1.9);
    EXPECT_EQ(back(), 0);
    w.run(0.2);
    EXPECT_EQ(back(), 1);
    w.run(1.8);
    EXPECT_TRUE(shown("slot2"));
    w.run(0.2);
    for (const char* s : {"slot0", "slot1", "slot2", "slot5", "slot6"}) EXPECT_FALSE(shown(s)) << s;
    for (const char* s : {"slot3", "slot4"}) EXPECT_TRUE(shown(s)) << s;
    EXPECT_EQ(back(), 0);
}

TEST_F(Panda, DetectorRevealsTheGermsAndHandsOverOnlyOnAGerm) {
    put("detector", "germArea");
    w.frames(3);
    EXPECT_EQ(traces("fuck off"), 1);
    EXPECT_TRUE(shown("germOne") && shown("germTwo"));
    EXPECT_FALSE(w.find("germOne")->get<eng::Animator>()->isEnabled());  // still until touched
    EXPECT_EQ(toolImagePanda::_ToolStatus, Status::CavityRemover);
    lift("detector");
    w.frames(2);
    put("detector", "germArea");
    w.frames(2);
    EXPECT_EQ(traces("fuck off"), 2);

    put("detector", "germOne");  // also leaves the germ area: a contact end
    w.frames(3);
    EXPECT_TRUE(w.find("germOne")->get<eng::Animator>()->isEnabled());
    EXPECT_TRUE(w.find("germTwo")->get<eng::Animator>()->isEnabled());
    EXPECT_EQ(toolImagePanda::_ToolStatus, Status::GermSpray);
    EXPECT_TRUE(GermSprayP::isActive);
    EXPECT_GE(plays("sGerm"), 2);
    lift("detector");
    w.frames(2);
    EXPECT_FALSE(w.find("germOne")->get<eng::Animator>()->isEnabled());
    EXPECT_FALSE(w.find("germTwo")->get<eng::Animator>()->isEnabled());
}

TEST_F(Panda, OneGermSprayedAwayCompletesTheSprayWithoutAChime) {
    w.find("germOne")->setActive(true);
    put("spray", "germOne");
    w.frames(3);
    EXPECT_TRUE(shown("mist"));
    holdUntil("spray", "germOne", [&] { return !shown("germOne"); });
    EXPECT_FALSE(shown("mist"));
    EXPECT_FALSE(w.find("germOne")->get<eng::Collider>()->isEnabled());
    EXPECT_EQ(toolImagePanda::_ToolStatus, Status::Tube);
    EXPECT_EQ(bar(), 0.0f);
    EXPECT_EQ(plays("sChime"), 0);
    w.run(4.1);
    for (const char* s : {"slot3", "slot4"}) EXPECT_FALSE(shown(s)) << s;
    for (const char* s : {"slot5", "slot6"}) EXPECT_TRUE(shown(s)) << s;
}

TEST_F(Panda, TubePastesEachSpotOnceThenHandsOverToTheFan) {
    put("tube", "paste1");
    w.frames(2);
    EXPECT_TRUE(shown("paste1Paste"));
    EXPECT_FLOAT_EQ(bar(), 0.5f);
    // The pasted spot no longer answers the tube.
    lift("tube");
    w.frames(2);
    put("tube", "paste1");
    w.frames(2);
    EXPECT_FLOAT_EQ(bar(), 0.5f);
    lift("tube");
    w.frames(2);
    put("tube", "paste2");
    w.frames(2);
    EXPECT_EQ(bar(), 0.0f);
    EXPECT_TRUE(Fan::isActive);
    EXPECT_FALSE(Tube::isActive);
    EXPECT_EQ(toolImagePanda::_ToolStatus, Status::Fan);
    EXPECT_EQ(plays("sChime"), 2);
}

TEST_F(Panda, TubeIgnoresASecondSpotWhileItsBurstIsHeld) {
    // Both spots under one wide tube begin in the same step: one is pasted, the other ignored,
    // and it stays unpasted for the rest of that contact.
    w.find("tube")->get<eng::Collider>()->size = {8, 1};
    w.find("tube")->setPosition({0, -3, 0});
    w.frames(10);
    EXPECT_NE(shown("paste1Paste"), shown("paste2Paste"));
    EXPECT_FLOAT_EQ(bar(), 0.5f);
    EXPECT_FALSE(Fan::isActive);
    // A new contact pastes the other one. (Lifted clear of the parked tools: the wide tube
    // would touch the spray, whose contact end empties the bar all stations share here.)
    w.find("tube")->setPosition({0, 40, 0});
    w.frames(2);
    w.find("tube")->setPosition({0, -3, 0});
    w.frames(2);
    EXPECT_TRUE(shown("paste1Paste") && shown("paste2Paste"));
    EXPECT_TRUE(Fan::isActive);
}

TEST_F(Panda, FanCountsTheSameDriedSpotAgainAtANewContact) {
    // A dried spot keeps its collider and its alpha at or below 0: touched again it is counted
    // again at once, so one spot twice completes the fan. Leaving early keeps the whirr going.
    Fan::isActive = true;
    put("fan", "paste1");
    w.run(1);
    lift("fan");
    w.frames(2);
    EXPECT_FALSE(w.find("fanRoll")->get<eng::Animator>()->isEnabled());
    int drillStops = 0;
    for (auto& e : w.engine->soundEvents()) drillStops += (e.source == "sDrill" && !e.play);
    EXPECT_EQ(drillStops, 0);
    holdUntil("fan", "paste1", [&] { return !shown("paste1Spot"); });
    EXPECT_FLOAT_EQ(bar(), 0.5f);
    lift("fan");
    w.frames(2);
    put("fan", "paste1");
    w.frames(2);
    EXPECT_FALSE(Fan::isActive);
    EXPECT_FALSE(shown("mouth"));
    EXPECT_EQ(plays("sChime"), 2);
}

TEST_F(Panda, FanWorksOnlyInItsTurnAndEndsTheTreatment) {
    w.find("paste1Paste")->setActive(true);
    w.find("paste2Paste")->setActive(true);
    put("fan", "paste1");
    w.run(3);
    EXPECT_EQ(alpha("paste1Spot"), 1.0f);
    EXPECT_EQ(bar(), 0.0f);

    Fan::isActive = true;
    lift("fan");
    w.frames(2);
    put("fan", "paste1");
    w.frames(3);
    EXPECT_TRUE(w.find("fanRoll")->get<eng::Animator>()->isEnabled());
    holdUntil("fan", "paste1", [&] { return !shown("paste1Spot"); });
    EXPECT_FALSE(shown("paste1Paste"));
    EXPECT_FLOAT_EQ(bar(), 0.5f);
    lift("fan");
    w.frames(2);
    EXPECT_FALSE(w.find("fanRoll")->get<eng::Animator>()->isEnabled());
    holdUntil("fan", "paste2", [&] { return !shown("paste2Spot"); });
    EXPECT_FALSE(Fan::isActive);
    EXPECT_FALSE(shown("mouth"));  // at once
    EXPECT_TRUE(shown("tray"));
    EXPECT_FALSE(ZoomInScript::zoomOut);
    w.run(2.05);
    EXPECT_TRUE(ZoomInScript::zoomOut);
    EXPECT_FALSE(shown("tray"));
    EXPECT_FALSE(shown("table"));
}

// A quick swipe from one target straight onto the next, within one physics step: the first
// contact's end comes before the second's begin, so the new contact keeps its effect, its sound
// and its fade.
struct SwipeCase {
    const char* tool;
    const char* from;
    const char* to;
    const char* faded;   // what the tool fades on `to`
    const char* sound;   // the source the contact keeps going
    std::function<bool(Panda&)> working;  // what the player sees while the tool works
};

TEST_F(Panda, AOneStepSwipeOntoTheNextTargetKeepsTheNewContactWorking) {
    PandaBrush::isActive = true;
    Fan::isActive = true;
    w.find("germOne")->setActive(true);
    w.find("germTwo")->setActive(true);
    const SwipeCase cases[] = {
        {"brush", "dirt1", "dirt2", "dirt2", "sBrush", [](Panda& p) { return p.w.countNamed("bubbles") == 1; }},
        {"drill", "cav1", "cav2", "cav2", "sCavity", [](Panda& p) { return p.shown("drillSpark"); }},
        {"spray", "germOne", "germTwo", "germTwo", "sSpray", [](Panda& p) { return p.shown("mist"); }},
        {"fan", "paste1", "paste2", "paste2Spot", "sDrill",
         [](Panda& p) { return p.w.find("fanRoll")->get<eng::Animator>()->isEnabled(); }},
    };
    for (const SwipeCase& c : cases) {
        SCOPED_TRACE(c.tool);
        put(c.tool, c.from);
        w.run(0.3);
        put(c.tool, c.to);  // one frame later it lies on the next target
        w.run(0.3);
        EXPECT_TRUE(c.working(*this));
        EXPECT_TRUE(sounding(c.sound));
        const float a = alpha(c.faded);
        EXPECT_LT(a, 1.0f);
        w.run(0.2);
        EXPECT_LT(alpha(c.faded), a) << "the fade goes on";
        lift(c.tool);
        w.frames(2);
    }
}

}  // namespace
