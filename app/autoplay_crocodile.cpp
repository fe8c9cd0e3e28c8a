#include "app/autoplay_crocodile.h"

#include "app/autoplay.h"

namespace app::crocodile {

void pickBones(Driver& d) { binAll(d, "bonePicker", {"bone1", "bone2", "bone3", "bone4"}); }

void brushPlaque(Driver& d) { workOn(d, "brush", {{"plaque1", "plaque1"}, {"plaque2", "plaque2"}}); }

void drillBrownCavities(Driver& d) {
    workOn(d, "brownCavityRemover",
           {{"brownCavity1", "brownCavity1"}, {"brownCavity2", "brownCavity2"}, {"brownCavity3", "brownCavity3"}});
}

void drillBlackCavities(Driver& d) {
    workOn(d, "blackCavityRemover",
           {{"blackCavity1", "blackCavity1"}, {"blackCavity2", "blackCavity2"}, {"blackCavity3", "blackCavity3"}});
}

void scoopSpots(Driver& d) {
    // Each bit is taken at a touch; lifting the spoon between bits ends each contact.
    for (const char* spot : {"spoonSpot1", "spoonSpot2", "spoonSpot3"}) {
        if (d.active(spot)) workOn(d, "spoon", {{spot, spot}});
    }
}

// The brush lies on the tray beside the picker all along. The tray then brings both drills (the
// brown one hands over to the black one beside it without moving the tray), then the spoon
// alone. The completion runs by itself: zoom out, stars, applause, the ad, the hall.
std::span<const Step> steps() {
    static const Step s[] = {
        {"pickBones", "bonePicker", pickBones},
        {"brushPlaque", nullptr, brushPlaque},
        {"drillBrownCavities", "brownCavityRemover", drillBrownCavities},
        {"drillBlackCavities", nullptr, drillBlackCavities},
        {"scoopSpots", "spoon", scoopSpots},
    };
    return s;
}

void play(Driver& d) { playSteps(d, steps()); }

namespace {
const AutoplayScript registration("crocodile", play);
}

}  // namespace app::crocodile
