#pragma once
// The one Canvas on an SDL_Renderer, used by the window and by off-screen screenshots. It draws;
// its art's textures are the texture cache's (platform/sdl/texture_cache.h), planned by the art
// plan (platform/render/art_plan.h) and rasterised by the raster jobs
// (platform/sdl/raster_jobs.h).
//
// Art is drawn scaled from its raster. drawSprite's rectangle is always the whole sprite's;
// with srcFraction < 1 only its left part is drawn (the right part is cropped away), turning
// about the whole rectangle's centre.
#include <cstdint>
#include <string>
#include <vector>

#include <SDL_blendmode.h>
#include <SDL_rect.h>
#include <SDL_render.h>

#include "platform/frontend.h"
#include "platform/render/render.h"
#include "platform/sdl/texture_cache.h"

namespace eng {

class Engine;

class SdlCanvas : public Canvas {
public:
    // Does not own the renderer. mode: how the art is rasterised (Automatic: on worker threads
    // where there are threads, else between frames on this thread).
    explicit SdlCanvas(SDL_Renderer* renderer, RasterMode mode = RasterMode::Automatic);
    ~SdlCanvas() override;
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    // Call before drawing a frame: picks up the output size and the rasters finished since.
    void beginFrame();
    // Call before drawing an engine's frame (after beginFrame): plans and rasterises the art
    // of the engine's scene when the scene or the output size changed since the last plan.
    void prepare(Engine& engine) { cache_.prepare(engine); }
    // With a budget (pixels, > 0), a scene's load uploads only rasters for its first frame, at
    // most this many pixels in all (smaller than that frame draws them when they would be
    // more); the full-size rasters follow over the next frames, what is on screen first, uploaded
    // within a few ms of each frame (TextureCache::setUploadSeconds), each drawn as soon as it is
    // in. Sliced, where a zoom's end size takes seconds, art on screen comes first at the size
    // the first frame draws it, and its zoom's end size after the rest. 0 (the default):
    // everything at load, full size.
    void setLoadBudget(double pixels) { cache_.setLoadBudget(pixels); }
    // The art plan's limits: three screens, the memory budget (default 64 M pixels in all).
    void setArtLimits(const ArtLimits& limits) { cache_.setLimits(limits); }
    // Sliced rasterising: the time it gets on the drawing thread each frame (default 4 ms).
    void setSliceSeconds(double seconds) { cache_.setSliceSeconds(seconds); }
    RasterMode rasterMode() const { return cache_.rasterMode(); }
    // Waits for every raster still to come and uploads it (before a screenshot); true when
    // one was.
    bool finish() { return cache_.finish(); }
    // Art that nothing shows now is made small until it is drawn (TextureCache::setLatentArt).
    void setLatentArt(bool on) { cache_.setLatentArt(on); }

    // Where the canvas clips (a GL renderer), a frame's draws are kept from its clear and made
    // when it is shown: the longest run of them from the clear that the frame before drew too,
    // with the same art (the room and its picture, the hall's chairs), is drawn into a texture
    // of the canvas's size once and copied whole while it stays the same, so a frame draws
    // again only what changed and what is in front of it. Off: each draw is made at once.
    void setKeepLayer(bool on);
    // Makes the draws kept since the clear (before reading the pixels back).
    void flush();
    // flush(), then shows the frame.
    void present();
    // Frames that copied the kept layer instead of drawing what it holds.
    uint64_t framesFromLayer() const { return fromLayer_; }

    int width() const override { return w_; }
    int height() const override { return h_; }
    void clear(Color c) override;
    void drawSprite(const Sprite& sprite, float cx, float cy, float w, float h, float rotation, Color tint,
                    bool flipX = false, float srcFraction = 1) override;
    // Without blending: what it covers is overwritten (cheaper on a software GL).
    void drawOpaqueSprite(const Sprite& sprite, float cx, float cy, float w, float h, float rotation, Color tint,
                          bool flipX) override;
    void fillRect(float x, float y, float w, float h, Color c) override;
    // The renderer's clip rectangle (a scissor on GL: pixels outside it cost nothing; the
    // fragments inside are those of the whole draw). Not on SDL's software renderer.
    bool clipTo(const PixelRect* area) override;
    // Tiles are the blocks of the rasters' maps (AlphaBlocks), each drawn from its own part of the
    // texture with the whole sprite's mapping, so what it fills is what the whole draw fills
    // there. Where it clips (not on SDL's software renderer, which samples a part differently).
    bool tiling() const override { return canClip_; }
    bool tiles(const Sprite& sprite, float cx, float cy, float w, float h, bool flipX, std::vector<ArtTile>& out) override;
    void drawTiles(const Sprite& sprite, float cx, float cy, float w, float h, Color tint, bool flipX, bool copy,
                   const ArtTile* tiles, size_t count) override;
    bool savePng(const std::string& path) override;

    using Stats = RasterStats;
    const Stats& stats() const { return cache_.stats(); }
    size_t cachedTextures() const { return cache_.cachedTextures(); }

private:
    void draw(const Sprite& sprite, float cx, float cy, float w, float h, float rotation, Color tint, bool flipX,
              float srcFraction, bool blend);

    // Draws once each kind of draw the game makes, before the first frame's clear.
    void warmUp();
    void warmUpOnce();  // the first call only

    // One texture of a raster as drawn: its rows of its own and the rectangle they fill (SDL's
    // pixels, y down), as draw() places it. False when it fills no row.
    struct Piece {
        SDL_Texture* tex = nullptr;
        const AlphaBlocks* blocks = nullptr;
        int tw = 0, th = 0, srcY = 0, srcRows = 0;
        // The art's place in the texture, and the texture's width and height (on a page of small
        // art: the page's); tw is the art's width, srcY its first row.
        int u0 = 0, v0 = 0, texW = 0, texH = 0;
        float x = 0, y = 0, w = 0, h = 0;
        // Where the texture's column k (0 .. tw) and its own row k (0 .. srcRows) fall.
        float column(int k) const { return k <= 0 ? x : k >= tw ? x + w : x + w * (float(k) / float(tw)); }
        float row(int k) const { return k <= 0 ? y : k >= srcRows ? y + h : y + h * (float(k) / float(srcRows)); }
    };
    bool piece(const TextureCache::Cached& made, size_t index, float cx, float cy, float w, float h, Piece& out) const;
    std::vector<float> solidXy_, solidUv_, blendXy_, blendUv_;  // a piece's quads, reused
    std::vector<std::pair<float, float>> columns_;  // tiles(): a piece's columns on the canvas, left and right
    struct Run {
        int c0, c1, r0, r1;  // its blocks' columns and rows
        bool solid;
    };
    std::vector<Run> runs_;
    std::vector<size_t> above_, row_;  // the runs of the row above and of this one

    // A draw as made on the renderer.
    struct Op {
        enum class Kind : uint8_t { Clear, Copy, CopyEx, Geometry, Fill, Clip } kind = Kind::Clear;
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        bool clipped = false;  // Clip: on (to `src`) or off
        SDL_Texture* tex = nullptr;
        SDL_Color color{};  // the tint (Clear, Fill: the colour)
        SDL_Rect src{};
        SDL_FRect dst{};
        float angle = 0;
        SDL_FPoint pivot{};
        uint32_t from = 0, vertices = 0;  // Geometry: its floats in geo, x y of each vertex, then u v
    };
    struct Ops {
        std::vector<Op> ops;
        std::vector<float> geo;
        uint64_t changes = 0;  // the texture cache's changes() when they were made
    };
    static bool same(const Op& a, const std::vector<float>& ga, const Op& b, const std::vector<float>& gb);
    // How many of a's first ops (at most `most`) are b's.
    static size_t samePrefix(const Ops& a, const Ops& b, size_t most);
    void emit(const Op& op);
    void run(const Op& op, const std::vector<float>& geo);
    bool layerTexture();  // the layer's texture at the canvas's size, made when it is not
    bool makeLayer(size_t count);

    SDL_Renderer* r_;
    bool canKeep_ = false;    // it clips and can draw into textures
    bool keepLayer_ = false;  // this canvas records its frames
    bool played_ = true;      // the frame's ops were made
    Ops now_, last_, layer_;  // this frame's, the one before's, and those the layer holds
    SDL_Texture* layerTex_ = nullptr;
    int layerW_ = 0, layerH_ = 0;
    Op layerClip_;            // the clip the layer's ops leave
    int grow_ = 0;            // frames the layer could have held more
    uint64_t fromLayer_ = 0;
    int w_ = 0, h_ = 0;
    bool warmed_ = false;
    bool canClip_ = false;
    bool clipped_ = false;
    PixelRect clip_;
    SDL_Texture* lastTex_ = nullptr;  // the texture of the frame's last copy
    TextureCache cache_;
};

}  // namespace eng
