#include "platform/sdl/sdl_canvas.h"

#include <SDL.h>
#include <SDL_image.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/core/scene_check.h"

namespace eng {

namespace {
constexpr int kMaxSide = 8192;       // larger art is rasterised at this size and drawn scaled up
constexpr double kKeepWaste = 1.5;   // a kept raster may have this much more area than planned
constexpr float kScaleUpSlack = 1.02f;  // drawn this little larger, a raster is not made again
constexpr double kStripPixels = 512 * 1024;  // larger art is rasterised in strips of about this
constexpr int kStripPad = 2;        // rows a strip is made with beyond its own, each side
constexpr double kMostScreens = 3;  // no raster has more pixels than this many screens
constexpr double kUploadPixelsPerFrame = 512 * 1024;  // of larger rasters during play
constexpr float kGrowRoom = 1.25f;   // a raster made larger during play is made this much larger

Uint8 channel(float v) { return Uint8(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

int side(float d) { return std::clamp(int(std::ceil(d - 1e-3f)), 1, kMaxSide); }

unsigned cores() { return std::max(1u, std::thread::hardware_concurrency()); }

// Text with no <svg> element at all is refused here: SDL_image's loader would keep (leak) the
// empty image it parses from it. The loader leaves its stream open: it is closed here.
SDL_Surface* rasterise(const std::string& bytes, int w, int h) {
    if (bytes.find("<svg") == std::string::npos) {
        SDL_SetError("no <svg> element");
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return nullptr;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    return s;
}
}  // namespace

struct SdlCanvas::SvgFile {
    std::string full;   // resolved path, for messages
    std::string bytes;  // empty: missing or broken, already reported
    // The root element, for rasterising in strips: its place in `bytes`, its attributes less
    // the size and view box, its size and its view box. width 0: not understood, made whole.
    size_t rootBegin = 0, rootEnd = 0;
    std::string rootAttributes;
    float width = 0, height = 0, vx = 0, vy = 0, vw = 0, vh = 0;
};

namespace {
// Reads the root <svg> element's size and view box; leaves width 0 when it cannot.
template <class File>
void readRoot(File& f) {
    const std::string& b = f.bytes;
    size_t begin = b.find("<svg");
    if (begin == std::string::npos) return;
    size_t end = b.find('>', begin);
    if (end == std::string::npos) return;
    std::string tag = b.substr(begin + 4, end - begin - 4);
    if (!tag.empty() && tag.back() == '/') return;
    auto attribute = [&](const char* name, std::string& value) {
        std::string key = std::string(" ") + name + "=\"";
        size_t at = tag.find(key);
        if (at == std::string::npos) return false;
        size_t close = tag.find('"', at + key.size());
        if (close == std::string::npos) return false;
        value = tag.substr(at + key.size(), close - at - key.size());
        tag.erase(at, close + 1 - at);
        return true;
    };
    std::string w, h, box, aspect;
    bool hasBox = attribute("viewBox", box);
    if (!attribute("width", w) || !attribute("height", h)) return;
    attribute("preserveAspectRatio", aspect);
    char* rest = nullptr;
    float fw = std::strtof(w.c_str(), &rest);
    if (!rest || *rest) return;  // a unit other than pixels
    float fh = std::strtof(h.c_str(), &rest);
    if (!rest || *rest) return;
    float x = 0, y = 0, bw = fw, bh = fh;
    if (hasBox) {
        for (char& ch : box)
            if (ch == ',') ch = ' ';
        std::istringstream in(box);
        if (!(in >> x >> y >> bw >> bh)) return;
    }
    if (!(fw > 0) || !(fh > 0) || !(bw > 0) || !(bh > 0)) return;
    f.rootBegin = begin;
    f.rootEnd = end + 1;
    f.rootAttributes = tag;
    f.width = fw;
    f.height = fh;
    f.vx = x;
    f.vy = y;
    f.vw = bw;
    f.vh = bh;
}
}  // namespace

// One raster made by a worker.
struct SdlCanvas::Raster {
    std::string path;
    std::shared_ptr<const SvgFile> file;
    int w = 0, h = 0;   // the size asked for
    bool upsize = false;
    bool later = false;  // one of laterJobs_
    // A strip of a large raster: rows y0 .. y0 + rows of an image fullW x fullH (rows 0: whole).
    int y0 = 0, rows = 0, fullW = 0, fullH = 0;
    int padTop = 0, padBottom = 0;  // rows made beyond the strip's own, above and below
    SDL_Surface* surface = nullptr;
    std::string error;
};

// Threads that rasterise, one per core; the owner uploads what they made. During a plan the
// owner uploads each raster as it comes, so few finished surfaces wait at any time.
struct SdlCanvas::Workers {
    std::mutex m;
    std::condition_variable wake, finished;
    std::deque<Raster> jobs, done;
    std::deque<Raster> ready;  // taken from `done`, waiting for their upload (the owner's only)
    int busy = 0;
    bool stop = false;
    std::vector<std::thread> threads;

    explicit Workers(unsigned n) {
        for (unsigned i = 0; i < n; ++i) threads.emplace_back([this] { loop(); });
    }
    ~Workers() {
        {
            std::lock_guard<std::mutex> lock(m);
            stop = true;
        }
        wake.notify_all();
        for (auto& t : threads) t.join();
        for (auto* list : {&done, &ready})
            for (auto& r : *list)
                if (r.surface) SDL_FreeSurface(r.surface);
    }
    void submit(Raster r) {
        {
            std::lock_guard<std::mutex> lock(m);
            jobs.push_back(std::move(r));
        }
        wake.notify_one();
    }
    static void make(Raster& r) {
        if (r.rows > 0) {
            // The strip is the whole image of an SVG whose view box is the strip's part.
            const SvgFile& f = *r.file;
            // With a few rows of its neighbours above and below, drawn over by them: a strip's
            // edge is sampled and antialiased as inside the whole picture, so no seam shows.
            const int y0 = r.y0 - r.padTop, rows = r.rows + r.padTop + r.padBottom;
            float top = f.vy + f.vh * float(y0) / float(r.fullH), high = f.vh * float(rows) / float(r.fullH);
            char root[256];
            std::snprintf(root, sizeof root,
                          " width=\"%d\" height=\"%d\" viewBox=\"%.9g %.9g %.9g %.9g\" preserveAspectRatio=\"none\">",
                          r.fullW, rows, double(f.vx), double(top), double(f.vw), double(high));
            std::string text = f.bytes.substr(0, f.rootBegin) + "<svg" + f.rootAttributes + root + f.bytes.substr(f.rootEnd);
            r.surface = rasterise(text, r.fullW, rows);
        } else {
            r.surface = rasterise(r.file->bytes, r.w, r.h);
        }
        if (!r.surface) r.error = IMG_GetError();
    }
    // Takes one job and makes it; false when there is none.
    void runOne(std::unique_lock<std::mutex>& lock) {
        if (jobs.empty()) return;
        Raster r = std::move(jobs.front());
        jobs.pop_front();
        ++busy;
        lock.unlock();
        make(r);
        lock.lock();
        --busy;
        done.push_back(std::move(r));
        finished.notify_all();
    }
    void loop() {
        std::unique_lock<std::mutex> lock(m);
        for (;;) {
            wake.wait(lock, [this] { return stop || !jobs.empty(); });
            if (stop) return;
            runOne(lock);
        }
    }
    // Waits until a raster is made or every job is; true while jobs are left.
    bool waitSome() {
        std::unique_lock<std::mutex> lock(m);
        finished.wait(lock, [this] { return !done.empty() || (jobs.empty() && busy == 0); });
        return !jobs.empty() || busy > 0;
    }
    std::deque<Raster> takeDone() {
        std::lock_guard<std::mutex> lock(m);
        std::deque<Raster> out;
        out.swap(done);
        return out;
    }
};

SdlCanvas::SdlCanvas(SDL_Renderer* renderer) : r_(renderer) {
#ifdef __GLIBC__
    // Pixel buffers (rasters, a software GL's textures) are mapped on their own and go back to
    // the system when freed; left to itself the C library soon keeps buffers of a few MB in
    // its heap, which stays as large as the most art ever held.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r_, &w, &h);
    w_ = w;
    h_ = h;
}

SdlCanvas::~SdlCanvas() {
    workers_.reset();  // joins first: nothing is made for a renderer that is gone
    dropTextures();
}

void SdlCanvas::free(Cached& c) {
    if (!c.strips.empty()) {
        for (Strip& strip : c.strips) SDL_DestroyTexture(strip.tex);
        c.strips.clear();
    } else if (c.tex) {
        SDL_DestroyTexture(c.tex);
    }
    stats_.bytes -= c.bytes;
    c.tex = nullptr;
    c.bytes = 0;
    c.w = c.h = 0;
}

void SdlCanvas::dropTextures() {
    for (auto& [path, c] : textures_) free(c);
    textures_.clear();
}

size_t SdlCanvas::cachedTextures() const {
    size_t n = 0;
    for (auto& [path, c] : textures_) n += c.tex != nullptr;
    return n;
}

void SdlCanvas::beginFrame() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r_, &w, &h);
    w_ = w;
    h_ = h;
    if (workers_) collectFinished(false);
}

namespace {
// Why SVG bytes cannot be drawn, for the scene check (a trial rasterisation at a small size);
// empty when they can. The game's drawing makes no trial rasters: a broken file is told by its
// first real one.
std::string svgFault(const std::string& bytes) {
    SDL_Surface* s = rasterise(bytes, 16, 16);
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

std::shared_ptr<const SdlCanvas::SvgFile> SdlCanvas::file(const std::string& path) {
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
    readRoot(*f);
    return f;
}

SDL_Texture* SdlCanvas::texture(SDL_Surface* s) {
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

SDL_Texture* SdlCanvas::upload(const std::string& path, Raster& r) {
    if (!r.surface) {
        // A broken file: reported once, then it draws nothing.
        auto f = files_.find(path);
        if (f != files_.end() && !f->second->bytes.empty()) {
            diagnostic(f->second->full + ": cannot rasterise the SVG (" + r.error + "); it is not drawn");
            f->second->bytes.clear();
        }
        return nullptr;
    }
    SDL_Texture* tex = texture(r.surface);
    SDL_FreeSurface(r.surface);
    r.surface = nullptr;
    if (!tex) {
        diagnostic(path + ": cannot make a texture (" + SDL_GetError() + ")");
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    Cached& c = textures_[path];
    free(c);
    c.tex = tex;
    c.w = r.w;
    c.h = r.h;
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    c.bytes = size_t(tw) * size_t(th) * 4;
    stats_.bytes += c.bytes;
    return tex;
}

// Large art goes in strips: they are made side by side, and no whole-size surface waits.
std::vector<SdlCanvas::Raster> SdlCanvas::split(Raster r) {
    std::vector<Raster> out;
    const SvgFile& f = *r.file;
    if (f.width > 0) {
        float scale = std::min(float(r.w) / f.width, float(r.h) / f.height);
        r.fullW = std::max(1, int(std::ceil(f.width * scale)));
        r.fullH = std::max(1, int(std::ceil(f.height * scale)));
    }
    const double pixels = double(r.fullW) * r.fullH;
    if (!(f.width > 0) || pixels <= kStripPixels) {
        out.push_back(std::move(r));
        return out;
    }
    int strips = int(std::min<double>(std::ceil(pixels / kStripPixels), r.fullH));
    int rows = (r.fullH + strips - 1) / strips;
    for (int y = 0; y < r.fullH; y += rows) {
        Raster part = r;
        part.y0 = y;
        part.rows = std::min(rows, r.fullH - y);
        part.padTop = std::min(kStripPad, y);
        part.padBottom = std::min(kStripPad, r.fullH - y - part.rows);
        out.push_back(std::move(part));
    }
    return out;
}

void SdlCanvas::submitPlanned(Raster r) {
    for (Raster& part : split(std::move(r))) workers_->submit(std::move(part));
}

bool SdlCanvas::assemble(Raster& r) {
    if (r.file->bytes.empty() || files_[r.path]->bytes.empty()) {  // an earlier strip failed
        if (r.surface) SDL_FreeSurface(r.surface);
        r.surface = nullptr;
        return false;
    }
    // Each strip stays a texture of its own: no frame makes one texture of the whole raster
    // (on a software GL that costs as much as uploading all of it).
    Assembly& a = assembling_[r.path];
    if (a.left < 0) a.left = r.fullH;
    SDL_Texture* tex = nullptr;
    if (!a.failed && r.surface && r.surface->w == r.fullW && r.surface->h == r.rows + r.padTop + r.padBottom)
        tex = texture(r.surface);
    if (tex) {
        a.strips.push_back({tex, r.y0, r.rows, r.padTop});
        a.left -= r.rows;
    } else {
        if (!a.failed && r.surface) r.error = SDL_GetError();
        a.failed = true;
    }
    if (r.surface) SDL_FreeSurface(r.surface);
    r.surface = nullptr;
    if (a.failed) {
        // One strip failed: the file is treated as broken (reported once).
        for (Strip& strip : a.strips) SDL_DestroyTexture(strip.tex);
        assembling_.erase(r.path);
        upload(r.path, r);
        return false;
    }
    if (a.left > 0) return false;
    std::vector<Strip> strips = std::move(a.strips);
    assembling_.erase(r.path);
    std::sort(strips.begin(), strips.end(), [](const Strip& x, const Strip& y) { return x.y0 < y.y0; });
    Cached& c = textures_[r.path];
    free(c);
    c.strips = std::move(strips);
    c.tex = c.strips.front().tex;
    c.fullH = r.fullH;
    c.w = r.w;
    c.h = r.h;
    c.bytes = size_t(r.fullW) * size_t(r.fullH) * 4;
    stats_.bytes += c.bytes;
    return true;
}

void SdlCanvas::collectFinished(bool wait) {
    for (bool more = true; more;) {
        more = wait && workers_->waitSome();
        takeFinished(wait);
    }
}

void SdlCanvas::takeFinished(bool all) {
    for (Raster& r : workers_->takeDone()) workers_->ready.push_back(std::move(r));
    // During play the rasters made larger are uploaded a few hundred thousand pixels a frame, so
    // no frame waits on a large upload; the one drawn meanwhile stands in.
    double budget = kUploadPixelsPerFrame;
    bool uploaded = false;
    while (!workers_->ready.empty()) {
        Raster& r = workers_->ready.front();
        const double pixels = r.surface ? double(r.surface->w) * double(r.surface->h) : 0;
        if (r.upsize && !all && uploaded && pixels > budget) break;
        Raster job = std::move(r);
        workers_->ready.pop_front();
        auto it = textures_.find(job.path);
        if (job.later) --laterInFlight_;
        if (job.upsize) {
            budget -= pixels;
            uploaded = true;
            // Made for a scene that is gone, or overtaken by a plan or a larger one: not wanted.
            if (it == textures_.end() || it->second.pendingW != job.w || it->second.pendingH != job.h) {
                if (job.surface) SDL_FreeSurface(job.surface);
                continue;
            }
            if (job.rows > 0 && !assemble(job)) continue;
            it->second.pendingW = it->second.pendingH = 0;
            if (it->second.later) {
                it->second.later = false;
                ++stats_.later;
                if (stats_.toCome > 0) --stats_.toCome;
            } else {
                ++stats_.upsized;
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
    feedLater();
}

void SdlCanvas::feedLater() {
    constexpr int kAhead = 4;
    while (!laterJobs_.empty() && laterInFlight_ < kAhead) {
        ++laterInFlight_;
        workers_->submit(std::move(laterJobs_.front()));
        laterJobs_.pop_front();
    }
}

std::map<std::string, std::pair<int, int>> SdlCanvas::plan(Engine& engine, int width, int height, bool now) {
    // The closest view of the scene: the smallest size any main camera reaches.
    float closest = 0;
    engine.forEachObject([&](Object& o) {
        for (auto& comp : o.components()) {
            if (!(comp->hooks & hook::Camera)) continue;
            auto* cam = static_cast<const Camera*>(comp.get());
            if (!cam->isMain) continue;
            float s = cam->orthographicSize;
            if (cam->smallestSize > 0 && !now) s = std::min(s, cam->smallestSize);
            if (s > 0 && (closest <= 0 || s < closest)) closest = s;
        }
    });
    const float ppu = closest > 0 ? float(height) / (2 * closest) : 0;

    // The largest size each file is drawn at.
    std::map<std::string, std::pair<float, float>> wanted;
    auto want = [&](const Sprite& s, float w, float h) {
        if (s.empty() || !(w > 0) || !(h > 0)) return;
        auto& [mw, mh] = wanted[s.path];
        mw = std::max(mw, w);
        mh = std::max(mh, h);
    };
    struct Group {
        std::vector<Sprite> art;
        float w, h;  // the holder's own sprite or image
    };
    std::vector<Group> groups;
    // How much larger than now animators can make an object: their scale keys over its own
    // scale, for it and each of its ancestors.
    auto animatedGrowth = [&](const Object& o) {
        Vec2 g{1, 1};
        for (const Object* a = &o; a; a = engine.resolve(a->parent()))
            for (auto& comp : a->components()) {
                if (!(comp->hooks & hook::Animator)) continue;
                Vec2 most = static_cast<Animator*>(comp.get())->largestScaleKey();
                if (most.x > std::fabs(a->localScale.x) && a->localScale.x != 0) g.x *= most.x / std::fabs(a->localScale.x);
                if (most.y > std::fabs(a->localScale.y) && a->localScale.y != 0) g.y *= most.y / std::fabs(a->localScale.y);
            }
        return g;
    };
    engine.forEachObject([&](Object& o) {
        Vec2 sc = o.scale();
        Vec2 growth = animatedGrowth(o);
        sc = {std::fabs(sc.x) * growth.x, std::fabs(sc.y) * growth.y};
        float ow = 0, oh = 0;  // the size the object's own sprite or image is drawn at
        const UIRect* rect = nullptr;
        for (auto& comp : o.components())
            if ((comp->hooks & hook::UIRect) && !rect) rect = static_cast<const UIRect*>(comp.get());
        for (auto& comp : o.components()) {
            const uint32_t h = comp->hooks;
            if (h & hook::Sprite) {
                auto* s = static_cast<const SpriteRenderer*>(comp.get());
                float w = s->size.x * std::fabs(sc.x) * ppu, hh = s->size.y * std::fabs(sc.y) * ppu;
                want(s->sprite, w, hh);
                ow = std::max(ow, w);
                oh = std::max(oh, hh);
            } else if (h & hook::Particles) {
                auto* p = static_cast<const ParticleSystem*>(comp.get());
                float d = std::max(p->startSize, p->endSize) * ppu;
                want(p->sprite, d, d);
            } else if ((h & hook::Image) && rect) {
                auto* img = static_cast<const Image*>(comp.get());
                float x, y, w, hh;
                rect->screenRect(width, height, x, y, w, hh);
                want(img->sprite, w, hh);
                want(img->background, w, hh);
                ow = std::max(ow, w);
                oh = std::max(oh, hh);
            }
        }
        // Art the object's scripts and animators can put on a sprite or image: each component's
        // set of art, with the size of this object's own sprite or image.
        auto group = [&](std::vector<Sprite>&& art) {
            if (!art.empty()) groups.push_back({std::move(art), ow, oh});
        };
        for (auto& comp : o.components()) {
            if (comp->hooks & (hook::Sprite | hook::Particles | hook::Image)) continue;
            if (comp->hooks & hook::Animator) {
                group(static_cast<Animator*>(comp.get())->spriteKeys());
                continue;
            }
            std::vector<Sprite> art;
            if (const TypeInfo* info = Registry::instance().find(comp->typeName()))
                for (const FieldInfo& f : info->fields) {
                    if (!f.get || (f.kind != FieldKind::Sprite && f.kind != FieldKind::SpriteList)) continue;
                    FieldValue v = f.get(*comp);
                    if (auto* one = std::get_if<Sprite>(&v)) art.push_back(*one);
                    else if (auto* many = std::get_if<std::vector<Sprite>>(&v))
                        art.insert(art.end(), many->begin(), many->end());
                }
            group(std::move(art));
        }
    });
    // A set of art of which some sprite or image of the scene shows one now is for those (a
    // face's eyes, set on its eye objects): it takes the largest size those are drawn at. Any other set
    // takes the size of the sprite or image on its holder's object.
    const auto drawn = wanted;
    for (auto& g : groups) {
        float w = 0, h = 0;
        for (const Sprite& s : g.art)
            if (auto it = drawn.find(s.path); it != drawn.end()) {
                w = std::max(w, it->second.first);
                h = std::max(h, it->second.second);
            }
        if (!(w > 0)) {
            w = g.w;
            h = g.h;
        }
        for (const Sprite& s : g.art) want(s, w, h);
    }
    // What the engine's services (the ad SDK) can draw over the scene.
    std::vector<ArtUse> overlays;
    for (auto& service : engine.services()) service->art(width, height, overlays);
    for (const ArtUse& u : overlays) want(u.sprite, u.width, u.height);

    std::map<std::string, std::pair<int, int>> out;
    // Art larger than a few screens (a backdrop that covers every screen shape and the zoom)
    // is mostly out of sight or hidden behind the scene: made at most that large, in its shape.
    const double most = kMostScreens * double(width) * double(height);
    for (auto& [path, size] : wanted) {
        double scale = std::min(1.0, std::sqrt(most / (double(size.first) * size.second)));
        out[path] = {side(float(size.first * scale)), side(float(size.second * scale))};
    }
    return out;
}

void SdlCanvas::prepare(Engine& engine) {
    if (plannedEngine_ == &engine && plannedLoads_ == engine.loadsDone() && plannedW_ == w_ && plannedH_ == h_) return;
    auto started = std::chrono::steady_clock::now();
    plannedEngine_ = &engine;
    plannedLoads_ = engine.loadsDone();
    plannedW_ = w_;
    plannedH_ = h_;
    ++stats_.plans;

    const std::map<std::string, std::pair<int, int>> wanted = plan(engine, w_, h_);

    // Rasters the scene does not use go; those it uses at no larger a size stay.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (!wanted.count(it->first)) {
            free(it->second);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    if (!workers_) workers_ = std::make_unique<Workers>(cores());
    // Larger rasters half uploaded are dropped: the plan decides anew.
    for (auto& [path, a] : assembling_)
        for (Strip& strip : a.strips) SDL_DestroyTexture(strip.tex);
    assembling_.clear();
    laterJobs_.clear();
    stats_.toCome = 0;
    // With a load budget: the first frame's rasters now (stand-ins), the plan's sizes later.
    std::map<std::string, std::pair<int, int>> first;
    if (loadBudget_ > 0) first = plan(engine, w_, h_, true);
    struct Job {
        std::string path;
        std::shared_ptr<const SvgFile> file;
        int w, h;            // made now
        int fullW, fullH;    // the plan's
    };
    std::vector<Job> now;
    std::vector<std::pair<std::string, std::pair<int, int>>> later;
    for (auto& [path, size] : wanted) {
        const int w = size.first, h = size.second;
        Cached& c = textures_[path];
        c.pendingW = c.pendingH = 0;  // a plan overtakes what was asked during play
        c.later = false;
        const bool fits = c.tex && double(c.w) * c.h <= kKeepWaste * double(w) * h;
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
        std::vector<double> pixels;
        for (const Job& j : now) pixels.push_back(double(j.w) * j.h);
        std::sort(pixels.begin(), pixels.end());
        double left = loadBudget_, most = pixels.back();
        for (size_t i = 0; i < pixels.size(); ++i) {
            double share = left / double(pixels.size() - i);
            if (pixels[i] > share) {
                most = share;
                break;
            }
            left -= pixels[i];
        }
        for (Job& j : now) {
            double p = double(j.w) * j.h;
            if (p > most) {
                double scale = std::sqrt(most / p);
                j.w = side(float(j.w * scale));
                j.h = side(float(j.h * scale));
            }
            if (j.w < j.fullW || j.h < j.fullH) later.push_back({j.path, {j.fullW, j.fullH}});
        }
    }
    for (Job& j : now) {
        Raster r;
        r.path = j.path;
        r.file = j.file;
        r.w = j.w;
        r.h = j.h;
        submitPlanned(std::move(r));
    }
    if (!now.empty()) collectFinished(true);
    // The rest over the next frames, the most enlarged first.
    auto enlarged = [&](const std::pair<std::string, std::pair<int, int>>& l) {
        const Cached& c = textures_[l.first];
        return double(c.w) * c.h / (double(l.second.first) * l.second.second);
    };
    std::stable_sort(later.begin(), later.end(), [&](auto& a, auto& b) { return enlarged(a) < enlarged(b); });
    for (auto& [path, size] : later) {
        Cached& c = textures_[path];
        if (!c.tex) continue;  // broken: reported, draws nothing
        Raster r;
        r.path = path;
        r.file = file(path);
        r.w = size.first;
        r.h = size.second;
        r.upsize = true;
        c.pendingW = r.w;
        c.pendingH = r.h;
        c.later = true;
        ++stats_.toCome;
        for (Raster& part : split(std::move(r))) {
            part.later = true;
            laterJobs_.push_back(std::move(part));
        }
    }
    feedLater();
    stats_.lastPlanSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void SdlCanvas::finish() {
    if (workers_) collectFinished(true);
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
    int W = side(w), H = side(h);
    // No raster beyond the plan's limit: art that large is drawn scaled up.
    if (double most = kMostScreens * double(w_) * double(h_); double(W) * H > most && most > 0) {
        double scale = std::sqrt(most / (double(W) * H));
        W = side(float(W * scale));
        H = side(float(H * scale));
    }
    Cached& c = textures_[sprite.path];
    if (!c.tex) {
        // Art no plan knew of: made now, on this thread.
        auto f = file(sprite.path);
        if (f->bytes.empty()) return;
        Raster r;
        r.path = sprite.path;
        r.file = f;
        r.w = W;
        r.h = H;
        Workers::make(r);
        ++stats_.drawThread;
        if (!upload(sprite.path, r)) return;
    } else if ((W > c.w * kScaleUpSlack + 1 || H > c.h * kScaleUpSlack + 1) && (W > c.pendingW || H > c.pendingH) &&
               workers_) {
        // Drawn larger than planned: a larger raster is made aside; this one stands in.
        auto f = file(sprite.path);
        if (!f->bytes.empty()) {
            Raster r;
            r.path = sprite.path;
            r.file = f;
            // With room to grow, so art that grows a little every frame is made again rarely.
            r.w = std::min(kMaxSide, std::max(side(W * kGrowRoom), std::max(c.w, c.pendingW)));
            r.h = std::min(kMaxSide, std::max(side(H * kGrowRoom), std::max(c.h, c.pendingH)));
            r.upsize = true;
            c.pendingW = r.w;
            c.pendingH = r.h;
            for (Raster& part : split(std::move(r))) workers_->submit(std::move(part));
        }
    }
    const Cached& made = textures_[sprite.path];
    if (!made.tex) return;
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
        SDL_RenderCopyExF(r_, tex, &src, &dst, -rotation, &pivot, flip);
    };
    if (made.strips.empty()) {
        copy(made.tex, 0, h, 0, 0);
        return;
    }
    // Strips meet at whole pixel rows, so no renderer leaves a gap between them.
    const float perRow = h / float(made.fullH);
    for (const Strip& strip : made.strips) {
        float y = std::round(top + float(strip.y0) * perRow), bottom = std::round(top + float(strip.y0 + strip.rows) * perRow);
        if (bottom > y) copy(strip.tex, y - top, bottom - y, strip.pad, strip.rows);
    }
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

int SdlCanvas::rasteriseForBenchmark(const std::map<std::string, std::pair<int, int>>& jobs, int threads) {
    std::vector<Raster> list;
    for (auto& [path, size] : jobs) {
        auto full = assets::resolve(path);
        if (!full) continue;
        auto read = assets::readFile(*full);
        if (!read) continue;
        auto f = std::make_shared<SvgFile>();
        f->bytes = std::move(*read);
        readRoot(*f);
        Raster r;
        r.path = path;
        r.file = f;
        r.w = size.first;
        r.h = size.second;
        // One thread makes each file whole, as a plain program would; all threads as a plan does.
        if (threads == 1) list.push_back(std::move(r));
        else for (Raster& part : split(std::move(r))) list.push_back(std::move(part));
    }
    std::atomic<size_t> next{0};
    std::atomic<int> made{0};
    auto work = [&] {
        for (size_t i; (i = next++) < list.size();) {
            Workers::make(list[i]);
            if (list[i].surface) {
                ++made;
                SDL_FreeSurface(list[i].surface);
                list[i].surface = nullptr;
            }
        }
    };
    unsigned n = threads > 0 ? unsigned(threads) : cores();
    std::vector<std::thread> pool;
    for (unsigned i = 1; i < n; ++i) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    return made;
}

}  // namespace eng
