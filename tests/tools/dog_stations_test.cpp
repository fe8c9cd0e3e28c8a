// The dog's tool stations on a small described scene, driven through trigger contacts and the
// scheduler: each tool is an object with a Body and a Collider, parked far from everything, and
// put on a target to touch it. Each case starts from program-start class-wide state.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "flow/ZoomInScript.h"
#include "tests/support/mini_scene.h"
#include "tools/cleaning/CavityRemover.h"
#include "tools/cleaning/LaiserScriptDog.h"
#include "tools/extraction/TeethPicker.h"
#include "tools/extraction/TeethReplacer.h"
#include "tools/germs/GermSpray.h"
#include "tools/germs/germDectectorD.h"

namespace {

using M = minis::MiniScene;
using Strings = std::vector<std::string>;

eng::ComponentDesc sprite() { return M::component("SpriteRenderer", {M::value("size", eng::Vec2{0.8f, 0.8f})}); }
eng::ComponentDesc box(float size) { return M::component("Collider", {M::value("size", eng::Vec2{size, size})}); }
eng::ComponentDesc animator(const char* controller) {
    return M::component("Animator", {M::value("controller", eng::AssetPath{controller})});
}

using minis::at;
using minis::target;

// The tools wait far apart, above everything else.
const minis::ToolRack kRack{{"drill", "laser", "detector", "spray", "picker", "tooth1", "tooth2", "tooth3"}, 20};

eng::ObjectDesc bar(const std::string& id) {
    return M::object(id, {M::component("UIRect"), M::component("Image", {M::value("fillMethod", std::string("horizontal")), M::value("initialFill", 0.0f)})});
}

// Everything the dog's stations work on, laid out apart so each test chooses its contacts.
std::vector<eng::ObjectDesc> dogObjects() {
    std::vector<eng::ObjectDesc> o{minis::soundBank(minis::nineSources("sounds/chime.wav"))};
    std::vector<eng::ObjectDesc> slots;
    for (int i = 0; i < 10; ++i) slots.push_back(at(M::object("slot" + std::to_string(i)), 0, 0, "", i < 4));
    o.push_back(M::object("tray", {animator("anim/tray.json")}, std::move(slots)));
    for (const char* id : {"table", "mouth"}) o.push_back(M::object(id));
    for (const char* id : {"drillBar", "laserBar", "sprayBar", "teethBar"}) o.push_back(bar(id));
    o.push_back(at(M::object("drillSpark"), 0, 0, "", false));
    o.push_back(at(M::object("mist"), 0, 0, "", false));
    o.push_back(at(M::object("dustbin", {sprite(), box(1.0f), animator("anim/dustbin.json")}), 8, -8, "dustbin", false));
    o.push_back(target("cav1", "cavity1", -3, 0));
    o.push_back(target("cav2", "cavity1", 3, 0));
    o.push_back(target("spot1", "cavity2", -3, 3));
    o.push_back(target("spot2", "cavity2", 3, 3));
    o.push_back(at(M::object("germArea", {box(3)}), 0, 6, "germspray"));
    for (auto [id, x] : {std::pair{"germOne", -1.0f}, std::pair{"germTwo", 1.0f}}) {
        eng::ObjectDesc g = target(id, "Germs", x, 6, "", false);
        g.components.push_back(animator("anim/germ_wriggle.json"));
        g.components.push_back(M::component("germs"));
        o.push_back(g);
    }
    o.push_back(target("bad1", "BadTeeth", -4, -4));
    o.push_back(target("bad2", "BadTeeth2", 0, -4));
    o.push_back(target("bad3", "BadTeeth3", 4, -4));
    for (int i = 1; i <= 3; ++i) {
        std::string n = std::to_string(i);
        o.push_back(target("gap" + n, "gap" + n, -4.0f + 4 * (i - 1), -8, "", false));
        o.push_back(at(M::object("clean" + n), 0, -12, "", false));
    }
    o.push_back(kRack.tool("drill", M::component("CavityRemover", {M::ref("Anim", {"drillSpark"}), M::ref("sliderBar", {"drillBar"}),
                                                             M::ref("Stars", {"stars"})})));
    o.push_back(kRack.tool("laser", M::component("LaiserScript", {M::ref("tray", {"tray"}), M::ref("sliderBar", {"laserBar"}),
                                                            M::ref("Stars", {"stars"})})));
    o.push_back(kRack.tool("detector", M::component("germDectectorD", {M::ref("germOne", {"germOne"}), M::ref("germTwo", {"germTwo"})})));
    o.push_back(kRack.tool("spray", M::component("GermSpray", {M::ref("sliderBar", {"sprayBar"}), M::ref("tray", {"tray"}),
                                                         M::ref("Stars", {"stars"}), M::ref("Spray", {"mist"})})));
    o.push_back(kRack.tool("picker", M::component("TeethPicker", {M::ref("teeth1", {"gap1"}), M::ref("Stars", {"stars"}),
                                                            M::ref("teeth2", {"gap2"}), M::ref("teeth3", {"gap3"}),
                                                            M::ref("dustBin", {"dustbin"})})));
    for (int i = 1; i <= 3; ++i) {
        std::string n = std::to_string(i);
        o.push_back(kRack.tool("tooth" + n, M::component("TeethReplacer", {M::ref("cleanTeeth", {"clean" + n}), M::ref("sliderBar", {"teethBar"}),
                                                                     M::ref("mouth", {"mouth"}), M::ref("tray", {"tray"}),
                                                                     M::ref("table", {"table"}), M::ref("Stars", {"stars"}),
                                                                     M::value("Name", "gap" + n)})));
    }
    return o;
}

std::vector<eng::ObjectDesc> templates() {
    return {M::object("stars", {M::component("ParticleSystem", {M::value("burst", 8), M::value("lifetime", 0.6f),
                                                                 M::value("removeWhenDone", true)})})};
}

struct Dog : ::testing::Test {
    M s;
    Dog() {
        eng::assets::setSearchPath({SMILE_BUILD_DIR "/assets", SMILE_SOURCE_DIR "/assets"});
        s.addScene(4, dogObjects(), templates());
        s.e().start(4);
        s.frames(1);
    }
    eng::ObjectRef find(const std::string& name) {
        for (eng::ObjectRef o : s.e().allObjects())
            if (o->name == name && !o->destroyPending) return o;
        return {};
    }
    void put(const std::string& toolName, const std::string& on) {
        eng::Vec3 p = find(on)->position();
        find(toolName)->setPosition({p.x, p.y, 0});
    }
    void lift(const std::string& toolName) {
        find(toolName)->setPosition(kRack.parking(toolName));
        s.frames(2);
    }
    // Holds the tool on `on` until `done`, at most `seconds`; the game time it took.
    double holdUntil(const std::string& toolName, const std::string& on, const std::function<bool()>& done,
                     double seconds = 8) {
        put(toolName, on);
        double start = s.e().gameTime();
        while (!done() && s.e().gameTime() - start < seconds) s.frames(1);
        return s.e().gameTime() - start;
    }
    bool shown(const std::string& name) { return find(name)->activeInHierarchy(); }
    float alpha(const std::string& name) { return find(name)->get<eng::SpriteRenderer>()->getColor().a; }
    float fill(const std::string& name) { return find(name)->get<eng::Image>()->fillAmount(); }
    int back() { return find("tray")->get<eng::Animator>()->getInteger("back"); }
    bool wriggles(const std::string& germ) { return find(germ)->get<eng::Animator>()->isEnabled(); }
    std::vector<int> shownSlots() {
        std::vector<int> out;
        eng::ObjectRef tray = find("tray");
        for (int i = 0; i < tray->childCount(); ++i)
            if (tray->child(i)->activeSelf()) out.push_back(i);
        return out;
    }
    int plays(const std::string& source, size_t from = 0) {
        int n = 0;
        auto& ev = s.e().soundEvents();
        for (size_t i = from; i < ev.size(); ++i) n += (ev[i].source == source && ev[i].play);
        return n;
    }
    Strings started(size_t from) {
        Strings out;
        auto& ev = s.e().soundEvents();
        for (size_t i = from; i < ev.size(); ++i)
            if (ev[i].play) out.push_back(ev[i].source);
        return out;
    }
};

// The three fading stations: an opaque target lasts 2 s of contact; a contact broken off
// halfway leaves the alpha where it was and the next one goes on from there; each target gone
// is a chime and a bar step; the last target needed hands over at once and puts the bar back.
struct FadeCase {
    const char* tool;
    std::vector<const char*> targets;
    const char* bar;
    float firstStep;  // the bar after the first target, when more than one is needed
    bool* own;
    bool* next;
};

TEST_F(Dog, FadingStationsTakeTwoSecondsATargetAndHandOverAtTheirCount) {
    find("germOne")->setActive(true);
    const FadeCase cases[] = {
        {"drill", {"cav1", "cav2"}, "drillBar", 0.5f, &CavityRemover::isActive, &LaiserScript::isActive},
        {"laser", {"spot1", "spot2"}, "laserBar", 0.5f, &LaiserScript::isActive, &germDectectorD::isActive},
        {"spray", {"germOne"}, "sprayBar", 0, &GermSpray::isActive, &TeethPicker::isActive},
    };
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(c.tool);
        *c.own = true;
        size_t sounds = s.e().soundEvents().size();
        for (size_t i = 0; i < c.targets.size(); ++i) {
            const char* t = c.targets[i];
            if (i == 0) {  // broken off after 1 s
                holdUntil(c.tool, t, [] { return false; }, 1.0);
                lift(c.tool);
                EXPECT_NEAR(alpha(t), 0.5f, 0.02f);
                EXPECT_TRUE(shown(t));
            }
            double took = holdUntil(c.tool, t, [&] { return !shown(t); });
            EXPECT_NEAR(took, i == 0 ? 1.0 : 2.0, 0.05);
            if (i + 1 < c.targets.size()) {
                EXPECT_EQ(fill(c.bar), c.firstStep);
                EXPECT_TRUE(*c.own);
                EXPECT_FALSE(*c.next);
            }
            lift(c.tool);
        }
        EXPECT_EQ(fill(c.bar), 0.0f);
        EXPECT_FALSE(*c.own);
        EXPECT_TRUE(*c.next);
        EXPECT_EQ(plays("_Notification", sounds), static_cast<int>(c.targets.size()));
    }
}

// A target of a tag the station does not work on: nothing fades, nothing goes, no bar, no
// flags; only the drill sounds, on whatever it touches.
struct ForeignCase {
    const char* tool;
    const char* target;
    Strings sounds;
};

TEST_F(Dog, ATargetOfAnotherTagChangesNothing) {
    find("germOne")->setActive(true);
    const ForeignCase cases[] = {
        {"drill", "spot1", {"_Cavity"}}, {"laser", "cav1", {}}, {"spray", "cav1", {}},
        {"detector", "cav1", {}},        {"picker", "cav1", {}}, {"tooth1", "bad1", {}},
        {"tooth1", "gap2", {}},
    };
    find("gap2")->setActive(true);
    for (const ForeignCase& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " on " + c.target);
        size_t sounds = s.e().soundEvents().size();
        holdUntil(c.tool, c.target, [] { return false; }, 2.5);
        EXPECT_TRUE(shown(c.target));
        EXPECT_EQ(alpha(c.target), 1.0f);
        EXPECT_TRUE(shown(c.tool));
        EXPECT_EQ(started(sounds), c.sounds);
        EXPECT_FALSE(shown("mist") || shown("drillSpark") || shown("dustbin") || shown("gap1"));
        lift(c.tool);
    }
    for (const char* b : {"drillBar", "laserBar", "sprayBar", "teethBar"}) EXPECT_EQ(fill(b), 0.0f) << b;
    for (bool* f : {&LaiserScript::isActive, &germDectectorD::isActive, &GermSpray::isActive, &TeethPicker::isActive})
        EXPECT_FALSE(*f);
    EXPECT_FALSE(wriggles("germOne"));
}

// After the hand-over the tray stays for its first delay, slides away, and comes back with the
// next tools at the second delay.
struct TrayCase {
    const char* tool;
    std::vector<const char*> targets;
    std::vector<int> before, after;
    double backAt, slotsAt;
};

TEST_F(Dog, TheTraySlidesAwayAndComesBackWithTheNextTools) {
    find("germOne")->setActive(true);
    const TrayCase cases[] = {
        {"laser", {"spot1", "spot2"}, {0, 1, 2, 3}, {0, 1, 4, 5}, 2, 4},
        {"spray", {"germOne"}, {0, 1, 4, 5}, {0, 1, 6}, 2, 3},
    };
    for (const TrayCase& c : cases) {
        SCOPED_TRACE(c.tool);
        for (const char* t : c.targets) {
            holdUntil(c.tool, t, [&] { return !shown(t); });
            lift(c.tool);
        }
        // The last target went two frames ago.
        s.seconds(c.backAt - 0.1);
        EXPECT_EQ(back(), 0);
        s.seconds(0.1);
        EXPECT_EQ(back(), 1);
        s.seconds(c.slotsAt - c.backAt - 0.1);
        EXPECT_EQ(shownSlots(), c.before);
        s.seconds(0.1);
        EXPECT_EQ(shownSlots(), c.after);
        EXPECT_EQ(back(), 0);
    }
}

// Two targets that reach alpha 0 in the same step under one wide tool: only one goes while the
// burst is held. Drill and laser clear the holder when the hidden target's contact ends, so the
// second goes a step later; the spray never clears it, so the second waits, invisible, until
// the burst's copy is gone, and then completes the step again.
struct GuardCase {
    const char* tool;
    const char* first;
    const char* second;
    double secondAfter, secondWithin;  // how long the second waits after the first went
    bool* handedTo;  // set again by the second removal
};

TEST_F(Dog, ABurstHeldKeepsASecondFadedTargetInPlace) {
    find("germOne")->setActive(true);
    find("germTwo")->setActive(true);
    const GuardCase cases[] = {{"drill", "cav1", "cav2", 0, 0.1, &LaiserScript::isActive},
                               {"laser", "spot1", "spot2", 0, 0.1, &germDectectorD::isActive},
                               {"spray", "germOne", "germTwo", 0.5, 1.0, &TeethPicker::isActive}};
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.tool);
        eng::Vec3 a = find(c.first)->position(), b = find(c.second)->position();
        find(c.tool)->get<eng::Collider>()->size = {8, 1};
        find(c.tool)->setPosition({(a.x + b.x) / 2, (a.y + b.y) / 2, 0});
        double start = s.e().gameTime();
        while (shown(c.first) && shown(c.second) && s.e().gameTime() - start < 4) s.frames(1);
        ASSERT_NE(shown(c.first), shown(c.second));
        const char* left = shown(c.first) ? c.first : c.second;
        EXPECT_LE(alpha(left), 0.0f);
        *c.handedTo = false;
        double waited = s.e().gameTime();
        while (shown(left) && s.e().gameTime() - waited < 3) s.frames(1);
        EXPECT_FALSE(shown(left));
        EXPECT_GE(s.e().gameTime() - waited, c.secondAfter);
        EXPECT_LT(s.e().gameTime() - waited, c.secondWithin);
        EXPECT_TRUE(*c.handedTo);
        find(c.tool)->get<eng::Collider>()->size = {0.6f, 0.6f};
        lift(c.tool);
    }
}

TEST_F(Dog, DetectorRevealsTheGermsAndHandsOverBeforeAnyGermIsTouched) {
    germDectectorD::isActive = true;
    put("detector", "germArea");
    s.frames(2);
    EXPECT_TRUE(shown("germOne") && shown("germTwo"));
    EXPECT_TRUE(GermSpray::isActive);
    EXPECT_FALSE(germDectectorD::isActive);
    EXPECT_FALSE(wriggles("germOne") || wriggles("germTwo"));  // still until touched

    // On a germ: both wriggle and the hum restarts at every physics step (50 a second).
    size_t sounds = s.e().soundEvents().size();
    put("detector", "germOne");  // still within the germ area
    s.seconds(1.0);
    EXPECT_TRUE(wriggles("germOne") && wriggles("germTwo"));
    EXPECT_NEAR(plays("_GermSound", sounds), 50, 2);
    EXPECT_EQ(started(sounds), Strings(static_cast<size_t>(plays("_GermSound", sounds)), "_GermSound"));

    // Leaving another collider while still on the germ stops the hum and freezes both germs; the
    // germ contact's stay starts them again (in that same step: a step's ends come first).
    sounds = s.e().soundEvents().size();
    find("germArea")->setActive(false);
    s.frames(3);
    auto& ev = s.e().soundEvents();
    size_t stop = sounds;
    while (stop < ev.size() && ev[stop].play) ++stop;
    ASSERT_LT(stop + 1, ev.size());
    EXPECT_EQ(ev[stop].source, "_GermSound");
    EXPECT_TRUE(ev[stop + 1].play);
    EXPECT_GE(ev[stop + 1].gameTime, ev[stop].gameTime);
    EXPECT_LE(ev[stop + 1].gameTime - ev[stop].gameTime, 0.04);
    EXPECT_TRUE(wriggles("germOne") && wriggles("germTwo"));
    lift("detector");
    EXPECT_FALSE(wriggles("germOne") || wriggles("germTwo"));
}

// Any contact's end hides the mist and stops the spray sound, also while the spray still lies on
// a germ; the germ fades on without them and its removal still completes the step.
TEST_F(Dog, LeavingAnyColliderStopsTheSprayWhileTheGermFadesOn) {
    find("germOne")->setActive(true);
    put("spray", "germOne");  // within the germ area too
    s.seconds(0.5);
    EXPECT_TRUE(shown("mist"));
    const float before = alpha("germOne");
    size_t sounds = s.e().soundEvents().size();
    find("germArea")->setActive(false);
    s.frames(2);
    EXPECT_FALSE(shown("mist"));
    auto& ev = s.e().soundEvents();
    ASSERT_GT(ev.size(), sounds);
    EXPECT_EQ(ev[sounds].source, "_Spray");
    EXPECT_FALSE(ev[sounds].play);
    s.seconds(0.5);
    EXPECT_FALSE(shown("mist"));  // no new germ contact began
    EXPECT_LT(alpha("germOne"), before - 0.2f);  // 0.5 a second, on
    holdUntil("spray", "germOne", [&] { return !shown("germOne"); });
    EXPECT_FALSE(shown("germOne"));
    EXPECT_TRUE(TeethPicker::isActive);
    EXPECT_EQ(plays("_Spray", sounds), 0);
}

TEST_F(Dog, PliersTakeOneBadToothAtATimeAndTheDustbinFreesThem) {
    struct Pick {
        const char* tooth;
        const char* gap;
    };
    const Pick picks[] = {{"bad2", "gap2"}, {"bad1", "gap1"}, {"bad3", "gap3"}};
    eng::ObjectRef pliers = find("picker");
    // Touching the dustbin while free changes nothing.
    find("dustbin")->setActive(true);
    size_t before = s.e().soundEvents().size();
    put("picker", "dustbin");
    s.frames(2);
    EXPECT_TRUE(started(before).empty());
    lift("picker");
    find("dustbin")->setActive(false);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(picks[i].tooth);
        size_t sounds = s.e().soundEvents().size();
        put("picker", picks[i].tooth);
        s.frames(2);
        EXPECT_EQ(find(picks[i].tooth)->parent(), pliers);
        EXPECT_TRUE(shown(picks[i].gap));
        EXPECT_TRUE(shown("dustbin"));
        EXPECT_EQ(find("dustbin")->get<eng::Animator>()->currentState(), "dustbin");
        EXPECT_EQ(started(sounds), Strings{"_Notification"});
        for (size_t j = i + 1; j < 3; ++j) {  // carrying: no other bad tooth is taken
            put("picker", picks[j].tooth);
            s.frames(2);
            EXPECT_NE(find(picks[j].tooth)->parent(), pliers);
            EXPECT_FALSE(shown(picks[j].gap));
            EXPECT_EQ(started(sounds), Strings{"_Notification"});
        }
        put("picker", "dustbin");
        s.frames(2);
        find(picks[i].tooth)->setActive(false);  // the dustbin keeps it
        lift("picker");
    }
    EXPECT_FALSE(TeethPicker::isActive);  // the dustbin hands over, not the pliers
}

TEST_F(Dog, ThreeCleanTeethFillTheSharedBarToExactly099AndEndTheTreatment) {
    TeethReplacer::isActive = true;
    const float expected[] = {0.33f, 0.33f + 0.33f, 0.33f + 0.33f + 0.33f};
    for (int i = 1; i <= 3; ++i) {
        std::string n = std::to_string(i);
        SCOPED_TRACE("tooth" + n);
        find("gap" + n)->setActive(true);
        put("tooth" + n, "gap" + n);
        s.frames(2);
        EXPECT_TRUE(shown("clean" + n));
        EXPECT_FALSE(shown("gap" + n));
        EXPECT_FALSE(shown("tooth" + n));  // used up
        EXPECT_EQ(fill("teethBar"), expected[i - 1]);
        EXPECT_EQ(TeethReplacer::isActive, i < 3);
    }
    EXPECT_EQ(fill("teethBar"), 0.99f);
    EXPECT_TRUE(TeethReplacer::Instance.empty());
    s.seconds(1.9);
    EXPECT_TRUE(shown("mouth") && shown("table") && shown("tray"));
    EXPECT_FALSE(ZoomInScript::zoomOut);
    s.seconds(0.15);
    EXPECT_FALSE(shown("mouth") || shown("table") || shown("tray"));
    EXPECT_TRUE(ZoomInScript::zoomOut);
    EXPECT_EQ(fill("teethBar"), 0.99f);
    EXPECT_EQ(s.diagnosticsWith("ToolDeactivate"), 0);
}

// Where each station's stars burst: at the target it finished (the other collider's position),
// the clean tooth's at the gap it filled. The drill's spark goes with the end of any contact.
// No station writes a trace line; the clean tooth chimes.
TEST_F(Dog, StarsBurstOnTheTargetDoneAndNoStationTraces) {
    auto starsAt = [&](eng::Vec3 where) {
        for (eng::ObjectRef o : s.e().allObjects())
            if (o->name == "stars" && !o->isTemplate && !o->destroyPending) {
                eng::Vec3 p = o->position();
                if (std::abs(p.x - where.x) < 1e-4f && std::abs(p.y - where.y) < 1e-4f) return true;
            }
        return false;
    };
    const size_t traces = s.e().traceLines().size();
    struct Case {
        const char* tool;
        const char* target;
        bool* flag;
    };
    find("germOne")->setActive(true);
    const Case cases[] = {{"drill", "cav1", &CavityRemover::isActive}, {"laser", "spot1", &LaiserScript::isActive},
                          {"spray", "germOne", &GermSpray::isActive}, {"picker", "bad1", &TeethPicker::isActive}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tool);
        *k.flag = true;
        const eng::Vec3 where = find(k.target)->position();
        holdUntil(k.tool, k.target, [&] { return starsAt(where); }, 6);
        EXPECT_TRUE(starsAt(where));
        lift(k.tool);
    }
    EXPECT_FALSE(shown("drillSpark")) << "the drill's contact ended";
    find("drillSpark")->setActive(true);
    put("drill", "bad2");  // not a cavity
    s.frames(3);
    lift("drill");
    EXPECT_FALSE(shown("drillSpark")) << "the end of a contact with anything hides the spark";

    TeethReplacer::isActive = true;
    find("gap1")->setActive(true);
    const int chimes = plays("_Notification");
    const eng::Vec3 gap = find("gap1")->position();
    put("tooth1", "gap1");
    s.frames(2);
    EXPECT_EQ(plays("_Notification"), chimes + 1);
    EXPECT_TRUE(starsAt(gap));

    put("detector", "germArea");
    s.frames(3);
    put("detector", "germTwo");
    s.frames(3);
    lift("detector");
    EXPECT_EQ(s.e().traceLines().size(), traces) << "no trace line from any of the dog's stations";
}

}  // namespace
