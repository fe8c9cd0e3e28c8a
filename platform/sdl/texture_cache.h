#pragma once
// The textures of a canvas's art: one raster per file, kept as SDL textures.
//
// prepare() takes a scene's art plan (platform/render/art_plan.h) when the scene or the output
// size changes and has the rasters made by the raster jobs (platform/sdl/raster_jobs.h):
// threaded, every core at once, or sliced on this thread between frames where there are no
// threads. They are uploaded before the scene's first frame is drawn, so no frame shows the
// scene with art missing (see setLoadBudget for the window's way). Rasters the new scene does
// not use are freed; a raster it uses at no larger a size is kept.
//
// Drawn larger than planned (a script grew it), the raster stands in and a larger one is made
// as a job, swapped in when ready. Only art that no plan knew of and that has no raster at all
// is rasterised at once on the drawing thread (counted in stats(), so a benchmark can tell the
// plan missed it). A missing or broken SVG is reported once per file and then draws nothing.
//
// Without threads, where the full-size rasters come a slice a frame and a zoom's end size takes
// seconds, art on screen whose stand-in is softer than the first frame draws it comes first at
// that size, and its zoom's end size after the rest (a room's close-up, shown at the zoom's
// end, before the room picture's zoom sizes).
//
// Large art is made in strips and stays one texture per strip (on a GL renderer, a band of two
// strips shares one, so that its copies are one draw): no frame makes one texture of a whole
// large raster (on a software GL that costs as much as uploading all of it). Small art on screen at the plan
// shares pages (platform/sdl/texture_atlas.h) on a GL renderer, so copies of it batch. Strips of
// rows that no view of the scene shows (the plan's rowsShown: a room's backdrop behind its room
// picture) are made an eighth as large each way, and stand for their rows should they show.
// Strips of rows that only a zoom's wider views show (the plan's rowsScaled) are made at the
// share of full size those views draw them with.
//
// With latent art on (the window), art that nothing shows now (ArtPlan::latent: an inactive
// object's, an ad's card before a show; a picture the plan's rows say no view shows) is made an
// eighth as large each way at the plan, and full size as it is first drawn, the small one
// standing in meanwhile, as for art drawn larger than planned. So, too, large art (2 MB of
// texture or more) that nothing has drawn for a second of the engine's unscaled time and that
// only inactive objects hold (ArtPlan::heldInactive: a room's close-up once the treatment is
// done) goes back to such a stand-in, and is made full size again should it be drawn again.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/frontend.h"
#include "platform/render/art_plan.h"
#include "platform/render/render.h"
#include "platform/sdl/raster_jobs.h"
#include "platform/sdl/texture_atlas.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace eng {

class Engine;

class TextureCache {
public:
    struct Strip {
        SDL_Texture* tex;
        int y0, rows;  // its rows of the raster
        int pad;       // rows of the one above at the texture's top
        int texRows;   // the texture's rows for its own: `rows`, or fewer when made small
        AlphaBlocks blocks;  // of its own rows (empty: none known)
    };
    // One file's raster as textures.
    struct Cached {
        SDL_Texture* tex = nullptr;  // null: not made (yet); with strips, the first strip's
        bool onPage = false;         // tex is a page of small art, its pixels `area` there
        SDL_Rect area{};
        std::vector<Strip> strips;   // large art: one texture per strip, top to bottom
        int fullH = 0;               // with strips: the raster's height
        int w = 0, h = 0;
        AlphaBlocks blocks;  // without strips: of the whole texture (empty: none known)
        size_t bytes = 0;
        int pendingW = 0, pendingH = 0;  // a larger raster being made
        int thenW = 0, thenH = 0;        // the plan's size, made once the pending one is in
        bool later = false;  // the larger one is the plan's, after a stand-in for the first frame
        // With strips: made full size only for these bands of its height (the plan's rowsShown;
        // the other strips small); all of it when `someRows` is false.
        bool someRows = false;
        std::vector<std::pair<float, float>> rows;
        std::vector<ArtPlan::ScaledBand> scaled;  // the plan's rowsScaled it was made for
        uint64_t drawnIn = 0;  // the frame (beginFrame's count) it was last drawn in
        // The engine's unscaled time it was last drawn at (-1: never), and that time when it
        // was last looked at as idle art.
        double drawnAt = -1, idleLooked = -1;
    };

    TextureCache(SDL_Renderer* renderer, RasterMode mode);  // does not own the renderer
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    void setLoadBudget(double pixels) { loadBudget_ = pixels; }
    // Latent art made small until it is drawn (see above); taken at the next plan.
    void setLatentArt(bool on) { latentArt_ = on; }
    // The plan's limits (the memory budget); taken at the next plan.
    void setLimits(const ArtLimits& limits) { limits_ = limits; }
    // Main-thread time for uploading rasters made after the load frame, each frame: a raster
    // whose upload, at the rate measured so far, would end past it waits for the next frame
    // (the first of a frame is always uploaded).
    void setUploadSeconds(double s) { uploadSeconds_ = s; }
    // Called while a plan waits for the worker threads to make the rasters of its first frame
    // (the drawing thread's other work for that frame can be done then, as the jobs run).
    void setWhileWaiting(std::function<void()> f) { whileWaiting_ = std::move(f); }
    // Time the sliced raster jobs get on the drawing thread each frame.
    void setSliceSeconds(double s) { sliceSeconds_ = s; }
    // The raster jobs' way (known once the first plan has made them; Automatic until then).
    RasterMode rasterMode() const { return jobs_ ? jobs_->mode() : mode_; }

    // Once a frame, with the output's size: makes and uploads what the jobs finished.
    void beginFrame(int width, int height);
    // Plans the engine's scene when it or the output size changed since the last plan.
    void prepare(Engine& engine);
    // Waits for every raster still to come and uploads it; true when one was.
    bool finish();
    // The textures to draw `sprite` with, drawn w x h pixels: made now when the file has none
    // at all, and a larger one asked for when drawn larger than its raster. Null: draw nothing.
    const Cached* forDrawing(const Sprite& sprite, float w, float h);

    // A white block to draw a plain rectangle from: on `near` when it is a page of small art
    // (so the rectangle joins the copies from it into one draw), else on any page; false when
    // there are no pages (the renderer draws small art from textures of its own).
    bool whiteBlock(SDL_Texture* near, SDL_Texture*& page, SDL_Rect& src) const;

    const RasterStats& stats() const { return stats_; }
    size_t cachedTextures() const;
    // Counts the uploads and frees of textures: while it stays the same, every texture drawn
    // from holds the same pixels as before.
    uint64_t changes() const { return changes_; }

private:
    std::shared_ptr<const SvgFile> file(const std::string& path);
    SDL_Texture* upload(const std::string& path, Raster& r);
    SDL_Texture* texture(SDL_Surface* s);  // the surface as a texture, or null
    void collectFinished(bool wait);  // wait: until every job is made and uploaded
    void takeFinished(bool all);  // all: upload everything made, without a budget
    bool assemble(Raster& strip);  // true when the strip completed its raster
    void submit(Raster r);         // in strips when large
    std::vector<Raster> split(Raster r);  // in strips as the plan's rows ask
    bool rowsKept(const Cached& c, const std::string& path) const;  // c's full-size rows serve the plan
    void release(SDL_Surface*& surface);  // an uploaded raster's surface: freed (on a worker where there are)
    void free(Cached& c);
    void dropIdle(Engine& engine);
    void dropTextures();
    void feedLater();
    // A full-size raster to make after the load: in the queue of later jobs.
    void askLater(const std::string& path, int w, int h, bool drawnSize);
    double mostPixels() const;  // no raster is made larger than this

    SDL_Renderer* r_;
    int w_ = 0, h_ = 0;
    // Small art's pages, on a GL renderer (SDL's software renderer gains nothing from them).
    std::unique_ptr<TextureAtlas> atlas_;
    std::map<std::string, Cached> textures_;
    std::map<std::string, std::shared_ptr<SvgFile>> files_;
    // The plan's pictures of which only some rows show (ArtPlan::rowsShown).
    std::map<std::string, std::vector<std::pair<float, float>>> rowsShown_;
    std::map<std::string, std::vector<ArtPlan::ScaledBand>> rowsScaled_;  // ArtPlan::rowsScaled
    std::set<std::string> standIns_;  // the last load's rasters made smaller for its first frame
    std::set<std::string> onScreen_;  // the art on screen when the scene was planned
    float widestSize_ = 0;  // the camera size they were planned for
    // Latent art made small: its plan's size, made when it is first drawn.
    std::map<std::string, std::pair<int, int>> latentSizes_;
    bool latentArt_ = false;
    struct Assembly {
        std::vector<Strip> strips;
        size_t bytes = 0;
        int left = -1;  // rows still to come (-1: none came yet)
        bool failed = false;
        std::vector<Raster> waiting;  // made strips whose band is not all made yet
    };
    // On a GL renderer a few strips of a large raster share one texture (a band), so that the
    // picture takes fewer draws: the strips of `r`'s band, 1 when it has a texture of its own.
    int bandStrips(const Raster& r) const;
    // A strip's band: its first row and the row past it.
    static std::pair<int, int> band(const Raster& r, int strips);
    // What uploading the made strip `r` makes: the pixels of its band's texture when it is the
    // band's last to come, none when its band waits for others; its own when it has no band.
    double uploadPixels(const Raster& r) const;
    static void freeWaiting(Assembly& a);
    void destroyStrips(std::vector<Strip>& strips);
    std::map<std::string, Assembly> assembling_;  // large rasters arriving in strips
    RasterMode mode_;
    std::unique_ptr<RasterJobs> jobs_;  // made with the first plan
    std::deque<Raster> ready_;  // made, waiting for their upload
    // Full-size rasters to make after a load, handed to the jobs a few at a time so that few
    // made ones wait for their upload.
    std::deque<Raster> laterJobs_;
    int laterInFlight_ = 0;
    uint64_t frames_ = 0;        // beginFrame's calls
    uint64_t changes_ = 0;       // changes()
    double now_ = 0;             // the engine's unscaled time at the last prepare()
    // The large art in textures_, as entries of it: listed again after a plan or an upload.
    std::vector<std::pair<const std::string, Cached>*> large_;
    bool largeStale_ = true;
    uint64_t plannedFrame_ = 0;  // the frame of the last plan
    bool drawnFirst_ = false;    // the later jobs still to be put in the order of the plan's first frame's draws
    const Engine* plannedEngine_ = nullptr;
    int plannedLoads_ = -1, plannedW_ = 0, plannedH_ = 0;
    double plannedMost_ = 0;
    float plannedScale_ = 1;
    double loadBudget_ = 0;
    double sliceSeconds_ = 0.004;
    double uploadSeconds_ = 0.005;  // two large strips (about 2 ms each on a software GL) and small art
    double uploadPerPixel_ = 0;  // seconds an uploaded pixel took, lately (0: none measured yet)
    ArtLimits limits_;
    RasterStats stats_;
    std::function<void()> whileWaiting_;
};

}  // namespace eng
