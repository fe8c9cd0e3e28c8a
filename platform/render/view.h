#pragma once
// The mapping between world and screen pixels for one camera and one screen size, shared by
// Camera (which uses the engine's screen size) and the draw pass (which uses the canvas size).
#include "platform/core/math.h"

namespace eng::render_detail {

struct View {
    Vec2 centre;        // camera's world position
    float halfHeight;   // world units
    float width, height;  // screen pixels

    // The view of a camera of half height `size` on a w x h screen. On a screen narrower than
    // `minAspect` (0: no minimum) the view keeps the width that aspect would show, so the
    // visible height grows instead: what is framed for that aspect stays whole on tablets.
    static View of(Vec2 centre, float size, float minAspect, float w, float h) {
        float half = size;
        if (minAspect > 0 && w > 0 && h > 0 && w / h < minAspect) half = size * minAspect / (w / h);
        return {centre, half, w, h};
    }

    float pixelsPerUnit() const { return halfHeight > 0 ? height / (2 * halfHeight) : 0; }
    float halfWidth() const { return height > 0 ? halfHeight * width / height : 0; }

    // Screen pixels have their origin at the bottom-left corner, y up.
    Vec2 toScreen(Vec2 w) const {
        float ppu = pixelsPerUnit();
        return {(w.x - centre.x) * ppu + width * 0.5f, (w.y - centre.y) * ppu + height * 0.5f};
    }
    Vec2 toWorld(Vec2 s) const {
        float ppu = pixelsPerUnit();
        if (ppu <= 0) return centre;
        return {(s.x - width * 0.5f) / ppu + centre.x, (s.y - height * 0.5f) / ppu + centre.y};
    }
};

}  // namespace eng::render_detail

namespace eng {
class Engine;
class Canvas;
namespace render_detail {
// The world and UI draw pass (draw.cpp), called by the renderer's frame part.
void drawScene(const Engine& engine, Canvas& canvas);
}  // namespace render_detail
}  // namespace eng
