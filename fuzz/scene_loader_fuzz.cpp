// Fuzz target for the scene loader: any bytes as a scene file. The loader must answer with a
// scene or with faults, each one line, and never crash; a scene it accepts is instantiated in a
// headless engine and runs a few frames.
//
// Built two ways: with libFuzzer (clang, -DSMILE_FUZZ=ON: build-asan/scene-loader-fuzz) and as
// a replay program that runs the seed corpus once (scene-loader-replay, a ctest).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "platform/core/scene.h"
#include "platform/platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        eng::assets::setSearchPath({SMILE_BUILD_DIR "/assets", SMILE_SOURCE_DIR "/assets"});
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::LoadResult r = eng::parseScene(text, "fuzz.json");
    if (!r.scene && r.faults.empty()) {
        std::fprintf(stderr, "a refused scene without a fault\n");
        std::abort();
    }
    for (const std::string& f : r.faults) {
        if (f.find_first_of("\r\n") != std::string::npos) {
            std::fprintf(stderr, "a fault over more than one line: %s\n", f.c_str());
            std::abort();
        }
    }
    if (r.scene) {
        eng::resetClassWide();
        eng::Engine::Options o;
        o.fixedStep = true;
        o.seeded = true;
        eng::Engine engine(o);
        r.scene->buildIndex = 1;
        engine.addScene(1, r.scene);
        engine.start(1);
        for (int i = 0; i < 3; ++i) engine.frame(1.0 / 60);
    }
    return 0;
}
