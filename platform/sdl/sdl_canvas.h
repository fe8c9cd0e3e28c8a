#pragma once
// The one Canvas on an SDL_Renderer, used by the window and by off-screen screenshots.
//
// Sprites are SVG art rasterised with SDL_image at the pixel size they are drawn at, rounded up
// to a step of a quarter octave so that the cache stays small, and kept as textures. A raster
// up to one and a half times the wanted size is drawn scaled down rather than rasterised again
// (zooming out and shrinking particles cost nothing); the cache keeps a memory budget, dropping
// the least recently used. After a resize the art is drawn at new pixel sizes and so is
// rasterised again for them (a raster is never stretched up).
// A missing or broken SVG is reported once per file and then draws nothing.
//
// drawSprite's rectangle is always the whole sprite's; with srcFraction < 1 only its left part
// is drawn (the right part is cropped away), turning about the whole rectangle's centre.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <cstdint>
#include <tuple>

#include "platform/render/render.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

class SdlCanvas : public Canvas {
public:
    explicit SdlCanvas(SDL_Renderer* renderer);  // does not own the renderer
    ~SdlCanvas() override;
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    // Call before drawing a frame: picks up the output size, trims the cache.
    void beginFrame();

    int width() const override { return w_; }
    int height() const override { return h_; }
    void clear(Color c) override;
    void drawSprite(const Sprite& sprite, float cx, float cy, float w, float h, float rotation, Color tint,
                    bool flipX = false, float srcFraction = 1) override;
    void fillRect(float x, float y, float w, float h, Color c) override;
    bool savePng(const std::string& path) override;

    size_t cachedTextures() const { return textures_.size(); }
    // Pixel size a sprite drawn d pixels across is rasterised at.
    static int quantise(float d);

private:
    struct SvgFile;
    struct Cached {
        SDL_Texture* tex = nullptr;  // null: rasterising failed
        size_t bytes = 0;
        uint64_t used = 0;  // frame of last use
    };
    SDL_Texture* texture(const Sprite& sprite, int qw, int qh);
    const SvgFile* file(const std::string& path);
    void dropTextures();
    void trim();

    SDL_Renderer* r_;
    int w_ = 0, h_ = 0;
    uint64_t frame_ = 0;
    size_t bytes_ = 0;
    std::map<std::tuple<std::string, int, int>, Cached> textures_;
    std::map<std::string, std::shared_ptr<SvgFile>> files_;
};

}  // namespace eng
