// The window front end: a resizable, high-DPI SDL window with an accelerated, vsynced renderer
// (software when no accelerated one opens), mouse and touch as one primary pointer.
//
// Pointer: the left mouse button and the first finger down are the primary pointer; whichever
// starts a press owns it until it ends. Other fingers and the mouse events SDL synthesises from
// touches are ignored. A press and its release that arrive within one frame are split over two
// frames, so a quick tap is still seen as pressed.
// Sound: the app opens the SDL_mixer device (makeMixerAudio) for the window; SDL's audio
// subsystem is left to it.
//
// In the browser the window is the page's canvas. Its size follows the canvas's size on the
// page (CSS pixels) at the screen's pixel density, so the art is drawn at device pixels, and
// present() hands control back to the browser until its next animation frame: the game's loops
// (the plain one, autoplay's and the pointer driver's) stay as they are, and the page stays
// responsive. That pause is Asyncify's (the build's link options name smile_wait_frame).
#include <SDL.h>
#include <SDL_image.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#if defined(__linux__) && !defined(__ANDROID__)
#include <fcntl.h>
#include <unistd.h>
#define SMILE_BOX_IN_A_CHILD 1
#endif

#include "platform/core/audio_backend.h"
#include "platform/core/assets.h"
#include "platform/core/engine.h"
#include "platform/frontend.h"
#include "platform/sdl/sdl_canvas.h"

#ifdef __EMSCRIPTEN__
// The page's touch screen for autoplay by touch: the point in CSS pixels from the canvas's
// top-left, and a number that grows with every request.
EM_JS(int, smile_request_touch, (int seq, int down, double x, double y), {
    if (!Module.onTouchRequest) return 0;
    Module.onTouchRequest({ seq: seq, down: !!down, x: x, y: y });
    return 1;
});
// Hands control to the browser until its next animation frame. The main-thread time the game
// spent on the frame that ends here (from the last wake-up, or from the start of main) goes to
// Module.onFrameTime (milliseconds) when the page set one: the browser benchmark reads it.
// `drawn`: a frame was drawn (0: the game only gives the page its thread back, in a long start,
// load or plan of art).
EM_JS(void, smile_wait_frame, (int drawn), {
    // (Called again when the game resumes: the frame's time is told once, as it pauses.)
    Asyncify.handleSleep(function(wakeUp) {
        if (Module.onFrameTime && Module.frameStart !== undefined) Module.onFrameTime(performance.now() - Module.frameStart, !!drawn);
        requestAnimationFrame(function() { Module.frameStart = performance.now(); wakeUp(); });
    });
});
#endif

namespace eng {

#ifdef __EMSCRIPTEN__
namespace {
double pageDrew = emscripten_get_now();  // when the page last had its thread (ms)
void waitForThePage(bool drawn) {
    smile_wait_frame(drawn ? 1 : 0);
    pageDrew = emscripten_get_now();
}
double busySeconds() { return (emscripten_get_now() - pageDrew) / 1000; }
}  // namespace

void yieldToPage(double seconds) {
    if (busySeconds() > seconds) waitForThePage(false);
}
#else
void yieldToPage(double) {}
#endif

namespace {

class WindowFrontend : public Frontend {
public:
    WindowFrontend(SDL_Window* window, SDL_Renderer* renderer)
        : window_(window), renderer_(renderer), canvas_(std::make_unique<SdlCanvas>(renderer)), last_(SDL_GetPerformanceCounter()) {
        // A scene's load frame uploads at most this much art (about 12 ms on a software GL);
        // the rest comes full size over the next frames.
#ifdef __EMSCRIPTEN__
        // In the browser the stand-ins are made on this thread too: a smaller first frame.
        canvas_->setLoadBudget(0.75e6);
#else
        canvas_->setLoadBudget(3.0e6);
        // Art that only shows after an event is made full size as it first shows, on the
        // workers (in the browser it would take many frames' slices).
        canvas_->setLatentArt(true);
#endif
    }

    ~WindowFrontend() override {
        canvas_.reset();  // its textures are the renderer's: freed before it
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    bool pump(Engine& engine) override {
        updateSize();
        if (releasePending_) {  // the second half of a tap that came within one frame
            releasePending_ = false;
            down_ = false;
            owner_ = Owner::None;
        }
        bool pressedNow = false;
        SDL_Event ev;
        bool running = true;
        while (SDL_PollEvent(&ev)) {
            switch (ev.type) {
            case SDL_QUIT:
                running = false;
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || ev.window.event == SDL_WINDOWEVENT_RESIZED)
                    updateSize();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                if (owner_ == Owner::None) {
                    owner_ = Owner::Mouse;
                    down_ = true;
                    pressedNow = true;
                    pos_ = fromWindow(ev.button.x, ev.button.y);
                }
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                if (owner_ != Owner::Finger) pos_ = fromWindow(ev.motion.x, ev.motion.y);
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                if (owner_ == Owner::Mouse) {
                    pos_ = fromWindow(ev.button.x, ev.button.y);
                    release(pressedNow);
                }
                break;
            case SDL_FINGERDOWN:
                if (owner_ == Owner::None) {
                    owner_ = Owner::Finger;
                    finger_ = ev.tfinger.fingerId;
                    down_ = true;
                    pressedNow = true;
                    pos_ = fromTouch(ev.tfinger.x, ev.tfinger.y);
                }
                break;
            case SDL_FINGERMOTION:
                if (owner_ == Owner::Finger && ev.tfinger.fingerId == finger_) pos_ = fromTouch(ev.tfinger.x, ev.tfinger.y);
                break;
            case SDL_FINGERUP:
                if (owner_ == Owner::Finger && ev.tfinger.fingerId == finger_) {
                    pos_ = fromTouch(ev.tfinger.x, ev.tfinger.y);
                    release(pressedNow);
                }
                break;
            default:
                break;
            }
        }
        engine.setScreenSize(pw_, ph_);
        engine.setPointer(PointerState{down_, pos_});
        return running;
    }

    double frameSeconds() override {
        Uint64 now = SDL_GetPerformanceCounter();
        double s = double(now - last_) / double(SDL_GetPerformanceFrequency());
        last_ = now;
        return s;
    }

    void present(Engine& engine) override {
        yieldToPage();  // after a long frame of the engine's (a load), before the art's plan
#ifdef __EMSCRIPTEN__
        // Rasterising gets what is left of about 11 ms of the frame (2 to 5 ms).
        canvas_->setSliceSeconds(std::clamp(0.011 - busySeconds(), 0.002, 0.005));
#endif
        canvas_->beginFrame();
        canvas_->prepare(engine);
        engine.draw(*canvas_);
        canvas_->present();
#ifdef __EMSCRIPTEN__
        // Clips decoded ahead of their first play get what is left of about 12 ms (0.5 to 3 ms).
        engine.audio().work(std::clamp(0.012 - busySeconds(), 0.0005, 0.003));
        waitForThePage(true);
#endif
    }

    bool screenshot(Engine& engine, const std::string& path) override {
        canvas_->beginFrame();
        canvas_->prepare(engine);
        canvas_->finish();  // a screenshot shows the art at full size
        engine.draw(*canvas_);
        // Art first drawn in this frame was asked for full size: drawn again with it.
        if (canvas_->finish()) engine.draw(*canvas_);
        return canvas_->savePng(path);  // read back before anything is presented
    }

    bool requestTouch(bool down, Vec2 screen) override {
#ifdef __EMSCRIPTEN__
        const double x = double(screen.x) * ww_ / pw_, y = (double(ph_) - screen.y) * wh_ / ph_;
        return smile_request_touch(++touchRequests_, down ? 1 : 0, x, y) != 0;
#else
        (void)down, (void)screen;
        return false;
#endif
    }

    bool headless() const override { return false; }
    const RasterStats* rasterStats() const override { return &canvas_->stats(); }
private:
    enum class Owner { None, Mouse, Finger };

    void release(bool pressedThisPump) {
        if (pressedThisPump) {
            releasePending_ = true;  // let the engine see the press first
            return;
        }
        down_ = false;
        owner_ = Owner::None;
    }

    void updateSize() {
#ifdef __EMSCRIPTEN__
        // The page's stage around the canvas fills the screen in any orientation; the window
        // (the canvas) follows its size.
        double cssW = 0, cssH = 0;
        if (emscripten_get_element_css_size("#stage", &cssW, &cssH) == EMSCRIPTEN_RESULT_SUCCESS && cssW >= 1 &&
            cssH >= 1) {
            const int cw = int(cssW + 0.5), ch = int(cssH + 0.5);
            const double ratio = emscripten_get_device_pixel_ratio();
            const int bw = int(cssW * ratio + 0.5), bh = int(cssH * ratio + 0.5);
            int ow = 0, oh = 0;
            SDL_GetWindowSize(window_, &ow, &oh);
            if (ow != cw || oh != ch) SDL_SetWindowSize(window_, cw, ch);
            // Device pixels: SDL's high-density canvas may not follow the ratio by itself. (Only
            // when it differs: setting a canvas's size, even to the same, makes it anew.)
            int pw = 0, ph = 0;
            emscripten_get_canvas_element_size("#canvas", &pw, &ph);
            if (pw != bw || ph != bh) emscripten_set_canvas_element_size("#canvas", bw, bh);
        }
#endif
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        pw_ = w > 0 ? w : 1;
        ph_ = h > 0 ? h : 1;
        SDL_GetWindowSize(window_, &ww_, &wh_);
        if (ww_ <= 0) ww_ = pw_;
        if (wh_ <= 0) wh_ = ph_;
    }

    // Window points (y down) to drawable pixels (origin bottom-left).
    Vec2 fromWindow(int x, int y) const {
        float sx = float(pw_) / float(ww_), sy = float(ph_) / float(wh_);
        return {float(x) * sx, float(ph_) - float(y) * sy};
    }
    Vec2 fromTouch(float x, float y) const { return {x * float(pw_), float(ph_) - y * float(ph_)}; }

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    std::unique_ptr<SdlCanvas> canvas_;
    Uint64 last_;
    int pw_ = 1, ph_ = 1, ww_ = 1, wh_ = 1;
    Owner owner_ = Owner::None;
    SDL_FingerID finger_ = 0;
    bool down_ = false, releasePending_ = false;
    Vec2 pos_;
#ifdef __EMSCRIPTEN__
    int touchRequests_ = 0;
#endif
};

// The window icon: the game's SVG art rasterised at 128 px. A missing or broken file only
// leaves the system's default icon. A page has its own icons (the manifest's).
void setIcon(SDL_Window* window, const std::string& icon) {
#ifdef __EMSCRIPTEN__
    return;
#endif
    if (icon.empty()) return;
    auto full = assets::resolve(icon);
    auto bytes = full ? assets::readFile(*full) : std::nullopt;
    SDL_Surface* s = nullptr;
    if (bytes) {
        // The sized SVG loader leaves its stream open.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
        s = IMG_LoadSizedSVG_RW(rw, 128, 128);
        SDL_RWclose(rw);
    }
    if (!s) {
        diagnostic(icon + ": the window icon cannot be read; the default one is shown");
        return;
    }
    SDL_SetWindowIcon(window, s);
    SDL_FreeSurface(s);
}

}  // namespace

std::unique_ptr<Frontend> makeWindowFrontend(const FrontendOptions& options, std::string* error) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<Frontend> {
        if (error) *error = what + ": " + SDL_GetError();
        return nullptr;
    };
    // Touches are read as touches; the mouse events SDL makes from them are skipped by id.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("cannot open a display");
    // Without a display server SDL falls back to a video driver that shows nothing; unless that
    // driver was asked for, there is no display.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) && !(asked && *asked)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        if (error) *error = std::string("no display: only SDL's \"") + driver + "\" video driver would open";
        return nullptr;
    }
    // Made for OpenGL from the start: a GL renderer made on a window without it makes the window
    // again (in a browser the canvas's context too, about 25 ms). Where OpenGL cannot open, the
    // window is made without it and the renderer falls back to software.
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.width, options.height, flags | SDL_WINDOW_OPENGL);
    if (!window)
        window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, flags);
    if (!window) {
        auto r = fail("cannot open a window");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return r;
    }
    setIcon(window, options.icon);
    yieldToPage(0);  // the renderer's making is long in a browser: a span of its own
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        auto r = fail("cannot create a renderer");
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return r;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    return std::make_unique<WindowFrontend>(window, renderer);
}

namespace {
#ifdef SMILE_BOX_IN_A_CHILD
// SDL shows an X11 message box from a child process and waits for it, riding out signals; so a
// terminating signal ends that child too, then this process by the signal's default action.
char boxChildren[64];  // /proc/self/task/<main thread>/children

extern "C" void endWithTheBox(int sig) {
    // Only calls that are safe inside a signal handler.
    if (int fd = open(boxChildren, O_RDONLY); fd >= 0) {
        char buf[128];
        long pid = 0;
        bool inNumber = false;
        for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
            for (ssize_t i = 0; i < n; ++i) {
                if (buf[i] >= '0' && buf[i] <= '9') {
                    pid = pid * 10 + (buf[i] - '0');
                    inNumber = true;
                } else {
                    if (inNumber) kill(static_cast<pid_t>(pid), SIGTERM);
                    pid = 0;
                    inNumber = false;
                }
            }
        if (inNumber) kill(static_cast<pid_t>(pid), SIGTERM);
        close(fd);
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}
#endif
}  // namespace

bool showStartupMessage(const std::string& title, const std::string& text) {
#ifdef SMILE_BOX_IN_A_CHILD
    std::snprintf(boxChildren, sizeof boxChildren, "/proc/self/task/%ld/children", static_cast<long>(getpid()));
    std::signal(SIGTERM, endWithTheBox);
    std::signal(SIGINT, endWithTheBox);
#endif
    // No window is needed: SDL opens the box on the display by itself.
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace eng
