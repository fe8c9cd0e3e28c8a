#pragma once
// Animatondelay: plays the "dogEye" state on its own object's animator once, 10 s of game time
// after its scene starts.
#include "platform/platform.h"

class Animatondelay : public eng::Component {
public:
    void onStart() override;
};
