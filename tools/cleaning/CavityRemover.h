#pragma once
// CavityRemover: the dog's drill, made current by the toothbrush. While the drill lies on a black
// cavity (tag "cavity1") the cavity fades; a faded cavity is hidden with a chime and a star burst
// and fills half the bar. Two cavities hand over to the dog's laser, which is already on the tray.
#include "platform/platform.h"

class CavityRemover : public eng::Component {
public:
    // The tags its contact handlers work on.
    static constexpr eng::Targets kTargets = eng::Targets{}.group({"cavity1"});
    static eng::Ref<CavityRemover> Instance;
    eng::ObjectRef Anim;  // the drill's working animation, shown while it works on a cavity
    eng::Ref<eng::Image> sliderBar;
    eng::Ref<eng::ParticleSystem> Stars;
    static bool isActive;

    void onCreate() override;
    void onContactBegin(const eng::Contact& other) override;
    void onContactStay(const eng::Contact& other) override;
    void onContactEnd(const eng::Contact& other) override;

private:
    eng::ObjectRef starsparticleHolder;
};
