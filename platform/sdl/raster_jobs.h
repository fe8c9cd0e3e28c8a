#pragma once
// Raster jobs: SVG art made into pixel surfaces (SDL_image), away from the drawing.
//
// A job is one Raster: a whole file at a size, or one strip (a band of rows) of a large one,
// made as the whole image of an SVG whose view box is the strip's part. Two ways to run them,
// behind one interface:
// - threaded: worker threads, one per core, make the jobs while the owner draws;
// - sliced: the owner's own thread makes them when given time (work(), once a frame), within a
//   budget of a few milliseconds; large art comes in small strips so one slice stays short.
//   This is the way where no thread can be made (a browser build without threads).
// The owner takes the finished rasters (takeDone) and uploads them.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/art_plan.h"
#include "platform/render/render.h"
#include "platform/sdl/svg_bounds.h"

struct SDL_Surface;

namespace eng {

// One SVG file's bytes, read once and shared by the jobs that rasterise it.
struct SvgFile {
    std::string full;   // resolved path, for messages
    std::string bytes;  // empty: missing or broken, already reported
    // The root element, for rasterising in strips: its place in `bytes`, its attributes less
    // the size and view box, its size and its view box. width 0: not understood, made whole.
    size_t rootBegin = 0, rootEnd = 0;
    std::string rootAttributes;
    float width = 0, height = 0, vx = 0, vy = 0, vw = 0, vh = 0;
    // Where each element of the root's content lies, so a part leaves out what lies elsewhere.
    SvgBounds bounds;

    // Reads the root <svg> element's size and view box from `bytes`, and its elements' bounds;
    // leaves width 0 when it cannot.
    void readRoot();
    // The text of an SVG whose whole image, width x height pixels, is rows first .. first +
    // count of the picture made fullH rows high, without the elements that cannot touch them.
    std::string stripText(int fullH, double first, double count, int width, int height) const;
};

// A coarse map of a raster's transparency, made with it: for each block of kSide x kSide pixels,
// whether every pixel that drawing the block scaled and filtered may read (the block and a pixel
// all round it, within the surface) is clear, opaque, or neither. A canvas skips clear blocks,
// copies opaque ones without blending, and skips what lies behind them. It works in tiles of
// 2 x 2 blocks (fewer to look at each frame) and splits only a mixed tile into its blocks.
struct AlphaBlocks {
    static constexpr int kSide = 16;
    static constexpr int kTile = 2 * kSide;
    int cols = 0, rows = 0;
    std::vector<ArtKind> kinds;  // rows x cols, the top row first
    bool empty() const { return kinds.empty(); }
    ArtKind at(int col, int row) const { return kinds[size_t(row) * size_t(cols) + size_t(col)]; }
    int tileCols() const { return (cols + 1) / 2; }
    int tileRows() const { return (rows + 1) / 2; }
    // The tile's blocks' kind when they all have one, else Mixed (at the map's edges, of the
    // blocks there are).
    ArtKind tile(int col, int row) const {
        const ArtKind k = at(2 * col, 2 * row);
        for (int r = 2 * row; r < std::min(rows, 2 * row + 2); ++r)
            for (int c = 2 * col; c < std::min(cols, 2 * col + 2); ++c)
                if (at(c, r) != k) return ArtKind::Mixed;
        return k;
    }
    // The map of rows first .. first + count of a surface of 32-bit pixels (the rows beside them
    // are read as the block's surroundings); empty for other surfaces.
    static AlphaBlocks of(const SDL_Surface& s, int first, int count);
};

// One raster job and, once made, its surface.
struct Raster {
    std::string path;
    std::shared_ptr<const SvgFile> file;
    int w = 0, h = 0;   // the size asked for
    bool upsize = false;
    bool later = false;  // one of the full-size rasters that follow a scene's first frame
    // Made at the size the scene's first frame draws it, before the plan's larger size (a
    // zoom's end): all rows at that size, none made smaller for wider views.
    bool drawnSize = false;
    // A stand-in for large art no longer shown, asked for at the engine's unscaled time askedAt:
    // not wanted if the art was drawn since.
    bool backToSmall = false;
    double askedAt = 0;
    uint64_t plan = 0;   // the owner's plan it was asked for (a later plan does not want it)
    // A strip of a large raster: rows y0 .. y0 + rows of an image fullW x fullH (rows 0: whole).
    int y0 = 0, rows = 0, fullW = 0, fullH = 0;
    int stripRows = 0;  // the rows of each strip of the raster but the last
    // Rows made beyond the strip's own, above and below (rows of the strip's surface).
    int padTop = 0, padBottom = 0;
    // The strip's share of full size each way: less where only wider views show its rows (a
    // zoom's far rows). A strip no view shows is a stand-in, an eighth as large each way and
    // without rows beyond its own: it only stands for its rows, should something show them.
    float scale = 1;
    SDL_Surface* surface = nullptr;
    AlphaBlocks blocks;  // the surface's rows of its own (a strip's, without the rows beyond)
    std::string error;
    std::string text;  // a strip's SVG text once asked for ahead of make() (textBytes()); then freed

    void make();  // rasterises: surface, or error
    // The bytes of SVG text make() reads: the strip's (made now and kept for make()), or the
    // file's (a rough measure of the work besides the pixels).
    size_t textBytes();
    int stripWidth() const;  // a strip's surface, in pixels
    int stripHeight() const;
    int ownRows() const;     // the surface's rows for the strip's own
    bool full() const { return scale >= 1; }
    // A strip's SVG text, as make() rasterises it.
    std::string stripText() const;
    // The share of full size that split() makes the strip of rows y .. y + rows of fullH at
    // (0: not shown, made a stand-in).
    static float shareOf(int y, int rows, int fullH, const std::vector<std::pair<float, float>>* rowsShown,
                         const std::vector<ArtPlan::ScaledBand>* rowsScaled);
    // The job as strips of about stripPixels each when the file is larger than that (its
    // full size is then set); else the job itself. rowsShown (bands of the height, fractions
    // from the top, as ArtPlan::rowsShown; null: all of it shows): strips that meet none of
    // them are made small. rowsScaled (as ArtPlan::rowsScaled), when given, stands for it: a
    // strip is made at the largest share of the bands it meets.
    static std::vector<Raster> split(Raster r, double stripPixels,
                                     const std::vector<std::pair<float, float>>* rowsShown = nullptr,
                                     const std::vector<ArtPlan::ScaledBand>* rowsScaled = nullptr);
};

enum class RasterMode {
    Automatic,  // threaded where threads can be made, else sliced
    Threaded,
    Sliced,
};

class RasterJobs {
public:
    virtual ~RasterJobs() = default;
    virtual RasterMode mode() const = 0;
    // Jobs made at the same time (threads; 1 when sliced).
    virtual unsigned parallelism() const = 0;
    // Large art is cut into strips of about this many pixels.
    virtual double stripPixels() const = 0;
    virtual void submit(Raster r) = 0;
    // Time for the jobs on the calling thread (sliced: jobs are made until `seconds` are
    // spent, at least one; threaded: nothing, the workers are at it).
    virtual void work(double seconds) = 0;
    // Waits until a raster is made or every job is (sliced: makes one); true while jobs are
    // left.
    virtual bool waitSome() = 0;
    // The rasters made since the last call, in the order they were made.
    virtual std::deque<Raster> takeDone() = 0;
    // Jobs waiting or being made.
    virtual size_t pending() = 0;
    // Takes back the jobs not yet started (a new plan no longer wants them), unmade.
    virtual std::deque<Raster> dropWaiting() = 0;
    // Frees a made raster's surface once it is uploaded: threaded, on a worker (unmapping a
    // large buffer takes a software GL's drawing thread most of a millisecond), soon; sliced, now.
    virtual void release(SDL_Surface* surface) = 0;
};

// The raster jobs of the mode asked for; threads 0: one per core the process may run on (its
// affinity) but one, which is left to the renderer, and at least four: a software GL draws the
// frames after a load on threads of its own, one per core, and on two cores one worker alone
// would get little of them (the art would come in later); four get a fair share. Automatic
// (and Threaded where no thread can be made) gives the sliced ones when threads are not
// available: a build without threads, or the first worker thread failing to start. The
// environment variable SMILE_SAFARI_RASTER ("threaded" or "sliced") overrides Automatic, for
// benchmarks.
std::unique_ptr<RasterJobs> makeRasterJobs(RasterMode mode = RasterMode::Automatic, unsigned threads = 0);

// Frees the surfaces of rasters that are dropped.
void freeRasters(std::deque<Raster>& rasters);

// Rasterises every file of `jobs` (path, width, height) with `threads` threads (0: one per
// core) and drops the results; for benchmarks. One thread makes each file whole, more make
// large art in strips as the canvas does; stripPixels > 0: strips of that size however many
// threads, each from the file's whole text when `cull` is false. Returns the number of rasters
// made.
int rasteriseForBenchmark(const std::vector<std::pair<std::string, std::pair<int, int>>>& jobs, int threads,
                          double stripPixels = 0, bool cull = true);

}  // namespace eng
