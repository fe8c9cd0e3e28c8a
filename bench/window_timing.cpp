// The game in a window of 1920 x 1080, as the game's main loop runs it (window front end, the
// sound device opened aside, the ad SDK, autoplay), for the window benchmarks:
//
//   build/bench-window [--w 1920] [--h 1080] [--seed 3] [--frames N]
//
// It plays the patient the seed picks (3: the panda) from the start back to the hall (or N
// frames) and prints, per scene, the longest main-thread frame in CPU time (the load frame
// apart: the frame in which the scene loads and its art is rasterised and uploaded) and the
// peak resident memory while the scene was on, the mean main-thread and process CPU per frame and
// the frames a second during play, and when the hall's art was first all at full size. Run with LD_PRELOAD of the firstframe library
// to time start-up to the first frame instead (bench/window_bench.py does both).
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

#include "app/autoplay.h"
#include "app/driver.h"
#include "platform/ads/ads.h"
#include "platform/frontend.h"
#include "platform/platform.h"

namespace {
double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}
double wallMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}
double processCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}
double residentMb() {
    std::ifstream in("/proc/self/statm");
    long size = 0, resident = 0;
    in >> size >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}
struct SceneFigures {
    double loadCpu = 0, loadWall = 0;  // the frame the scene loaded in
    double loadEngineCpu = 0;          // of which the engine's frame (the load itself), before drawing
    double worstCpu = 0;               // every other frame
    double cpuSum = 0, processSum = 0, wallSum = 0;  // every other frame: main thread, process, clock
    int played = 0;                    // frames in those sums
    double peakMb = 0;
    int frames = 0;
};
}  // namespace

int main(int argc, char** argv) {
    const double began = wallMs();
    int w = 1920, h = 1080;
    uint32_t seed = 3;
    long frameLimit = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--w") w = std::atoi(argv[i + 1]);
        else if (a == "--h") h = std::atoi(argv[i + 1]);
        else if (a == "--seed") seed = uint32_t(std::atoi(argv[i + 1]));
        else if (a == "--frames") frameLimit = std::atol(argv[i + 1]);
    }
    eng::assets::setSearchPath({SMILE_BUILD_DIR "/assets", SMILE_SOURCE_DIR "/assets"});
    eng::assets::setSceneDir(SMILE_SOURCE_DIR "/scenes");

    eng::FrontendOptions fopt;
    fopt.width = w;
    fopt.height = h;
    std::string error;
    auto frontend = eng::makeWindowFrontend(fopt, &error);
    if (!frontend) {
        std::fprintf(stderr, "bench-window: no window (%s)\n", error.c_str());
        return 1;
    }
    eng::Engine::Options eopt;
    eopt.seed = seed;
    eopt.seeded = true;
    eopt.screenWidth = w;
    eopt.screenHeight = h;
    eng::Engine engine(eopt);
    eng::ads::install(engine, eng::ads::Mode::fill, false);
    if (auto mixer = eng::makeMixerAudioAsync()) engine.setAudioBackend(std::move(mixer));

    std::ostringstream discard;  // the game's trace lines
    std::streambuf* kept = std::cout.rdbuf(discard.rdbuf());
    std::map<int, SceneFigures> figures;  // by visit: 0 the hall, 1 the room, 2 the hall again
    int loadsSeen = 0, visit = -1, returns = 0;
    long fullFrame = -1;  // the first frame with all of the hall's art at full size
    double fullMs = 0;
    auto frameFn = [&] {
        double cpu0 = threadCpuMs(), wall0 = wallMs(), proc0 = processCpuMs();
        eng::PointerState scripted = engine.pointer();
        if (!frontend->pump(engine)) throw app::StopRun("window closed");
        engine.setPointer(scripted);
        engine.frame(frontend->frameSeconds());
        double cpuFrame = threadCpuMs() - cpu0;
        frontend->present(engine);
        double cpu = threadCpuMs() - cpu0, wall = wallMs() - wall0, proc = processCpuMs() - proc0;
        bool loaded = engine.loadsDone() != loadsSeen;
        if (loaded) {
            loadsSeen = engine.loadsDone();
            if (engine.sceneIndex() == 0 && loadsSeen > 1) ++returns;
            ++visit;
        }
        SceneFigures& f = figures[visit];
        if (loaded) {
            f.loadCpu = cpu;
            f.loadWall = wall;
            f.loadEngineCpu = cpuFrame;
        } else {
            f.worstCpu = std::max(f.worstCpu, cpu);
            f.cpuSum += cpu;
            f.processSum += proc;
            f.wallSum += wall;
            ++f.played;
        }
        f.peakMb = std::max(f.peakMb, residentMb());
        static int hist[4];
        hist[cpu > 2] ++, hist[2] += cpu > 4, hist[3] += cpu > 8;
        if (!loaded && cpu > 8 && std::getenv("BENCH_SLOW_FRAMES"))
            std::fprintf(stderr, "slow frame %llu (visit %d): %.1f ms CPU (%.1f before drawing), %.1f ms wall; up %llu main %llu; hist %d %d %d %d\n",
                         (unsigned long long)engine.frameCount(), visit, cpu, cpuFrame, wall,
                         (unsigned long long)frontend->rasterStats()->upsized, (unsigned long long)frontend->rasterStats()->drawThread, hist[0], hist[1], hist[2], hist[3]);
        ++f.frames;
        if (fullFrame < 0 && visit == 0 && frontend->rasterStats() && frontend->rasterStats()->toCome == 0) {
            fullFrame = long(engine.frameCount());
            fullMs = wallMs() - began;
        }
        if (returns >= 1) throw app::StopRun("play-through done");
        if (frameLimit > 0 && long(engine.frameCount()) >= frameLimit) throw app::StopRun("frames");
    };
    engine.start(0);
    app::Driver driver(engine, frameFn);
    try {
        app::runAutoplay(driver);
    } catch (const app::StopRun&) {
    }
    std::cout.rdbuf(kept);
    const char* names[] = {"hall", "room", "hall again"};
    std::printf("%-11s %7s %13s %15s %13s %13s %8s %9s %9s %7s\n", "visit", "frames", "load CPU ms", "(engine, draw)",
                "load wall ms", "worst CPU ms", "peak MB", "main ms", "proc ms", "fps");
    for (auto& [v, f] : figures) {
        const double n = f.played > 0 ? double(f.played) : 1;
        std::printf("%-11s %7d %13.1f   (%5.1f, %5.1f) %13.1f %13.2f %8.1f %9.2f %9.2f %7.1f\n", v >= 0 && v < 3 ? names[v] : "?",
                    f.frames, f.loadCpu, f.loadEngineCpu, f.loadCpu - f.loadEngineCpu, f.loadWall, f.worstCpu, f.peakMb,
                    f.cpuSum / n, f.processSum / n, f.wallSum > 0 ? 1000.0 * n / f.wallSum : 0.0);
    }
    if (fullFrame >= 0)
        std::printf("the hall's art all at full size from frame %ld, %.0f ms after the program began\n", fullFrame, fullMs);
    if (const eng::RasterStats* s = frontend->rasterStats())
        std::printf("rasters: %llu planned ahead on workers (%llu of them full size after the load frame, %zu still to "
                    "come), %llu made larger on workers, %llu on the main thread; %llu plans; %.1f MB of textures at the end\n",
                    (unsigned long long)s->planned, (unsigned long long)s->later, s->toCome,
                    (unsigned long long)s->upsized, (unsigned long long)s->drawThread,
                    (unsigned long long)s->plans, double(s->bytes) / (1024.0 * 1024.0));
    return 0;
}
