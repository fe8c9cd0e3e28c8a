#pragma once
// The headless game for play-through tests: an Engine with the fixed 1/60 s frame, the asset
// search path and scene folder of the real game, silent audio, and a Driver that feeds it
// pointer input. Scenes are the shipped files unless a test adds its own in memory.
//
//   playthrough::Game game(seed);      // scene 0 loaded, nothing run yet beyond the load
//   game.driver().tap({-7, -1.2f});
//
// Class-wide fields outlive an engine, so every Game first puts them back to program-start
// values: each test starts as a fresh run would.
#include <cstdint>
#include <memory>
#include <string>

#include "app/driver.h"
#include "flow/MainCamera_Script.h"
#include "flow/WaitingHallScript.h"
#include "platform/core/scene.h"
#include "platform/platform.h"
#include "services/AudioManager.h"
#include "services/GameManager.h"

namespace playthrough {

inline void resetClassWideState() {
    AudioManager::Instance = {};
    GameManager::Instance = {};
    WaitingHallScript::Instance = {};
    WaitingHallScript::crocodile = WaitingHallScript::lion = WaitingHallScript::panda = WaitingHallScript::dog = false;
    MainCamera_Script::click = false;
}

inline void useGameAssets() {
    eng::assets::setSearchPath({SMILE_BUILD_DIR "/assets", SMILE_SOURCE_DIR "/assets"});
    eng::assets::setSceneDir(SMILE_SOURCE_DIR "/scenes");
}

inline eng::Engine::Options headlessOptions(uint32_t seed) {
    eng::Engine::Options o;
    o.seed = seed;
    o.seeded = true;
    o.fixedStep = true;
    o.screenWidth = 1280;
    o.screenHeight = 720;
    return o;
}

// Names of the hall's objects, by pick 1..4.
inline const char* seatedName(int pick) {
    static const char* const n[] = {"", "crocodileObject", "lionObject", "pandaobject", "dogObject"};
    return n[pick];
}
inline const char* walkingName(int pick) {
    static const char* const n[] = {"", "walkingCrocodile", "walkingLion", "walkingPanda", "walkingDog"};
    return n[pick];
}

class Game {
public:
    // `start` false: the test adds in-memory scenes first, then calls start().
    explicit Game(uint32_t seed, bool start = true)
        : engine_((prepare(), headlessOptions(seed))), driver_(engine_, [this] { engine_.frame(1.0 / 60.0); }) {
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

    eng::Engine& engine() { return engine_; }
    app::Driver& driver() { return driver_; }
    app::Driver* operator->() { return &driver_; }

    // The last picked patient printed by the hall (1..4), 0 when none yet.
    int lastPick() const {
        auto& t = driver_.traceLines();
        for (auto it = t.rbegin(); it != t.rend(); ++it)
            if (it->size() == 1 && (*it)[0] >= '1' && (*it)[0] <= '4') return (*it)[0] - '0';
        return 0;
    }
    int pickCount() const {
        int n = 0;
        for (auto& l : driver_.traceLines())
            if (l.size() == 1 && l[0] >= '1' && l[0] <= '4') ++n;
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

private:
    static void prepare() {
        resetClassWideState();
        useGameAssets();
    }

    eng::Engine engine_;
    app::Driver driver_;
};

}  // namespace playthrough
