#pragma once
// Engine code only: the components of each pass, in scene order.
//
// The passes (first-frame, every-frame, animation, physics, draw, the main camera) read these
// lists instead of walking the whole hierarchy and testing every component's type. A list
// holds the components of objects active in the hierarchy (templates excluded), in scene
// order: roots in creation order, children depth first, components by slot. It is rebuilt,
// reusing its memory, at the first read after a change of the scene's shape (an object made,
// removed, moved to another parent, activated or deactivated; a component added), so a frame
// without such a change allocates nothing. A pass holds its snapshot while it walks it, so a
// handler that changes the shape gets a new snapshot without disturbing the walk; entries are
// handles and are re-resolved before each call. The first-frame and every-frame passes then
// read the lists again to take in what the handler changed (engine.cpp, runStartAndUpdate).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/ref.h"

namespace eng {

enum HookList {
    kListStart,     // created components with onStart or onUpdate not yet started
    kListUpdate,    // components with onUpdate
    kListAdvance,   // animators and particle systems (`kind` says which)
    kListCollider,  // colliders; `link` is the nearest ancestor-or-self with a Body
    kListWorld,     // sprite renderers and particle systems (`kind` says which)
    kListUi,        // objects with an Image and a UIRect: slot the first Image, aux the first UIRect
    kListCamera,    // cameras
    kHookLists
};

// What the component of an entry of the advance and world lists is.
enum class HookKind : uint8_t { Other, Animator, SpriteRenderer, ParticleSystem };

struct HookEntry {
    ObjectRef object;
    uint32_t slot = 0;
    uint32_t aux = 0;  // kListUi: the UIRect's slot
    ObjectRef link;
    HookKind kind = HookKind::Other;
};

struct HookSnapshot {
    std::vector<HookEntry> lists[kHookLists];
    const std::vector<HookEntry>& operator[](HookList l) const { return lists[l]; }
};

}  // namespace eng
