/*
 * Turns tool moves into pointer gestures on a Driver and strings them together into a treatment.
 * playSteps walks a table of steps, whose functions call the moves here: press a tool, drag it so
 * that its working part meets each target, let go at the end. Progress is read back from the
 * scene, by whether an object is active or whose child it is. Waits on the scene carry a limit,
 * after which most moves simply go on.
 */
#include "app/autoplay_steps.h"

#include <algorithm>
#include <cmath>

namespace app {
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
    // The far-off start value keeps the first look from counting as still: two looks one step
    // apart must agree. After 3 seconds the wait ends either way and the caller goes on.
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
        // An item lying in the bin counts as done even while it is still active.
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

}

bool waitForTool(Driver& d, const char* tool) {
    // The limit is 1200 steps. The tool turns active before the tray has come to rest, hence the
    // extra 0.8 s before anyone reads its position for a press.
    if (!d.runUntil([&] { return d.active(tool); }, 20 * kSecond)) return false;
    d.wait(0.8f);
    return true;
}

eng::Vec2 at(Driver& d, const char* name) {
    eng::Vec3 p = d.position(name);
    return {p.x, p.y};
}

eng::Vec2 aim(Driver& d, const char* tool, eng::Vec2 target) { return d.aim(tool, target); }

// The tool stays pressed for the whole list. A target whose second name is still active after 10
// seconds is left, and the drag goes on to the next one.
void workOn(Driver& d, const char* tool, std::initializer_list<std::pair<const char*, const char*>> targets) {
    d.press(at(d, tool));
    for (const auto& step : targets) {
        const char* gone = step.second;
        d.dragTo(aim(d, tool, at(d, step.first)), 0.6f);
        d.runUntil([&] { return !d.active(gone); }, 10 * kSecond);
        d.hold(0.2f);
    }
    d.release();
}

void touchEach(Driver& d, const char* tool, std::initializer_list<const char*> targets, float seconds) {
    d.press(at(d, tool));
    for (const char* target : targets) {
        d.dragTo(aim(d, tool, at(d, target)), 0.6f);
        d.hold(seconds);
    }
    d.release();
}

void fitInto(Driver& d, const char* tool, const char* target) {
    d.press(at(d, tool));
    d.dragTo(aim(d, tool, at(d, target)), 0.6f);
    d.runUntil([&] { return !d.active(tool); }, 2 * kSecond);
    d.hold(0.2f);
    d.release();
}

// Names are copied out, so a caller can go through the list while the items change parents.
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
    // Success is judged by the bin's child count growing, whichever item went in.
    const int before = binned();
    d.press(at(d, picker));
    d.dragTo(aim(d, picker, at(d, item)), 0.6f);
    d.hold(0.3f);
    waitForBin(d);
    // Each hanging item is brought over the middle of the bin in turn...
    for (const std::string& name : carried(d, picker, tags)) {
        // The item hangs off the tool's position, so the pointer aims short by that offset. With
        // the tool at (2, 3), the item at (2.5, 2) and the bin at (6, -4), the drag goes to (5.5,
        // -3), which puts the item on the bin.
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

void binAll(Driver& d, const char* picker, std::initializer_list<const char*> items) {
    const std::vector<std::string>& tags =
        d.find(*items.begin())->tag.find("Bone") != std::string::npos ? kBoneTags : kToothTags;
    // What is left is worked out afresh on each try, since one trip may bin several items and the
    // picker has moved. Four bones get at most 12 tries, so an item that cannot be taken does not
    // loop forever.
    for (size_t tries = 0; tries < 3 * items.size(); ++tries) {
        auto left = remaining(d, picker, tags, items);
        if (left.empty()) return;
        binOne(d, picker, left.front().c_str());
    }
}

bool playSteps(Driver& d, std::span<const Step> steps) {
    for (const Step& step : steps) {
        // Asked before the wait, so a step already done does not wait for a tool that the tray may
        // no longer show.
        if (step.due && !step.due()) continue;
        if (step.waitFor && !waitForTool(d, step.waitFor)) return false;
        step.play(d);
    }
    return true;
}

}  // namespace app
