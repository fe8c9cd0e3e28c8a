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
// A layer is kept when it holds at least this many ops (the clear and two draws): one draw
// alone costs what copying the layer does.
constexpr size_t kLayerOps = 3;
// What the frames keep drawing the same beyond the layer is added to it once they have for
// this many frames in a row (what changes every few frames is not drawn into it each time).
constexpr int kGrowFrames = 8;
constexpr Uint32 kLayerFormat = SDL_PIXELFORMAT_ARGB8888;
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
#ifdef __EMSCRIPTEN__
    // No layer in the browser: its GL draws in another process, and there (Chromium's software
    // GL, at a phone's 2532 x 1170) drawing the layer and copying it whole held the page's
    // thread 20-50 ms in many of the rooms' frames, against at most 18 ms without it.
    canKeep_ = false;
#else
    canKeep_ = canClip_ && (info.flags & SDL_RENDERER_TARGETTEXTURE);
#endif
    keepLayer_ = canKeep_;
}

SdlCanvas::~SdlCanvas() {
    if (layerTex_) SDL_DestroyTexture(layerTex_);
}

void SdlCanvas::setKeepLayer(bool on) {
    flush();
    keepLayer_ = on && canKeep_;
    last_.ops.clear();
    layer_.ops.clear();
}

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
    }
    const SDL_FRect dst{0, 0, 2, 2};
    auto kinds = [&] {
        if (tex) {
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            SDL_RenderCopyF(r_, tex, nullptr, &dst);
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
            SDL_RenderCopyF(r_, tex, nullptr, &dst);
        }
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 128);
        SDL_RenderFillRectF(r_, &dst);
    };
    kinds();
    // The same into the kept layer's texture, and that copied to the screen. The texture is
    // made here, at the canvas's size: making it takes the drawing thread about 5 ms, more
    // than a frame in play can spare.
    if (keepLayer_ && layerTexture() && SDL_SetRenderTarget(r_, layerTex_) == 0) {
        SDL_RenderClear(r_);
        kinds();
        SDL_SetRenderTarget(r_, nullptr);
        SDL_RenderCopyF(r_, layerTex_, nullptr, &dst);
    }
    SDL_RenderFlush(r_);  // drawn now, while the texture lives
    if (tex) SDL_DestroyTexture(tex);
}

void SdlCanvas::clear(Color c) {
    warmUpOnce();
    // What was drawn since the last clear would be painted over: a new frame.
    now_.ops.clear();
    now_.geo.clear();
    played_ = false;
    Op op;
    op.kind = Op::Kind::Clear;
    op.color = {channel(c.r), channel(c.g), channel(c.b), 255};
    emit(op);
    lastTex_ = nullptr;
}

void SdlCanvas::emit(const Op& op) {
    if (keepLayer_) {
        now_.ops.push_back(op);
        return;
    }
    run(op, now_.geo);
    now_.geo.clear();
}

void SdlCanvas::run(const Op& op, const std::vector<float>& geo) {
    switch (op.kind) {
    case Op::Kind::Clear:
        SDL_SetRenderDrawColor(r_, op.color.r, op.color.g, op.color.b, op.color.a);
        SDL_RenderClear(r_);
        break;
    case Op::Kind::Copy:
    case Op::Kind::CopyEx:
        SDL_SetTextureColorMod(op.tex, op.color.r, op.color.g, op.color.b);
        SDL_SetTextureAlphaMod(op.tex, op.color.a);
        SDL_SetTextureBlendMode(op.tex, op.blend);
        if (op.kind == Op::Kind::Copy) SDL_RenderCopyF(r_, op.tex, &op.src, &op.dst);
        else SDL_RenderCopyExF(r_, op.tex, &op.src, &op.dst, op.angle, &op.pivot, op.flip);
        break;
    case Op::Kind::Geometry: {
        SDL_SetTextureBlendMode(op.tex, op.blend);
        const float* xy = geo.data() + op.from;
        SDL_RenderGeometryRaw(r_, op.tex, xy, 2 * sizeof(float), &op.color, 0, xy + 2 * op.vertices, 2 * sizeof(float),
                              int(op.vertices), nullptr, 0, 0);
        break;
    }
    case Op::Kind::Fill:
        SDL_SetRenderDrawBlendMode(r_, op.blend);
        SDL_SetRenderDrawColor(r_, op.color.r, op.color.g, op.color.b, op.color.a);
        SDL_RenderFillRectF(r_, &op.dst);
        break;
    case Op::Kind::Clip:
        SDL_RenderSetClipRect(r_, op.clipped ? &op.src : nullptr);
        break;
    }
}

bool SdlCanvas::same(const Op& a, const std::vector<float>& ga, const Op& b, const std::vector<float>& gb) {
    auto rect = [](const SDL_Rect& x, const SDL_Rect& y) { return x.x == y.x && x.y == y.y && x.w == y.w && x.h == y.h; };
    auto frect = [](const SDL_FRect& x, const SDL_FRect& y) { return x.x == y.x && x.y == y.y && x.w == y.w && x.h == y.h; };
    if (a.kind != b.kind || a.tex != b.tex || a.blend != b.blend || a.color.r != b.color.r || a.color.g != b.color.g ||
        a.color.b != b.color.b || a.color.a != b.color.a)
        return false;
    switch (a.kind) {
    case Op::Kind::Clear: return true;
    case Op::Kind::Copy: return rect(a.src, b.src) && frect(a.dst, b.dst);
    case Op::Kind::CopyEx:
        return rect(a.src, b.src) && frect(a.dst, b.dst) && a.angle == b.angle && a.pivot.x == b.pivot.x &&
               a.pivot.y == b.pivot.y && a.flip == b.flip;
    case Op::Kind::Geometry:
        return a.vertices == b.vertices &&
               std::equal(ga.begin() + a.from, ga.begin() + a.from + 4 * a.vertices, gb.begin() + b.from);
    case Op::Kind::Fill: return frect(a.dst, b.dst);
    case Op::Kind::Clip: return a.clipped == b.clipped && (!a.clipped || rect(a.src, b.src));
    }
    return false;
}

size_t SdlCanvas::samePrefix(const Ops& a, const Ops& b, size_t most) {
    most = std::min({most, a.ops.size(), b.ops.size()});
    size_t n = 0;
    while (n < most && same(a.ops[n], a.geo, b.ops[n], b.geo)) ++n;
    return n;
}

bool SdlCanvas::layerTexture() {
    if (layerTex_ && layerW_ == w_ && layerH_ == h_) return true;
    if (layerTex_) SDL_DestroyTexture(layerTex_);
    layerTex_ = SDL_CreateTexture(r_, kLayerFormat, SDL_TEXTUREACCESS_TARGET, std::max(w_, 1), std::max(h_, 1));
    layerW_ = w_, layerH_ = h_;
    if (!layerTex_) {
        canKeep_ = keepLayer_ = false;  // drawn as it comes from the next frame on
        return false;
    }
    SDL_SetTextureBlendMode(layerTex_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(layerTex_, SDL_ScaleModeNearest);
    return true;
}

bool SdlCanvas::makeLayer(size_t count) {
    if (!layerTexture()) return false;
    if (SDL_SetRenderTarget(r_, layerTex_) != 0) {
        canKeep_ = keepLayer_ = false;
        return false;
    }
    SDL_RenderSetClipRect(r_, nullptr);
    layerClip_ = Op{};
    layerClip_.kind = Op::Kind::Clip;
    for (size_t i = 0; i < count; ++i) {
        run(now_.ops[i], now_.geo);
        if (now_.ops[i].kind == Op::Kind::Clip) layerClip_ = now_.ops[i];
    }
    SDL_SetRenderTarget(r_, nullptr);
    layer_.ops.assign(now_.ops.begin(), now_.ops.begin() + long(count));
    layer_.geo = now_.geo;  // the geometry ops keep their places in it
    layer_.changes = now_.changes;
    return true;
}

void SdlCanvas::flush() {
    if (played_) return;
    played_ = true;
    if (!keepLayer_) return;
    now_.changes = cache_.changes();
    const size_t n = now_.ops.size();
    // How far this frame draws what the frame before drew, with the same art.
    const size_t again = last_.changes == now_.changes ? samePrefix(now_, last_, n) : 0;
    const size_t held = layer_.ops.size();
    bool kept = held > 0 && layer_.changes == now_.changes && layerW_ == w_ && layerH_ == h_ &&
                samePrefix(now_, layer_, held) == held;
    grow_ = kept && again > held ? grow_ + 1 : 0;
    if ((!kept || grow_ >= kGrowFrames) && again >= kLayerOps && now_.ops.front().kind == Op::Kind::Clear) {
        kept = makeLayer(again);
        grow_ = 0;
    }
    size_t from = 0;
    if (kept) {
        SDL_RenderSetClipRect(r_, nullptr);
        SDL_RenderCopy(r_, layerTex_, nullptr, nullptr);
        run(layerClip_, layer_.geo);
        from = layer_.ops.size();
        ++fromLayer_;
    }
    for (size_t i = from; i < n; ++i) run(now_.ops[i], now_.geo);
    std::swap(last_, now_);
}

void SdlCanvas::present() {
    flush();
    SDL_RenderPresent(r_);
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
        Op op;
        op.kind = Op::Kind::CopyEx;
        op.tex = tex;
        op.color = {channel(tint.r), channel(tint.g), channel(tint.b), channel(tint.a)};
        op.blend = blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
        op.src = area;
        if (frac < 1) {
            op.src.w = std::max(1, int(std::lround(area.w * frac)));
            if (flipX) op.src.x = area.x + area.w - op.src.w;  // mirrored: the visible left part is the source's right
        }
        op.dst = {left, top + y, w * frac, high};
        op.pivot = {w / 2, h / 2 - y};  // every strip turns about the whole rectangle's centre
        op.angle = -rotation;
        op.flip = flip;
        emit(op);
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
    auto geometry = [&](SDL_Texture* tex, const std::vector<float>& xy, const std::vector<float>& uv, SDL_BlendMode blend) {
        if (xy.empty()) return;
        Op op;
        op.kind = Op::Kind::Geometry;
        op.tex = tex;
        op.color = color;
        op.blend = blend;
        op.from = uint32_t(now_.geo.size());
        op.vertices = uint32_t(xy.size() / 2);
        now_.geo.insert(now_.geo.end(), xy.begin(), xy.end());
        now_.geo.insert(now_.geo.end(), uv.begin(), uv.end());
        emit(op);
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
            geometry(p.tex, solidXy_, solidUv_, SDL_BLENDMODE_NONE);
        }
        geometry(p.tex, blendXy_, blendUv_, SDL_BLENDMODE_BLEND);
    }
}

void SdlCanvas::fillRect(float x, float y, float w, float h, Color c) {
    if (c.a <= 0 || !(w > 0) || !(h > 0)) return;
    SDL_FRect rect{x, float(h_) - (y + h), w, h};
    // From a page's white block where there are pages: tinted white is the colour, and the
    // rectangle is drawn in one with the small art around it.
    SDL_Texture* page = nullptr;
    SDL_Rect white{};
    Op op;
    op.color = {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
    op.blend = SDL_BLENDMODE_BLEND;
    op.dst = rect;
    if (cache_.whiteBlock(lastTex_, page, white)) {
        op.kind = Op::Kind::Copy;
        op.tex = page;
        op.src = white;
        emit(op);
        lastTex_ = page;
        return;
    }
    op.kind = Op::Kind::Fill;
    emit(op);
}

bool SdlCanvas::clipTo(const PixelRect* area) {
    if (!canClip_) return false;
    clipped_ = area != nullptr;
    Op op;
    op.kind = Op::Kind::Clip;
    op.clipped = clipped_;
    if (area) {
        clip_ = *area;
        op.src = {area->x0, h_ - area->y1, std::max(0, area->x1 - area->x0), std::max(0, area->y1 - area->y0)};
    }
    emit(op);
    return true;
}

bool SdlCanvas::savePng(const std::string& path) {
    if (w_ <= 0 || h_ <= 0) return false;
    flush();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0 &&
              IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) diagnostic(path + ": cannot save the screenshot (" + SDL_GetError() + ")");
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace eng
