// The components of each pass, in scene order (see hooks.h).
#include "platform/core/hooks.h"

#include "platform/core/engine_impl.h"

namespace eng {

namespace {
// Depth first from `o`; `body` is the nearest ancestor with a Body.
void add(const Engine& engine, const Object& o, ObjectRef body, HookSnapshot& out) {
    // An inactive, template or dying object ends the walk here, so its whole subtree stays out of
    // the lists. This is why activeSelf is enough: every object reached has active ancestors.
    if (o.isTemplate || o.destroyPending || !o.activeSelf()) return;
    const auto& comps = o.components();
    // UINT32_MAX means not found, since 0 is a valid slot.
    uint32_t image = UINT32_MAX, rect = UINT32_MAX;
    // Settled before the main loop, so a collider in slot 0 still links to its own object when the
    // Body sits in slot 2.
    for (uint32_t i = 0; i < comps.size(); ++i)
        if (comps[i]->hooks & hook::Body) {
            body = o.ref();
            break;
        }
    for (uint32_t i = 0; i < comps.size(); ++i) {
        const Component& c = *comps[i];
        const uint32_t h = c.hooks;
        HookEntry e{o.ref(), i, 0, {}};
        // Components with only an update hook are listed too, as they must be marked started as
        // well.
        if ((h & (hook::Start | hook::Update)) && c.created && !c.started) out.lists[kListStart].push_back(e);
        if (h & hook::Update) out.lists[kListUpdate].push_back(e);
        if (h & hook::Animator) out.lists[kListAdvance].push_back(HookEntry{o.ref(), i, 0, {}, HookKind::Animator});
        if (h & hook::Particles) {
            out.lists[kListAdvance].push_back(HookEntry{o.ref(), i, 0, {}, HookKind::ParticleSystem});
            out.lists[kListWorld].push_back(HookEntry{o.ref(), i, 0, {}, HookKind::ParticleSystem});
        }
        if (h & hook::Sprite) out.lists[kListWorld].push_back(HookEntry{o.ref(), i, 0, {}, HookKind::SpriteRenderer});
        if (h & hook::Collider) out.lists[kListCollider].push_back(HookEntry{o.ref(), i, 0, body});
        if (h & hook::Camera) out.lists[kListCamera].push_back(e);
        if ((h & hook::Image) && image == UINT32_MAX) image = i;
        if ((h & hook::UIRect) && rect == UINT32_MAX) rect = i;
    }
    if (image != UINT32_MAX && rect != UINT32_MAX) out.lists[kListUi].push_back(HookEntry{o.ref(), image, rect, {}});
    for (ObjectRef c : o.children())
        if (const Object* child = engine.resolve(c)) add(engine, *child, body, out);
}
}  // namespace

void Engine::Impl::buildHooks(HookSnapshot& out) const {
    for (auto& l : out.lists) l.clear();  // keeps their memory
    for (ObjectRef r : creationOrder) {
        const Object* o = engine.resolve(r);
        // Only roots start a walk; a child is reached through its parent, or it would be listed
        // twice. An object whose parent no longer resolves counts as a root.
        if (o && !engine.resolve(o->parent())) add(engine, *o, {}, out);
    }
}

std::shared_ptr<HookSnapshot> Engine::Impl::currentHooks() {
    if (hooks && hooksBuilt == shapeVersion) return hooks;
    // Rebuilt into a snapshot no pass is reading: the current one, the spare, or a new one.
    std::shared_ptr<HookSnapshot> target;
    // A count of 1 means that only this member holds the snapshot, so no pass is walking it and it
    // can be overwritten.
    if (hooks && hooks.use_count() == 1) target = hooks;
    else if (spareHooks && spareHooks.use_count() == 1) target = spareHooks;
    else target = std::make_shared<HookSnapshot>();
    if (target != hooks) {
        // The snapshot still being walked becomes the spare, and can be refilled once its pass
        // lets go.
        spareHooks = hooks;
        hooks = target;
    }
    buildHooks(*hooks);
    hooksBuilt = shapeVersion;
    return hooks;
}

// Only counts the change, so many changes between two reads cost one rebuild.
void Engine::structureChanged() { ++impl_->shapeVersion; }

std::shared_ptr<const HookSnapshot> Engine::hookLists() const { return impl_->currentHooks(); }

}  // namespace eng
