// Rasterisation of each scene's art: every file the scene can show, at the pixel size the
// canvas plans for it at 1920 x 1080, made with one thread and with every core. Best of five.
//
//   build/bench-raster [--w 1920] [--h 1080] [--repeat 5] [--list SCENE]   (--list: the plan of a scene)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/core/scene.h"
#include "platform/platform.h"
#include "platform/render/art_plan.h"
#include "platform/sdl/raster_jobs.h"

int main(int argc, char** argv) {
    int w = 1920, h = 1080, repeat = 5, list = -1;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--w") w = std::atoi(argv[i + 1]);
        else if (a == "--h") h = std::atoi(argv[i + 1]);
        else if (a == "--repeat") repeat = std::atoi(argv[i + 1]);
        else if (a == "--list") list = std::atoi(argv[i + 1]);
    }
    eng::assets::setSearchPath({SMILE_BUILD_DIR "/assets", SMILE_SOURCE_DIR "/assets"});
    eng::assets::setSceneDir(SMILE_SOURCE_DIR "/scenes");
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::printf("%-7s %6s %9s %12s %12s %8s\n", "scene", "files", "Mpixels", "1 thread ms", "all ms", "speed-up");
    for (auto& [index, file] : eng::sceneFiles(eng::assets::sceneDir())) {
        eng::Engine::Options o;
        o.fixedStep = true;
        o.screenWidth = w;
        o.screenHeight = h;
        eng::Engine engine(o);
        engine.start(index);
        engine.frame(0);
        auto plan = eng::planArt(engine, w, h);
        std::vector<std::pair<std::string, std::pair<int, int>>> jobs(plan.sizes.begin(), plan.sizes.end());
        if (index == list)
            for (auto& [path, size] : jobs) std::printf("  %-40s %5d x %5d\n", path.c_str(), size.first, size.second);
        double px = 0;
        for (auto& [path, size] : jobs) px += double(size.first) * size.second;
        auto best = [&](int threads) {
            double b = 1e30;
            for (int k = 0; k < repeat; ++k) {
                auto t0 = std::chrono::steady_clock::now();
                eng::rasteriseForBenchmark(jobs, threads);
                b = std::min(b, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            }
            return b;
        };
        double one = best(1), all = best(0);
        std::printf("%-7d %6zu %9.2f %12.1f %12.1f %7.2fx\n", index, jobs.size(), px / 1e6, one, all, one / all);
    }
    std::printf("(%u cores; all = %u threads)\n", cores, cores);
    return 0;
}
