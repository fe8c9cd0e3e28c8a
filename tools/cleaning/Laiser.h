#pragma once
// Laiser: the panda's laser. Held on a marked spot (tag "cavity3") the spot fades; a faded spot
// is hidden with a chime and a star burst and fills half the bar. Two spots hand over to the
// panda's toothbrush, which is already on the tray.
#include "platform/platform.h"

class Laiser : public eng::Component {
public:
    // The tags its contact handlers work on.
    static constexpr eng::Targets kTargets = eng::Targets{}.group({"cavity3"});
    static eng::Ref<Laiser> Instance;
    static bool isActive;
    eng::Ref<eng::Image> sliderBar;
    eng::Ref<eng::ParticleSystem> Stars;
    eng::ObjectRef tray;  // set by the scene; the laser never moves the tray

    void onCreate() override;
    void onContactStay(const eng::Contact& other) override;
    void onContactEnd(const eng::Contact& other) override;

private:
    eng::ObjectRef starsparticleHolder;
};
