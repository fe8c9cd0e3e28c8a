// The art plan on small in-memory scenes, without any renderer: which files a scene can show
// and the pixel size each is rasterised at, the three-screens limit and the memory budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

#include "platform/core/scene.h"
#include "platform/platform.h"
#include "platform/render/art_plan.h"

namespace {

using namespace eng;
namespace fs = std::filesystem;

// Art a script holds in its fields and may put on its object's sprite.
struct ArtHolder : Component {
    Sprite look;
    std::vector<Sprite> looks;
};
ENG_REGISTER(ArtHolder) {
    t.field("look", &ArtHolder::look);
    t.field("looks", &ArtHolder::looks);
}

using Sizes = std::map<std::string, std::pair<int, int>>;

struct ArtPlanTest : ::testing::Test {
    fs::path dir;
    std::unique_ptr<Engine> engine;

    void SetUp() override {
        dir = fs::temp_directory_path() / ("art-plan-test-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "anim");
        // Blinks between two eye pictures and grows to twice its size.
        std::ofstream(dir / "anim/face.json") << R"({ "default": "idle", "states": {
            "idle":  { "length": 1, "loop": true, "sprite": [[0, "art/eyes-open.svg"], [0.5, "art/eyes-shut.svg"]] },
            "cheer": { "length": 1, "loop": false, "scale": [[0, 1, 1], [1, 2, 2]] } } })";
        assets::setSearchPath({dir.string()});
    }
    void TearDown() override {
        engine.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Starts a scene of these objects and templates (art files need not exist: the plan reads
    // paths only) on a width x height screen.
    void start(const std::string& objects, const std::string& templates, int width, int height) {
        Engine::Options o;
        o.fixedStep = true;
        o.screenWidth = width;
        o.screenHeight = height;
        engine = std::make_unique<Engine>(o);
        auto scene = parseScene(R"({ "objects": [)" + objects + R"(], "templates": [)" + templates + "] }",
                                "plan.json", /*lenientAssets=*/true);
        ASSERT_TRUE(scene.scene) << (scene.faults.empty() ? "" : scene.faults.front());
        engine->addScene(0, scene.scene);
        engine->start(0);
        engine->frame(0);
    }
};

// At the zoom's end the camera's size is 2.5: 60 pixels a unit on a 400 x 300 screen (30 now).
const char* kZoomCamera =
    R"({ "id": "cam", "components": [ { "type": "Camera", "orthographicSize": 5, "smallestSize": 2.5 } ] })";

TEST_F(ArtPlanTest, EveryFileTheSceneCanShowAtTheLargestSizeItIsDrawnAt) {
    start(std::string(kZoomCamera) + R"(,
        { "id": "star", "active": false, "scale": [2, 1],
          "components": [ { "type": "SpriteRenderer", "sprite": "art/star.svg", "size": [1, 2] } ] },
        { "id": "small-star", "scale": [0.5, 0.5],
          "components": [ { "type": "SpriteRenderer", "sprite": "art/star.svg", "size": [1, 1] } ] },
        { "id": "bar", "components": [ { "type": "UIRect", "size": [2, 1] },
                                       { "type": "Image", "sprite": "art/bar.svg", "background": "art/bar-back.svg" } ] },
        { "id": "face", "components": [ { "type": "SpriteRenderer", "sprite": "art/eyes-open.svg", "size": [1, 1] },
                                        { "type": "Animator", "controller": "anim/face.json" } ] },
        { "id": "tool", "components": [ { "type": "SpriteRenderer", "sprite": "art/tool.svg", "size": [1.5, 1] },
                                        { "type": "ArtHolder", "look": "art/glow.svg" } ] },
        { "id": "twin", "components": [ { "type": "ArtHolder", "looks": ["art/star.svg", "art/twin.svg"] } ] },
        { "id": "hidden", "active": false, "children": [
            { "id": "child", "scale": [3, 3],
              "components": [ { "type": "SpriteRenderer", "sprite": "art/child.svg", "size": [1, 1] } ] } ] })",
          R"({ "id": "fx", "components": [ { "type": "ParticleSystem", "sprite": "art/blob.svg", "startSize": 0.5, "endSize": 1 } ] })",
          400, 300);
    const Sizes expected = {
        {"art/star.svg", {120, 120}},      // inactive, 1 x 2 units at scale 2 x 1; its smaller copy does not count
        {"art/bar.svg", {60, 30}},         // UI: 2 x 1 tenths of the screen's height
        {"art/bar-back.svg", {60, 30}},    // the image's background, the same rectangle
        {"art/eyes-open.svg", {120, 120}}, // 1 unit, grown twice by its animator's scale keys
        {"art/eyes-shut.svg", {120, 120}}, // an animator sprite key: the size of the sprite it replaces
        {"art/tool.svg", {90, 60}},
        {"art/glow.svg", {90, 60}},        // held by a script: its object's sprite's size
        {"art/twin.svg", {120, 120}},      // held beside art the scene shows: the size that art is drawn at
        {"art/child.svg", {180, 180}},     // under an inactive parent, at the parent's and its own scale
        {"art/blob.svg", {60, 60}},        // a template's particles at their largest
    };
    const ArtPlan plan = planArt(*engine, 400, 300);
    EXPECT_EQ(plan.sizes, expected);
    EXPECT_TRUE(plan.latent.empty()) << "the zoom brings in what inactive objects hold";
    EXPECT_DOUBLE_EQ(plan.mostPixels, 3.0 * 400 * 300) << "the three screens' limit, the budget far away";

    // now: with the camera at its present size (5), half the pixels a unit; UI is not scaled.
    const ArtPlan first = planArt(*engine, 400, 300, /*now=*/true);
    EXPECT_EQ(first.sizes.at("art/star.svg"), std::make_pair(60, 60));
    EXPECT_EQ(first.sizes.at("art/bar.svg"), std::make_pair(60, 30));
    // A screen twice as tall plans twice the sides.
    EXPECT_EQ(planArt(*engine, 800, 600).sizes.at("art/tool.svg"), std::make_pair(180, 120));
}

// On a screen narrower than the camera's least aspect the view widens (as it is drawn), so the
// art is planned at the fewer pixels a unit it shows there; on a wider screen as before.
TEST_F(ArtPlanTest, OnAScreenNarrowerThanTheCamerasLeastAspectArtIsPlannedAtTheWidenedView) {
    start(R"({ "id": "cam", "components": [ { "type": "Camera", "orthographicSize": 5, "smallestSize": 2.5, "minAspect": 2 } ] },
        { "id": "tool", "components": [ { "type": "SpriteRenderer", "sprite": "art/tool.svg", "size": [1.5, 1] } ] })",
          "", 400, 300);
    // 4:3: the zoom's end shows 2.5 * 2 / (4 / 3) = 3.75 units each side of the middle
    // vertically: 40 pixels a unit. 8:3 is wider than 2: 60 pixels a unit, the height's.
    EXPECT_EQ(planArt(*engine, 400, 300).sizes.at("art/tool.svg"), std::make_pair(60, 40));
    EXPECT_EQ(planArt(*engine, 800, 300).sizes.at("art/tool.svg"), std::make_pair(90, 60));
}

// Where the camera does not zoom, art that only inactive objects hold is latent (it shows after
// an event); art an active object, its scripts or animators hold, or a template, is not. Where
// it zooms, that art is not latent (the zoom's course brings it in), but it is still named as
// held by inactive objects only.
TEST_F(ArtPlanTest, ArtOnlyInactiveObjectsHoldIsLatentWhereTheCameraDoesNotZoom) {
    const std::set<std::string> inactive{"art/eyes-open.svg", "art/eyes-shut.svg", "art/glow.svg", "art/bar.svg"};
    for (const char* camera : {R"("orthographicSize": 5)", R"("orthographicSize": 5, "smallestSize": 2.5)"}) {
        SCOPED_TRACE(camera);
        start(R"({ "id": "cam", "components": [ { "type": "Camera", )" + std::string(camera) + R"( } ] },
            { "id": "star", "active": false, "components": [ { "type": "SpriteRenderer", "sprite": "art/star.svg", "size": [1, 1] } ] },
            { "id": "star-too", "components": [ { "type": "SpriteRenderer", "sprite": "art/star.svg", "size": [1, 1] } ] },
            { "id": "panel", "active": false, "children": [
                { "id": "face", "components": [ { "type": "SpriteRenderer", "sprite": "art/eyes-open.svg", "size": [1, 1] },
                                                { "type": "Animator", "controller": "anim/face.json" },
                                                { "type": "ArtHolder", "look": "art/glow.svg" } ] },
                { "id": "bar", "components": [ { "type": "UIRect", "size": [2, 1] }, { "type": "Image", "sprite": "art/bar.svg" } ] } ] },
            { "id": "tool", "components": [ { "type": "SpriteRenderer", "sprite": "art/tool.svg", "size": [1, 1] },
                                            { "type": "ArtHolder", "looks": ["art/twin.svg"] } ] })",
              R"({ "id": "fx", "components": [ { "type": "ParticleSystem", "sprite": "art/blob.svg", "startSize": 0.5, "endSize": 1 } ] })",
              400, 300);
        const ArtPlan plan = planArt(*engine, 400, 300);
        EXPECT_EQ(plan.heldInactive, inactive);
        EXPECT_EQ(plan.latent, std::string(camera).find("smallestSize") == std::string::npos ? inactive : std::set<std::string>{});
    }
}

TEST_F(ArtPlanTest, ArtLargerThanThreeScreensIsPlannedAtThreeScreensInItsShape) {
    // A backdrop of 40 x 20 units at 60 px a unit wants 2400 x 1200 pixels: 24 screens.
    start(std::string(kZoomCamera) + R"(,
        { "id": "backdrop", "components": [ { "type": "SpriteRenderer", "sprite": "art/backdrop.svg", "size": [40, 20] } ] },
        { "id": "wide", "components": [ { "type": "SpriteRenderer", "sprite": "art/wide.svg", "size": [200, 1] } ] },
        { "id": "tool", "components": [ { "type": "SpriteRenderer", "sprite": "art/tool.svg", "size": [1.5, 1] } ] })",
          "", 400, 300);
    const ArtPlan plan = planArt(*engine, 400, 300);
    const double screens = 3.0 * 400 * 300;
    EXPECT_EQ(plan.sizes.at("art/backdrop.svg"), std::make_pair(849, 425)) << "sqrt(1/8) of each side, rounded up";
    EXPECT_EQ(plan.sizes.at("art/wide.svg").first, ArtLimits::kMaxSide) << "no side beyond the largest texture";
    EXPECT_EQ(plan.sizes.at("art/tool.svg"), std::make_pair(90, 60)) << "small art keeps its size";
    for (auto& [path, size] : plan.sizes)
        EXPECT_LE(double(size.first - 1) * (size.second - 1), screens) << path;
}

// An 8000 x 8000 window must not plan its art by the window: all of it together stays within the
// memory budget, every file made smaller by one factor (as for a smaller window), in its shape.
TEST_F(ArtPlanTest, AHugeWindowPlansItsArtWithinTheMemoryBudget) {
    start(R"({ "id": "cam", "components": [ { "type": "Camera", "orthographicSize": 5 } ] },
        { "id": "backdrop", "components": [ { "type": "SpriteRenderer", "sprite": "art/backdrop.svg", "size": [10, 5] } ] },
        { "id": "room", "components": [ { "type": "SpriteRenderer", "sprite": "art/room.svg", "size": [9, 4.5] } ] },
        { "id": "face", "components": [ { "type": "SpriteRenderer", "sprite": "art/face.svg", "size": [5, 5] } ] },
        { "id": "tool", "components": [ { "type": "SpriteRenderer", "sprite": "art/tool.svg", "size": [1.5, 1] } ] })",
          "", 400, 300);
    // On a phone-sized screen the budget does not bind: the plan is the three screens' one.
    const ArtPlan phone = planArt(*engine, 1280, 720);
    EXPECT_LT(phone.pixels(), ArtLimits{}.budgetPixels);
    EXPECT_EQ(phone.scale, 1.f);
    EXPECT_DOUBLE_EQ(phone.mostPixels, 3.0 * 1280 * 720);
    EXPECT_EQ(phone.sizes.at("art/backdrop.svg"), std::make_pair(720, 360));

    // 800 px a unit: 8000 x 4000, 7200 x 3600, 4000 x 4000 and 1200 x 800 wanted, 75 M pixels.
    const Sizes wanted = {{"art/backdrop.svg", {8000, 4000}},
                          {"art/room.svg", {7200, 3600}},
                          {"art/face.svg", {4000, 4000}},
                          {"art/tool.svg", {1200, 800}}};
    const ArtLimits limits;
    const ArtPlan huge = planArt(*engine, 8000, 8000);
    EXPECT_LE(huge.pixels(), limits.budgetPixels) << "at most 256 MB of art at 4 bytes a pixel";
    EXPECT_GT(huge.pixels(), limits.budgetPixels * 0.99) << "the budget is used, not wasted";
    EXPECT_NEAR(huge.scale, std::sqrt(limits.budgetPixels / 74.88e6), 0.005);
    for (auto& [path, size] : wanted) {
        SCOPED_TRACE(path);
        EXPECT_NEAR(huge.sizes.at(path).first, size.first * huge.scale, 1.5) << "one factor for all";
        EXPECT_NEAR(huge.sizes.at(path).second, size.second * huge.scale, 1.5);
    }
    EXPECT_NEAR(huge.mostPixels, 3.0 * 8000 * 8000 * huge.scale * huge.scale, 1)
        << "rasters made larger during play keep to the same factor";

    // A smaller budget cuts deeper.
    ArtLimits tight;
    tight.budgetPixels = 16.0 * 1024 * 1024;
    const ArtPlan cut = planArt(*engine, 8000, 8000, false, tight);
    EXPECT_LE(cut.pixels(), tight.budgetPixels);
    EXPECT_NEAR(cut.scale, std::sqrt(tight.budgetPixels / 74.88e6), 0.005);
}

// A zooming camera (size 5 at the start, 400 x 300: the widest view is 13.3 x 10 units about the
// origin) shows of each still picture only the rows within that view and not behind an opaque
// still sprite in front; the rest of its rows need no full-size raster. So does a camera whose
// travel is given, from every place on it: a picture wholly hidden there has no rows shown.
TEST_F(ArtPlanTest, AZoomingCameraShowsOnlyTheRowsWithinItsWidestViewAndNotBehindOpaqueArt) {
    using Bands = std::vector<std::pair<float, float>>;
    // A 20 x 20 wall behind each case's sprites: its rows from y 5 to -5 are in view (0.25 to 0.75).
    const std::string wall =
        R"(,{ "id": "wall", "components": [ { "type": "SpriteRenderer", "sprite": "art/wall.svg", "size": [20, 20], "sortingLayer": -1 } ] })";
    struct Case {
        const char* what;
        std::string camera, objects;
        float widest;
        std::optional<Bands> wall;  // none: the wall can show whole
    };
    const std::string zoom = kZoomCamera;
    const std::string still = R"({ "type": "Camera", "orthographicSize": 5 })";
    auto travels = [](const char* from, const char* to) {
        return std::string(R"({ "id": "cam", "components": [ { "type": "Camera", "orthographicSize": 5, "travelMin": )") +
               from + R"(, "travelMax": )" + to + " } ] }";
    };
    const std::vector<Case> cases = {
        {"in view only", zoom, "", 0, Bands{{0.25f, 0.75f}}},
        {"an opaque room across the view hides the middle", zoom,
         R"(,{ "id": "room", "components": [ { "type": "SpriteRenderer", "sprite": "art/room.svg", "size": [16, 8], "opaque": true } ] })",
         0, Bands{{0.25f, 0.3f}, {0.7f, 0.75f}}},
        {"two opaque halves side by side hide it as one", zoom,
         R"(,{ "id": "l", "position": [-4, 0], "components": [ { "type": "SpriteRenderer", "sprite": "art/room.svg", "size": [8, 8], "opaque": true } ] },
            { "id": "r", "position": [4, 0], "components": [ { "type": "SpriteRenderer", "sprite": "art/room.svg", "size": [8, 8], "opaque": true } ] })",
         0, Bands{{0.25f, 0.3f}, {0.7f, 0.75f}}},
        {"a room narrower than the view hides no row", zoom,
         R"(,{ "id": "room", "components": [ { "type": "SpriteRenderer", "sprite": "art/room.svg", "size": [10, 8], "opaque": true } ] })",
         0, Bands{{0.25f, 0.75f}}},
        {"a room that is not opaque, or fades, or is behind, hides nothing", zoom,
         R"(,{ "id": "a", "components": [ { "type": "SpriteRenderer", "sprite": "art/room.svg", "size": [16, 8] } ] },
            { "id": "b", "components": [ { "type": "SpriteRenderer", "sprite": "art/room.svg", "size": [16, 8], "opaque": true, "color": [1, 1, 1, 0.5] } ] },
            { "id": "c", "components": [ { "type": "SpriteRenderer", "sprite": "art/room.svg", "size": [16, 8], "opaque": true, "sortingLayer": -2 } ] })",
         0, Bands{{0.25f, 0.75f}}},
        {"a room a script can move hides nothing", zoom,
         R"(,{ "id": "room", "components": [ { "type": "SpriteRenderer", "sprite": "art/room.svg", "size": [16, 8], "opaque": true }, { "type": "ArtHolder" } ] })",
         0, Bands{{0.25f, 0.75f}}},
        {"planned again mid-zoom: for the widest view since the load", zoom, "", 6, Bands{{0.2f, 0.8f}}},
        {"a camera that does not zoom: all of it", R"({ "id": "cam", "components": [ )" + still + " ] }", "", 0,
         std::nullopt},
        // A camera that keeps its size and gives its travel: its view from anywhere on it.
        {"a camera travelling up and down shows the rows its views pass", travels("[0, -2]", "[0, 2]"), "", 0,
         Bands{{0.15f, 0.85f}}},
        {"a camera that stays put, an opaque room across its view: none of the wall shows", travels("[0, 0]", "[0, 0]"),
         R"(,{ "id": "room", "components": [ { "type": "SpriteRenderer", "sprite": "art/room.svg", "size": [16, 10], "opaque": true } ] })",
         0, Bands{}},
        {"that room, the camera travelling past its ends: the wall shows beside it", travels("[-2, 0]", "[2, 0]"),
         R"(,{ "id": "room", "components": [ { "type": "SpriteRenderer", "sprite": "art/room.svg", "size": [16, 10], "opaque": true } ] })",
         0, Bands{{0.25f, 0.75f}}},
        {"a travel that leaves out where the camera is: from there too", travels("[3, 0]", "[3, 0]"),
         R"(,{ "id": "room", "components": [ { "type": "SpriteRenderer", "sprite": "art/room.svg", "size": [16, 10], "opaque": true } ] })",
         0, Bands{{0.25f, 0.75f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.camera + wall + c.objects, "", 400, 300);
        const ArtPlan plan = planArt(*engine, 400, 300, false, {}, c.widest);
        auto found = plan.rowsShown.find("art/wall.svg");
        ASSERT_EQ(found != plan.rowsShown.end(), c.wall.has_value());
        if (!c.wall) continue;
        ASSERT_EQ(found->second.size(), c.wall->size());
        for (size_t i = 0; i < c.wall->size(); ++i) {
            EXPECT_NEAR(found->second[i].first, (*c.wall)[i].first, 1e-4);
            EXPECT_NEAR(found->second[i].second, (*c.wall)[i].second, 1e-4);
        }
        EXPECT_EQ(plan.rowsShown.count("art/room.svg"), 0u) << "what is all in view shows whole";
    }

    // A wall that something else shows too (a script's art), or that moves, can show whole.
    start(zoom + wall + R"(,{ "id": "h", "components": [ { "type": "ArtHolder", "look": "art/wall.svg" } ] })", "", 400, 300);
    EXPECT_EQ(planArt(*engine, 400, 300).rowsShown.count("art/wall.svg"), 0u);
    start(zoom + R"(,{ "id": "wall", "components": [ { "type": "SpriteRenderer", "sprite": "art/wall.svg", "size": [20, 20] }, { "type": "ArtHolder" } ] })",
          "", 400, 300);
    EXPECT_EQ(planArt(*engine, 400, 300).rowsShown.count("art/wall.svg"), 0u);

    // A close-up shown only at some camera sizes (under an object not yet active, with a script
    // of its own) is seen in the widest view of those sizes: at the zoom's end, 2.5, its rows from
    // y 2.5 to -2.5; from 2.5 to 4, y 4 to -4. At sizes the camera never passes, its widest view.
    auto closeUp = [&](const char* sizes) {
        start(zoom + R"(,{ "id": "mouth", "active": false, "children": [ { "id": "close", "components": [
                  { "type": "SpriteRenderer", "sprite": "art/wall.svg", "size": [20, 20], "shownAtSizes": )" +
                  std::string(sizes) + R"( }, { "type": "ArtHolder" } ] } ] })",
              "", 400, 300);
        const ArtPlan plan = planArt(*engine, 400, 300);
        auto found = plan.rowsShown.find("art/wall.svg");
        return found == plan.rowsShown.end() ? std::optional<Bands>{} : found->second;
    };
    for (auto [sizes, top] : {std::pair<const char*, float>{"[2.5, 2.5]", 0.375f}, {"[2.5, 4]", 0.3f}, {"[6, 8]", 0.25f}}) {
        SCOPED_TRACE(sizes);
        const std::optional<Bands> bands = closeUp(sizes);
        ASSERT_TRUE(bands.has_value());
        ASSERT_EQ(bands->size(), 1u);
        EXPECT_NEAR((*bands)[0].first, top, 1e-4);
        EXPECT_NEAR((*bands)[0].second, 1 - top, 1e-4);
    }
    EXPECT_FALSE(closeUp("[0, 0]").has_value()) << "at any size, a script's sprite can show whole";
}


// While the camera zooms (size 5 down to 2.5 on 400 x 300: 30 to 60 pixels a unit), a row of a
// still picture first seen at camera size d (d units from the middle) is drawn with 2.5 / d of
// the closest view's pixels a unit, and needs no more: the plan gives each band that share, never
// less and at most one of its steps more. Rows the closest view shows need full size.
TEST_F(ArtPlanTest, AZoomsFarRowsNeedOnlyThePixelsOfTheClosestViewThatShowsThem) {
    const std::string wall =
        R"(,{ "id": "wall", "components": [ { "type": "SpriteRenderer", "sprite": "art/wall.svg", "size": [20, 20], "sortingLayer": -1 } ] })";
    const std::string room =
        R"(,{ "id": "room", "components": [ { "type": "SpriteRenderer", "sprite": "art/room.svg", "size": [16, 8], "opaque": true } ] })";
    struct Case {
        const char* what;
        std::string objects;
        float from, to;  // the rows shown, fractions from the top (symmetric about the middle)
    };
    for (const Case& c : {Case{"all of it in the widest view", "", 0.25f, 0.75f},
                          Case{"behind an opaque room, only rows 4 to 5 units out", room, 0.25f, 0.75f}}) {
        SCOPED_TRACE(c.what);
        start(kZoomCamera + wall + c.objects, "", 400, 300);
        const ArtPlan plan = planArt(*engine, 400, 300);
        auto found = plan.rowsScaled.find("art/wall.svg");
        ASSERT_NE(found, plan.rowsScaled.end());
        const auto& bands = found->second;
        ASSERT_FALSE(bands.empty());
        EXPECT_NEAR(bands.front().top, c.from, 1e-4);
        EXPECT_NEAR(bands.back().bottom, c.to, 1e-4);
        float shown = 0;
        for (size_t i = 0; i < bands.size(); ++i) {
            const auto& b = bands[i];
            ASSERT_LT(b.top, b.bottom);
            if (i > 0) {
                EXPECT_GE(b.top, bands[i - 1].bottom - 1e-5f) << "in order, not overlapping";
            }
            shown += b.bottom - b.top;
            // Each row of the band: d units from the middle, first seen at camera size d.
            for (float f : {b.top, 0.5f * (b.top + b.bottom), b.bottom}) {
                const float d = std::max(2.5f, std::fabs(0.5f - f) * 20);
                const float needs = std::min(1.f, 2.5f / d);
                EXPECT_GE(b.scale, needs - 1e-4f) << "row " << f;
                EXPECT_LE(b.scale, needs * std::pow(2.f, 1.f / 8) + 1e-4f) << "row " << f;
            }
        }
        if (c.objects.empty()) {
            EXPECT_NEAR(shown, 0.5f, 1e-4) << "every row in the widest view, once";
            EXPECT_TRUE(std::any_of(bands.begin(), bands.end(), [](const auto& b) {
                return b.scale == 1 && b.top <= 0.375f + 1e-4f && b.bottom >= 0.625f - 1e-4f;
            })) << "the closest view's rows, full size";
        } else {
            EXPECT_NEAR(shown, 0.1f, 1e-4) << "the rows behind the room are not named";
        }
    }

    // No zoom, or a close-up shown only at the zoom's end: full size wherever it shows.
    start(R"({ "id": "cam", "components": [ { "type": "Camera", "orthographicSize": 5 } ] })" + wall, "", 400, 300);
    EXPECT_TRUE(planArt(*engine, 400, 300).rowsScaled.empty());
    start(std::string(kZoomCamera) + R"(,{ "id": "close", "components": [ { "type": "SpriteRenderer", "sprite": "art/wall.svg",
              "size": [20, 20], "shownAtSizes": [2.5, 2.5] } ] })",
          "", 400, 300);
    EXPECT_TRUE(planArt(*engine, 400, 300).rowsScaled.empty());
}

}  // namespace
