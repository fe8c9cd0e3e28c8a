#include "platform/sdl/texture_cache.h"

#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>

#include "platform/core/assets.h"
#include "platform/core/engine.h"

namespace eng {

namespace {
constexpr double kKeepWaste = 1.5;      // a kept raster may have this much more area than planned
constexpr float kScaleUpSlack = 1.02f;  // drawn this little larger, a raster is not made again
constexpr float kGrowRoom = 1.25f;  // a raster made larger during play is made this much larger
constexpr double kWholeOverShare = 2;  // at a load, art this near the stand-ins' share is made whole
// Without threads, art whose plan has more than this many times the pixels it is drawn with in
// the first frame comes at that size first.
constexpr double kDrawnFirstUnder = 1.5;
constexpr int kLatentShrink = 8;    // latent art is made this many times smaller each way
constexpr double kIdleSeconds = 1;  // large art no longer drawn for this long may go small
constexpr size_t kIdleBytes = size_t(2) << 20;  // large: this much texture or more (512 K pixels)
constexpr int kMostAhead = 6;       // full-size jobs after a load made or being made, not uploaded
// A band of strips shares a texture of at most about this many pixels: on a software GL making
// it takes about 4 ms (about what one frame's uploads may take), and a 4320 x 1080 picture in
// 120-row strips of about 0.5 M pixels then takes 5 textures instead of 9.
constexpr double kBandPixels = 1.1 * 1024 * 1024;
}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, RasterMode mode) : r_(renderer), mode_(mode) {
#ifdef __GLIBC__
    // Pixel buffers (rasters, a software GL's textures) are mapped on their own and go back to
    // the system when freed; left to itself the C library soon keeps buffers of a few MB in
    // its heap, which stays as large as the most art ever held.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // That fixed threshold also keeps the heap's trim threshold at its small default, so the
    // few MB a software GL allocates and frees every frame (its draw lists) would be handed back
    // and faulted in again each frame, on the drawing thread: up to 4 MB free at the heap's
    // top are kept.
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
#endif
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r_, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE)) atlas_ = std::make_unique<TextureAtlas>(r_);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r_, &w, &h);
    w_ = w;
    h_ = h;
}


TextureCache::~TextureCache() {
    jobs_.reset();  // joins first: nothing is made for a renderer that is gone
    freeRasters(ready_);
    for (auto& [path, a] : assembling_) {
        destroyStrips(a.strips);
        freeWaiting(a);
    }
    dropTextures();
}

void TextureCache::beginFrame(int width, int height) {
    w_ = width;
    h_ = height;
    ++frames_;
    if (!jobs_) return;
    if (drawnFirst_ && frames_ > plannedFrame_) {
        // The load's first frame is drawn: the full-size art it drew goes before the rest (art on
        // the screen but wholly behind an opaque sprite, as the hall's backdrop behind its room
        // picture, was not drawn), each in the order it had.
        drawnFirst_ = false;
        std::stable_partition(laterJobs_.begin(), laterJobs_.end(), [&](const Raster& r) {
            auto it = textures_.find(r.path);
            return it != textures_.end() && it->second.drawnIn == plannedFrame_;
        });
    }
    jobs_->work(sliceSeconds_);
    collectFinished(false);
}

double TextureCache::mostPixels() const {
    const double most = limits_.screens * double(w_) * double(h_);
    return plannedEngine_ && plannedW_ == w_ && plannedH_ == h_ ? std::min(most, plannedMost_) : most;
}

const TextureCache::Cached* TextureCache::forDrawing(const Sprite& sprite, float w, float h) {
    // No raster beyond the plan's limit: art that large is drawn scaled up.
    const float scale = plannedEngine_ && plannedW_ == w_ && plannedH_ == h_ ? plannedScale_ : 1.f;
    const auto [W, H] = fitPixels(w * scale, h * scale, mostPixels());
    Cached& c = textures_[sprite.path];
    if (!c.tex) {
        // Art no plan knew of: made now, on this thread.
        auto f = file(sprite.path);
        if (f->bytes.empty()) return nullptr;
        Raster r;
        r.path = sprite.path;
        r.file = f;
        r.w = W;
        r.h = H;
        r.make();
        ++stats_.drawThread;
        if (!upload(sprite.path, r)) return nullptr;
    } else if ((W > c.w * kScaleUpSlack + 1 || H > c.h * kScaleUpSlack + 1) &&
               (W > std::max(c.pendingW, c.thenW) * kScaleUpSlack + 1 || H > std::max(c.pendingH, c.thenH) * kScaleUpSlack + 1) &&
               jobs_) {
        // Drawn larger than planned: a larger raster is made aside; this one stands in.
        auto f = file(sprite.path);
        if (!f->bytes.empty()) {
            Raster r;
            r.path = sprite.path;
            r.file = f;
            // With room to grow, so art that grows a little every frame is made again rarely; the
            // room too stays within the plan's limit.
            const auto [GW, GH] = fitPixels(float(W) * kGrowRoom, float(H) * kGrowRoom, mostPixels());
            r.w = std::max({GW, W, c.w, c.pendingW, c.thenW});
            r.h = std::max({GH, H, c.h, c.pendingH, c.thenH});
            c.thenW = c.thenH = 0;  // this one is larger than the plan's
            // Latent art drawn at up to its plan's size: made at that size, as without the stand-in.
            if (auto l = latentSizes_.find(sprite.path); l != latentSizes_.end() &&
                W <= l->second.first * kScaleUpSlack + 1 && H <= l->second.second * kScaleUpSlack + 1) {
                r.w = std::max(l->second.first, c.pendingW);
                r.h = std::max(l->second.second, c.pendingH);
            }
            r.upsize = true;
            c.pendingW = r.w;
            c.pendingH = r.h;
            // Strips of the smaller one asked for before, already in, would mix with this one's.
            if (auto a = assembling_.find(sprite.path); a != assembling_.end()) {
                destroyStrips(a->second.strips);
                freeWaiting(a->second);
                assembling_.erase(a);
            }
            submit(std::move(r));
        }
    }
    // `c` still names it: the map's entries stay where they are as others are added.
    c.drawnIn = frames_;
    c.drawnAt = now_;
    return c.tex ? &c : nullptr;
}

void TextureCache::release(SDL_Surface*& surface) {
    if (!surface) return;
    if (jobs_) jobs_->release(surface);
    else SDL_FreeSurface(surface);
    surface = nullptr;
}

void TextureCache::free(Cached& c) {
    if (c.tex || !c.strips.empty()) ++changes_;
    if (!c.strips.empty()) {
        destroyStrips(c.strips);
        c.strips.clear();
    } else if (c.onPage) {
        atlas_->remove({c.tex, c.area});
    } else if (c.tex) {
        SDL_DestroyTexture(c.tex);
    }
    stats_.bytes -= c.bytes;
    c.blocks = {};
    c.onPage = false;
    c.tex = nullptr;
    c.bytes = 0;
    c.w = c.h = 0;
}

void TextureCache::dropTextures() {
    for (auto& [path, c] : textures_) free(c);
    textures_.clear();
    largeStale_ = true;
}

bool TextureCache::whiteBlock(SDL_Texture* near, SDL_Texture*& page, SDL_Rect& src) const {
    if (!atlas_) return false;
    page = near && atlas_->white(near, src) ? near : atlas_->anyPage();
    return page && atlas_->white(page, src);
}

size_t TextureCache::cachedTextures() const {
    size_t n = 0;
    for (auto& [path, c] : textures_) n += c.tex != nullptr;
    return n;
}


std::shared_ptr<const SvgFile> TextureCache::file(const std::string& path) {
    auto it = files_.find(path);
    if (it != files_.end()) return it->second;
    auto f = std::make_shared<SvgFile>();
    files_[path] = f;
    auto full = assets::resolve(path);
    if (!full) {
        // Named once, also when the scene's load has named it already.
        Engine* e = Engine::current();
        if (!e || e->firstReport("missing asset " + path)) diagnostic(path + ": sprite not found; it is not drawn");
        return f;
    }
    f->full = *full;
    auto read = assets::readFile(*full);
    if (!read) {
        diagnostic(*full + ": cannot read the sprite; it is not drawn");
        return f;
    }
    f->bytes = std::move(*read);
    f->readRoot();
    return f;
}

SDL_Texture* TextureCache::texture(SDL_Surface* s) {
    // In the raster's own format, so no converted copy is made on the way.
    SDL_Texture* tex = SDL_CreateTexture(r_, s->format->format, SDL_TEXTUREACCESS_STATIC, s->w, s->h);
    if (tex && SDL_UpdateTexture(tex, nullptr, s->pixels, s->pitch) != 0) {
        SDL_DestroyTexture(tex);
        tex = nullptr;
    }
    if (!tex) tex = SDL_CreateTextureFromSurface(r_, s);
    if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return tex;
}

SDL_Texture* TextureCache::upload(const std::string& path, Raster& r) {
    if (!r.surface) {
        // A broken file: reported once, then it draws nothing.
        auto f = files_.find(path);
        if (f != files_.end() && !f->second->bytes.empty()) {
            diagnostic(f->second->full + ": cannot rasterise the SVG (" + r.error + "); it is not drawn");
            f->second->bytes.clear();
        }
        return nullptr;
    }
    // Small art on screen when the scene was planned goes on the pages, so that a frame's small
    // sprites share few of them; the rest keeps textures of its own (what is drawn together
    // then is mostly on one page, and no page is made for art that may never show). So do
    // stand-ins for a load's first frame: their places would be left as holes of the wrong size
    // once the full-size art comes.
    const bool standIn = !r.upsize && standIns_.count(path);
    const bool paged = atlas_ && !standIn && onScreen_.count(path);
    ++changes_;  // a page's pixels too
    const TextureAtlas::Place place = paged ? atlas_->add(r.surface) : TextureAtlas::Place{};
    SDL_Texture* tex = place.tex ? place.tex : texture(r.surface);
    const int tw = r.surface->w, th = r.surface->h;
    release(r.surface);
    if (!tex) {
        diagnostic(path + ": cannot make a texture (" + SDL_GetError() + ")");
        return nullptr;
    }
    if (!place.tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    Cached& c = textures_[path];
    free(c);
    c.tex = tex;
    c.onPage = place.tex != nullptr;
    c.area = place.area;
    c.w = r.w;
    c.h = r.h;
    c.blocks = std::move(r.blocks);
    c.bytes = size_t(tw) * size_t(th) * 4;
    stats_.bytes += c.bytes;
    largeStale_ = true;
    return tex;
}


std::vector<Raster> TextureCache::split(Raster r) {
    auto rows = rowsShown_.find(r.path);
    auto scaled = r.drawnSize ? rowsScaled_.end() : rowsScaled_.find(r.path);
    return Raster::split(std::move(r), jobs_->stripPixels(), rows != rowsShown_.end() ? &rows->second : nullptr,
                         scaled != rowsScaled_.end() ? &scaled->second : nullptr);
}

void TextureCache::submit(Raster r) {
    r.plan = stats_.plans;
    for (Raster& part : split(std::move(r))) jobs_->submit(std::move(part));
}

bool TextureCache::rowsKept(const Cached& c, const std::string& path) const {
    // Strips made smaller for a zoom serve a plan with the same shares only.
    auto scaled = rowsScaled_.find(path);
    if (scaled != rowsScaled_.end() || !c.scaled.empty())
        return scaled != rowsScaled_.end() && scaled->second == c.scaled;
    if (!c.someRows) return true;
    auto want = rowsShown_.find(path);
    if (want == rowsShown_.end()) return false;  // all of it can show now
    for (auto& [top, bottom] : want->second) {
        bool within = false;
        for (auto& [t, b] : c.rows) within = within || (t <= top && b >= bottom);
        if (!within) return false;
    }
    return true;
}

int TextureCache::bandStrips(const Raster& r) const {
    // Not where strips are made small (their rows differ), nor on SDL's software renderer,
    // which scales a copy from the band's rows otherwise than from a strip's own.
    if (!atlas_ || !r.full() || r.stripRows <= 0 || rowsShown_.count(r.path)) return 1;
    const int n = std::max(1, int(kBandPixels / (double(r.fullW) * r.stripRows)));
    // Of a picture with strips made smaller (a zoom's far rows), only bands all full size.
    auto scaled = rowsScaled_.find(r.path);
    if (n > 1 && scaled != rowsScaled_.end() && !r.drawnSize) {
        const auto [b0, b1] = band(r, n);
        for (int y = b0; y < b1; y += r.stripRows)
            if (Raster::shareOf(y, std::min(r.stripRows, r.fullH - y), r.fullH, nullptr, &scaled->second) < 1) return 1;
    }
    return n;
}

std::pair<int, int> TextureCache::band(const Raster& r, int strips) {
    const int rows = r.stripRows * strips, b0 = r.y0 / rows * rows;
    return {b0, std::min(r.fullH, b0 + rows)};
}

double TextureCache::uploadPixels(const Raster& r) const {
    if (!r.surface) return 0;
    const double own = double(r.surface->w) * r.surface->h;
    const int strips = r.rows > 0 ? bandStrips(r) : 1;
    if (strips <= 1) return own;
    auto a = assembling_.find(r.path);
    const auto [b0, b1] = band(r, strips);
    int rows = r.rows;
    if (a != assembling_.end())
        for (const Raster& w : a->second.waiting)
            if (band(w, strips).first == b0) rows += w.rows;
    return rows == b1 - b0 ? double(r.surface->w) * (b1 - b0) : 0;
}

void TextureCache::destroyStrips(std::vector<Strip>& strips) {
    if (!strips.empty()) ++changes_;
    // The strips of a band share its texture.
    for (size_t i = 0; i < strips.size(); ++i)
        if (i == 0 || strips[i].tex != strips[i - 1].tex) SDL_DestroyTexture(strips[i].tex);
    strips.clear();
}

void TextureCache::freeWaiting(Assembly& a) {
    for (Raster& w : a.waiting)
        if (w.surface) SDL_FreeSurface(w.surface);
    a.waiting.clear();
}

bool TextureCache::assemble(Raster& r) {
    if (r.file->bytes.empty() || files_[r.path]->bytes.empty()) {  // an earlier strip failed
        if (r.surface) SDL_FreeSurface(r.surface);
        r.surface = nullptr;
        return false;
    }
    // Each strip (or band) stays a texture of its own: no frame makes one texture of the whole
    // raster (on a software GL that costs as much as uploading all of it).
    Assembly& a = assembling_[r.path];
    if (a.left < 0) a.left = r.fullH;
    const bool made = !a.failed && r.surface && r.surface->w == r.stripWidth() && r.surface->h == r.stripHeight();
    const int perBand = made ? bandStrips(r) : 1;
    if (made && perBand > 1) {
        // It waits for the rest of its band; once all are made, they go in one texture.
        const auto [b0, b1] = band(r, perBand);
        int rows = r.rows;
        for (const Raster& w : a.waiting)
            if (band(w, perBand).first == b0) rows += w.rows;
        a.waiting.push_back(r);
        a.waiting.back().text.clear();
        r.surface = nullptr;
        r.blocks = {};
        if (rows == b1 - b0) {
            std::vector<Raster*> parts;
            for (Raster& w : a.waiting)
                if (band(w, perBand).first == b0) parts.push_back(&w);
            std::sort(parts.begin(), parts.end(), [](const Raster* x, const Raster* y) { return x->y0 < y->y0; });
            const int pad = parts.front()->padTop, width = parts.front()->surface->w;
            SDL_Texture* tex = SDL_CreateTexture(r_, parts.front()->surface->format->format, SDL_TEXTUREACCESS_STATIC, width,
                                                 pad + (b1 - b0) + parts.back()->padBottom);
            bool ok = tex != nullptr;
            for (const Raster* p : parts) {
                // Its own rows, and the rows beyond the band's ends that filtering reads there.
                const int from = p == parts.front() ? 0 : p->padTop;
                const int to = p == parts.back() ? p->surface->h : p->padTop + p->rows;
                const SDL_Rect at{0, p->y0 - p->padTop + from - (b0 - pad), width, to - from};
                ok = ok && SDL_UpdateTexture(tex, &at, static_cast<const Uint8*>(p->surface->pixels) + size_t(from) * p->surface->pitch,
                                             p->surface->pitch) == 0;
            }
            if (ok) {
                // Each strip is still drawn as a copy of its own rows, placed as before; copies of
                // one texture one after another are one draw.
                SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
                for (Raster* p : parts)
                    a.strips.push_back({tex, p->y0, p->rows, pad + p->y0 - b0, p->rows, std::move(p->blocks)});
                a.bytes += size_t(width) * size_t(b1 - b0) * 4;
                a.left -= b1 - b0;
            } else {
                if (tex) SDL_DestroyTexture(tex);
                r.error = SDL_GetError();
                a.failed = true;
            }
            for (auto it = a.waiting.begin(); it != a.waiting.end();) {
                if (band(*it, perBand).first != b0) {
                    ++it;
                    continue;
                }
                release(it->surface);
                it = a.waiting.erase(it);
            }
        }
    } else {
        SDL_Texture* tex = made ? texture(r.surface) : nullptr;
        if (tex) {
            a.strips.push_back({tex, r.y0, r.rows, r.padTop, r.ownRows(), std::move(r.blocks)});
            a.bytes += size_t(r.surface->w) * size_t(a.strips.back().texRows) * 4;  // its own rows
            a.left -= r.rows;
        } else {
            if (!a.failed && r.surface) r.error = SDL_GetError();
            a.failed = true;
        }
        release(r.surface);
    }
    if (a.failed) {
        // One strip failed: the file is treated as broken (reported once).
        destroyStrips(a.strips);
        freeWaiting(a);
        assembling_.erase(r.path);
        upload(r.path, r);
        return false;
    }
    if (a.left > 0) return false;
    std::vector<Strip> strips = std::move(a.strips);
    const size_t bytes = a.bytes;
    assembling_.erase(r.path);
    std::sort(strips.begin(), strips.end(), [](const Strip& x, const Strip& y) { return x.y0 < y.y0; });
    Cached& c = textures_[r.path];
    free(c);
    c.strips = std::move(strips);
    c.tex = c.strips.front().tex;
    largeStale_ = true;
    c.fullH = r.fullH;
    c.w = r.w;
    c.h = r.h;
    c.bytes = bytes;
    auto rows = rowsShown_.find(r.path);
    c.someRows = rows != rowsShown_.end();
    c.rows = c.someRows ? rows->second : std::vector<std::pair<float, float>>{};
    auto scaled = rowsScaled_.find(r.path);
    c.scaled = scaled != rowsScaled_.end() && !r.drawnSize ? scaled->second : std::vector<ArtPlan::ScaledBand>{};
    stats_.bytes += c.bytes;
    return true;
}

void TextureCache::collectFinished(bool wait) {
    for (;;) {
        if (wait) yieldToPage();  // a scene's art made on the browser's thread: the page still moves
        const bool more = wait && jobs_->waitSome();
        takeFinished(wait);
        // Taking the last made ones hands the jobs the next full-size rasters: those too.
        if (!wait || (!more && laterJobs_.empty() && jobs_->pending() == 0)) return;
    }
}

void TextureCache::takeFinished(bool all) {
    for (Raster& r : jobs_->takeDone()) ready_.push_back(std::move(r));
    // During play the rasters made larger are uploaded until the frame's upload time is spent
    // (at least one), so no frame waits long on uploads; the one drawn meanwhile stands in.
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    bool uploaded = false;
    // The rate of uploads, from each one during play: its time over its pixels.
    auto lastBegun = started;
    double lastPixels = 0;
    auto measure = [&](Clock::time_point now) {
        if (lastPixels <= 0) return;
        double rate = std::chrono::duration<double>(now - lastBegun).count() / lastPixels;
        // One slow upload (the thread preempted) moves the rate little.
        if (uploadPerPixel_ > 0) rate = std::min(rate, 2 * uploadPerPixel_);
        uploadPerPixel_ = uploadPerPixel_ > 0 ? 0.75 * uploadPerPixel_ + 0.25 * rate : rate;
        lastPixels = 0;
    };
    while (!ready_.empty()) {
        Raster& r = ready_.front();
        const auto now = Clock::now();
        measure(now);
        // What this upload would take at that rate: it waits for the next frame when it would
        // end past the frame's upload time.
        const double pixels = uploadPixels(r);
        if (r.upsize && !all && uploaded &&
            std::chrono::duration<double>(now - started).count() + pixels * uploadPerPixel_ >= uploadSeconds_)
            break;
        if (r.upsize && !all) {
            lastBegun = now;
            lastPixels = pixels;
        }
        Raster job = std::move(r);
        ready_.pop_front();
        auto it = textures_.find(job.path);
        if (job.later) --laterInFlight_;
        if (job.backToSmall) {
            // Drawn again since, or the scene planned again: the large one stays.
            if (it != textures_.end() && job.plan == stats_.plans && it->second.drawnAt <= job.askedAt &&
                it->second.pendingW == 0 && job.surface)
                upload(job.path, job);
            else if (job.surface)
                SDL_FreeSurface(job.surface);
            continue;
        }
        if (job.upsize && job.plan != stats_.plans) {
            // Asked for by an earlier plan: its strips would mix with this plan's in one picture.
            if (job.surface) SDL_FreeSurface(job.surface);
            continue;
        }
        if (job.upsize) {
            uploaded = true;
            // Made for a scene that is gone, or overtaken by a plan or a larger one: not wanted.
            if (it == textures_.end() || it->second.pendingW != job.w || it->second.pendingH != job.h) {
                if (job.surface) SDL_FreeSurface(job.surface);
                lastPixels = 0;  // not an upload
                continue;
            }
            if (job.rows > 0 && !assemble(job)) continue;
            it->second.pendingW = it->second.pendingH = 0;
            if (it->second.thenW > 0) {
                // In at the size drawn now: the plan's size comes after what waits already.
                const int w = it->second.thenW, h = it->second.thenH;
                it->second.thenW = it->second.thenH = 0;
                if (double(w) * h > double(job.w) * job.h) askLater(job.path, w, h, false);  // handed on below
            }
            if (it->second.pendingW == 0) {  // else not full size yet: the plan's size is to come
                if (it->second.later) {
                    it->second.later = false;
                    ++stats_.later;
                    if (stats_.toCome > 0) --stats_.toCome;
                } else {
                    ++stats_.upsized;
                }
            }
            if (job.rows > 0) continue;
        } else if (job.rows > 0) {
            if (assemble(job)) ++stats_.planned;
            continue;
        } else {
            ++stats_.planned;
        }
        upload(job.path, job);
    }
    measure(Clock::now());
    feedLater();
}

void TextureCache::askLater(const std::string& path, int w, int h, bool drawnSize) {
    Cached& c = textures_[path];
    if (!c.tex) return;  // broken: reported, draws nothing
    Raster r;
    r.path = path;
    r.file = file(path);
    r.w = w;
    r.h = h;
    r.upsize = true;
    r.drawnSize = drawnSize;
    c.pendingW = r.w;
    c.pendingH = r.h;
    if (!c.later) ++stats_.toCome;  // one for the art, whatever sizes it comes at
    c.later = true;
    r.plan = stats_.plans;
    for (Raster& part : split(std::move(r))) {
        part.later = true;
        laterJobs_.push_back(std::move(part));
    }
}

void TextureCache::feedLater() {
    // Enough for every worker and a few made ahead, so few made ones wait for their upload; but
    // no more than a few frames' uploads (about 1 M pixels a frame on a software GL, a strip is
    // half that): on many cores the workers make strips faster than they are uploaded, and
    // each one made ahead waits as a surface of its own (2 MB a strip, the hall's peak).
    const int ahead = std::min(int(jobs_->parallelism()) + 2, kMostAhead);
    while (!laterJobs_.empty() && laterInFlight_ < ahead) {
        ++laterInFlight_;
        jobs_->submit(std::move(laterJobs_.front()));
        laterJobs_.pop_front();
    }
}


void TextureCache::prepare(Engine& engine) {
    now_ = engine.unscaledTime();
    if (plannedEngine_ == &engine && plannedLoads_ == engine.loadsDone() && plannedW_ == w_ && plannedH_ == h_) {
        dropIdle(engine);
        return;
    }
    auto started = std::chrono::steady_clock::now();
    // Planned again in the same scene (a new screen shape): the rows for the widest view since its load.
    const bool sameScene = plannedEngine_ == &engine && plannedLoads_ == engine.loadsDone();
    plannedEngine_ = &engine;
    plannedLoads_ = engine.loadsDone();
    plannedW_ = w_;
    plannedH_ = h_;
    ++stats_.plans;

    const ArtPlan plan = planArt(engine, w_, h_, false, limits_, sameScene ? widestSize_ : 0);
    std::map<std::string, std::pair<int, int>> wanted = plan.sizes;
    // Art nothing shows now: small until it is drawn (only where later rasters are uploaded
    // over the frames, the window's way).
    // So is a picture no view shows (no rows shown): should it be drawn after all (a script
    // moved what hid it), it is made full size, all of it, at once.
    latentSizes_.clear();
    rowsShown_ = plan.rowsShown;
    rowsScaled_ = plan.rowsScaled;
    if (latentArt_ && loadBudget_ > 0) {
        std::set<std::string> small = plan.latent;
        for (auto it = rowsShown_.begin(); it != rowsShown_.end();)
            if (it->second.empty()) {
                small.insert(it->first);
                it = rowsShown_.erase(it);
            } else {
                ++it;
            }
        for (const std::string& path : small) {
            auto& size = wanted[path];
            latentSizes_[path] = size;
            size = {std::max(1, size.first / kLatentShrink), std::max(1, size.second / kLatentShrink)};
        }
    }
    plannedMost_ = plan.mostPixels;
    plannedScale_ = plan.scale;
    widestSize_ = plan.widestSize;

    // Rasters the scene does not use go; those it uses at no larger a size stay.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (!wanted.count(it->first)) {
            free(it->second);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    largeStale_ = true;
    if (!jobs_) jobs_ = makeRasterJobs(mode_);
    // Larger rasters half uploaded are dropped: the plan decides anew.
    for (auto& [path, a] : assembling_) {
        destroyStrips(a.strips);
        freeWaiting(a);
    }
    assembling_.clear();
    laterJobs_.clear();
    // Jobs asked for by the last plan and not yet started are not made at all.
    for (const Raster& r : jobs_->dropWaiting())
        if (r.later) --laterInFlight_;
    stats_.toCome = 0;
    // With a load budget: the first frame's rasters now (stand-ins), the plan's sizes later.
    std::map<std::string, std::pair<int, int>> first;
    if (loadBudget_ > 0) first = planArt(engine, w_, h_, true, limits_).sizes;
    struct Job {
        std::string path;
        std::shared_ptr<const SvgFile> file;
        int w, h;            // made now
        int fullW, fullH;    // the plan's
    };
    std::vector<Job> now;
    std::vector<std::pair<std::string, std::pair<int, int>>> later;
    standIns_.clear();
    for (auto& [path, size] : wanted) {
        const int w = size.first, h = size.second;
        Cached& c = textures_[path];
        c.pendingW = c.pendingH = c.thenW = c.thenH = 0;  // a plan overtakes what was asked during play
        c.later = false;
        const bool fits = c.tex && double(c.w) * c.h <= kKeepWaste * double(w) * h && rowsKept(c, path);
        if (fits && c.w >= w && c.h >= h) continue;
        auto f = file(path);
        if (f->bytes.empty()) continue;
        int fw = w, fh = h;
        if (auto it = first.find(path); loadBudget_ > 0 && it != first.end()) {
            fw = std::min(w, it->second.first);
            fh = std::min(h, it->second.second);
        }
        if (loadBudget_ > 0 && c.tex && c.w >= fw && c.h >= fh) {
            later.push_back({path, size});  // the raster it has stands in meanwhile
            continue;
        }
        now.push_back({path, f, fw, fh, w, h});
    }
    if (loadBudget_ > 0 && !now.empty()) {
        // Within the budget: small art at its size, the largest cut to one common pixel count.
        // Art at most kWholeOverShare times its share is made whole all the same while the budget
        // lasts (the rest share what is left): a stand-in nearly its full size would be
        // rasterised and uploaded twice for little.
        std::vector<double> pixels;
        for (const Job& j : now) pixels.push_back(double(j.w) * j.h);
        std::sort(pixels.begin(), pixels.end());
        double left = loadBudget_, most = pixels.back(), whole = pixels.back();
        for (size_t i = 0; i < pixels.size(); ++i) {
            double share = left / double(pixels.size() - i);
            if (pixels[i] > share && (pixels[i] > kWholeOverShare * share || pixels[i] > left)) {
                most = share;
                whole = i > 0 ? pixels[i - 1] : 0;  // art up to this size is made whole
                break;
            }
            left -= pixels[i];
        }
        for (Job& j : now) {
            double p = double(j.w) * j.h;
            if (p > whole) {
                double scale = std::sqrt(most / p);
                j.w = ArtLimits::side(float(j.w * scale));
                j.h = ArtLimits::side(float(j.h * scale));
            }
            if (j.w < j.fullW || j.h < j.fullH) {
                later.push_back({j.path, {j.fullW, j.fullH}});
                standIns_.insert(j.path);
            }
        }
    }
    // What is on screen first: made first, it comes in first, and on a GL renderer its small
    // art shares the first pages, so what one frame draws takes few draws.
    onScreen_.clear();
    if (!now.empty() || !later.empty()) onScreen_ = artOnScreen(engine, w_, h_);
    const std::set<std::string>& onScreen = onScreen_;
    std::stable_partition(now.begin(), now.end(), [&](const Job& j) { return onScreen.count(j.path) > 0; });
    for (Job& j : now) {
        Raster r;
        r.path = j.path;
        r.file = j.file;
        r.w = j.w;
        r.h = j.h;
        submit(std::move(r));
    }
    if (!now.empty()) {
        // Threaded only: sliced, the jobs are made on this thread (and the page's spans stay as they were).
        if (whileWaiting_ && jobs_->mode() == RasterMode::Threaded) whileWaiting_();
        collectFinished(true);
    }
    // The rest over the next frames: what is on screen first, each group the most enlarged first.
    auto enlarged = [&](const std::pair<std::string, std::pair<int, int>>& l) {
        const Cached& c = textures_[l.first];
        return double(c.w) * c.h / (double(l.second.first) * l.second.second) + (onScreen.count(l.first) ? 0 : 1);
    };
    std::stable_sort(later.begin(), later.end(), [&](auto& a, auto& b) { return enlarged(a) < enlarged(b); });
    // Made a slice at a time on this thread, a zoom's end size takes seconds (a tablet's room
    // picture is about 12 M pixels): art on screen whose stand-in is smaller than it is drawn
    // now and whose plan is much larger comes first at the size drawn now, then the rest, then
    // the plan's size of what came first.
    std::vector<std::pair<std::string, std::pair<int, int>>> drawnFirst;
    if (jobs_->mode() == RasterMode::Sliced)
        for (auto it = later.begin(); it != later.end();) {
            Cached& c = textures_[it->first];
            auto f = first.find(it->first);
            const double drawn = f != first.end() ? double(f->second.first) * f->second.second : 0;
            if (c.tex && onScreen.count(it->first) && double(c.w) * c.h < drawn &&
                double(it->second.first) * it->second.second > kDrawnFirstUnder * drawn) {
                drawnFirst.push_back({it->first, f->second});
                c.thenW = it->second.first;
                c.thenH = it->second.second;
                it = later.erase(it);
            } else {
                ++it;
            }
        }
    for (auto& [path, size] : drawnFirst) askLater(path, size.first, size.second, true);
    for (auto& [path, size] : later) askLater(path, size.first, size.second, false);
    plannedFrame_ = frames_;
    drawnFirst_ = !laterJobs_.empty();
    feedLater();
    stats_.lastPlanSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void TextureCache::dropIdle(Engine& engine) {
    if (!latentArt_ || loadBudget_ <= 0 || !jobs_) return;
    if (largeStale_) {
        large_.clear();
        for (auto& entry : textures_)
            if (entry.second.bytes >= kIdleBytes) large_.push_back(&entry);
        largeStale_ = false;
    }
    // Large, made, drawn since it was last looked at, and not for a second now. Large by its
    // bytes, not its strips: where strips are small (the browser's), the hint hand is in strips.
    auto idle = [&](const Cached& c) {
        return c.tex && c.bytes >= kIdleBytes && c.pendingW == 0 && c.drawnAt > c.idleLooked && now_ - c.drawnAt >= kIdleSeconds;
    };
    if (std::none_of(large_.begin(), large_.end(), [&](auto* e) { return idle(e->second); })) return;
    // Which of it only inactive objects hold: the plan of the scene as it is now.
    const ArtPlan plan = planArt(engine, w_, h_, false, limits_, widestSize_);
    for (auto* e : large_) {
        Cached& c = e->second;
        if (!idle(c)) continue;
        c.idleLooked = c.drawnAt;
        if (!plan.heldInactive.count(e->first)) continue;
        auto f = file(e->first);
        if (f->bytes.empty()) continue;
        Raster r;
        r.path = e->first;
        r.file = f;
        r.w = std::max(1, c.w / kLatentShrink);
        r.h = std::max(1, c.h / kLatentShrink);
        r.backToSmall = true;
        r.askedAt = now_;
        // Drawn again, it is made at the size it had.
        latentSizes_[e->first] = {c.w, c.h};
        submit(std::move(r));
    }
}

bool TextureCache::finish() {
    if (!jobs_) return false;
    auto made = [&] { return stats_.planned + stats_.upsized + stats_.later; };
    const auto before = made();
    collectFinished(true);
    return made() != before;
}


}  // namespace eng
