#pragma once
// Rendering components: camera, sprites, animators, particles, and the UI (anchored rects,
// images with a fill amount, buttons).
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace eng {

// Orthographic camera: orthographicSize is half the visible world height; the visible width
// follows the screen's aspect ratio. The camera looks at its object's world position. With
// minAspect set, a screen narrower than that aspect shows the width that aspect would show at
// this size, and more height (a scene framed for wide screens stays whole on tablets).
class Camera : public Component {
public:
    static constexpr uint32_t kEngineHooks = hook::Camera;
    float orthographicSize = 5;
    float minAspect = 0;  // 0: none
    // The smallest orthographicSize the camera reaches in its scene (a zoom's end); 0 when it
    // keeps its size. The scene's art is rasterised once for the closest view.
    float smallestSize = 0;
    // Scene data: the box its position keeps within all through its scene, whatever moves it
    // (both corners or neither; an empty box, the default: not known). With it (and its size
    // kept, or only shrinking with smallestSize) every view it can show is known, so art that
    // no view shows is not rasterised at full size. A point: a camera that stays where it is.
    Vec2 travelMin{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    Vec2 travelMax{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    bool isMain = true;
    Color background{0.55f, 0.8f, 0.95f, 1};

    bool travelKnown() const { return travelMin.x <= travelMax.x && travelMin.y <= travelMax.y; }
    float getOrthographicSize() const { return orthographicSize; }
    void setOrthographicSize(float s) { orthographicSize = s; }
    // Screen point (pixels, origin bottom-left) to world point; z of the result is 0.
    Vec3 screenToWorld(Vec3 screen) const;
    Vec3 worldToScreen(Vec3 world) const;
    static Ref<Camera> main();
};

// A sprite drawn at its object's transform, `size` world units across at scale 1.
// Drawn by sortingLayer, then order (higher in front). Alpha at or below 0 draws nothing.
class SpriteRenderer : public Component {
public:
    static constexpr uint32_t kEngineHooks = hook::Sprite;
    Sprite sprite;
    Color color;
    Vec2 size{1, 1};
    int sortingLayer = 0;
    int order = 0;
    bool flipX = false;
    // Scene data: the art covers its whole rectangle with no transparency, so what is wholly
    // behind it (upright and not faded) is not drawn.
    bool opaque = false;
    // Scene data: a rectangle of the art with no transparency, in the art's own unit box ((0, 0)
    // its bottom-left corner, (1, 1) its top-right, before flipX), for art that is not opaque as a
    // whole (a head): while it is upright and not faded, what lies behind is drawn only around it.
    // Both corners (0, 0): none.
    Vec2 opaqueMin, opaqueMax;
    // Scene data: the main camera's sizes (smallest, largest) at which the sprite can show at all
    // (a close-up shown only at the zoom's end), and it stays where the scene puts it, whatever
    // its scripts do; its art need be made full size only where those views show it. Both 0:
    // any size.
    Vec2 shownAtSizes;

    Color getColor() const { return color; }
    void setColor(Color c) { color = c; }
    std::optional<DrawKey> drawKey() const override { return DrawKey{sortingLayer, order}; }
};

// Plays named states of keyframed clips. A controller asset (JSON) defines the states, the
// integer parameters with their defaults, the default state and the transitions:
//   { "parameters": {"back": 0}, "default": "in",
//     "states": { "in": { "length": 0.6, "loop": false,
//                         "position": [[0, 0, -6], [0.6, 0, 0]],   // [t, dx, dy] offsets
//                         "rotation": [[t, deg]], "scale": [[t, sx, sy]],
//                         "alpha": [[t, a]], "sprite": [[t, "art/x.svg"]] } },
//     "transitions": [ {"to": "out", "when": {"back": 1}} ] }
// Position keys are offsets from the object's local position when the animator started;
// only the channels a state has keys for are written. A disabled animator freezes.
class Animator : public Component {
public:
    static constexpr uint32_t kEngineHooks = hook::Animator;
    AssetPath controller;  // the controller JSON
    bool enabled = true;

    void play(const std::string& state);  // playing the current state again carries on
    void setInteger(const std::string& name, int value);
    int getInteger(const std::string& name) const;
    const std::string& currentState() const { return state_; }
    float stateTime() const { return time_; }
    void setEnabled(bool e) { enabled = e; }
    bool isEnabled() const { return enabled; }

    void onCreate() override;
    void advance(float dt);  // called by the engine each frame
    // The art its states' sprite keys show (loads the controller when not yet loaded).
    std::vector<Sprite> spriteKeys();
    // The largest scale its states' scale keys give (0, 0 when none has scale keys).
    Vec2 largestScaleKey();

private:
    struct Controller;
    std::shared_ptr<const Controller> ctl_;
    std::map<std::string, int> params_;
    std::string state_;
    float time_ = 0;
    Vec3 base_;
    bool baseSet_ = false;
    void apply();
};

// Particle effect: a burst of `burst` particles at start and/or a stream of `rate` per second
// for `duration` seconds. Plays when its object is created (spawned). With removeWhenDone the
// object destroys itself once every particle has died.
class ParticleSystem : public Component {
public:
    static constexpr uint32_t kEngineHooks = hook::Particles;
    Sprite sprite;
    int burst = 12;
    float rate = 0;
    float duration = 0.5f;
    bool loop = false;
    float lifetime = 1;
    float speed = 3;
    float speedSpread = 1;
    float gravity = 0;
    float startSize = 0.5f, endSize = 0.2f;
    float spin = 0;  // degrees per second
    Color startColor, endColor{1, 1, 1, 0};
    int sortingLayer = 5;
    int order = 0;
    bool removeWhenDone = false;

    struct Particle {
        Vec2 pos, vel;
        float age, life, rot;
    };
    const std::vector<Particle>& particles() const { return particles_; }
    bool done() const;
    void onCreate() override;
    void advance(float dt);

private:
    std::vector<Particle> particles_;
    float elapsed_ = 0, emitCarry_ = 0;
    bool burstDone_ = false;
    uint64_t rng_ = 0;  // the effect's own random state, so the game's sequence is untouched
    float random01();
    void emit(int n);
};

// UI placement: anchored to the screen (anchor 0..1 of width and height), offset and size in
// units of screen height / 10, so the UI scales with the screen's height.
class UIRect : public Component {
public:
    static constexpr uint32_t kEngineHooks = hook::UIRect;
    Vec2 anchor{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 offset;
    Vec2 size{1, 1};
    int order = 0;
    // Screen rectangle in pixels (origin bottom-left).
    void screenRect(int screenW, int screenH, float& x, float& y, float& w, float& h) const;
};

// UI image with a fill amount, a 32-bit float kept within 0..1. "horizontal" fill shows the
// left part of the sprite; "none" ignores the fill amount.
class Image : public Component {
public:
    static constexpr uint32_t kEngineHooks = hook::Image;
    Sprite sprite;
    Color color;
    std::string fillMethod = "none";  // "none" or "horizontal"
    Sprite background;                // drawn whole behind the filled part (bars)

    float fillAmount() const { return fill_; }
    void setFillAmount(float v);
    // Each time a store lowered the fill amount: how many times, and the amount it had before
    // the latest drop (a bar emptied at once on completion still shows it was full).
    unsigned drops() const { return drops_; }
    float fillBeforeLastDrop() const { return beforeDrop_; }
    Sprite getSprite() const { return sprite; }
    void setSprite(const Sprite& s) { sprite = s; }

    float initialFill = 1;  // scene data: the fill amount at creation
    void onCreate() override { setFillAmount(initialFill); }

private:
    float fill_ = 1;
    unsigned drops_ = 0;
    float beforeDrop_ = 0;
};

// A UI button. A press on it goes to the button only; a release over it clicks.
class Button : public Component {
public:
    // Scene data: a registered operation run by name at each click, on the first component of
    // `target` (this object when empty) whose type has it.
    ObjectRef target;
    std::string operation;

    void addClickHandler(std::function<void()> handler) { handlers_.push_back(std::move(handler)); }
    void click();  // runs the handlers, then the named operation, each guarded

private:
    std::vector<std::function<void()>> handlers_;
};

// Whole canvas pixels, origin bottom-left; x1 and y1 are the first column and row past it.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool operator==(const PixelRect&) const = default;
};

// What a part of a sprite's art is like wherever drawing it may read the raster: wholly clear,
// wholly opaque, or neither.
enum class ArtKind : uint8_t { Mixed, Clear, Opaque };

// A block of a sprite's raster as the canvas draws it: the rectangle it fills in canvas pixels
// (origin bottom-left; the pixels whose centres lie in it), what its art is, and which block of
// which of the raster's textures it is (the canvas's own numbering).
struct ArtTile {
    float x0, y0, x1, y1;
    ArtKind kind;
    uint16_t col, row;
    uint32_t piece;
};

// What the front ends draw on. Rectangles in screen pixels, origin bottom-left.
class Canvas {
public:
    virtual ~Canvas() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual void clear(Color c) = 0;
    // Draws `sprite` centred at (cx, cy), w x h pixels, rotated by degrees, tinted.
    // srcFraction < 1 crops from the right (horizontal fill).
    virtual void drawSprite(const Sprite& sprite, float cx, float cy, float w, float h, float rotation,
                            Color tint, bool flipX = false, float srcFraction = 1) = 0;
    // Draws art that covers its whole rectangle with no transparency (an opaque sprite, upright
    // and not faded): the canvas may skip blending it with what is behind.
    virtual void drawOpaqueSprite(const Sprite& sprite, float cx, float cy, float w, float h, float rotation,
                                  Color tint, bool flipX) {
        drawSprite(sprite, cx, cy, w, h, rotation, tint, flipX);
    }
    virtual void fillRect(float x, float y, float w, float h, Color c) = 0;
    // The draws that follow change only the pixels inside `area` (nullptr: the whole canvas
    // again). False when this canvas cannot clip: it then draws everything.
    virtual bool clipTo(const PixelRect* area) {
        (void)area;
        return false;
    }
    // Whether this canvas can draw sprites in tiles (tiles() and drawTiles()).
    virtual bool tiling() const { return false; }
    // The tiles of `sprite` drawn upright, unturned, centred at (cx, cy), w x h pixels, that meet
    // the canvas, appended to `out` in rows. False (nothing appended) when it has none for it:
    // the sprite is then drawn whole.
    virtual bool tiles(const Sprite& sprite, float cx, float cy, float w, float h, bool flipX, std::vector<ArtTile>& out) {
        (void)sprite, (void)cx, (void)cy, (void)w, (void)h, (void)flipX, (void)out;
        return false;
    }
    // Draws `count` of the tiles tiles() gave for the same sprite and place, in their order:
    // opaque ones without blending when the tint is opaque, every one without blending when
    // `copy` is set (an opaque sprite).
    virtual void drawTiles(const Sprite& sprite, float cx, float cy, float w, float h, Color tint, bool flipX, bool copy,
                           const ArtTile* tiles, size_t count) {
        (void)sprite, (void)cx, (void)cy, (void)w, (void)h, (void)tint, (void)flipX, (void)copy, (void)tiles, (void)count;
    }
    // Saves what has been drawn as a PNG; false when it cannot.
    virtual bool savePng(const std::string& path) = 0;
};

}  // namespace eng
