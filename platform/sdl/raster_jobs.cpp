#include "platform/sdl/raster_jobs.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>
#if defined(__linux__) && !defined(__ANDROID__)
#include <sched.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/core/assets.h"
#include "platform/core/engine.h"
#include "platform/core/scene_check.h"

// A browser build without threads: std::thread cannot start one there.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define SMILE_NO_THREADS 1
#endif

namespace eng {

namespace {
#ifdef __GLIBC__
// One heap for every thread, set before any thread starts. Each worker would otherwise get a
// heap of its own, and each keeps up to the trim threshold (4 MB, see texture_cache.cpp) free
// at its top for good: about 7 MB in all after a load. The workers' allocations (an SVG's
// parse, its edges) are few beside their pixels, so they do not wait on each other much.
[[maybe_unused]] const bool kOneHeap = mallopt(M_ARENA_MAX, 1) == 1;
#endif
constexpr int kStripPad = 2;  // rows a strip is made with beyond its own, each side
constexpr int kHiddenShrink = 8;  // a strip no view shows: made 1/8 as wide and high
constexpr double kThreadedStripPixels = 512 * 1024;
// On the drawing thread a strip should take a few milliseconds at most (WebAssembly: fewer).
#ifdef __EMSCRIPTEN__
constexpr double kSlicedStripPixels = 64 * 1024;
#else
constexpr double kSlicedStripPixels = 128 * 1024;
#endif

// The cores this process may run on: under an affinity mask (taskset, a container's share)
// fewer than the machine has.
unsigned cores() {
#if defined(__linux__) && !defined(__ANDROID__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return unsigned(CPU_COUNT(&set));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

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

void SvgFile::readRoot() {
    const std::string& b = bytes;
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
    rootBegin = begin;
    rootEnd = end + 1;
    rootAttributes = tag;
    width = fw;
    height = fh;
    vx = x;
    vy = y;
    vw = bw;
    vh = bh;
    bounds.scan(bytes, rootEnd, rootAttributes);
}

std::string SvgFile::stripText(int fullH, double first, double count, int width, int height) const {
    const float top = vy + vh * float(first) / float(fullH), high = vh * float(count) / float(fullH);
    char root[256];
    std::snprintf(root, sizeof root,
                  " width=\"%d\" height=\"%d\" viewBox=\"%.9g %.9g %.9g %.9g\" preserveAspectRatio=\"none\">", width,
                  height, double(vx), double(top), double(vw), double(high));
    std::string text = bytes.substr(0, rootBegin) + "<svg" + rootAttributes + root;
    // What is kept reaches two pixels past the strip on every side, for antialiasing.
    const float padX = 2 * vw / float(width), padY = 2 * high / float(height);
    bounds.appendCulled(text, bytes, rootEnd, vx - padX, top - padY, vx + vw + padX, top + high + padY);
    return text;
}

std::string Raster::stripText() const {
    // With a few rows of its neighbours above and below, drawn over by them: a strip's edge is
    // sampled and antialiased as inside the whole picture, so no seam shows.
    // Made smaller, its surface's rows stand for rows / ownRows() of the picture's each.
    const double perRow = double(rows) / ownRows();
    return file->stripText(fullH, y0 - padTop * perRow, rows + (padTop + padBottom) * perRow, stripWidth(), stripHeight());
}

void Raster::make() {
    // A strip is the whole image of an SVG whose view box is the strip's part.
    if (rows > 0) {
        surface = rasterise(text.empty() ? stripText() : text, stripWidth(), stripHeight());
        std::string().swap(text);
    } else {
        surface = rasterise(file->bytes, w, h);
    }
    if (!surface) {
        error = IMG_GetError();
        return;
    }
    // A strip's own rows follow the rows made above it (a stand-in has none).
    if (rows > 0) blocks = AlphaBlocks::of(*surface, padTop, ownRows());
    else blocks = AlphaBlocks::of(*surface, 0, surface->h);
}

AlphaBlocks AlphaBlocks::of(const SDL_Surface& s, int first, int count) {
    AlphaBlocks m;
    if (s.format->BytesPerPixel != 4 || s.w <= 0 || count <= 0 || first < 0 || first + count > s.h) return m;
    m.cols = (s.w + kSide - 1) / kSide;
    m.rows = (count + kSide - 1) / kSide;
    if (!s.format->Amask) {
        m.kinds.assign(size_t(m.cols) * size_t(m.rows), ArtKind::Opaque);
        return m;
    }
    // Per row read, per block: bit 0, some pixel not clear; bit 1, some pixel not opaque (over the
    // block's columns and one each side). Then per block, the same over its rows and one each side.
    const int from = std::max(0, first - 1), to = std::min(s.h, first + count + 1);
    const int alpha = s.format->Ashift / 8;  // the alpha byte within a pixel (little-endian words)
    std::vector<uint8_t> rowSeen(size_t(to - from) * size_t(m.cols));
    std::vector<uint8_t> seen(size_t(s.w));
    for (int y = from; y < to; ++y) {
        const auto* px = static_cast<const uint8_t*>(s.pixels) + size_t(y) * size_t(s.pitch) + alpha;
        for (int x = 0; x < s.w; ++x) {
            const uint8_t a = px[size_t(x) * 4];
            seen[size_t(x)] = uint8_t((a != 0) | ((a != 255) << 1));
        }
        uint8_t* out = &rowSeen[size_t(y - from) * size_t(m.cols)];
        for (int c = 0; c < m.cols; ++c) {
            const int x0 = std::max(0, c * kSide - 1), x1 = std::min(s.w, c * kSide + kSide + 1);
            uint8_t any = 0;
            for (int x = x0; x < x1; ++x) any |= seen[size_t(x)];
            out[c] = any;
        }
    }
    m.kinds.resize(size_t(m.cols) * size_t(m.rows));
    for (int r = 0; r < m.rows; ++r) {
        const int y0 = std::max(from, first + r * kSide - 1), y1 = std::min(to, first + std::min(count, r * kSide + kSide) + 1);
        for (int c = 0; c < m.cols; ++c) {
            uint8_t any = 0;
            for (int y = y0; y < y1; ++y) any |= rowSeen[size_t(y - from) * size_t(m.cols) + size_t(c)];
            m.kinds[size_t(r) * size_t(m.cols) + size_t(c)] = any == 1 ? ArtKind::Opaque : any == 2 ? ArtKind::Clear : ArtKind::Mixed;
        }
    }
    return m;
}

size_t Raster::textBytes() {
    if (rows <= 0) return file->bytes.size();
    if (text.empty()) text = stripText();
    return text.size();
}

int Raster::stripWidth() const { return full() ? fullW : std::max(1, int(std::ceil(double(fullW) * scale))); }
int Raster::ownRows() const { return full() ? rows : std::max(1, int(std::ceil(double(rows) * scale))); }
int Raster::stripHeight() const { return ownRows() + padTop + padBottom; }

// Large art goes in strips: they are made side by side (or one slice at a time), and no
// whole-size surface waits.
float Raster::shareOf(int y, int rows, int fullH, const std::vector<std::pair<float, float>>* rowsShown,
                      const std::vector<ArtPlan::ScaledBand>* rowsScaled) {
    // Shown: it meets a band, give or take the rows a filter reads beyond an edge.
    auto meets = [&](float top, float bottom) {
        return std::floor(top * float(fullH)) - kStripPad - 1 < float(y + rows) &&
               std::ceil(bottom * float(fullH)) + kStripPad + 1 > float(y);
    };
    if (rowsScaled) {
        float share = 0;
        for (const ArtPlan::ScaledBand& b : *rowsScaled)
            if (meets(b.top, b.bottom)) share = std::max(share, b.scale);
        return std::min(share, 1.f);
    }
    if (!rowsShown) return 1;
    for (auto& [top, bottom] : *rowsShown)
        if (meets(top, bottom)) return 1;
    return 0;
}

std::vector<Raster> Raster::split(Raster r, double stripPixels, const std::vector<std::pair<float, float>>* rowsShown,
                                  const std::vector<ArtPlan::ScaledBand>* rowsScaled) {
    std::vector<Raster> out;
    const SvgFile& f = *r.file;
    if (f.width > 0) {
        float scale = std::min(float(r.w) / f.width, float(r.h) / f.height);
        r.fullW = std::max(1, int(std::ceil(f.width * scale)));
        r.fullH = std::max(1, int(std::ceil(f.height * scale)));
    }
    const double pixels = double(r.fullW) * r.fullH;
    if (!(f.width > 0) || pixels <= stripPixels) {
        out.push_back(std::move(r));
        return out;
    }
    int strips = int(std::min<double>(std::ceil(pixels / stripPixels), r.fullH));
    int rows = (r.fullH + strips - 1) / strips;
    for (int y = 0; y < r.fullH; y += rows) {
        Raster part = r;
        part.y0 = y;
        part.rows = std::min(rows, r.fullH - y);
        part.stripRows = rows;
        part.padTop = std::min(kStripPad, y);
        part.padBottom = std::min(kStripPad, r.fullH - y - part.rows);
        const float share = shareOf(y, part.rows, r.fullH, rowsShown, rowsScaled);
        if (share > 0) {
            part.scale = share;
        } else {
            part.scale = 1.f / kHiddenShrink;
            part.padTop = part.padBottom = 0;
        }
        out.push_back(std::move(part));
    }
    return out;
}

void freeRasters(std::deque<Raster>& rasters) {
    for (auto& r : rasters)
        if (r.surface) SDL_FreeSurface(r.surface);
    rasters.clear();
}

namespace {

// Threads that rasterise, one per core; the owner takes what they made.
class ThreadedJobs : public RasterJobs {
public:
    // Starts up to n threads; fewer when the system refuses more (none: check started()).
    explicit ThreadedJobs(unsigned n) {
#ifndef SMILE_NO_THREADS
        for (unsigned i = 0; i < n; ++i) {
            try {
                threads_.emplace_back([this] { loop(); });
            } catch (const std::system_error&) {
                break;
            }
        }
#else
        (void)n;
#endif
    }
    ~ThreadedJobs() override {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
        freeRasters(done_);
        for (SDL_Surface* s : toFree_) SDL_FreeSurface(s);
    }
    bool started() const { return !threads_.empty(); }

    RasterMode mode() const override { return RasterMode::Threaded; }
    unsigned parallelism() const override { return unsigned(threads_.size()); }
    double stripPixels() const override { return kThreadedStripPixels; }
    void submit(Raster r) override {
        {
            std::lock_guard<std::mutex> lock(m_);
            jobs_.push_back(std::move(r));
        }
        wake_.notify_one();
    }
    void work(double) override {}
    bool waitSome() override {
        std::unique_lock<std::mutex> lock(m_);
        finished_.wait(lock, [this] { return !done_.empty() || (jobs_.empty() && busy_ == 0); });
        return !jobs_.empty() || busy_ > 0;
    }
    std::deque<Raster> takeDone() override {
        std::lock_guard<std::mutex> lock(m_);
        std::deque<Raster> out;
        out.swap(done_);
        return out;
    }
    size_t pending() override {
        std::lock_guard<std::mutex> lock(m_);
        return jobs_.size() + size_t(busy_);
    }
    std::deque<Raster> dropWaiting() override {
        std::lock_guard<std::mutex> lock(m_);
        std::deque<Raster> out;
        out.swap(jobs_);
        finished_.notify_all();  // a waitSome() may now have nothing left to wait for
        return out;
    }
    void release(SDL_Surface* surface) override {
        if (!surface) return;
        {
            std::lock_guard<std::mutex> lock(m_);
            toFree_.push_back(surface);
        }
        wake_.notify_one();
    }

private:
    void loop() {
        std::unique_lock<std::mutex> lock(m_);
        std::vector<SDL_Surface*> freeing;
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || !jobs_.empty() || !toFree_.empty(); });
            if (stop_) return;
            if (!toFree_.empty()) {
                freeing.swap(toFree_);
                lock.unlock();
                for (SDL_Surface* s : freeing) SDL_FreeSurface(s);
                freeing.clear();
                lock.lock();
                continue;
            }
            Raster r = std::move(jobs_.front());
            jobs_.pop_front();
            ++busy_;
            lock.unlock();
            r.make();
            lock.lock();
            --busy_;
            done_.push_back(std::move(r));
            finished_.notify_all();
        }
    }

    std::mutex m_;
    std::condition_variable wake_, finished_;
    std::deque<Raster> jobs_, done_;
    std::vector<SDL_Surface*> toFree_;  // uploaded rasters' surfaces, for a worker to free
    int busy_ = 0;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

// Jobs made on the owner's thread, a slice of time at a call.
class SlicedJobs : public RasterJobs {
public:
    ~SlicedJobs() override {
        freeRasters(done_);
    }
    RasterMode mode() const override { return RasterMode::Sliced; }
    unsigned parallelism() const override { return 1; }
    double stripPixels() const override { return kSlicedStripPixels; }
    void submit(Raster r) override { jobs_.push_back(std::move(r)); }
    void work(double seconds) override {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        bool made = false;
        while (!jobs_.empty()) {
            const double left = seconds - std::chrono::duration<double>(Clock::now() - start).count();
            if (made && left <= 0) return;
            // A job that would not fit in what is left waits for the next frame (its file's
            // last job tells the time a pixel takes).
            if (made && predicted(jobs_.front()) > left) return;
            makeOne();
            made = true;
        }
    }
    bool waitSome() override {
        makeOne();
        return !jobs_.empty();
    }
    std::deque<Raster> takeDone() override {
        std::deque<Raster> out;
        out.swap(done_);
        return out;
    }
    size_t pending() override { return jobs_.size(); }
    std::deque<Raster> dropWaiting() override {
        std::deque<Raster> out;
        out.swap(jobs_);
        return out;
    }
    void release(SDL_Surface* surface) override { SDL_FreeSurface(surface); }

private:
    // A job's work: its pixels times the SVG text it reads (the rasteriser's time grows with
    // both: every shape it keeps is swept over every row).
    static double work(Raster& r) {
        const double pixels = r.rows > 0 ? double(r.stripWidth()) * r.stripHeight() : double(r.w) * r.h;
        return pixels * double(std::max<size_t>(1, r.textBytes()));
    }
    // Seconds a job should take, from the time its file's last job took for its work (0: not
    // known yet).
    double predicted(Raster& r) {
        auto it = perWork_.find(r.file.get());
        return it == perWork_.end() ? 0 : it->second * work(r);
    }
    bool makeOne() {
        if (jobs_.empty()) return false;
        Raster r = std::move(jobs_.front());
        jobs_.pop_front();
        const double n = work(r);
        const auto start = std::chrono::steady_clock::now();
        r.make();
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (n > 0) perWork_[r.file.get()] = took / n;
        done_.push_back(std::move(r));
        return true;
    }
    // Seconds per unit of work of each file's last job (by address: a file freed and another
    // made at its place only misleads one guess).
    std::map<const SvgFile*, double> perWork_;
    std::deque<Raster> jobs_, done_;
};

RasterMode fromEnvironment(RasterMode mode) {
    if (mode != RasterMode::Automatic) return mode;
    const char* asked = std::getenv("SMILE_SAFARI_RASTER");
    if (!asked) return mode;
    if (std::strcmp(asked, "sliced") == 0) return RasterMode::Sliced;
    if (std::strcmp(asked, "threaded") == 0) return RasterMode::Threaded;
    return mode;
}

}  // namespace

std::unique_ptr<RasterJobs> makeRasterJobs(RasterMode mode, unsigned threads) {
    mode = fromEnvironment(mode);
#ifdef SMILE_NO_THREADS
    if (mode == RasterMode::Automatic) mode = RasterMode::Sliced;
#endif
    if (mode != RasterMode::Sliced) {
        auto jobs = std::make_unique<ThreadedJobs>(threads > 0 ? threads : std::max(4u, cores() - 1));
        if (jobs->started()) return jobs;
        diagnostic("engine", "no worker thread can be started: art is rasterised between frames");
    }
    return std::make_unique<SlicedJobs>();
}

int rasteriseForBenchmark(const std::vector<std::pair<std::string, std::pair<int, int>>>& jobs, int threads,
                          double stripPixels, bool cull) {
    std::vector<Raster> list;
    for (auto& [path, size] : jobs) {
        auto full = assets::resolve(path);
        if (!full) continue;
        auto read = assets::readFile(*full);
        if (!read) continue;
        auto f = std::make_shared<SvgFile>();
        f->bytes = std::move(*read);
        f->readRoot();
        if (!cull) f->bounds = SvgBounds{};
        Raster r;
        r.path = path;
        r.file = f;
        r.w = size.first;
        r.h = size.second;
        // One thread makes each file whole, as a plain program would; all threads as a plan does.
        if (stripPixels > 0) for (Raster& part : Raster::split(std::move(r), stripPixels)) list.push_back(std::move(part));
        else if (threads == 1) list.push_back(std::move(r));
        else for (Raster& part : Raster::split(std::move(r), kThreadedStripPixels)) list.push_back(std::move(part));
    }
    std::atomic<size_t> next{0};
    std::atomic<int> made{0};
    auto work = [&] {
        for (size_t i; (i = next++) < list.size();) {
            list[i].make();
            if (list[i].surface) {
                ++made;
                SDL_FreeSurface(list[i].surface);
                list[i].surface = nullptr;
            }
        }
    };
    unsigned n = threads > 0 ? unsigned(threads) : cores();
    std::vector<std::thread> pool;
#ifndef SMILE_NO_THREADS
    for (unsigned i = 1; i < n; ++i) pool.emplace_back(work);
#else
    (void)n;
#endif
    work();
    for (auto& t : pool) t.join();
    return made;
}

}  // namespace eng
