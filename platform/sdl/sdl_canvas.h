#pragma once
// The one Canvas on an SDL_Renderer, used by the window and by off-screen screenshots.
//
// Art is SVG rasterised with SDL_image and kept as textures, one raster per file. prepare()
// plans a scene's art when the scene (or the output size) changes: every sprite its objects
// can show (sprite renderers, particle effects, UI images and their backgrounds, animator
// sprite keys, art held in component fields; inactive objects and templates included), at the
// largest pixel size it is drawn at in that scene, with the camera at the smallest size it
// reaches (Camera.smallestSize), but never more pixels than three screens (art larger
// than that is out of sight or behind the scene for most of it; it is drawn scaled up). The rasters are made on worker threads, all cores at once,
// and uploaded to textures on the calling thread before the scene's first frame is drawn, so
// no frame shows the scene with art missing (see setLoadBudget for the window's way). Rasters the new scene does not use are freed; a
// raster it uses at no larger a size is kept.
//
// Art is drawn scaled down from its raster. Drawn larger than planned (a script grew it), the
// raster is drawn scaled up and a larger one is made on a worker, swapped in when ready. Only
// art that no plan knew of and that has no raster at all is rasterised at once on the drawing
// thread (counted in stats(), so a benchmark can tell the plan missed it).
// A missing or broken SVG is reported once per file and then draws nothing.
//
// drawSprite's rectangle is always the whole sprite's; with srcFraction < 1 only its left part
// is drawn (the right part is cropped away), turning about the whole rectangle's centre.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/frontend.h"
#include "platform/render/render.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace eng {

class Engine;

class SdlCanvas : public Canvas {
public:
    explicit SdlCanvas(SDL_Renderer* renderer);  // does not own the renderer
    ~SdlCanvas() override;
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    // Call before drawing a frame: picks up the output size and the rasters finished by the
    // workers.
    void beginFrame();
    // Call before drawing an engine's frame (after beginFrame): plans and rasterises the art
    // of the engine's scene when the scene or the output size changed since the last plan.
    void prepare(Engine& engine);
    // With a budget (pixels, > 0), a scene's load uploads only rasters for its first frame, at
    // most this many pixels in all (smaller than that frame draws them when they would be
    // more); the full-size rasters follow over the next frames, a strip or a few small ones a
    // frame, each drawn as soon as it is in. 0 (the default): everything at load, full size.
    void setLoadBudget(double pixels) { loadBudget_ = pixels; }
    // Waits for every raster still to come and uploads it (before a screenshot).
    void finish();

    int width() const override { return w_; }
    int height() const override { return h_; }
    void clear(Color c) override;
    void drawSprite(const Sprite& sprite, float cx, float cy, float w, float h, float rotation, Color tint,
                    bool flipX = false, float srcFraction = 1) override;
    void fillRect(float x, float y, float w, float h, Color c) override;
    bool savePng(const std::string& path) override;

    using Stats = RasterStats;
    const Stats& stats() const { return stats_; }
    size_t cachedTextures() const;

    // The art an engine's scene can show and the pixel size (width, height) each file is
    // rasterised at, for an output of width x height pixels.
    // now: with the cameras at their present size (the first frame's), not the smallest.
    static std::map<std::string, std::pair<int, int>> plan(Engine& engine, int width, int height, bool now = false);
    // Rasterises every file of `jobs` (path, width, height) with `threads` threads (0: one per
    // core) and drops the results; for benchmarks. Returns the number of rasters made.
    static int rasteriseForBenchmark(const std::map<std::string, std::pair<int, int>>& jobs, int threads);

private:
    struct SvgFile;
    struct Raster;
    struct Workers;
    struct Strip {
        SDL_Texture* tex;
        int y0, rows;  // its rows of the raster
        int pad;       // rows of the one above at the texture's top
    };
    struct Cached {
        SDL_Texture* tex = nullptr;  // null: not made (yet); with strips, the first strip's
        std::vector<Strip> strips;   // large art: one texture per strip, top to bottom
        int fullH = 0;               // with strips: the raster's height
        int w = 0, h = 0;
        size_t bytes = 0;
        int pendingW = 0, pendingH = 0;  // a larger raster being made
        bool later = false;  // the larger one is the plan's, after a stand-in for the first frame
    };
    std::shared_ptr<const SvgFile> file(const std::string& path);
    SDL_Texture* upload(const std::string& path, Raster& r);
    SDL_Texture* texture(SDL_Surface* s);  // the surface as a texture, or null
    void collectFinished(bool wait);  // wait: until every job is made and uploaded
    void takeFinished(bool all);  // all: upload everything made, without a budget
    bool assemble(Raster& strip);  // true when the strip completed its raster
    static std::vector<Raster> split(Raster r);
    void submitPlanned(Raster r);
    void free(Cached& c);
    void dropTextures();

    SDL_Renderer* r_;
    int w_ = 0, h_ = 0;
    std::map<std::string, Cached> textures_;
    std::map<std::string, std::shared_ptr<SvgFile>> files_;
    struct Assembly {
        std::vector<Strip> strips;
        int left = -1;  // rows still to come (-1: none came yet)
        bool failed = false;
    };
    std::map<std::string, Assembly> assembling_;  // large rasters arriving in strips
    std::unique_ptr<Workers> workers_;
    // Full-size rasters to make after a load, handed to the workers a few at a time so that
    // few made ones wait for their upload.
    std::deque<Raster> laterJobs_;
    int laterInFlight_ = 0;
    void feedLater();
    const Engine* plannedEngine_ = nullptr;
    int plannedLoads_ = -1, plannedW_ = 0, plannedH_ = 0;
    double loadBudget_ = 0;
    Stats stats_;
};

}  // namespace eng
