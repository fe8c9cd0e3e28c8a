#pragma once
// The headless game for play-through tests: an Engine with the fixed 1/60 s frame, the asset
// search path and scene folder of the real game, silent audio, and a Driver that feeds it
// pointer input. Scenes are the shipped files unless a test adds its own in memory.
//
//   playthrough::Game game(seed);      // scene 0 loaded, nothing run yet beyond the load
//   game.driver().tap({-7, -1.2f});
//
// Class-wide fields outlive an engine, so every Game first puts them back to program-start
// values: each test starts as a fresh run would. Game belongs to the family of
// tests/support/mini_scene.h: the same reset, headless options and asset paths, the same
// structured scene values (minis::Obj, minis::Comp) for the scenes a test adds.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay_steps.h"
#include "app/driver.h"
#include "flow/MainCamera_Script.h"
#include "flow/WaitingHallScript.h"
#include "flow/ZoomInScript.h"
#include "platform/ads/ads.h"
#include "platform/core/scene.h"
#include "platform/platform.h"
#include "services/AudioManager.h"
#include "services/GameManager.h"
#include "tests/support/mini_scene.h"
#include "tests/support/patient_list.h"
#include "tools/cleaning/tuthBrushScript.h"
#include "tools/extraction/PickUpBonesScript.h"

namespace playthrough {

// Every class-wide field back to its program-start value (each joins the reset where it is
// defined, with ENG_CLASS_WIDE).
inline void resetClassWideState() { eng::resetClassWide(); }

using minis::useGameAssets;

inline eng::Engine::Options headlessOptions(uint32_t seed) { return minis::headlessOptions(seed); }

// Names of the hall's objects, by pick (the patient table's rows).
inline const char* seatedName(int pick) { return patientlist::byPick(pick).seatedName; }
inline const char* walkingName(int pick) { return patientlist::byPick(pick).walkingName; }

class Game {
public:
    // `start` false: the test adds in-memory scenes first, then calls start().
    explicit Game(uint32_t seed, bool start = true)
        : engine_((prepare(), headlessOptions(seed))), driver_(engine_, [this] {
              engine_.frame(1.0 / 60.0);
              if (afterFrame) afterFrame();
          }) {
        // The ad SDK as the app installs it headless (full-screen ads close by themselves).
        eng::ads::install(engine_, eng::ads::Mode::fill);
        if (start) this->start();
    }

    // Asks for scene 0 and runs the frame that loads it.
    void start(int firstScene = 0) {
        engine_.start(firstScene);
        driver_.frames(1);
    }

    // Parses a scene given as JSON text and adds it under `buildIndex`; faults fail loudly.
    void addScene(int buildIndex, const std::string& json) {
        eng::LoadResult r = eng::parseScene(json, "test-scene-" + std::to_string(buildIndex) + ".json");
        if (!r.scene) {
            std::string all;
            for (auto& f : r.faults) all += f + "\n";
            throw std::runtime_error("test scene has faults:\n" + all);
        }
        r.scene->buildIndex = buildIndex;
        engine_.addScene(buildIndex, r.scene);
    }
    // Adds a scene written as structured values (minis::Obj) under `buildIndex`.
    void addScene(int buildIndex, std::vector<eng::ObjectDesc> objects, std::vector<eng::ObjectDesc> templates = {}) {
        engine_.addScene(buildIndex, minis::scene("test-scene-" + std::to_string(buildIndex) + ".json", buildIndex,
                                                  std::move(objects), std::move(templates)));
    }

    eng::Engine& engine() { return engine_; }
    app::Driver& driver() { return driver_; }
    // Runs after every frame (checks that must hold at every frame).
    std::function<void()> afterFrame;
    app::Driver* operator->() { return &driver_; }

    // The last picked patient printed by the hall (1..4), 0 when none yet.
    int lastPick() const {
        auto& t = driver_.traceLines();
        for (auto it = t.rbegin(); it != t.rend(); ++it)
            if (int pick = patientlist::pickOf(*it)) return pick;
        return 0;
    }
    int pickCount() const {
        int n = 0;
        for (auto& l : driver_.traceLines())
            if (patientlist::isPick(l)) ++n;
        return n;
    }

    // Taps the seated patient of the current pick at its centre.
    void tapSeatedPatient() {
        eng::Vec3 p = driver_.position(seatedName(lastPick()));
        driver_.tap({p.x, p.y});
    }

    // Runs until scene `buildIndex` has been loaded `times` times in all; false at the limit.
    bool runUntilLoaded(int buildIndex, int times = 1, float seconds = 30) {
        return driver_.runUntil([&] { return loadsOf(buildIndex) >= times; }, static_cast<int>(seconds * 60));
    }
    int loadsOf(int buildIndex) const {
        int n = 0;
        for (int i : driver_.sceneLoads()) n += (i == buildIndex);
        return n;
    }

    // ---- the treatment stage ----

    // Taps the seated patient and runs the walk until its treatment room has loaded.
    bool enterTreatment(float seconds = 30) {
        const patients::Patient* p = patients::byPick(lastPick());
        const int room = p ? p->scene : 0;
        tapSeatedPatient();
        return runUntilLoaded(room, loadsOf(room) + 1, seconds);
    }

    // The opening every patient's play-through shares: from the hall into the room of the
    // patient picked (`pick`), until `firstTool`, its plan's first, is ready on the tray.
    // Run it as ASSERT_NO_FATAL_FAILURE(game.enterRoomOf(pick, tool)).
    void enterRoomOf(int pick, const char* firstTool) {
        ASSERT_EQ(lastPick(), pick);
        ASSERT_TRUE(enterTreatment());
        ASSERT_EQ(engine_.sceneIndex(), patientlist::byPick(pick).scene);
        ASSERT_TRUE(app::waitForTool(driver_, firstTool));
    }

    // The finale every patient's play-through shares, once the room has hidden its stage: the
    // applause (more than the `claps` heard before) after the zoom-out, with the stars, then the
    // hall loaded again with a new pick. `loadsBefore`: the scene loads before this visit began.
    // Run it as ASSERT_NO_FATAL_FAILURE(game.expectFinale(pick, claps, loadsBefore)).
    void expectFinale(int pick, int claps, size_t loadsBefore = 1) {
        app::Driver& d = driver_;
        ASSERT_TRUE(d.runUntil([&] { return d.soundsStarted("_Clapping") > claps; }, 6 * 60));
        EXPECT_GE(cameraSize(), 5);
        EXPECT_GE(countNamed("finaleStars"), 1);
        int picks = pickCount();
        ASSERT_TRUE(runUntilLoaded(0, loadsOf(0) + 1, 20));
        d.frames(1);
        EXPECT_EQ(pickCount(), picks + 1);
        EXPECT_EQ(std::vector<int>(d.sceneLoads().begin() + static_cast<long>(loadsBefore) - 1, d.sceneLoads().end()),
                  (std::vector<int>{0, patientlist::byPick(pick).scene, 0}));
    }
    // Runs until the zoom-in has shown the tray; false at the limit.
    bool zoomIn(float seconds = 8) {
        return driver_.runUntil([&] { return driver_.active("Tray"); }, static_cast<int>(seconds * 60));
    }
    float cameraSize() const {
        auto cam = eng::Camera::main();
        return cam ? cam->orthographicSize : -1;
    }
    // The sprite a player sees on an object: its UI image's, else its sprite renderer's.
    std::string spriteOf(const std::string& name) const {
        eng::ObjectRef o = driver_.find(name);
        if (o.empty()) return "";
        if (auto img = o->get<eng::Image>()) return img->getSprite().path;
        if (auto spr = o->get<eng::SpriteRenderer>()) return spr->sprite.path;
        return "";
    }
    eng::Color tint(const std::string& name) const {
        eng::ObjectRef o = driver_.find(name);
        if (o.empty()) return {0, 0, 0, -1};
        if (auto spr = o->get<eng::SpriteRenderer>()) return spr->color;
        if (auto img = o->get<eng::Image>()) return img->color;
        return {0, 0, 0, -1};
    }
    // Live objects with this name (spawned copies carry their template's name).
    int countNamed(const std::string& name) const {
        int n = 0;
        for (eng::ObjectRef o : engine_.allObjects()) n += (o->name == name && !o->destroyPending);
        return n;
    }
    // Shown slots of the tray, by index.
    std::vector<int> shownSlots() const {
        std::vector<int> out;
        eng::ObjectRef tray = driver_.find("Tray");
        if (tray.empty()) return out;
        for (int i = 0; i < tray->childCount(); ++i)
            if (tray->child(i)->activeSelf()) out.push_back(i);
        return out;
    }
    eng::ObjectRef slot(int index) const {
        eng::ObjectRef tray = driver_.find("Tray");
        return tray.empty() ? eng::ObjectRef{} : tray->child(index);
    }
    // Drags the held pointer through the points in turn, `secondsPerLeg` for each leg.
    void dragAlong(const std::vector<eng::Vec2>& path, float secondsPerLeg = 0.3f) {
        for (eng::Vec2 p : path) driver_.dragTo(p, secondsPerLeg);
    }
    // Runs until `done` holds or `seconds` of game time have passed; false at the limit. Frames
    // while the time scale is 0 (an open interstitial) count against a frame cap instead.
    bool runFor(const std::function<bool()>& done, float seconds) {
        double end = engine_.gameTime() + seconds;
        int cap = static_cast<int>(seconds * 60) + 60 * 30;
        while (!done()) {
            if (engine_.gameTime() >= end || cap-- <= 0) return false;
            driver_.frames(1);
        }
        return true;
    }
    // Presses a tool at its centre, drags it to `to` over `seconds`, holds it there, releases.
    void dragToolTo(eng::ObjectRef tool, eng::Vec2 to, float seconds = 0.5f, float holdSeconds = 0.3f) {
        eng::Vec3 p = tool->position();
        driver_.press({p.x, p.y});
        driver_.dragTo(to, seconds);
        if (holdSeconds > 0) driver_.hold(holdSeconds);
        driver_.release();
    }

private:
    static void prepare() {
        resetClassWideState();
        useGameAssets();
    }

    eng::Engine engine_;
    app::Driver driver_;
};

// ---- the dustbin (named "Dustbin") the pickers carry bones and bad teeth into ----

inline bool inBin(app::Driver& d, const std::string& item) {
    eng::ObjectRef o = d.find(item);
    return !o.empty() && o->parent() == d.find("Dustbin");
}
inline int countInBin(app::Driver& d, const std::vector<const char*>& items) {
    int n = 0;
    for (const char* i : items) n += inBin(d, i);
    return n;
}
// Carries the items into the bin with `picker` by pointer input, the first not yet in it
// first, and calls `afterEach` with the number in the bin after every carry; gives up after
// two rounds. Returns the number in the bin at the end.
inline int binInOrder(app::Driver& d, const char* picker, const std::vector<const char*>& items,
                      const std::function<void(int)>& afterEach) {
    for (size_t round = 0; round < 2 * items.size() && countInBin(d, items) < static_cast<int>(items.size()); ++round) {
        for (const char* i : items)
            if (!inBin(d, i)) {
                app::binOne(d, picker, i);
                break;
            }
        afterEach(countInBin(d, items));
    }
    return countInBin(d, items);
}

// The bone stage of a room with the dustbin ("Dustbin", its bar "dustbinBar", the indicator
// "ToolIndicator"), played by pointer input: the bones are carried in `order`, and at each one
// the bin is shown coming in, its bar reads a quarter per bone and the indicator shows the bone
// picker; after the fourth the picks have chimed four times since `chimesBefore`, the bin
// leaves with its bar empty, the brush is current, the bones go a second later and the tray
// still shows `slots` (the bones move no slot). Wrap the call in ASSERT_NO_FATAL_FAILURE.
inline void playBoneStage(Game& game, const std::vector<const char*>& order, int chimesBefore,
                          const std::vector<int>& slots) {
    app::Driver& d = game.driver();
    auto binState = [&] { return d.find("Dustbin")->get<eng::Animator>()->currentState(); };
    auto indicator = [&] { return game.spriteOf("ToolIndicator"); };
    ASSERT_EQ(binInOrder(d, "bonePicker", order, [&](int in) {
        EXPECT_TRUE(d.active("Dustbin"));
        if (in < 4) {
            EXPECT_EQ(binState(), "dustbin");
            EXPECT_EQ(d.fillAmount("dustbinBar"), 0.25f * static_cast<float>(in));
            EXPECT_EQ(indicator(), "art/tools/bone_picker.svg");
        }
    }), 4);
    EXPECT_EQ(d.soundsStarted("_Notification") - chimesBefore, 4);
    EXPECT_EQ(binState(), "backmove");
    EXPECT_EQ(d.fillAmount("dustbinBar"), 0.0f);
    EXPECT_FALSE(PickUpBonesScript::isActive);
    EXPECT_TRUE(tuthBrushScript::isActive);
    d.frames(1);
    EXPECT_EQ(indicator(), "art/tools/brush.svg");
    d.wait(1.0f);  // the bones in the bin are hidden as it goes
    EXPECT_FALSE(d.active("bone1") || d.active("bone2") || d.active("bone3") || d.active("bone4"));
    EXPECT_EQ(game.shownSlots(), slots);  // no tray change after the bones
}

// Leaves the treatment room by its back button (a tap on it, by pointer input) and runs until
// the hall has loaded; false at the limit.
inline bool leaveByBackButton(Game& game, float seconds = 10) {
    if (!game.driver().tapButton("BackButton")) return false;
    return game.runUntilLoaded(0, game.loadsOf(0) + 1, seconds);
}

// In the hall: until it has picked `pick`, goes into the room of whoever it picked and back out
// by the back button, as a player looking for that patient would. False when it never comes.
inline bool pickAgain(Game& game, int pick, int visits = 40) {
    for (int i = 0; i < visits && game.lastPick() != pick; ++i) {
        game.driver().wait(0.5f);
        if (!game.enterTreatment() || !game.zoomIn()) return false;
        if (!leaveByBackButton(game)) return false;
        game.driver().frames(1);
    }
    return game.lastPick() == pick;
}

// The first seed (from 1 up) whose first pick is the patient `pick`; 0 when none up to 200.
inline uint32_t seedForPick(int pick) {
    static std::map<int, uint32_t> seeds;
    if (seeds.empty())
        for (uint32_t s = 1; s < 200 && seeds.size() < patientlist::picks().size(); ++s) {
            Game g(s);
            seeds.emplace(g.lastPick(), s);
        }
    auto it = seeds.find(pick);
    return it == seeds.end() ? 0 : it->second;
}

}  // namespace playthrough
