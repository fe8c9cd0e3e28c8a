#include "app/autoplay_lion.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "app/autoplay.h"
#include "app/autoplay_steps.h"

namespace app::lion {
namespace {

constexpr int kSecond = 60;  // frames

const std::vector<std::string> kBoneTags = {"simpleBone", "fishBone"};
const std::vector<std::string> kToothTags = {"BadTeeth", "BadTeeth2", "BadTeeth3"};

bool inBin(Driver& d, const std::string& item) {
    eng::ObjectRef o = d.find(item);
    return !o.empty() && o->parent() == d.find("Dustbin");
}

// Waits until the dustbin has come in and stands still.
void waitForBin(Driver& d) {
    eng::Vec3 last{1e9f, 1e9f, 0};
    d.runUntil([&] {
        eng::ObjectRef bin = d.find("Dustbin");
        if (bin.empty() || !bin->activeInHierarchy() || bin->get<eng::Animator>()->currentState() != "dustbin") return false;
        eng::Vec3 now = bin->position();
        bool still = now == last;
        last = now;
        return still;
    }, 3 * kSecond);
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
        eng::Vec2 pa = at(d, a.c_str()), pb = at(d, b.c_str());
        return std::hypot(pa.x - from.x, pa.y - from.y) < std::hypot(pb.x - from.x, pb.y - from.y);
    });
    return out;
}

}  // namespace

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
        eng::Vec2 toolAt = at(d, picker), itemAt = at(d, name.c_str()), bin = at(d, "Dustbin");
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
    d.press(at(d, tool.c_str()));
    d.dragTo(aim(d, tool.c_str(), at(d, gap.c_str())), 0.6f);
    d.runUntil([&] { return !d.active(tool); }, 2 * kSecond);
    d.hold(0.2f);
    d.release();
}

void fitTeeth(Driver& d) {
    for (int k = 1; k <= 3; ++k) fitTooth(d, k);
}

void pasteSpots(Driver& d) { touchEach(d, "tube", {"pasteSpot2", "pasteSpot1"}, 0.4f); }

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
