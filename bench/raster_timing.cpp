// Rasterisation of each scene's art: every file the scene can show, at the pixel size the
// canvas plans for it at 1920 x 1080, made with one thread and with every core; and on one
// thread in the sliced rasteriser's strips (128 K pixels), each strip's text culled (as the
// game makes them) and whole. Best of five.
//
//   build/bench-raster [--w 1920] [--h 1080] [--repeat 5] [--list SCENE]   (--list: the plan of a scene)
//   build/bench-raster --strips art/hall/room.svg [--width 3000] [--pixels 131072]
//     (one file's strips, one thread, each made from the culled text and from the whole text)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/core/assets.h"
#include "platform/core/scene.h"
#include "platform/platform.h"
#include "platform/render/art_plan.h"
#include "platform/sdl/raster_jobs.h"

namespace {

// Each strip of one file at one width, made on this thread from the text a strip is made from
// (the elements that cannot touch it left out) and from the file's whole text: best of `repeat`
// for each strip; the worst and the sum of the strips.
int strips(const std::string& path, int width, double pixels, int repeat) {
    auto full = eng::assets::resolve(path);
    auto read = full ? eng::assets::readFile(*full) : std::nullopt;
    if (!read) {
        std::fprintf(stderr, "%s: not found\n", path.c_str());
        return 1;
    }
    auto cut = std::make_shared<eng::SvgFile>();
    cut->bytes = std::move(*read);
    cut->readRoot();
    if (!(cut->width > 0)) {
        std::fprintf(stderr, "%s: its size is not read\n", path.c_str());
        return 1;
    }
    auto whole = std::make_shared<eng::SvgFile>(*cut);
    whole->bounds = eng::SvgBounds{};
    eng::Raster r;
    r.path = path;
    r.file = cut;
    r.w = width;
    r.h = int(std::ceil(cut->height * float(width) / cut->width));
    auto parts = eng::Raster::split(r, pixels);
    std::printf("%s at %d x %d: %zu strips of %d x %d, %zu elements that can be left out\n", path.c_str(),
                parts[0].fullW, parts[0].fullH, parts.size(), parts[0].fullW, parts[0].rows, cut->bounds.elements());
    std::printf("%-12s %10s %10s\n", "text", "worst ms", "all ms");
    for (auto& file : {cut, whole}) {
        double worst = 0, sum = 0;
        for (eng::Raster part : parts) {
            part.file = file;
            double best = 1e30;
            for (int k = 0; k < repeat; ++k) {
                std::deque<eng::Raster> job{part};
                auto t0 = std::chrono::steady_clock::now();
                job[0].make();
                best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
                eng::freeRasters(job);
            }
            worst = std::max(worst, best);
            sum += best;
        }
        std::printf("%-12s %10.2f %10.1f\n", file == cut ? "culled" : "whole", worst, sum);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int w = 1920, h = 1080, repeat = 5, list = -1, width = 3000;
    double pixels = 128 * 1024;
    std::string stripsOf;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--w") w = std::atoi(argv[i + 1]);
        else if (a == "--h") h = std::atoi(argv[i + 1]);
        else if (a == "--repeat") repeat = std::atoi(argv[i + 1]);
        else if (a == "--list") list = std::atoi(argv[i + 1]);
        else if (a == "--strips") stripsOf = argv[i + 1];
        else if (a == "--width") width = std::atoi(argv[i + 1]);
        else if (a == "--pixels") pixels = std::atof(argv[i + 1]);
    }
    eng::assets::setSearchPath({SMILE_BUILD_DIR "/assets", SMILE_SOURCE_DIR "/assets"});
    eng::assets::setSceneDir(SMILE_SOURCE_DIR "/scenes");
    if (!stripsOf.empty()) return strips(stripsOf, width, pixels, repeat);
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::printf("%-7s %6s %9s %12s %12s %8s %13s %13s\n", "scene", "files", "Mpixels", "1 thread ms", "all ms",
                "speed-up", "strips ms", "uncut ms");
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
        auto best = [&](int threads, double stripPixels = 0, bool cull = true) {
            double b = 1e30;
            for (int k = 0; k < repeat; ++k) {
                auto t0 = std::chrono::steady_clock::now();
                eng::rasteriseForBenchmark(jobs, threads, stripPixels, cull);
                b = std::min(b, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            }
            return b;
        };
        double one = best(1), all = best(0);
        double strips = best(1, 128 * 1024), uncut = best(1, 128 * 1024, false);
        std::printf("%-7d %6zu %9.2f %12.1f %12.1f %7.2fx %13.1f %13.1f\n", index, jobs.size(), px / 1e6, one, all,
                    one / all, strips, uncut);
    }
    std::printf("(%u cores; all = %u threads)\n", cores, cores);
    return 0;
}
