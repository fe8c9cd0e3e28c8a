#pragma once
// The hall camera: drifts left until the tap is accepted, then pans right.
#include "platform/platform.h"

class MainCamera_Script : public eng::Component {
public:
    static bool click;  // the tap has been accepted

    void onStart() override { click = false; }
    void onUpdate() override { CameraSetUp(); }
    void CameraSetUp();
};
