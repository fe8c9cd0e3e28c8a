#pragma once
// The two front ends behind one interface: a window (SDL2, resizable, high-DPI, touch and
// mouse, SDL_mixer sound) and headless (no window, no audio device, fixed 1/60 s frames,
// optional off-screen rendering for screenshots).
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/engine.h"

namespace eng {

// What a front end's canvas did with the art (for benchmarks).
struct RasterStats {
    uint64_t planned = 0;      // rasters made ahead by the workers for scene plans
    uint64_t upsized = 0;      // larger rasters made by the workers during play
    uint64_t drawThread = 0;   // rasters made at once on the drawing thread (art no plan knew of)
    uint64_t later = 0;        // full-size rasters that came after their scene's first frame
    size_t toCome = 0;         // of those, still being made or uploaded
    uint64_t plans = 0;
    double lastPlanSeconds = 0;  // wall time of the last plan, rasterising and upload included
    size_t bytes = 0;           // texture memory now
};

class Frontend {
public:
    virtual ~Frontend() = default;
    // Reads window and input events into the engine (pointer, screen size). False: quit.
    virtual bool pump(Engine& engine) = 0;
    // Real length of the last frame in seconds (headless: 1/60).
    virtual double frameSeconds() = 0;
    // Draws the engine's frame and shows it (headless: draws only when a canvas is wanted).
    virtual void present(Engine& engine) = 0;
    // Draws the current frame and writes it as a PNG. False when it cannot.
    virtual bool screenshot(Engine& engine, const std::string& path) = 0;
    virtual bool headless() const = 0;
    // Null when it has drawn nothing yet.
    virtual const RasterStats* rasterStats() const { return nullptr; }
    // Asks a touch screen outside the game to touch (down) or lift (up) at a point in drawable
    // pixels from the bottom-left; the touch then comes back through pump() as any touch. False
    // when there is none (only the browser's page has one: the browser test).
    virtual bool requestTouch(bool /*down*/, Vec2 /*screen*/) { return false; }
};

struct FrontendOptions {
    int width = 1280, height = 720;
    std::string title = "Smile Safari";
    std::string icon;  // asset path of the window icon's SVG art; empty: none
};

// Null when no display can be opened (the caller falls back to headless).
std::unique_ptr<Frontend> makeWindowFrontend(const FrontendOptions& options, std::string* error);
std::unique_ptr<Frontend> makeHeadlessFrontend(const FrontendOptions& options);

// In the browser the game runs on the page's only thread. Work that has held that thread for
// longer than `seconds` since the page last drew (a start, a scene's load, its art) calls this
// between its steps: the page gets its thread back until its next animation frame, so it stays
// responsive (the loading picture moves, a touch is taken). Elsewhere it does nothing.
void yieldToPage(double seconds = 0.03);

// Tells the player at the screen why the game cannot start: a message box of its own, before
// any window is open, that waits for the player's OK. A terminating signal (SIGTERM, SIGINT)
// still ends the program while it is open. False when no box can be shown (no display).
bool showStartupMessage(const std::string& title, const std::string& text);

}  // namespace eng
