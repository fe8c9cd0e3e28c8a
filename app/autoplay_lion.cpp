#include "app/autoplay_lion.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "app/autoplay.h"

namespace app::lion {
namespace {

constexpr int kSecond = 60;  // frames

const std::vector<std::string> kBoneTags = {"simpleBone", "fishBone"};
const std::vector<std::string> kToothTags = {"BadTeeth", "BadTeeth2", "BadTeeth3"};

eng::Vec2 at(Driver& d, const std::string& name) {
    eng::Vec3 p = d.position(name);
    return {p.x, p.y};
}

// Where the pointer holds `tool` so that its working part (the collider that meets targets; the
// grip only takes presses) lies on `target`.
eng::Vec2 aim(Driver& d, const char* tool, eng::Vec2 target) {
    eng::ObjectRef t = d.find(tool);
    for (const auto& c : t->components()) {
        auto* collider = dynamic_cast<const eng::Collider*>(c.get());
        if (collider && collider->mask != 0) {
            eng::Vec2 s = t->scale();
            return {target.x - collider->offset.x * s.x, target.y - collider->offset.y * s.y};
        }
    }
    return target;
}

bool inBin(Driver& d, const std::string& item) {
    eng::ObjectRef o = d.find(item);
    return !o.empty() && o->parent() == d.find("Dustbin");
}

// Waits until the dustbin has come in and stands still.
void waitForBin(Driver& d) {
    d.runUntil([&] {
        eng::ObjectRef bin = d.find("Dustbin");
        if (bin.empty() || !bin->activeInHierarchy()) return false;
        auto anim = bin->get<eng::Animator>();
        return anim && anim->currentState() == "dustbin" && anim->stateTime() >= 0.7f;
    }, 3 * kSecond);
}

// Presses the tool in its slot and holds it on each target until `gone` has disappeared.
void workOn(Driver& d, const char* tool, std::initializer_list<std::pair<const char*, const char*>> targets) {
    d.press(at(d, tool));
    for (auto [target, gone] : targets) {
        d.dragTo(aim(d, tool, at(d, target)), 0.6f);
        d.runUntil([&] { return !d.active(gone); }, 10 * kSecond);
        d.hold(0.2f);
    }
    d.release();
}

// The remaining items with these tags, nearest the tool's working part first.
std::vector<std::string> remaining(Driver& d, const char* tool, const std::vector<std::string>& tags,
                                   std::initializer_list<const char*> names) {
    std::vector<std::string> out;
    for (const char* n : names) {
        eng::ObjectRef o = d.find(n);
        if (o.empty() || !o->activeInHierarchy() || inBin(d, n)) continue;
        if (std::find(tags.begin(), tags.end(), o->tag) == tags.end()) continue;
        out.push_back(n);
    }
    eng::Vec2 from = at(d, tool);
    std::sort(out.begin(), out.end(), [&](const std::string& a, const std::string& b) {
        eng::Vec2 pa = at(d, a), pb = at(d, b);
        return std::hypot(pa.x - from.x, pa.y - from.y) < std::hypot(pb.x - from.x, pb.y - from.y);
    });
    return out;
}

}  // namespace

bool waitForTool(Driver& d, const char* tool) {
    if (!d.runUntil([&] { return d.active(tool); }, 20 * kSecond)) return false;
    d.wait(0.8f);
    return true;
}

std::vector<std::string> carried(Driver& d, const char* tool, const std::vector<std::string>& tags) {
    std::vector<std::string> out;
    eng::ObjectRef t = d.find(tool);
    if (t.empty()) return out;
    for (eng::ObjectRef c : t->children())
        if (!c.empty() && std::find(tags.begin(), tags.end(), c->tag) != tags.end()) out.push_back(c->name);
    return out;
}

bool binOne(Driver& d, const char* picker, const char* item) {
    const std::vector<std::string> tags = d.find(item)->tag.find("Bone") != std::string::npos ? kBoneTags : kToothTags;
    auto binned = [&] { return d.find("Dustbin")->childCount(); };
    const int before = binned();
    d.press(at(d, picker));
    d.dragTo(aim(d, picker, at(d, item)), 0.6f);
    d.hold(0.3f);
    waitForBin(d);
    // Each hanging item is brought over the middle of the bin in turn...
    for (const std::string& name : carried(d, picker, tags)) {
        eng::Vec2 toolAt = at(d, picker), itemAt = at(d, name), bin = at(d, "Dustbin");
        d.dragTo({bin.x - (itemAt.x - toolAt.x), bin.y - (itemAt.y - toolAt.y)}, 0.6f);
        d.runUntil([&] { return inBin(d, name); }, 2 * kSecond);
        d.hold(0.2f);
    }
    // ...and the picker itself touches the bin (unless it is leaving), which frees it for the
    // next item.
    eng::ObjectRef bin = d.find("Dustbin");
    if (bin->activeInHierarchy() && bin->get<eng::Animator>()->currentState() == "dustbin") {
        d.dragTo(aim(d, picker, at(d, "Dustbin")), 0.3f);
        d.hold(0.2f);
    }
    d.release();
    return binned() > before;
}

void pickBones(Driver& d) {
    for (int tries = 0; tries < 12; ++tries) {
        auto left = remaining(d, "bonePicker", kBoneTags, {"bone1", "bone2", "bone3", "bone4"});
        if (left.empty()) return;
        binOne(d, "bonePicker", left.front().c_str());
    }
}

void brushPlaque(Driver& d) { workOn(d, "brush", {{"plaque1", "plaque1"}, {"plaque2", "plaque2"}}); }

void pullTeeth(Driver& d) {
    for (int tries = 0; tries < 10; ++tries) {
        auto left = remaining(d, "toothPicker", kToothTags, {"badTooth1", "badTooth2", "badTooth3"});
        if (left.empty()) return;
        binOne(d, "toothPicker", left.front().c_str());
    }
}

void fitTooth(Driver& d, int k) {
    const std::string tool = "tooth" + std::to_string(k), gap = "teeth" + std::to_string(k);
    d.press(at(d, tool));
    d.dragTo(aim(d, tool.c_str(), at(d, gap)), 0.6f);
    d.runUntil([&] { return !d.active(tool); }, 2 * kSecond);
    d.hold(0.2f);
    d.release();
}

void fitTeeth(Driver& d) {
    for (int k = 1; k <= 3; ++k) fitTooth(d, k);
}

void pasteSpots(Driver& d) {
    d.press(at(d, "tube"));
    for (const char* spot : {"pasteSpot2", "pasteSpot1"}) {
        d.dragTo(aim(d, "tube", at(d, spot)), 0.6f);
        d.hold(0.4f);
    }
    d.release();
}

void dryPaste(Driver& d) {
    workOn(d, "fan", {{"pasteSpot1", "pasteSpot1Paste"}, {"pasteSpot2", "pasteSpot2Paste"}});
}

void play(Driver& d) {
    if (!waitForTool(d, "bonePicker")) return;
    pickBones(d);
    brushPlaque(d);
    // The tray goes away and comes back with the tooth picker...
    if (!waitForTool(d, "toothPicker")) return;
    pullTeeth(d);
    // ...then with the three clean teeth...
    if (!waitForTool(d, "tooth1")) return;
    fitTeeth(d);
    // ...then with the tube and the fan.
    if (!waitForTool(d, "tube")) return;
    pasteSpots(d);
    dryPaste(d);
    // The completion runs by itself: zoom out, stars, applause, the ad, the hall.
}

namespace {
const AutoplayScript registration(2, play);
}

}  // namespace app::lion
