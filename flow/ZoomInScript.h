#pragma once
// ZoomInScript: the treatment stage's camera. The scene opens on the patient from afar; a second
// later the main camera's size starts to shrink, and when it first comes down to 3 the tray, the
// table and the mouth are shown. When the last station of the plan sets `zoomOut`, the mouth is
// hidden, the camera zooms back out to 5, five star bursts play with applause, the completion ad
// is asked for, and 3 s later the waiting hall is loaded. At its start it also puts the room's
// plan (flow/patients.h) back to its first step (plan::begin).
#include "platform/platform.h"

class ZoomInScript : public eng::Component {
public:
    static eng::Ref<ZoomInScript> Instance;
    static bool zoomIn;
    static bool zoomOut;

    eng::ObjectRef table;
    eng::ObjectRef Tray;
    eng::ObjectRef Mouth;
    eng::Ref<eng::ParticleSystem> stars, stars1, stars2, stars3, stars4;
    eng::ObjectRef part, part1, part2, part3, part4;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

    void ZoomToPatient();
    void SetTools();
    void TableApperance();
    void SetMouth();
    void ZoomOut();
    void NewSceneLoad();
};
