// Sprite renderers and the draw order used by pointer routing.
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/render/render.h"

namespace eng {

// Ties each name to a member of SpriteRenderer. The names are plain strings, so renaming a member
// in C++ leaves its registered name as it was.
ENG_REGISTER_AS(SpriteRenderer, "SpriteRenderer") {
    t.field("sprite", &SpriteRenderer::sprite);
    t.field("color", &SpriteRenderer::color);
    t.field("size", &SpriteRenderer::size);
    // drawKey() builds its DrawKey from sortingLayer and order, in that sequence.
    t.field("sortingLayer", &SpriteRenderer::sortingLayer);
    t.field("order", &SpriteRenderer::order);
    t.field("flipX", &SpriteRenderer::flipX);
    t.field("opaque", &SpriteRenderer::opaque);
    t.field("opaqueMin", &SpriteRenderer::opaqueMin);
    t.field("opaqueMax", &SpriteRenderer::opaqueMax);
    t.field("shownAtSizes", &SpriteRenderer::shownAtSizes);
}

}  // namespace eng
