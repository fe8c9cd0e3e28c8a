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
const AutoplayScript registration("lion", play);
}

}  // namespace app::lion
