#include "app/autoplay_dog.h"

#include <string>

#include "app/autoplay.h"

namespace app::dog {
namespace {
constexpr int kSecond = 60;  // frames
}

void pickBones(Driver& d) { binAll(d, "bonePicker", {"bone1", "bone2", "bone3", "bone4"}); }

void brushPlaque(Driver& d) { workOn(d, "brush", {{"plaque1", "plaque1"}, {"plaque2", "plaque2"}}); }

void drillCavities(Driver& d) {
    workOn(d, "cavityRemover", {{"blackCavity1", "blackCavity1"}, {"blackCavity2", "blackCavity2"}});
}

void laserSpots(Driver& d) { workOn(d, "laser", {{"laserSpot1", "laserSpot1"}, {"laserSpot2", "laserSpot2"}}); }

void findGerms(Driver& d) {
    d.press(at(d, "germDetector"));
    // The tongue beside where the germs hide shows them; lying on one makes them wriggle.
    eng::Vec2 area = at(d, "germArea");
    d.dragTo(aim(d, "germDetector", {area.x + 1.25f, area.y}), 0.6f);
    d.runUntil([&] { return d.active("germOne"); }, 2 * kSecond);
    d.dragTo(aim(d, "germDetector", at(d, "germOne")), 0.4f);
    d.hold(1.0f);
    d.release();
}

void sprayGerms(Driver& d) {
    d.press(at(d, "germSpray"));
    eng::Vec2 g1 = at(d, "germOne"), g2 = at(d, "germTwo");
    d.dragTo(aim(d, "germSpray", {(g1.x + g2.x) / 2, (g1.y + g2.y) / 2}), 0.6f);
    d.runUntil([&] { return !d.active("germOne") && !d.active("germTwo"); }, 6 * kSecond);
    d.hold(0.2f);
    d.release();
}

void pullTeeth(Driver& d) { binAll(d, "toothPicker", {"badTooth1", "badTooth2", "badTooth3"}); }

void fitTooth(Driver& d, int k) {
    fitInto(d, ("newTooth" + std::to_string(k)).c_str(), ("gap" + std::to_string(k)).c_str());
}

void fitTeeth(Driver& d) {
    for (int k = 1; k <= 3; ++k) fitTooth(d, k);
}

// The tray brings the drill and the laser after the brush, then the magnifier and the spray,
// then the tooth pliers, then the three clean teeth. The completion runs by itself.
std::span<const Step> steps() {
    static const Step s[] = {
        {"pickBones", "bonePicker", pickBones},      {"brushPlaque", nullptr, brushPlaque},
        {"drillCavities", "cavityRemover", drillCavities}, {"laserSpots", nullptr, laserSpots},
        {"findGerms", "germDetector", findGerms},    {"sprayGerms", nullptr, sprayGerms},
        {"pullTeeth", "toothPicker", pullTeeth},     {"fitTeeth", "newTooth1", fitTeeth},
    };
    return s;
}

void play(Driver& d) { playSteps(d, steps()); }

namespace {
const AutoplayScript registration("dog", play);
}

}  // namespace app::dog
