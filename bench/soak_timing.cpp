// Soak: many headless play-throughs in one process, as a game left running for days, with the
// resident memory after 10, 1,000 and 10,000 returns to the hall. Not a test: it takes minutes.
//
//   build/bench-soak [play-throughs, default 10000] [seed, default 1]
//
// The game's own output (trace lines, diagnostics) is silenced; the report goes to standard
// output. Flat memory means the figure after 10,000 is within about 1 MB of the one after 10.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/autoplay.h"
#include "app/driver.h"
#include "platform/ads/ads.h"
#include "platform/platform.h"

namespace {

long residentKb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    const int total = argc > 1 ? std::atoi(argv[1]) : 10000;
    const uint32_t seed = argc > 2 ? static_cast<uint32_t>(std::atoi(argv[2])) : 1;
    eng::assets::setSearchPath({SMILE_BUILD_DIR "/assets", SMILE_SOURCE_DIR "/assets"});
    eng::assets::setSceneDir(SMILE_SOURCE_DIR "/scenes");

    std::ostringstream sink;
    std::streambuf* out = std::cout.rdbuf(sink.rdbuf());
    std::streambuf* err = std::cerr.rdbuf(sink.rdbuf());

    eng::Engine::Options o;
    o.seed = seed;
    o.seeded = true;
    o.fixedStep = true;
    eng::Engine engine(o);
    eng::ads::install(engine, eng::ads::Mode::fill, false);

    int loadsSeen = 0, returns = 0;
    const auto start = std::chrono::steady_clock::now();
    auto frameFn = [&] {
        engine.frame(1.0 / 60.0);
        sink.str("");  // the game's output is not kept
        if (engine.loadsDone() == loadsSeen) return;
        loadsSeen = engine.loadsDone();
        if (engine.sceneIndex() != 0 || loadsSeen == 1) return;
        ++returns;
        if (returns == 10 || returns == 1000 || returns == 10000 || returns == total) {
            double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("after %6d play-throughs: resident memory %8ld kB (%.0f s)\n", returns, residentKb(), s);
            std::fflush(stdout);
        }
        if (returns >= total) throw app::StopRun("done");
    };
    engine.start(0);
    app::Driver driver(engine, frameFn);
    try {
        app::runAutoplay(driver);
    } catch (const app::StopRun&) {
    }
    std::cout.rdbuf(out);
    std::cerr.rdbuf(err);
    return 0;
}
