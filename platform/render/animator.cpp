// Animator: keyframed states read from a controller JSON (see render.h for the format).
//
// Choices:
// - Controllers are cached by resolved file path (and its modification time), failures too, so
//   a broken file gives one diagnostic however many animators use it.
// - Each advance moves the state time on (wrapping a looping state, holding the last key of a
//   one-shot state), then tests the transitions in file order: the first whose conditions all
//   hold and whose target is not the current state switches and restarts the time at 0. A
//   transition may name "from" (a state or a list of states) to apply only there.
// - play() of an unknown state is reported once per animator and ignored.
// - Alpha and sprite keys go to the object's SpriteRenderer, or to its Image when it has none.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/assets.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/core/scene_check.h"
#include "platform/core/text.h"
#include "platform/render/render.h"

namespace eng {

namespace render_detail {
struct ControllerDef {
    struct Key {
        float t;
        float v[2];
    };
    struct SpriteKey {
        float t;
        Sprite sprite;
    };
    struct State {
        float length = 0;
        bool loop = false;
        std::vector<Key> position, rotation, scale, alpha;
        std::vector<SpriteKey> sprite;
    };
    struct Transition {
        std::string to;
        std::vector<std::string> from;  // empty: from any state
        std::map<std::string, int> when;
    };
    std::string file;
    std::map<std::string, int> parameters;
    std::string defaultState;
    std::map<std::string, State> states;
    std::vector<Transition> transitions;
};
}  // namespace render_detail

// The animator's controller is the shared definition; the cache below builds these.
struct Animator::Controller : render_detail::ControllerDef {};

namespace {

using json = nlohmann::json;
using Ctl = render_detail::ControllerDef;
using MakeCtl = std::shared_ptr<Ctl> (*)();

struct CacheEntry {
    std::filesystem::file_time_type stamp;
    std::shared_ptr<const Ctl> ctl;  // null: the file is broken
    std::string error;
};
std::map<std::string, CacheEntry>& cache() {
    static std::map<std::string, CacheEntry> c;
    return c;
}

std::vector<Ctl::Key> readKeys(const json& j, int values, const std::string& where) {
    std::vector<Ctl::Key> keys;
    if (!j.is_array()) throw std::runtime_error(where + ": expected a list of keys");
    for (auto& k : j) {
        if (!k.is_array() || int(k.size()) != values + 1)
            throw std::runtime_error(where + ": each key is [t" + (values == 2 ? ", x, y]" : ", value]"));
        Ctl::Key key{};
        for (int i = 0; i <= values; ++i) {
            if (!k[i].is_number()) throw std::runtime_error(where + ": key values must be numbers");
            float f = k[i].get<float>();
            if (i == 0) key.t = f;
            else key.v[i - 1] = f;
        }
        keys.push_back(key);
    }
    std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.t < b.t; });
    return keys;
}

// Faults in the shape of the file throw (one is enough to stop); names of states that do not
// exist are collected in `faults`, so one reading lists them all. Null when anything is wrong.
std::shared_ptr<const Ctl> parseControllerOrThrow(const std::string& text, const std::string& file, MakeCtl make,
                                                  std::vector<std::string>& faults) {
    json j;
    try {
        j = json::parse(text);
    } catch (const json::parse_error& e) {
        throw std::runtime_error(std::string("invalid JSON: ") + e.what());
    }
    if (!j.is_object()) throw std::runtime_error("expected a JSON object");
    std::shared_ptr<Ctl> ctl = make();
    ctl->file = file;
    if (j.contains("parameters")) {
        if (!j["parameters"].is_object()) throw std::runtime_error("parameters: expected an object");
        for (auto& [name, v] : j["parameters"].items()) {
            if (!v.is_number_integer()) throw std::runtime_error("parameters." + name + ": expected an integer");
            ctl->parameters[name] = v.get<int>();
        }
    }
    if (!j.contains("states") || !j["states"].is_object() || j["states"].empty())
        throw std::runtime_error("states: expected an object with at least one state");
    for (auto& item : j["states"].items()) {
        // Plain names rather than a structured binding: the lambda below captures `s`.
        const std::string name = item.key();
        auto& s = item.value();
        std::string where = "states." + plainOrQuoted(name);
        if (!s.is_object()) throw std::runtime_error(where + ": expected an object");
        Ctl::State st;
        float lastKey = 0;
        const auto& state = s;  // clang before 16 cannot capture a structured binding
        auto keys = [&](const char* ch, int n, std::vector<Ctl::Key>& out) {
            if (!state.contains(ch)) return;
            out = readKeys(state[ch], n, where + "." + ch);
            if (!out.empty()) lastKey = std::max(lastKey, out.back().t);
        };
        keys("position", 2, st.position);
        keys("rotation", 1, st.rotation);
        keys("scale", 2, st.scale);
        keys("alpha", 1, st.alpha);
        if (s.contains("sprite")) {
            if (!s["sprite"].is_array()) throw std::runtime_error(where + ".sprite: expected a list of keys");
            for (auto& k : s["sprite"]) {
                if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_string())
                    throw std::runtime_error(where + ".sprite: each key is [t, \"art/file.svg\"]");
                st.sprite.push_back({k[0].get<float>(), Sprite{k[1].get<std::string>()}});
            }
            std::stable_sort(st.sprite.begin(), st.sprite.end(), [](auto& a, auto& b) { return a.t < b.t; });
            if (!st.sprite.empty()) lastKey = std::max(lastKey, st.sprite.back().t);
        }
        st.length = lastKey;
        if (s.contains("length")) {
            if (!s["length"].is_number()) throw std::runtime_error(where + ".length: expected a number");
            st.length = s["length"].get<float>();
        }
        if (s.contains("loop")) {
            if (!s["loop"].is_boolean()) throw std::runtime_error(where + ".loop: expected true or false");
            st.loop = s["loop"].get<bool>();
        }
        ctl->states[name] = std::move(st);
    }
    if (j.contains("default")) {
        if (!j["default"].is_string()) throw std::runtime_error("default: expected a state name");
        ctl->defaultState = j["default"].get<std::string>();
        if (!ctl->states.count(ctl->defaultState))
            faults.push_back("default: " + eng::quoted(ctl->defaultState) + " is not one of its states");
    } else {
        ctl->defaultState = ctl->states.begin()->first;
    }
    if (j.contains("transitions")) {
        if (!j["transitions"].is_array()) throw std::runtime_error("transitions: expected a list");
        int i = 0;
        for (auto& t : j["transitions"]) {
            std::string where = "transitions[" + std::to_string(i++) + "]";
            if (!t.is_object() || !t.contains("to") || !t["to"].is_string())
                throw std::runtime_error(where + ": expected {\"to\": state, \"when\": {...}}");
            Ctl::Transition tr;
            tr.to = t["to"].get<std::string>();
            if (!ctl->states.count(tr.to)) faults.push_back(where + ".to: " + eng::quoted(tr.to) + " is not one of its states");
            if (t.contains("when")) {
                if (!t["when"].is_object()) throw std::runtime_error(where + ".when: expected an object");
                for (auto& [p, v] : t["when"].items()) {
                    if (!v.is_number_integer()) throw std::runtime_error(where + ".when." + p + ": expected an integer");
                    tr.when[p] = v.get<int>();
                }
            }
            if (t.contains("from")) {
                auto& f = t["from"];
                if (f.is_string()) tr.from.push_back(f.get<std::string>());
                else if (f.is_array()) {
                    for (auto& x : f) {
                        if (!x.is_string()) throw std::runtime_error(where + ".from: expected state names");
                        tr.from.push_back(x.get<std::string>());
                    }
                } else throw std::runtime_error(where + ".from: expected a state name or a list of them");
                for (auto& n : tr.from)
                    if (!ctl->states.count(n)) faults.push_back(where + ".from: " + eng::quoted(n) + " is not one of its states");
            }
            ctl->transitions.push_back(std::move(tr));
        }
    }
    if (!faults.empty()) return nullptr;
    return ctl;
}

// Every fault of a controller file's text; the controller when there are none.
std::shared_ptr<const Ctl> parseController(const std::string& text, const std::string& file, MakeCtl make,
                                           std::vector<std::string>& faults) {
    try {
        return parseControllerOrThrow(text, file, make, faults);
    } catch (const std::exception& ex) {
        faults.push_back(ex.what());
        return nullptr;
    }
}

std::shared_ptr<Ctl> makePlain() { return std::make_shared<Ctl>(); }

// The scene check reads controllers with this parser, and learns the art their keys name.
const bool lentToCheck = [] {
    checkReaders().controller = [](const std::string& text, std::vector<std::pair<std::string, std::string>>& art) {
        std::vector<std::string> faults;
        auto ctl = parseController(text, "", makePlain, faults);
        if (ctl)
            for (auto& [name, st] : ctl->states)
                for (auto& key : st.sprite)
                    if (!key.sprite.empty()) art.emplace_back(key.sprite.path, "states." + plainOrQuoted(name) + ".sprite");
        return faults;
    };
    return true;
}();

// Loads (or finds in the cache) a controller. Returns null with the error text when it fails;
// `fresh` tells whether this call found the failure (so it is reported once).
std::shared_ptr<const Ctl> loadController(const std::string& assetPath, std::string& error, bool& fresh, MakeCtl make) {
    fresh = false;
    auto full = assets::resolve(assetPath);
    std::string key = full ? *full : "?" + assetPath;
    std::error_code ec;
    auto stamp = full ? std::filesystem::last_write_time(*full, ec) : std::filesystem::file_time_type{};
    auto it = cache().find(key);
    if (it != cache().end() && it->second.stamp == stamp) {
        error = it->second.error;
        return it->second.ctl;
    }
    CacheEntry entry;
    entry.stamp = stamp;
    if (!full) {
        entry.error = "controller file not found";
    } else {
        std::optional<std::string> text = assets::readFile(*full);
        if (!text) {
            entry.error = "cannot read the controller file";
        } else {
            std::vector<std::string> faults;
            entry.ctl = parseController(*text, assetPath, make, faults);
            for (const std::string& f : faults) entry.error += (entry.error.empty() ? "" : "; ") + f;
        }
    }
    fresh = true;
    error = entry.error;
    auto ctl = entry.ctl;
    cache()[key] = std::move(entry);
    return ctl;
}

float sample1(const std::vector<Ctl::Key>& k, float t, int i) {
    if (t <= k.front().t) return k.front().v[i];
    if (t >= k.back().t) return k.back().v[i];
    auto hi = std::upper_bound(k.begin(), k.end(), t, [](float x, const Ctl::Key& key) { return x < key.t; });
    auto lo = hi - 1;
    float span = hi->t - lo->t;
    float u = span > 0 ? (t - lo->t) / span : 1.f;
    return lo->v[i] + (hi->v[i] - lo->v[i]) * u;
}

}  // namespace

Vec2 Animator::largestScaleKey() {
    spriteKeys();  // loads the controller
    Vec2 most{0, 0};
    if (ctl_)
        for (auto& [name, st] : ctl_->states)
            for (auto& k : st.scale) {
                most.x = std::max(most.x, std::fabs(k.v[0]));
                most.y = std::max(most.y, std::fabs(k.v[1]));
            }
    return most;
}

std::vector<Sprite> Animator::spriteKeys() {
    if (!ctl_ && !controller.empty()) {
        std::string error;
        bool fresh = false;
        MakeCtl make = [] { return std::shared_ptr<Ctl>(std::make_shared<Controller>()); };
        ctl_ = std::static_pointer_cast<const Controller>(loadController(controller.path, error, fresh, make));
        // A lost file is named once, also when the scene's load has named it already.
        Engine* e = Engine::current();
        const bool lost = !assets::resolve(controller.path);
        if (!ctl_ && fresh && (!lost || !e || e->firstReport("missing asset " + controller.path))) {
            Object* o = object().get();
            diagnostic(controller.path + ": " + (o ? o->name : std::string("?")) + ": Animator.controller: " + error);
        }
    }
    std::vector<Sprite> out;
    if (ctl_)
        for (auto& [name, st] : ctl_->states)
            for (auto& k : st.sprite) out.push_back(k.sprite);
    return out;
}

void Animator::onCreate() {
    if (!ctl_) {
        if (controller.empty()) return;
        std::string error;
        bool fresh = false;
        MakeCtl make = [] { return std::shared_ptr<Ctl>(std::make_shared<Controller>()); };
        ctl_ = std::static_pointer_cast<const Controller>(loadController(controller.path, error, fresh, make));
        if (!ctl_) {
            // A lost file is named once, also when the scene's load has named it already.
            Engine* e = Engine::current();
            const bool lost = !assets::resolve(controller.path);
            if (fresh && (!lost || !e || e->firstReport("missing asset " + controller.path))) {
                Object* o = object().get();
                diagnostic(controller.path + ": " + (o ? o->name : std::string("?")) + ": Animator.controller: " + error);
            }
            return;
        }
    }
    params_ = ctl_->parameters;
    state_ = ctl_->defaultState;
    time_ = 0;
    if (Object* o = object().get()) {
        base_ = o->localPosition;
        baseSet_ = true;
    }
    if (enabled) apply();  // a disabled animator writes nothing until enabled
}

void Animator::play(const std::string& state) {
    if (!ctl_) return;
    if (state == state_) return;  // the current state carries on
    if (!ctl_->states.count(state)) {
        // Once per controller and state: a new animator of every visit must not grow the set.
        static std::set<std::pair<std::string, std::string>> reported;
        if (reported.insert({ctl_->file, state}).second) {
            Object* o = object().get();
            diagnostic(ctl_->file + ": " + (o ? o->name : std::string("?")) + ": Animator: no state named \"" + state + "\"");
        }
        return;
    }
    state_ = state;
    time_ = 0;
    if (enabled) apply();
}

void Animator::setInteger(const std::string& name, int value) { params_[name] = value; }

int Animator::getInteger(const std::string& name) const {
    auto it = params_.find(name);
    return it == params_.end() ? 0 : it->second;
}

void Animator::advance(float dt) {
    if (!enabled || !ctl_) return;
    auto st = ctl_->states.find(state_);
    if (st == ctl_->states.end()) return;
    time_ += dt;
    const auto& s = st->second;
    if (s.loop && s.length > 0) time_ = std::fmod(time_, s.length);
    else if (!s.loop) time_ = std::min(time_, s.length);
    for (auto& tr : ctl_->transitions) {
        if (tr.to == state_) continue;
        if (!tr.from.empty() && std::find(tr.from.begin(), tr.from.end(), state_) == tr.from.end()) continue;
        bool ok = true;
        for (auto& [p, v] : tr.when)
            if (getInteger(p) != v) { ok = false; break; }
        if (!ok) continue;
        state_ = tr.to;
        time_ = 0;
        break;
    }
    apply();
}

void Animator::apply() {
    if (!ctl_) return;
    Object* o = object().get();
    if (!o) return;
    auto st = ctl_->states.find(state_);
    if (st == ctl_->states.end()) return;
    const auto& s = st->second;
    float t = time_;
    if (!baseSet_) {
        base_ = o->localPosition;
        baseSet_ = true;
    }
    if (!s.position.empty())
        o->localPosition = {base_.x + sample1(s.position, t, 0), base_.y + sample1(s.position, t, 1), base_.z};
    if (!s.rotation.empty()) o->localRotation = sample1(s.rotation, t, 0);
    if (!s.scale.empty()) o->localScale = {sample1(s.scale, t, 0), sample1(s.scale, t, 1)};
    if (!s.alpha.empty() || !s.sprite.empty()) {
        SpriteRenderer* sr = o->get<SpriteRenderer>().get();
        Image* img = sr ? nullptr : o->get<Image>().get();
        if (!s.alpha.empty()) {
            float a = sample1(s.alpha, t, 0);
            if (sr) sr->color.a = a;
            else if (img) img->color.a = a;
        }
        if (!s.sprite.empty()) {
            const Sprite* pick = &s.sprite.front().sprite;
            for (auto& k : s.sprite)
                if (k.t <= t) pick = &k.sprite;
            if (sr) sr->sprite = *pick;
            else if (img) img->sprite = *pick;
        }
    }
}

ENG_REGISTER_AS(Animator, "Animator") {
    t.field("controller", &Animator::controller);
    t.field("enabled", &Animator::enabled);
}

}  // namespace eng
