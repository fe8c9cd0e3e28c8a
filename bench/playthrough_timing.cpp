// The headless game as fast as it goes: the panda's whole play-through by autoplay (seed 3
// picks the panda), from the start to the return to the hall, and the hall alone for 60 s of
// game time. Prints game seconds per wall second (times real time). Best of five.
//
//   build/bench-playthrough [--seed 3] [--repeat 5]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "app/autoplay.h"
#include "app/driver.h"
#include "platform/ads/ads.h"
#include "platform/platform.h"

namespace {
struct Run {
    double game = 0, wall = 0;
    uint64_t frames = 0;
};

// autoplay false: the hall left alone for `seconds` of game time.
Run run(uint32_t seed, bool autoplay, double seconds) {
    eng::Engine::Options o;
    o.seed = seed;
    o.seeded = true;
    o.fixedStep = true;
    eng::Engine engine(o);
    eng::ads::install(engine, eng::ads::Mode::fill, false);
    int loadsSeen = 0, returns = 0;
    auto frameFn = [&] {
        engine.frame(1.0 / 60.0);
        if (engine.loadsDone() != loadsSeen) {
            loadsSeen = engine.loadsDone();
            if (engine.sceneIndex() == 0 && loadsSeen > 1) ++returns;
        }
        if (returns >= 1) throw app::StopRun("play-through done");
        if (seconds > 0 && engine.gameTime() >= seconds) throw app::StopRun("time");
    };
    auto t0 = std::chrono::steady_clock::now();
    engine.start(0);
    app::Driver driver(engine, frameFn);
    try {
        if (autoplay) app::runAutoplay(driver);
        else
            for (;;) frameFn();
    } catch (const app::StopRun&) {
    }
    Run r;
    r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.game = engine.gameTime();
    r.frames = engine.frameCount();
    return r;
}
}  // namespace

int main(int argc, char** argv) {
    uint32_t seed = 3;
    int repeat = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--seed") seed = uint32_t(std::atoi(argv[i + 1]));
        else if (a == "--repeat") repeat = std::atoi(argv[i + 1]);
    }
    eng::assets::setSearchPath({SMILE_BUILD_DIR "/assets", SMILE_SOURCE_DIR "/assets"});
    eng::assets::setSceneDir(SMILE_SOURCE_DIR "/scenes");
    // The game's trace lines are not wanted here (there are a dozen a play-through).
    std::ostringstream discard;
    std::streambuf* kept = std::cout.rdbuf(discard.rdbuf());
    Run best, hall;
    for (int k = 0; k < repeat; ++k) {
        Run r = run(seed, true, 0);
        if (k == 0 || r.wall < best.wall) best = r;
        Run h = run(seed, false, 60);
        if (k == 0 || h.wall < hall.wall) hall = h;
        discard.str("");
    }
    std::cout.rdbuf(kept);
    std::printf("panda play-through (seed %u): %.1f s of game time, %llu frames, %.1f ms wall: %.0fx real time\n", seed,
                best.game, (unsigned long long)best.frames, best.wall * 1e3, best.game / best.wall);
    std::printf("hall alone: %.1f s of game time, %llu frames, %.1f ms wall: %.0fx real time\n", hall.game,
                (unsigned long long)hall.frames, hall.wall * 1e3, hall.game / hall.wall);
    return 0;
}
