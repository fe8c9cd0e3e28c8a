#pragma once
// The art plan: which art files a scene can show and the pixel size each is rasterised at.
//
// Every sprite the scene's objects can show counts (sprite renderers, particle effects, UI
// images and their backgrounds, animator sprite keys, art held in component fields; inactive
// objects and templates included), at the largest pixel size it is drawn at in that scene, with
// the camera at the smallest size it reaches (Camera.smallestSize). Art larger than three
// screens is planned at three screens in its shape (it is out of sight or behind the scene for
// most of it, and drawn scaled up), and all of a plan's art together stays within a memory
// budget: over it (a huge window), every raster is made smaller by one factor, as for a smaller
// window, and drawn scaled up.
//
// The plan reads the engine's scene only; the canvas rasterises and uploads what it names.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace eng {

class Engine;

// Limits that every raster of a plan keeps to.
struct ArtLimits {
    static constexpr int kMaxSide = 8192;  // larger art is rasterised at this side and drawn scaled up
    double screens = 3;                    // no raster has more pixels than this many screens
    double budgetPixels = 64.0 * 1024 * 1024;  // all of a plan's rasters together (4 bytes a pixel)

    // The pixel side a drawn length is rasterised at: whole pixels, 1 .. kMaxSide.
    static int side(float d);
};

struct ArtPlan {
    std::map<std::string, std::pair<int, int>> sizes;  // art path -> width, height in pixels
    // The rasters' sides over the sides they are drawn at: 1, or less where the budget binds.
    // Art a script draws larger than planned is made larger at the same factor.
    float scale = 1;
    // No raster of this scene is made with more pixels than this (the screens' limit, at the
    // budget's factor): also not when a script draws a sprite larger than planned.
    double mostPixels = 0;
    // Pictures of which the camera can show only some rows: art path -> the bands of its height
    // it can show (fractions, 0 its top, 1 its bottom), in order; the other rows are out of
    // every view or behind an opaque sprite in front of them. Art not named here can show whole;
    // art named with no bands shows nowhere (the hall's backdrop behind its room picture).
    // Planned where every view of the main camera is known: it zooms about its place (a
    // smallestSize: every view it passes is within its widest, the one it starts with), or its
    // travel is given (Camera.travelMin / travelMax: its widest view from anywhere on it). Only
    // still pictures are planned so (no component on them or above them but sprite renderers,
    // or a sprite renderer's shownAtSizes, which also says it stays put; upright, shown by
    // nothing else), and only still, upright, opaque sprites hide them. A sprite shown only at
    // some camera sizes is seen in the widest view of those (a close-up at the zoom's end).
    std::map<std::string, std::vector<std::pair<float, float>>> rowsShown;
    float widestSize = 0;  // the camera size those rows are planned for (0: none planned)
    // Where the main camera zooms about its place, rows of those pictures that show only in
    // views wider than its closest are drawn with fewer pixels a unit there, and need no more:
    // art path -> every band of its height that shows, in order, each with the share of full
    // size (each way) it needs (1 for rows the closest view shows). Named only where some band
    // needs less than full size; then it stands for rowsShown.
    struct ScaledBand {
        float top, bottom, scale;
        bool operator==(const ScaledBand&) const = default;
    };
    std::map<std::string, std::vector<ScaledBand>> rowsScaled;
    // Art that nothing shows now: a frame part draws it only once something happens (an ad's
    // card), or only inactive objects (their sprites, images, particles, animators and scripts;
    // not templates) hold it, where the main camera does not zoom about its place (in a room the
    // zoom's course brings that art in). It shows only after an event: a canvas may make it
    // small until it is drawn.
    std::set<std::string> latent;
    // Art that only inactive objects hold (no active object, template or frame part): whether
    // or not the camera zooms, it shows only once one of them is made active.
    std::set<std::string> heldInactive;
    double pixels() const;  // of all the sizes together
};

// The plan of the engine's scene for an output of width x height pixels.
// now: with the cameras at their present size (the first frame's), not the smallest.
// widestSize: the largest size the main camera had since its scene loaded, when it is larger
// than now (a plan again for a new screen shape during the zoom); 0: its size now.
ArtPlan planArt(Engine& engine, int width, int height, bool now = false, const ArtLimits& limits = {},
                float widestSize = 0);

// The art files that the scene's active sprites and UI images show on screen now, through its
// main camera on a width x height screen (what a viewer sees first).
std::set<std::string> artOnScreen(Engine& engine, int width, int height);

// w x h pixels (a drawn size) fitted within `mostPixels` in their shape, as whole sides.
std::pair<int, int> fitPixels(float w, float h, double mostPixels);

}  // namespace eng
