#pragma once
// The two front ends behind one interface: a window (SDL2, resizable, high-DPI, touch and
// mouse, SDL_mixer sound) and headless (no window, no audio device, fixed 1/60 s frames,
// optional off-screen rendering for screenshots).
#include <memory>
#include <string>

#include "platform/core/engine.h"

namespace eng {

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
};

struct FrontendOptions {
    int width = 1280, height = 720;
    std::string title = "Smile Safari";
    std::string icon;  // asset path of the window icon's SVG art; empty: none
};

// Null when no display can be opened (the caller falls back to headless).
std::unique_ptr<Frontend> makeWindowFrontend(const FrontendOptions& options, std::string* error);
std::unique_ptr<Frontend> makeHeadlessFrontend(const FrontendOptions& options);

}  // namespace eng
