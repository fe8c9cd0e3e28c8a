#include "treatment/HintHand.h"

#include <algorithm>
#include <cmath>

ENG_REGISTER(HintHand) {
    t.field("hand", &HintHand::hand);
    t.field("ghost", &HintHand::ghost);
    t.field("tapTargets", &HintHand::tapTargets);
    t.field("indicator", &HintHand::indicator);
    t.field("tray", &HintHand::tray);
    t.field("idleSeconds", &HintHand::idleSeconds);
    t.field("repeatSeconds", &HintHand::repeatSeconds);
}

namespace {

using Groups = std::vector<std::vector<std::string>>;

// The tags a station works on, by preference, from its declared targets: a replacer's tag is
// the value of its own field.
Groups wantedBy(const eng::Component& station, const eng::Targets& targets);

const eng::Collider* workingCollider(const eng::Object& tool) {
    for (const auto& c : tool.components())
        if (auto* col = dynamic_cast<const eng::Collider*>(c.get()); col && col->mask != 0) return col;
    return nullptr;
}

// An enabled collider of `o` that the tool's working collider can touch.
bool meets(const eng::Object& o, const eng::Collider* work) {
    for (const auto& c : o.components()) {
        auto* col = dynamic_cast<const eng::Collider*>(c.get());
        if (!col || !col->enabled) continue;
        if (!work || ((col->category & work->mask) && (work->category & col->mask))) return true;
    }
    return false;
}

bool carries(const eng::Object& o, const std::vector<std::string>& tags) {
    for (eng::ObjectRef c : o.children()) {
        const eng::Object* k = c.get();
        if (!k || !k->activeInHierarchy()) continue;
        if (std::find(tags.begin(), tags.end(), k->tag) != tags.end() || carries(*k, tags)) return true;
    }
    return false;
}

// The value of a string field of a component, read through its registration.
std::string stringField(const eng::Component& c, const std::string& field) {
    const eng::TypeInfo* info = eng::Registry::instance().find(c.typeName());
    const eng::FieldInfo* f = info ? info->findField(field) : nullptr;
    if (!f || !f->get) return "";
    eng::FieldValue v = f->get(c);
    const std::string* s = std::get_if<std::string>(&v);
    return s ? *s : "";
}

float ease(float t) { return t * t * (3 - 2 * t); }

Groups wantedBy(const eng::Component& station, const eng::Targets& targets) {
    Groups out;
    for (int g = 0; g < targets.groups(); ++g) {
        out.emplace_back();
        for (int i = 0; i < targets.size(g); ++i) out.back().emplace_back(targets.tag(g, i));
    }
    if (!targets.tagField().empty()) out.push_back({stringField(station, std::string(targets.tagField()))});
    return out;
}

}  // namespace

const eng::Targets* HintHand::targetsOf(const std::string& stationType) {
    const eng::TypeInfo* info = eng::Registry::instance().find(stationType);
    return info ? info->targets : nullptr;
}

std::vector<std::string> HintHand::stationTypes() {
    std::vector<std::string> out;
    for (const std::string& name : eng::Registry::instance().names())
        if (targetsOf(name)) out.push_back(name);
    return out;
}

void HintHand::onStart() { hide(); }

void HintHand::hide() {
    showing_ = false;
    if (hand && hand->activeSelf()) hand->setActive(false);
    if (ghost && ghost->activeSelf()) ghost->setActive(false);
}

bool HintHand::findMove(eng::Vec2& from, eng::Vec2& to) {
    tool_ = {};
    target_ = {};
    for (eng::ObjectRef t : tapTargets) {
        if (t && t->activeInHierarchy()) {
            target_ = t;
            from = to = t->position().xy();
            return true;
        }
    }
    if (!indicator || !tray || !indicator->activeInHierarchy() || !tray->activeInHierarchy()) return false;
    if (auto anim = tray->get<eng::Animator>(); anim && anim->getInteger("back") != 0) return false;
    auto image = indicator->get<eng::Image>();
    if (!image) return false;
    const std::string& shown = image->getSprite().path;

    // The current tool: the shown slot with the indicator's picture, and its station. A slot
    // without a picture of its own holds its tool (and what outlasts it) as children.
    std::vector<eng::ObjectRef> tools;
    for (eng::ObjectRef slot : tray->children()) {
        if (!slot || !slot->activeInHierarchy()) continue;
        if (slot->get<eng::SpriteRenderer>()) tools.push_back(slot);
        else
            for (eng::ObjectRef held : slot->children())
                if (held && held->activeInHierarchy()) tools.push_back(held);
    }
    // The station a tool carries, and the tags it works on; null when it is no station.
    auto stationOf = [](const eng::Object& tool, const eng::Component*& station) -> const eng::Targets* {
        for (const auto& c : tool.components())
            if (const eng::Targets* t = targetsOf(c->typeName())) {
                station = c.get();
                return t;
            }
        return nullptr;
    };
    auto shows = [&](const eng::ObjectRef& slot) {
        auto sr = slot->get<eng::SpriteRenderer>();
        return sr && sr->sprite.path == shown;
    };
    for (eng::ObjectRef slot : tools) {
        const eng::Component* station = nullptr;
        if (!shows(slot)) continue;
        if (const eng::Targets* targets = stationOf(*slot, station)) return moveFor(slot, *station, *targets, from, to);
    }
    // The indicator can show a tool the tray has taken away (the crocodile's brown drill when the
    // black one went first): then the first tool on the tray that still has work is shown.
    for (eng::ObjectRef slot : tools) {
        const eng::Component* station = nullptr;
        const eng::Targets* targets = stationOf(*slot, station);
        if (targets && moveFor(slot, *station, *targets, from, to)) return true;
    }
    return false;
}

bool HintHand::moveFor(eng::ObjectRef toolRef, const eng::Component& station, const eng::Targets& targets,
                       eng::Vec2& from, eng::Vec2& to) {
    tool_ = toolRef;
    target_ = {};
    const eng::Object& tool = *tool_;
    const eng::Collider* work = workingCollider(tool);
    eng::Vec2 home = tool.position().xy();

    Groups wanted = wantedBy(station, targets);
    // A tool that carries one of its items is shown the way to what frees it.
    if (!targets.freedBy().empty())
        for (const auto& g : wanted)
            if (carries(tool, g)) wanted = {{std::string(targets.freedBy())}};

    eng::Engine* e = eng::Engine::current();
    for (const auto& g : wanted) {
        float best = 1e9f;
        for (eng::ObjectRef r : e->allObjects()) {
            const eng::Object* o = r.get();
            if (!o || o->isTemplate || o->destroyPending || !o->activeInHierarchy()) continue;
            if (std::find(g.begin(), g.end(), o->tag) == g.end() || !meets(*o, work)) continue;
            bool mine = false;  // an item the tool carries is not where it should go
            for (eng::ObjectRef p = o->parent(); p && !mine; p = p->parent()) mine = p == tool_;
            if (mine) continue;
            eng::Vec2 v = o->position().xy() - home;
            float d = std::hypot(v.x, v.y);
            if (d < best) {
                best = d;
                target_ = r;
            }
        }
        if (target_) break;
    }
    if (!target_) {
        tool_ = {};
        return false;
    }
    // The finger holds the tool where a child's would: the working part lies on the target.
    eng::Vec2 offset = work ? eng::Vec2{work->offset.x * tool.scale().x, work->offset.y * tool.scale().y} : eng::Vec2{};
    from = home;
    to = target_->position().xy() - offset;
    return true;
}

void HintHand::onUpdate() {
    if (eng::input::pointerPressedThisFrame() || eng::input::pointerHeld()) {
        idle_ = 0;
        haveMove_ = false;
        hide();
        return;
    }
    idle_ += eng::deltaTime();
    if (idle_ >= idleSeconds && hand && (!haveMove_ || idle_ >= nextLook_)) {
        haveMove_ = findMove(from_, to_);
        nextLook_ = idle_ + lookSeconds;
    }
    if (idle_ < idleSeconds || !hand || !haveMove_) {
        hide();
        return;
    }
    const eng::Vec2 from = from_, to = to_;
    float t = std::fmod(idle_ - idleSeconds, repeatSeconds);
    eng::Vec2 at;
    float alpha = 1;
    bool dragging = tool_ && t >= 0.4f;
    if (!tool_) {
        // A tap: the finger bobs down on the patient twice a second.
        float bob = 0.5f + 0.5f * std::cos(t * 2 * 3.14159265f * 1.2f);
        at = from + eng::Vec2{0.15f, -0.2f} * bob;
    } else if (t < 0.4f) {
        at = from;
        alpha = t / 0.4f;
    } else if (t < 1.8f) {
        float k = ease((t - 0.4f) / 1.4f);
        at = from + (to - from) * k;
    } else if (t < 2.4f) {
        at = to;
    } else if (t < 2.8f) {
        at = to;
        alpha = 1 - (t - 2.4f) / 0.4f;
    } else {
        showing_ = false;  // between two drags the hand rests out of sight
        if (hand->activeSelf()) hand->setActive(false);
        if (ghost && ghost->activeSelf()) ghost->setActive(false);
        return;
    }
    showing_ = true;
    if (!hand->activeSelf()) hand->setActive(true);
    hand->setPosition({at.x, at.y, 0});
    if (auto sr = hand->get<eng::SpriteRenderer>()) sr->color.a = alpha;
    if (ghost) {
        if (ghost->activeSelf() != dragging) ghost->setActive(dragging);
        if (dragging) {
            ghost->setPosition({at.x, at.y, 0});
            auto gs = ghost->get<eng::SpriteRenderer>();
            auto ts = tool_->get<eng::SpriteRenderer>();
            if (gs && ts) {
                gs->sprite = ts->sprite;
                gs->size = ts->size;
                gs->color.a = 0.55f * alpha;
            }
        }
    }
}
