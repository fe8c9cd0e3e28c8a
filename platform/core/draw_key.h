#pragma once
// Where an object stands in draw order (sorting layer, then order). Pointer routing picks the
// front-most collider by it; components that draw in the world give their key (drawKey()).
#include "platform/core/ref.h"

namespace eng {

struct DrawKey {
    int layer = -1000000, order = 0;
    friend bool operator<(DrawKey a, DrawKey b) { return a.layer != b.layer ? a.layer < b.layer : a.order < b.order; }
};

DrawKey drawKeyOf(ObjectRef object);  // its own key, else the nearest ancestor's

}  // namespace eng
