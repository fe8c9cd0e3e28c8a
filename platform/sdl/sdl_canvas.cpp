#include "platform/sdl/sdl_canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace eng {

namespace {
Uint8 channel(float v) { return Uint8(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
// A piece's opaque tiles are copied in a draw of their own when they fill at least this many
// pixels; fewer are blended with its other tiles, in one draw.
constexpr float kSolidPixels = 32 * 1024;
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
    lastTex_ = nullptr;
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
    // `area`: the art's pixels in `tex` (all of it, a strip's own rows, or its place on a page).
    auto copy = [&](SDL_Texture* tex, const SDL_Rect& area, float y, float high) {
        SDL_SetTextureColorMod(tex, channel(tint.r), channel(tint.g), channel(tint.b));
        SDL_SetTextureAlphaMod(tex, channel(tint.a));
        SDL_Rect src = area;
        if (frac < 1) {
            src.w = std::max(1, int(std::lround(area.w * frac)));
            if (flipX) src.x = area.x + area.w - src.w;  // mirrored: the visible left part is the source's right
        }
        SDL_FRect dst{left, top + y, w * frac, high};
        SDL_FPoint pivot{w / 2, h / 2 - y};  // every strip turns about the whole rectangle's centre
        if (!blend) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        SDL_RenderCopyExF(r_, tex, &src, &dst, -rotation, &pivot, flip);
        if (!blend) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        lastTex_ = tex;
    };
    auto whole = [](SDL_Texture* tex, int srcY, int srcRows) {
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        return SDL_Rect{0, srcY, tw, srcRows > 0 ? srcRows : th};
    };
    if (made.strips.empty()) {
        copy(made.tex, made.onPage ? made.area : whole(made.tex, 0, 0), 0, h);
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
        if (bottom > y) copy(strip.tex, whole(strip.tex, strip.pad, strip.texRows), y - top, bottom - y);
    }
}

bool SdlCanvas::piece(const TextureCache::Cached& made, size_t index, float cx, float cy, float w, float h,
                      Piece& out) const {
    const float left = cx - w / 2, top = float(h_) - (cy + h / 2);
    out.x = left;
    out.w = w;
    if (made.strips.empty()) {
        out.tex = made.tex;
        out.blocks = &made.blocks;
        SDL_QueryTexture(out.tex, nullptr, nullptr, &out.texW, &out.texH);
        out.tw = made.onPage ? made.area.w : out.texW;
        out.th = made.onPage ? made.area.h : out.texH;
        out.u0 = made.onPage ? made.area.x : 0;
        out.v0 = made.onPage ? made.area.y : 0;
        out.srcY = 0;
        out.srcRows = out.th;
        out.y = top + 0.f;
        out.h = h;
        return true;
    }
    // As draw() places a strip: between whole pixel rows.
    const TextureCache::Strip& strip = made.strips[index];
    const float perRow = h / float(made.fullH);
    const float y = std::round(top + float(strip.y0) * perRow), bottom = std::round(top + float(strip.y0 + strip.rows) * perRow);
    if (!(bottom > y)) return false;
    out.tex = strip.tex;
    out.blocks = &strip.blocks;
    SDL_QueryTexture(out.tex, nullptr, nullptr, &out.tw, &out.th);
    out.texW = out.tw;
    out.texH = out.th;
    out.srcY = strip.pad;
    out.srcRows = strip.texRows;
    out.y = top + (y - top);
    out.h = bottom - y;
    return true;
}

bool SdlCanvas::tiles(const Sprite& sprite, float cx, float cy, float w, float h, bool flipX, std::vector<ArtTile>& out) {
    if (!canClip_ || sprite.empty() || !(w > 0) || !(h > 0)) return false;
    const TextureCache::Cached* made = cache_.forDrawing(sprite, w, h);
    if (!made) return false;
    const size_t pieces = made->strips.empty() ? 1 : made->strips.size();
    const size_t start = out.size();
    constexpr int S = AlphaBlocks::kSide, B = AlphaBlocks::kTile;
    for (size_t i = 0; i < pieces; ++i) {
        Piece p;
        if (!piece(*made, i, cx, cy, w, h, p)) continue;
        const AlphaBlocks& m = *p.blocks;
        if (m.empty() || m.cols != (p.tw + S - 1) / S || m.rows != (p.srcRows + S - 1) / S || m.tileCols() > 0xffff ||
            m.tileRows() > 0xffff) {
            out.resize(start);  // no map for some of it: drawn whole
            return false;
        }
        if (p.y + p.h <= 0 || p.y >= float(h_)) continue;
        // The columns on the canvas (the same for every row), and where each begins and ends.
        int colFrom = m.tileCols(), colTo = 0;
        columns_.resize(size_t(m.tileCols()));
        for (int c = 0; c < m.tileCols(); ++c) {
            const int t0 = c * B, t1 = std::min(p.tw, t0 + B);
            const float xa = flipX ? p.column(p.tw - t1) : p.column(t0), xb = flipX ? p.column(p.tw - t0) : p.column(t1);
            columns_[size_t(c)] = {xa, xb};
            if (xb <= 0 || xa >= float(w_)) continue;
            colFrom = std::min(colFrom, c);
            colTo = c + 1;
        }
        for (int r = 0; r < m.tileRows(); ++r) {
            const float ya = p.row(r * B), yb = p.row(std::min(p.srcRows, r * B + B));
            if (yb <= 0 || ya >= float(h_)) continue;
            const float y0 = float(h_) - yb, y1 = float(h_) - ya;
            for (int c = colFrom; c < colTo; ++c) {
                const auto [xa, xb] = columns_[size_t(c)];
                out.push_back({xa, y0, xb, y1, m.tile(c, r), uint16_t(c), uint16_t(r), uint32_t(i)});
            }
        }
    }
    return true;
}

void SdlCanvas::drawTiles(const Sprite& sprite, float cx, float cy, float w, float h, Color tint, bool flipX, bool copy,
                          const ArtTile* tiles, size_t count) {
    if (count == 0 || tint.a <= 0) return;
    const TextureCache::Cached* made = cache_.forDrawing(sprite, w, h);
    if (!made) return;
    const SDL_Color color{channel(tint.r), channel(tint.g), channel(tint.b), channel(tint.a)};
    const bool canCopy = tint.a >= 1;
    auto unblended = [&](const ArtTile& t) { return canCopy && (copy || t.kind == ArtKind::Opaque); };
    constexpr int S = AlphaBlocks::kSide;
    auto geometry = [&](SDL_Texture* tex, const std::vector<float>& xy, const std::vector<float>& uv) {
        if (xy.empty()) return;
        SDL_RenderGeometryRaw(r_, tex, xy.data(), 2 * sizeof(float), &color, 0, uv.data(), 2 * sizeof(float),
                              int(xy.size() / 2), nullptr, 0, 0);
    };
    for (size_t k = 0; k < count;) {
        const uint32_t index = tiles[k].piece;
        Piece p;
        if (!piece(*made, index, cx, cy, w, h, p)) {
            while (k < count && tiles[k].piece == index) ++k;
            continue;
        }
        solidXy_.clear(), solidUv_.clear(), blendXy_.clear(), blendUv_.clear();
        float solidPixels = 0;
        // The quad of the texture's columns t0 .. t1 and its own rows r0 .. r1.
        auto quad = [&](int t0, int t1, int r0, int r1, bool solid) {
            t1 = std::min(p.tw, t1), r1 = std::min(p.srcRows, r1);
            const float xa = flipX ? p.column(p.tw - t1) : p.column(t0), xb = flipX ? p.column(p.tw - t0) : p.column(t1);
            const float ya = p.row(r0), yb = p.row(r1);
            // The texture at the quad's left and right edges (mirrored: the right texel is on the left).
            const float ul = float(p.u0 + (flipX ? t1 : t0)) / float(p.texW), ur = float(p.u0 + (flipX ? t0 : t1)) / float(p.texW);
            const float vt = float(p.v0 + p.srcY + r0) / float(p.texH), vb = float(p.v0 + p.srcY + r1) / float(p.texH);
            if (solid) solidPixels += (xb - xa) * (yb - ya);
            std::vector<float>& xy = solid ? solidXy_ : blendXy_;
            std::vector<float>& uv = solid ? solidUv_ : blendUv_;
            xy.insert(xy.end(), {xa, ya, xb, ya, xb, yb, xa, ya, xb, yb, xa, yb});
            uv.insert(uv.end(), {ul, vt, ur, vt, ur, vb, ul, vt, ur, vb, ul, vb});
        };
        // A mixed tile with clear blocks, or opaque ones it may copy, is drawn a block at a time:
        // its clear blocks left out, its opaque ones copied.
        const AlphaBlocks& m = *p.blocks;
        auto split = [&](const ArtTile& t) {
            if (t.kind != ArtKind::Mixed || unblended(t)) return false;
            for (int r = 2 * t.row; r < std::min(m.rows, 2 * t.row + 2); ++r)
                for (int c = 2 * t.col; c < std::min(m.cols, 2 * t.col + 2); ++c)
                    if (m.at(c, r) == ArtKind::Clear || (canCopy && m.at(c, r) == ArtKind::Opaque)) return true;
            return false;
        };
        // Runs of blocks side by side in a row, drawn the same way, each one quad; a run with the
        // same columns as one in the row above lengthens that one. A tile's blocks are drawn as
        // the tile is, but a split tile's each as its own kind.
        runs_.clear();
        above_.clear(), row_.clear();
        int at = -2;  // the block row of the runs in row_
        while (k < count && tiles[k].piece == index) {
            size_t end = k + 1;  // the tiles of this row
            while (end < count && tiles[end].piece == index && tiles[end].row == tiles[k].row) ++end;
            for (int r = 2 * tiles[k].row; r < std::min(m.rows, 2 * tiles[k].row + 2); ++r) {
                above_.swap(row_);
                if (r != at + 1) above_.clear();
                row_.clear();
                at = r;
                int c0 = -1, c1 = -1;
                bool solid = false;
                auto close = [&] {
                    if (c0 < 0) return;
                    size_t into = runs_.size();
                    for (size_t q : above_)
                        if (runs_[q].c0 == c0 && runs_[q].c1 == c1 && runs_[q].solid == solid) into = q;
                    if (into == runs_.size()) runs_.push_back({c0, c1, r, r + 1, solid});
                    else runs_[into].r1 = r + 1;
                    row_.push_back(into);
                    c0 = -1;
                };
                for (size_t j = k; j < end; ++j) {
                    const ArtTile& t = tiles[j];
                    const bool own = split(t), tileSolid = unblended(t);
                    for (int c = 2 * t.col; c < std::min(m.cols, 2 * t.col + 2); ++c) {
                        const ArtKind kind = own ? m.at(c, r) : ArtKind::Mixed;
                        if (kind == ArtKind::Clear) {
                            close();
                            continue;
                        }
                        const bool blockSolid = own ? canCopy && kind == ArtKind::Opaque : tileSolid;
                        if (c0 >= 0 && c == c1 && blockSolid == solid) {
                            c1 = c + 1;
                            continue;
                        }
                        close();
                        c0 = c, c1 = c + 1, solid = blockSolid;
                    }
                }
                close();
            }
            k = end;
        }
        for (const Run& run : runs_) quad(run.c0 * S, run.c1 * S, run.r0 * S, run.r1 * S, run.solid);
        if (!solidXy_.empty() && solidPixels < kSolidPixels) {
            // Too little to be worth a draw of its own: blended with the rest (the same pixels).
            blendXy_.insert(blendXy_.end(), solidXy_.begin(), solidXy_.end());
            blendUv_.insert(blendUv_.end(), solidUv_.begin(), solidUv_.end());
        } else if (!solidXy_.empty()) {
            SDL_SetTextureBlendMode(p.tex, SDL_BLENDMODE_NONE);
            geometry(p.tex, solidXy_, solidUv_);
            SDL_SetTextureBlendMode(p.tex, SDL_BLENDMODE_BLEND);
        }
        geometry(p.tex, blendXy_, blendUv_);
    }
}

void SdlCanvas::fillRect(float x, float y, float w, float h, Color c) {
    if (c.a <= 0 || !(w > 0) || !(h > 0)) return;
    SDL_FRect rect{x, float(h_) - (y + h), w, h};
    // From a page's white block where there are pages: tinted white is the colour, and the
    // rectangle is drawn in one with the small art around it.
    SDL_Texture* page = nullptr;
    SDL_Rect white{};
    if (cache_.whiteBlock(lastTex_, page, white)) {
        SDL_SetTextureColorMod(page, channel(c.r), channel(c.g), channel(c.b));
        SDL_SetTextureAlphaMod(page, channel(c.a));
        SDL_RenderCopyF(r_, page, &white, &rect);
        lastTex_ = page;
        return;
    }
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r_, channel(c.r), channel(c.g), channel(c.b), channel(c.a));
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
