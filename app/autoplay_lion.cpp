#include "app/autoplay_lion.h"

#include "app/autoplay.h"
#include "app/autoplay_steps.h"

namespace app::lion {

void pickBones(Driver& d) { binAll(d, "bonePicker", {"bone1", "bone2", "bone3", "bone4"}); }

void brushPlaque(Driver& d) { workOn(d, "brush", {{"plaque1", "plaque1"}, {"plaque2", "plaque2"}}); }

void pullTeeth(Driver& d) { binAll(d, "toothPicker", {"badTooth1", "badTooth2", "badTooth3"}); }

void fitTooth(Driver& d, int k) {
    fitInto(d, ("tooth" + std::to_string(k)).c_str(), ("teeth" + std::to_string(k)).c_str());
}

void fitTeeth(Driver& d) {
    for (int k = 1; k <= 3; ++k) fitTooth(d, k);
}

void pasteSpots(Driver& d) { touchEach(d, "tube", {"pasteSpot2", "pasteSpot1"}, 0.4f); }

void dryPaste(Driver& d) {
    workOn(d, "fan", {{"pasteSpot1", "pasteSpot1Paste"}, {"pasteSpot2", "pasteSpot2Paste"}});
}

// The tray brings the tooth picker after the brush, then the three clean teeth, then the tube
// and the fan. The completion runs by itself: zoom out, stars, applause, the ad, the hall.
std::span<const Step> steps() {
    static const Step s[] = {
        {"pickBones", "bonePicker", pickBones}, {"brushPlaque", nullptr, brushPlaque},
        {"pullTeeth", "toothPicker", pullTeeth}, {"fitTeeth", "tooth1", fitTeeth},
        {"pasteSpots", "tube", pasteSpots},     {"dryPaste", nullptr, dryPaste},
    };
    return s;
}

void play(Driver& d) { playSteps(d, steps()); }

namespace {
const AutoplayScript registration("lion", play);
}

}  // namespace app::lion
