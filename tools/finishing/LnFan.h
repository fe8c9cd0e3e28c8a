#pragma once
// LnFan: the lion's fan, the last tool of the lion's plan. It whirrs at every touch; once it is
// current, held on a pasted spot (tag "cavity") its blades turn and the paste (child 0) dries; a
// dried spot goes with a chime and stars and fills half the bar. A full bar ends the treatment
// 3 s later (mouth, tray and table go, the camera zooms out).
#include "platform/platform.h"

class LnFan : public eng::Component {
public:
    // The tags its contact handlers work on.
    static constexpr eng::Targets kTargets = eng::Targets{}.group({"cavity"});
    eng::ObjectRef FanRoll;  // the turning blades; their animator runs while the fan works
    eng::Ref<eng::Image> sliderBar;
    eng::ObjectRef tray;
    eng::ObjectRef table;
    static eng::Ref<LnFan> Instance;
    static bool isActive;
    eng::ObjectRef mouth;
    eng::Ref<eng::ParticleSystem> Stars;

private:
    eng::ObjectRef starsparticleHolder;  // one spot per contact

public:
    void onCreate() override;
    void onStart() override;
    void onContactBegin(const eng::Contact& other) override;
    void onContactStay(const eng::Contact& other) override;
    void onContactEnd(const eng::Contact& other) override;
    void backTray();
};
