#pragma once
// blackcavity: the panda's cavity remover, the first tool of the panda's plan. While the drill
// lies on a black cavity (tag "cavity2") the cavity fades; a faded cavity is hidden with a chime
// and a star burst and fills half the bar. Two cavities complete the step and hand over to the
// laser.
#include "platform/platform.h"

class blackcavity : public eng::Component {
public:
    // The tags its contact handlers work on.
    static constexpr eng::Targets kTargets = eng::Targets{}.group({"cavity2"});
    static eng::Ref<blackcavity> Instance;
    eng::ObjectRef Anim;  // the drill's working animation, shown while it works on a cavity
    static bool isActive;
    eng::Ref<eng::Image> sliderBar;
    eng::Ref<eng::ParticleSystem> Stars;

    void onCreate() override;
    void onContactBegin(const eng::Contact& other) override;
    void onContactStay(const eng::Contact& other) override;
    void onContactEnd(const eng::Contact& other) override;

private:
    eng::ObjectRef starsparticleHolder;
};
