#include "platform/sdl/sdl_canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace eng {

namespace {
Uint8 channel(float v) { return Uint8(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
}  // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, RasterMode mode) : r_(renderer), cache_(renderer, mode) {
    // The first load's wait for its rasters is when the shaders are compiled: the workers make
    // the art meanwhile.
    cache_.setWhileWaiting([this] { warmUpOnce(); });
    // SDL's software renderer works out a clipped scaled blit's source anew, so a clipped part
    // would sample the art a little differently from the whole sprite: it draws whole sprites.
    SDL_RendererInfo info{};
    canClip_ = SDL_GetRendererInfo(r_, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r_, &w, &h);
    w_ = w;
    h_ = h;
}

SdlCanvas::~SdlCanvas() = default;

void SdlCanvas::beginFrame() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r_, &w, &h);
    w_ = w;
    h_ = h;
    cache_.beginFrame(w, h);
}

void SdlCanvas::warmUpOnce() {
    if (warmed_) return;
    warmed_ = true;
    warmUp();
}

void SdlCanvas::warmUp() {
    // A software GL (Mesa's llvmpipe) compiles a shader for each kind of draw the first time it
    // is drawn, several ms each: a tinted rectangle, art blended and art copied without
    // blending. All three are drawn here, in the first frame (a scene's load, while its first
    // rasters are made, else before its clear), where the clear that follows paints over them,
    // so no later frame compiles one.
    SDL_Texture* tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 3, 3);
    if (tex) {
        const Uint32 pixels[9] = {};
        SDL_UpdateTexture(tex, nullptr, pixels, 3 * 4);
        const SDL_FRect dst{0, 0, 2, 2};
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_RenderCopyF(r_, tex, nullptr, &dst);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        SDL_RenderCopyF(r_, tex, nullptr, &dst);
    }
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 128);
    const SDL_FRect rect{0, 0, 2, 2};
    SDL_RenderFillRectF(r_, &rect);
    SDL_RenderFlush(r_);  // drawn now, while the texture lives
    if (tex) SDL_DestroyTexture(tex);
}

void SdlCanvas::clear(Color c) {
    warmUpOnce();
    SDL_SetRenderDrawColor(r_, channel(c.r), channel(c.g), channel(c.b), 255);
    SDL_RenderClear(r_);
}

void SdlCanvas::drawSprite(const Sprite& sprite, float cx, float cy, float w, float h, float rotation, Color tint,
                           bool flipX, float srcFraction) {
    draw(sprite, cx, cy, w, h, rotation, tint, flipX, srcFraction, true);
}

void SdlCanvas::drawOpaqueSprite(const Sprite& sprite, float cx, float cy, float w, float h, float rotation, Color tint,
                                 bool flipX) {
    draw(sprite, cx, cy, w, h, rotation, tint, flipX, 1, tint.a < 1);
}

void SdlCanvas::draw(const Sprite& sprite, float cx, float cy, float w, float h, float rotation, Color tint, bool flipX,
                     float srcFraction, bool blend) {
    if (sprite.empty() || tint.a <= 0 || !(w > 0) || !(h > 0)) return;
    float frac = std::clamp(srcFraction, 0.f, 1.f);
    if (frac <= 0) return;
    const TextureCache::Cached* found = cache_.forDrawing(sprite, w, h);
    if (!found) return;
    const TextureCache::Cached& made = *found;
    // Canvas y is up; SDL's is down. The rectangle's top-left in SDL pixels:
    const float left = cx - w / 2, top = float(h_) - (cy + h / 2);
    const SDL_RendererFlip flip = flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
    auto copy = [&](SDL_Texture* tex, float y, float high, int srcY, int srcRows) {
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        if (srcRows > 0) th = srcRows;
        SDL_SetTextureColorMod(tex, channel(tint.r), channel(tint.g), channel(tint.b));
        SDL_SetTextureAlphaMod(tex, channel(tint.a));
        SDL_Rect src{0, srcY, tw, th};
        if (frac < 1) {
            src.w = std::max(1, int(std::lround(tw * frac)));
            if (flipX) src.x = tw - src.w;  // mirrored: the visible left part is the source's right
        }
        SDL_FRect dst{left, top + y, w * frac, high};
        SDL_FPoint pivot{w / 2, h / 2 - y};  // every strip turns about the whole rectangle's centre
        if (!blend) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        SDL_RenderCopyExF(r_, tex, &src, &dst, -rotation, &pivot, flip);
        if (!blend) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    };
    if (made.strips.empty()) {
        copy(made.tex, 0, h, 0, 0);
        return;
    }
    // Strips meet at whole pixel rows, so no renderer leaves a gap between them. Upright, only
    // the strips that meet the canvas (its clip rectangle) are drawn.
    const float perRow = h / float(made.fullH);
    const bool upright = std::fmod(std::fabs(rotation), 360.f) < 1e-3f;
    const float rowsFrom = clipped_ ? float(h_ - clip_.y1) : 0, rowsTo = clipped_ ? float(h_ - clip_.y0) : float(h_);
    for (const TextureCache::Strip& strip : made.strips) {
        float y = std::round(top + float(strip.y0) * perRow), bottom = std::round(top + float(strip.y0 + strip.rows) * perRow);
        if (upright && (bottom <= rowsFrom || y >= rowsTo)) continue;
        if (bottom > y) copy(strip.tex, y - top, bottom - y, strip.pad, strip.texRows);
    }
}

void SdlCanvas::fillRect(float x, float y, float w, float h, Color c) {
    if (c.a <= 0 || !(w > 0) || !(h > 0)) return;
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r_, channel(c.r), channel(c.g), channel(c.b), channel(c.a));
    SDL_FRect rect{x, float(h_) - (y + h), w, h};
    SDL_RenderFillRectF(r_, &rect);
}

bool SdlCanvas::clipTo(const PixelRect* area) {
    if (!canClip_) return false;
    clipped_ = area != nullptr;
    if (!area) return SDL_RenderSetClipRect(r_, nullptr) == 0;
    clip_ = *area;
    SDL_Rect rect{area->x0, h_ - area->y1, std::max(0, area->x1 - area->x0), std::max(0, area->y1 - area->y0)};
    return SDL_RenderSetClipRect(r_, &rect) == 0;
}

bool SdlCanvas::savePng(const std::string& path) {
    if (w_ <= 0 || h_ <= 0) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0 &&
              IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) diagnostic(path + ": cannot save the screenshot (" + SDL_GetError() + ")");
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace eng
