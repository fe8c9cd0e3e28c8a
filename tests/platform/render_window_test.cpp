// The window front end, driven by SDL events: mouse and touch as one primary pointer, screen
// size in drawable pixels. Runs on SDL's dummy video driver when there is no display.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "platform/core/scene.h"
#include "platform/frontend.h"
#include "platform/platform.h"
#include "tests/support/canvas_scene.h"

namespace {

using namespace eng;

bool haveDisplay() {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* s = std::getenv(v); s && *s) return true;
    return false;
}

// Without a display, windows are made on SDL's dummy video driver (a driver named in
// SDL_VIDEODRIVER is taken as it is).
void dummyVideoWithoutADisplay() {
    if (!haveDisplay()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
}

struct WindowFixture : ::testing::Test {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Frontend> fe;
    void SetUp() override {
        dummyVideoWithoutADisplay();
        Engine::Options o;
        o.fixedStep = true;
        engine = std::make_unique<Engine>(o);
        FrontendOptions fo;
        fo.width = 640;
        fo.height = 480;
        std::string error;
        fe = makeWindowFrontend(fo, &error);
        if (!fe) GTEST_SKIP() << "no window could be opened: " << error;
        ASSERT_FALSE(fe->headless());
        fe->pump(*engine);
    }
    void TearDown() override {
        fe.reset();
        engine.reset();
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    // Window points, y down.
    void mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    PointerState pump() {
        EXPECT_TRUE(fe->pump(*engine));
        return engine->pointer();
    }
};

TEST_F(WindowFixture, MouseAndFirstFingerAreOnePrimaryPointer) {
    int w = engine->screenWidth(), h = engine->screenHeight();
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    float sx = float(w) / 640.f, sy = float(h) / 480.f;  // drawable pixels per window point

    mouse(SDL_MOUSEBUTTONDOWN, 100, 80);
    PointerState p = pump();
    EXPECT_TRUE(p.down);
    EXPECT_NEAR(p.screen.x, 100 * sx, 1);
    EXPECT_NEAR(p.screen.y, h - 80 * sy, 1) << "origin bottom-left";
    mouse(SDL_MOUSEMOTION, 200, 100);
    finger(SDL_FINGERDOWN, 7, 0.9f, 0.9f);  // the mouse holds the pointer: ignored
    p = pump();
    EXPECT_TRUE(p.down);
    EXPECT_NEAR(p.screen.x, 200 * sx, 1);
    mouse(SDL_MOUSEBUTTONUP, 200, 100);
    EXPECT_FALSE(pump().down);
    finger(SDL_FINGERUP, 7, 0.9f, 0.9f);
    pump();

    // A tap within one frame: the press is seen, the release comes a frame later.
    mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    mouse(SDL_MOUSEBUTTONUP, 10, 10);
    EXPECT_TRUE(pump().down);
    EXPECT_FALSE(pump().down);

    // Touch: the first finger leads; a second finger and touch-made mouse events are ignored.
    finger(SDL_FINGERDOWN, 1, 0.25f, 0.5f);
    p = pump();
    EXPECT_TRUE(p.down);
    EXPECT_NEAR(p.screen.x, 0.25f * w, 1);
    EXPECT_NEAR(p.screen.y, 0.5f * h, 1);
    finger(SDL_FINGERDOWN, 2, 0.75f, 0.75f);
    finger(SDL_FINGERMOTION, 2, 0.8f, 0.8f);
    mouse(SDL_MOUSEMOTION, 600, 400, SDL_TOUCH_MOUSEID);
    mouse(SDL_MOUSEBUTTONUP, 600, 400, SDL_TOUCH_MOUSEID);
    finger(SDL_FINGERMOTION, 1, 0.5f, 0.25f);
    p = pump();
    EXPECT_TRUE(p.down);
    EXPECT_NEAR(p.screen.x, 0.5f * w, 1);
    EXPECT_NEAR(p.screen.y, 0.75f * h, 1);
    finger(SDL_FINGERUP, 2, 0.8f, 0.8f);
    EXPECT_TRUE(pump().down) << "the second finger lifting changes nothing";
    finger(SDL_FINGERUP, 1, 0.5f, 0.25f);
    EXPECT_FALSE(pump().down);
}

TEST_F(WindowFixture, ResizeSetsTheScreenSizeAndQuitEndsThePump) {
    EXPECT_GE(fe->frameSeconds(), 0.0);
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; id < 64 && !window; ++id) window = SDL_GetWindowFromID(id);
    ASSERT_TRUE(window);
    int w0 = engine->screenWidth(), h0 = engine->screenHeight();
    SDL_SetWindowSize(window, 500, 700);
    pump();
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    if (ww == 500 && wh == 700) {  // some window managers refuse; then there is nothing to see
        EXPECT_EQ(engine->screenWidth() * 640, w0 * 500) << "drawable pixels follow the window";
        EXPECT_EQ(engine->screenHeight() * 480, h0 * 700);
    }
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    EXPECT_FALSE(fe->pump(*engine));
}

// The art's textures belong to the window's renderer: closing the window frees them first
// (after the renderer they are freed memory, and the game could crash as it closes).
TEST(WindowFrontend, ClosingFreesTheArtBeforeItsRenderer) {
    dummyVideoWithoutADisplay();
    assets::setSearchPath({SMILE_SOURCE_DIR "/tests/fixtures"});
    minis::TextScene s(640, 480, R"({ "objects": [
        { "id": "cam", "components": [ { "type": "Camera", "orthographicSize": 5 } ] },
        { "id": "tall", "components": [ { "type": "SpriteRenderer", "sprite": "art/tall.svg", "size": [10, 22] } ] },
        { "id": "blob", "components": [ { "type": "SpriteRenderer", "sprite": "art/blob.svg", "size": [2, 2], "order": 1 } ] } ] })",
                       "window.json");
    ASSERT_TRUE(s.ok);
    FrontendOptions fo;
    fo.width = 640;
    fo.height = 480;
    std::string error;
    auto fe = makeWindowFrontend(fo, &error);
    if (!fe) GTEST_SKIP() << "no window could be opened: " << error;
    fe->pump(s.engine);
    for (int i = 0; i < 3; ++i) fe->present(s.engine);
    SDL_ClearError();
    fe.reset();
    EXPECT_STREQ(SDL_GetError(), "") << "a texture was destroyed after its renderer";
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

TEST(WindowFrontend, WithoutADisplayThereIsNoWindowButAnErrorText) {
    if (haveDisplay()) GTEST_SKIP() << "a display is available";
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    std::string error;
    auto fe = makeWindowFrontend(FrontendOptions{}, &error);
    EXPECT_FALSE(fe) << "a window no one can see";
    EXPECT_FALSE(error.empty());
}

}  // namespace
