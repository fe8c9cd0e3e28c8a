// Trigger physics on Box2D geometry.
//
// Box2D is used for its shapes, its overlap test and its dynamic AABB tree only: there is no
// b2World, nothing is simulated. Every step rebuilds the world-space shape of each enabled
// collider from its object's transform and moves the collider's proxy in a b2DynamicTree
// (kept across steps, so a collider that stays within its fattened box costs nothing there).
// Each collider that moves asks the tree for the boxes its own box meets; only those pairs
// get the exact b2TestOverlap, so the cost follows the pairs that come near, not all pairs.
// The candidate pairs are sorted by scene order, so contacts are delivered in the same order
// as a test of every pair would give.
//
// Contact state is a map of collider pairs, keyed by (object slot, generation, component
// slot). Delivery follows scene order (the engine's pre-order of objects, roots in creation
// order, then component slot), so it is deterministic and matches the scene file. Handlers may deactivate, destroy or
// move anything: everything is re-resolved through handles right before each call.
#include "platform/physics/physics.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_dynamic_tree.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/hooks.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"

namespace eng {

ENG_REGISTER_AS(Collider, "Collider") {
    t.field("shape", &Collider::shape);
    t.field("size", &Collider::size);
    t.field("radius", &Collider::radius);
    t.field("offset", &Collider::offset);
    t.field("enabled", &Collider::enabled);
    t.field("category", &Collider::category);
    t.field("mask", &Collider::mask);
}

ENG_REGISTER_AS(Body, "Body") {}

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// The world-space geometry of one collider. Box2D shapes are built in world coordinates and
// tested with identity transforms.
struct WorldShape {
    bool circle = false;
    b2PolygonShape box;
    b2CircleShape disc;
    b2AABB aabb;
    bool valid = false;

    const b2Shape* shape() const { return circle ? static_cast<const b2Shape*>(&disc) : &box; }
};

WorldShape buildShape(const Collider& c, const Object& o) {
    WorldShape ws;
    Vec3 p = o.position();
    float rot = o.rotation() * kDegToRad;
    Vec2 s = o.scale();
    float cs = std::cos(rot), sn = std::sin(rot);
    Vec2 off{c.offset.x * s.x, c.offset.y * s.y};
    b2Vec2 centre(p.x + cs * off.x - sn * off.y, p.y + sn * off.x + cs * off.y);
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y)) return ws;

    if (c.shape == "circle") {
        float r = c.radius * std::max(std::fabs(s.x), std::fabs(s.y));
        if (!(r > 0) || !std::isfinite(r)) return ws;
        ws.circle = true;
        ws.disc.m_p = centre;
        ws.disc.m_radius = r;
        ws.aabb.lowerBound = centre - b2Vec2(r, r);
        ws.aabb.upperBound = centre + b2Vec2(r, r);
    } else {  // "box"; the loader rejects other names
        float hx = 0.5f * c.size.x * std::fabs(s.x), hy = 0.5f * c.size.y * std::fabs(s.y);
        if (!(hx > 0) || !(hy > 0) || !std::isfinite(hx) || !std::isfinite(hy)) return ws;
        ws.box.SetAsBox(hx, hy, centre, rot);
        ws.box.m_radius = 0;  // no skin: a trigger is exactly its box
        b2Transform id;
        id.SetIdentity();
        ws.box.ComputeAABB(&ws.aabb, id, 0);
    }
    ws.valid = true;
    return ws;
}

bool overlap(const WorldShape& a, const WorldShape& b) {
    if (!b2TestOverlap(a.aabb, b.aabb)) return false;
    b2Transform id;
    id.SetIdentity();
    return b2TestOverlap(a.shape(), 0, b.shape(), 0, id, id);
}

// A collider's identity, ordered by object slot, then generation, then component slot.
struct Key {
    uint32_t index = 0, gen = 0, slot = 0;
    friend bool operator<(const Key& a, const Key& b) {
        return std::tie(a.index, a.gen, a.slot) < std::tie(b.index, b.gen, b.slot);
    }
    friend bool operator==(const Key& a, const Key& b) {
        return a.index == b.index && a.gen == b.gen && a.slot == b.slot;
    }
    ObjectRef object() const { return ObjectRef(index, gen); }
    Ref<Collider> collider() const { return Ref<Collider>(object(), slot); }
};

Key keyOf(ObjectRef o, uint32_t slot) { return Key{o.index(), o.generation(), slot}; }

// One collider as seen at the start of a step.
struct Entry {
    Key key;
    int category, mask;
    ObjectRef body;  // nearest ancestor-or-self with a Body; empty when it does not move
    WorldShape shape;
    unsigned timesDisabled = 0;
};

// What one side of a contact looked like when last seen, for ends delivered after it is gone.
struct SideMemo {
    std::string tag;
    Vec3 position;
    std::vector<ObjectRef> chain;  // the object and its ancestors, for forget()
};

// A touching pair: `first` comes before `second` in scene order and hears of it first.
struct PairState {
    Key first, second;
    SideMemo a, b;  // first, second as last seen
    std::pair<size_t, size_t> rank;  // positions in scene order when last seen
    unsigned offA = 0, offB = 0;      // each collider's times disabled when last seen
    uint64_t seen = 0;                // step it last touched in
    size_t touch = 0;                 // its place in that step's touching pairs
};

// A pair's identity, the same whichever side comes first.
using PairKey = std::pair<Key, Key>;
PairKey idOf(Key x, Key y) { return x < y ? PairKey{x, y} : PairKey{y, x}; }

// Present in the scene and active: not a template, not destroyed, nor under a destroyed parent.
bool usable(const Object* o) {
    if (!o || !o->activeInHierarchy()) return false;
    for (int depth = 0; o && depth < 1000; ++depth) {
        if (o->isTemplate || o->destroyPending) return false;
        ObjectRef up = o->parent();
        if (up.index() == 0) return true;  // a root
        o = up.get();                       // null: the parent is gone
    }
    return false;
}

// Updates `m` in place, reusing its memory.
void memoInto(const Object& o, SideMemo& m) {
    m.tag = o.tag;
    m.position = o.position();
    m.chain.clear();
    const Object* cur = &o;
    for (int depth = 0; cur && depth < 1000; ++depth) {
        m.chain.push_back(cur->ref());
        cur = cur->parent().get();
    }
}

// Every enabled collider on a usable object, in scene order, with the object that moves it
// (empty when it does not move).
template <class F>
void forEachCollider(Engine& engine, F&& f) {
    std::shared_ptr<const HookSnapshot> hooks = engine.hookLists();
    for (const HookEntry& h : (*hooks)[kListCollider]) {
        Object* o = engine.resolve(h.object);
        if (!usable(o)) continue;
        auto* c = static_cast<Collider*>(o->componentAt(h.slot));
        if (c && c->enabled) f(*o, *c, h.slot, h.link);
    }
}

enum class Phase { Begin, Stay, End };

class Box2DPhysics final : public Physics {
public:
    void step() override {
        Engine* engine = Engine::current();
        if (!engine) return;

        // Objects forgotten from here on end their contacts at the next step.
        std::vector<ObjectRef>& forgotten = forgottenNow_;
        forgotten.clear();
        forgotten.swap(forgotten_);

        // Colliders in scene order (pre-order, roots in creation order), which is also the
        // order contacts are delivered in.
        std::vector<Entry>& entries = entries_;
        entries.clear();
        forEachCollider(*engine, [&](const Object& o, const Collider& c, uint32_t slot, ObjectRef body) {
            Entry e{keyOf(o.ref(), slot), c.category, c.mask, body, buildShape(c, o), c.timesDisabled()};
            if (e.shape.valid) entries.push_back(std::move(e));
        });
        updateTree();

        // The pairs that touch now, in delivery order, each with its state from the last step
        // (null when it begins now). The pairs' states are kept and updated in place, so a
        // step whose contacts only last allocates nothing.
        ++pairStamp_;
        std::vector<std::pair<size_t, size_t>>& touching = touching_;  // entry indices
        std::vector<PairState*>& before = touchingState_;
        touching.clear();
        before.clear();
        for (auto [i, j] : candidates_) {
            const Entry& a = entries[i];
            const Entry& b = entries[j];
            if (!a.body && !b.body) continue;  // neither moves
            if (a.body && a.body == b.body) continue;  // one body does not touch itself
            if (!(a.category & b.mask) || !(b.category & a.mask)) continue;  // filtered out
            if (!overlap(a.shape, b.shape)) continue;
            auto it = pairs_.find(idOf(a.key, b.key));
            PairState* st = nullptr;
            if (it != pairs_.end()) {
                st = &it->second;
                st->seen = pairStamp_;
                st->touch = touching.size();
            }
            touching.emplace_back(i, j);
            before.push_back(st);
        }

        auto isForgotten = [&](const PairState& st) {
            for (const ObjectRef& f : forgotten) {
                for (const ObjectRef& r : st.a.chain) if (r == f) return true;
                for (const ObjectRef& r : st.b.chain) if (r == f) return true;
            }
            return false;
        };

        std::vector<PairState>& ends = ends_;
        ends.clear();
        std::vector<char>& suppressed = suppressed_;
        suppressed.assign(touching.size(), 0);
        // A collider turned off since the last step ends its pairs, even if it is on again.
        auto wasDisabled = [&](const PairState& st, size_t t) {
            const Entry& x = entries[touching[t].first];
            const Entry& y = entries[touching[t].second];
            unsigned nowFirst = x.key == st.first ? x.timesDisabled : y.timesDisabled;
            unsigned nowSecond = x.key == st.first ? y.timesDisabled : x.timesDisabled;
            return nowFirst != st.offA || nowSecond != st.offB;
        };
        for (auto it = pairs_.begin(); it != pairs_.end();) {
            PairState& st = it->second;
            bool now = st.seen == pairStamp_;
            bool forget = (!forgotten.empty() && isForgotten(st)) || (now && wasDisabled(st, st.touch));
            if (!forget && now) {
                ++it;
                continue;
            }
            // A forgotten pair that still touches starts afresh at the next step.
            if (now) {
                suppressed[st.touch] = 1;
                before[st.touch] = nullptr;
            }
            ends.push_back(std::move(st));
            it = pairs_.erase(it);
        }
        std::sort(ends.begin(), ends.end(), [](const PairState& x, const PairState& y) { return x.rank < y.rank; });

        std::vector<const PairState*>& live = live_;  // begins and stays of this step, in delivery order
        std::vector<char>& isNew = isNew_;
        live.clear();
        isNew.clear();
        for (size_t t = 0; t < touching.size(); ++t) {
            if (suppressed[t]) continue;
            const Entry& a = entries[touching[t].first];
            const Entry& b = entries[touching[t].second];
            Object* oa = a.key.object().get();
            Object* ob = b.key.object().get();
            PairState* st = before[t];
            if (!oa || !ob) {
                if (st) pairs_.erase(idOf(a.key, b.key));
                continue;
            }
            isNew.push_back(st == nullptr);
            if (!st) st = &pairs_[idOf(a.key, b.key)];
            st->first = a.key;
            st->second = b.key;
            memoInto(*oa, st->a);
            memoInto(*ob, st->b);
            st->rank = touching[t];
            st->offA = a.timesDisabled;
            st->offB = b.timesDisabled;
            st->seen = pairStamp_;
            live.push_back(st);
        }

        // The pairs' states are read in place: a reset asked for by a handler waits until the
        // step's contacts are delivered. Ends first, so a quick swipe from one target onto the
        // next within one step never lets the old contact's end undo the new one's begin.
        delivering_ = true;
        for (const PairState& st : ends) deliverPair(*engine, st, true, Phase::End);
        for (size_t t = 0; t < live.size(); ++t)
            if (isNew[t]) deliverPair(*engine, *live[t], false, Phase::Begin);
        for (const PairState* st : live) deliverPair(*engine, *st, false, Phase::Stay);
        delivering_ = false;
        if (resetPending_) reset();
    }

    Ref<Collider> pointQuery(Vec2 world) const override {
        Engine* engine = Engine::current();
        if (!engine) return {};
        Ref<Collider> best;
        DrawKey bestKey;
        bool found = false;
        // Scene order follows creation, so on a tie the one seen last wins.
        forEachCollider(*engine, [&](const Object& o, const Collider& c, uint32_t slot, ObjectRef) {
            if (o.layer == kLayerIgnoreTaps || !c.containsPoint(world)) return;
            DrawKey k = drawKeyOf(o.ref());
            if (!found || !(k < bestKey)) {
                found = true;
                bestKey = k;
                best = Ref<Collider>(o.ref(), slot);
            }
        });
        return best;
    }

    bool touching(ObjectRef object) const override {
        for (auto& [id, st] : pairs_)
            if (st.first.object() == object || st.second.object() == object) return true;
        return false;
    }

    void forget(ObjectRef object) override { forgotten_.push_back(object); }

    void reset() override {
        if (delivering_) {
            resetPending_ = true;
            return;
        }
        resetPending_ = false;
        pairs_.clear();
        forgotten_.clear();
    }

private:
    // A collider's place in the tree, and its entry in this step.
    struct Proxy {
        int32 id = b2_nullNode;
        uint64_t seen = 0;  // step it was last in
        size_t entry = 0;
    };

    // Moves every collider's proxy to its box (new colliders get one, gone ones lose theirs),
    // then gathers the candidate pairs (i < j, at least one moving) in scene order.
    void updateTree() {
        ++stamp_;
        for (size_t i = 0; i < entries_.size(); ++i) {
            Proxy& p = proxies_[entries_[i].key];
            if (p.id == b2_nullNode) p.id = tree_.CreateProxy(entries_[i].shape.aabb, &p);
            else tree_.MoveProxy(p.id, entries_[i].shape.aabb, b2Vec2(0, 0));
            p.seen = stamp_;
            p.entry = i;
        }
        for (auto it = proxies_.begin(); it != proxies_.end();) {
            if (it->second.seen == stamp_) {
                ++it;
                continue;
            }
            tree_.DestroyProxy(it->second.id);
            it = proxies_.erase(it);
        }
        candidates_.clear();
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (!entries_[i].body) continue;  // two colliders that do not move make no contact
            query_ = i;
            tree_.Query(this, entries_[i].shape.aabb);
        }
        std::sort(candidates_.begin(), candidates_.end());
    }

public:
    // The tree's callback for the collider `query_` asked about.
    bool QueryCallback(int32 proxyId) {
        const auto* p = static_cast<const Proxy*>(tree_.GetUserData(proxyId));
        size_t j = p->entry;
        if (p->seen != stamp_ || j == query_) return true;
        // A pair of two moving colliders is taken from the earlier one's question only.
        if (entries_[j].body && j < query_) return true;
        candidates_.emplace_back(std::min(query_, j), std::max(query_, j));
        return true;
    }

private:
    b2DynamicTree tree_;
    std::map<Key, Proxy> proxies_;
    uint64_t stamp_ = 0;
    size_t query_ = 0;
    std::vector<Entry> entries_;
    std::vector<std::pair<size_t, size_t>> candidates_, touching_;

    // Hands one phase of a pair to both sides, the earlier one in scene order first.
    void deliverPair(Engine& engine, const PairState& st, bool useMemo, Phase phase) {
        deliverSide(engine, st.first, st.second, useMemo ? &st.b : nullptr, phase);
        deliverSide(engine, st.second, st.first, useMemo ? &st.a : nullptr, phase);
    }

    // Calls the contact hook on every component of `self`'s object, about `other`.
    // Begin and stay need both sides still present; an end needs only the receiving side.
    void deliverSide(Engine& engine, Key self, Key other, const SideMemo* otherMemo, Phase phase) {
        const char* hook = phase == Phase::Begin ? "onContactBegin" : phase == Phase::Stay ? "onContactStay" : "onContactEnd";
        for (uint32_t i = 0;; ++i) {
            Object* me = self.object().get();
            if (!usable(me) || i >= me->components().size()) return;
            Object* them = other.object().get();
            if (phase != Phase::End) {
                if (!usable(them)) return;
                Collider* oc = other.collider().get();
                Collider* mc = self.collider().get();
                if (!oc || !oc->enabled || !mc || !mc->enabled) return;
            }
            Component* comp = me->componentAt(i);
            if (!comp) continue;

            Contact contact;
            contact.object = other.object();
            contact.collider = other.collider().get() ? other.collider() : Ref<Collider>();
            contact.own = self.collider();
            if (them) {
                contact.tag = them->tag;
                contact.position = them->position();
            } else if (otherMemo) {
                contact.tag = otherMemo->tag;
                contact.position = otherMemo->position;
            }
            auto call = [&] {
                // Re-resolved: an earlier handler may have removed this component's object.
                Object* still = self.object().get();
                Component* c = still ? still->componentAt(i) : nullptr;
                if (!c) return;
                if (phase == Phase::Begin) c->onContactBegin(contact);
                else if (phase == Phase::Stay) c->onContactStay(contact);
                else c->onContactEnd(contact);
            };
            engine.guarded(*comp, hook, std::cref(call));  // by reference: nothing to allocate
        }
    }

    std::map<PairKey, PairState> pairs_;
    std::vector<ObjectRef> forgotten_, forgottenNow_;
    uint64_t pairStamp_ = 0;
    bool delivering_ = false, resetPending_ = false;
    // Per-step working lists, kept for their memory.
    std::vector<PairState*> touchingState_;
    std::vector<const PairState*> live_;
    std::vector<PairState> ends_;
    std::vector<char> suppressed_, isNew_;
};

}  // namespace

bool Collider::containsPoint(Vec2 world) const {
    const Object* o = object().get();
    if (!o) return false;
    WorldShape ws = buildShape(*this, *o);
    if (!ws.valid) return false;
    b2Transform id;
    id.SetIdentity();
    return ws.shape()->TestPoint(id, b2Vec2(world.x, world.y));
}

std::unique_ptr<Physics> makePhysics() { return std::make_unique<Box2DPhysics>(); }
ENG_PHYSICS_BACKEND(&makePhysics);

namespace physics {
Ref<Collider> pointQuery(Vec2 world) {
    Engine* engine = Engine::current();
    if (!engine) return {};
    return engine->physics().pointQuery(world);
}
bool touchingWithin(ObjectRef root) {
    Engine* engine = Engine::current();
    Object* o = root.get();
    if (!engine || !o || !o->activeInHierarchy()) return false;
    if (engine->physics().touching(root)) return true;
    for (ObjectRef c : o->children())
        if (touchingWithin(c)) return true;
    return false;
}
}  // namespace physics

}  // namespace eng
