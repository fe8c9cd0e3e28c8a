#include "platform/sdl/sdl_canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/core/assets.h"
#include "platform/core/engine.h"
#include "platform/core/scene_check.h"

namespace eng {

namespace {
constexpr size_t kBudgetBytes = size_t(256) << 20;  // texture memory kept between frames

Uint8 channel(float v) { return Uint8(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
}  // namespace

struct SdlCanvas::SvgFile {
    std::string bytes;  // empty: missing or broken, already reported
};

SdlCanvas::SdlCanvas(SDL_Renderer* renderer) : r_(renderer) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    beginFrame();
}

SdlCanvas::~SdlCanvas() { dropTextures(); }

void SdlCanvas::dropTextures() {
    for (auto& [key, c] : textures_)
        if (c.tex) SDL_DestroyTexture(c.tex);
    textures_.clear();
    bytes_ = 0;
}

void SdlCanvas::trim() {
    // Least recently used first; what this frame uses stays.
    while (bytes_ > kBudgetBytes) {
        auto oldest = textures_.end();
        for (auto it = textures_.begin(); it != textures_.end(); ++it)
            if (it->second.tex && (oldest == textures_.end() || it->second.used < oldest->second.used)) oldest = it;
        if (oldest == textures_.end() || oldest->second.used == frame_) return;
        SDL_DestroyTexture(oldest->second.tex);
        bytes_ -= oldest->second.bytes;
        textures_.erase(oldest);
    }
}

void SdlCanvas::beginFrame() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r_, &w, &h);
    w_ = w;
    h_ = h;
    ++frame_;
    trim();
}

int SdlCanvas::quantise(float d) {
    // Up to the next step of 2^(1/4): never more than 19 % larger than drawn.
    if (!(d > 8)) return 8;
    if (d > 4096) return 4096;
    float steps = std::ceil(std::log2(d) * 4.f - 1e-4f);
    return int(std::ceil(std::exp2(steps / 4.f)));
}

namespace {
// Why SVG bytes cannot be drawn: a trial rasterisation at a small size tells a broken file at
// once. Empty when they can. The scene check reads art with it too.
std::string svgFault(const std::string& bytes) {
    SDL_Surface* s = IMG_LoadSizedSVG_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 16, 16);
    if (!s) return IMG_GetError();
    SDL_FreeSurface(s);
    return {};
}

const bool lentToCheck = [] {
    checkReaders().art = [](const std::string& bytes) {
        std::string why = svgFault(bytes);
        return why.empty() ? why : "cannot be read as SVG (" + why + ")";
    };
    return true;
}();
}  // namespace

const SdlCanvas::SvgFile* SdlCanvas::file(const std::string& path) {
    auto it = files_.find(path);
    if (it != files_.end()) return it->second.get();
    auto f = std::make_shared<SvgFile>();
    files_[path] = f;
    auto full = assets::resolve(path);
    if (!full) {
        diagnostic(path + ": sprite not found; it is not drawn");
        return f.get();
    }
    std::optional<std::string> bytes = assets::readFile(*full);
    if (!bytes) {
        diagnostic(*full + ": cannot read the sprite; it is not drawn");
        return f.get();
    }
    if (std::string why = svgFault(*bytes); !why.empty()) {
        diagnostic(*full + ": cannot rasterise the SVG (" + why + "); it is not drawn");
        return f.get();
    }
    f->bytes = std::move(*bytes);
    return f.get();
}

SDL_Texture* SdlCanvas::texture(const Sprite& sprite, int qw, int qh) {
    auto key = std::make_tuple(sprite.path, qw, qh);
    auto it = textures_.find(key);
    if (it != textures_.end()) {
        it->second.used = frame_;
        return it->second.tex;
    }
    // A larger raster of the same art, up to 1.5 times the size, is drawn scaled down instead.
    Cached* best = nullptr;
    for (auto i = textures_.lower_bound(std::make_tuple(sprite.path, 0, 0));
         i != textures_.end() && std::get<0>(i->first) == sprite.path; ++i) {
        int w = std::get<1>(i->first), h = std::get<2>(i->first);
        if (i->second.tex && w >= qw && h >= qh && 2 * w <= 3 * qw && 2 * h <= 3 * qh) {
            best = &i->second;  // keys are ordered by width: this is the narrowest that fits
            break;
        }
    }
    if (best) {
        best->used = frame_;
        return best->tex;
    }
    const SvgFile* f = file(sprite.path);
    if (!f || f->bytes.empty()) return nullptr;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(SDL_RWFromConstMem(f->bytes.data(), int(f->bytes.size())), qw, qh);
    SDL_Texture* tex = nullptr;
    if (s) {
        tex = SDL_CreateTextureFromSurface(r_, s);
        SDL_FreeSurface(s);
        if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    }
    Cached c;
    c.tex = tex;
    c.used = frame_;
    if (tex) {
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        c.bytes = size_t(tw) * size_t(th) * 4;
        bytes_ += c.bytes;
    } else {
        diagnostic(sprite.path + ": cannot make a texture (" + SDL_GetError() + ")");
    }
    textures_[key] = c;
    return tex;
}

void SdlCanvas::clear(Color c) {
    SDL_SetRenderDrawColor(r_, channel(c.r), channel(c.g), channel(c.b), 255);
    SDL_RenderClear(r_);
}

void SdlCanvas::drawSprite(const Sprite& sprite, float cx, float cy, float w, float h, float rotation, Color tint,
                           bool flipX, float srcFraction) {
    if (sprite.empty() || tint.a <= 0 || !(w > 0) || !(h > 0)) return;
    float frac = std::clamp(srcFraction, 0.f, 1.f);
    if (frac <= 0) return;
    SDL_Texture* tex = texture(sprite, quantise(w), quantise(h));
    if (!tex) return;
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    SDL_SetTextureColorMod(tex, channel(tint.r), channel(tint.g), channel(tint.b));
    SDL_SetTextureAlphaMod(tex, channel(tint.a));
    SDL_Rect src{0, 0, tw, th};
    if (frac < 1) {
        src.w = std::max(1, int(std::lround(tw * frac)));
        if (flipX) src.x = tw - src.w;  // mirrored: the visible left part is the source's right
    }
    // Canvas y is up; SDL's is down. The rectangle's top-left in SDL pixels:
    SDL_FRect dst{cx - w / 2, float(h_) - (cy + h / 2), w * frac, h};
    SDL_FPoint pivot{w / 2, h / 2};
    SDL_RenderCopyExF(r_, tex, &src, &dst, -rotation, &pivot, flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

void SdlCanvas::fillRect(float x, float y, float w, float h, Color c) {
    if (c.a <= 0 || !(w > 0) || !(h > 0)) return;
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r_, channel(c.r), channel(c.g), channel(c.b), channel(c.a));
    SDL_FRect rect{x, float(h_) - (y + h), w, h};
    SDL_RenderFillRectF(r_, &rect);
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
