#include "app/autoplay_crocodile.h"

namespace app::crocodile {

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
    for (const char* spot : {"spoonSpot1", "spoonSpot2", "spoonSpot3"}) workOn(d, "spoon", {{spot, spot}});
}

}  // namespace app::crocodile
