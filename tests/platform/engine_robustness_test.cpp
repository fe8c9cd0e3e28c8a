// Faulty scene data and assets that the loader lets through (odd sizes, broken art, a file that
// is no controller): the game runs, draws and takes taps on them without crashing, and every
// broken asset gives a one-line diagnostic naming the file and, where it is used, the object.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/frontend.h"
#include "tests/support/mini_scene.h"

namespace {

namespace fs = std::filesystem;
using minis::MiniScene;

TEST(EngineRobustness, OddValuesAndBrokenAssetsNeverCrash) {
    struct Case {
        const char* name;
        const char* objects;                 // the scene's "objects" list
        std::vector<std::string> mentions;   // texts some diagnostic must hold
    };
    const Case cases[] = {
        {"zero and negative sizes",
         R"([{"id": "cam", "components": [{"type": "Camera", "orthographicSize": 0}]},
             {"id": "flat", "scale": 0, "components": [{"type": "Body"}, {"type": "SpriteRenderer", "sprite": "art/star.svg"}],
              "children": [{"id": "tip", "position": [1, 1], "components": [
                  {"type": "Collider", "shape": "circle", "radius": -1}, {"type": "Collider", "size": [0, -2]}]}]},
             {"id": "bar", "components": [{"type": "UIRect", "size": [-1, 0]}, {"type": "Image", "initialFill": 7}]}])",
         {}},
        {"a camera turned inside out",
         R"([{"id": "cam", "components": [{"type": "Camera", "orthographicSize": -5}]},
             {"id": "seat", "components": [{"type": "SpriteRenderer", "sprite": "art/star.svg", "size": [1e30, 1e30]},
                                           {"type": "Collider", "size": [1e30, 1e30]}, {"type": "Body"}]},
             {"id": "seat2", "components": [{"type": "Collider"}]}])",
         {}},
        {"broken art and a file that is no controller",
         R"([{"id": "cam", "components": [{"type": "Camera"}]},
             {"id": "door", "components": [{"type": "SpriteRenderer", "sprite": "art/broken.svg"},
                                           {"type": "Animator", "controller": "art/star.svg"}]},
             {"id": "odd", "components": [{"type": "Animator", "controller": "anim/odd.json"},
                                          {"type": "ParticleSystem", "burst": 10000, "lifetime": -1, "sprite": "art/broken.svg"}]}])",
         {"art/broken.svg", "art/star.svg: door: Animator.controller"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fs::path dir = fs::temp_directory_path() / ("smile-robust-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "assets/anim");
        std::ofstream(dir / "scenes/0-odd.json") << "{\"objects\": " << k.objects << "}";
        // Valid in shape, odd in content: a negative length, keys out of order, a state that
        // leads to itself.
        std::ofstream(dir / "assets/anim/odd.json")
            << R"({"default": "a", "states": {"a": {"length": -1, "loop": true, "scale": [[2, 0, 0], [-1, 5, 5]]}},
                  "transitions": [{"to": "a"}]})";
        std::vector<std::string> savedPath = eng::assets::searchPath();
        std::string savedScenes = eng::assets::sceneDir();
        eng::assets::setSearchPath({(dir / "assets").string(), SMILE_SOURCE_DIR "/tests/fixtures"});
        eng::assets::setSceneDir((dir / "scenes").string());
        {
            MiniScene s;
            auto front = eng::makeHeadlessFrontend({});
            s.e().start(0);
            s.frames(2);
            ASSERT_EQ(s.e().sceneIndex(), 0);
            for (eng::Vec2 at : {eng::Vec2{640, 360}, eng::Vec2{0, 0}, eng::Vec2{1279, 719}}) {
                s.pointerAt(at, true);
                s.frames(2);
                s.pointerAt(at, false);
                s.frames(1);
            }
            EXPECT_TRUE(front->screenshot(s.e(), (dir / "shot.png").string()));
            for (const std::string& m : k.mentions) EXPECT_GE(s.diagnosticsWith(m), 1) << m;
            for (const std::string& l : s.e().diagnosticLines()) EXPECT_EQ(l.find('\n'), std::string::npos) << l;
        }
        eng::assets::setSearchPath(savedPath);
        eng::assets::setSceneDir(savedScenes);
        fs::remove_all(dir);
    }
}

}  // namespace
