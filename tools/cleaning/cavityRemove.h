#pragma once
// cavityRemove: the crocodile's first drill, for the brown cavities (tag "cavity1"). While it lies
// on one the cavity fades (4 s for an opaque one); a faded cavity goes with a chime and a star
// burst and fills a third of the bar. The third cavity hands over to the black-cavity drill,
// which waits beside it on the tray, so the tray stays where it is.
#include "platform/platform.h"

class cavityRemove : public eng::Component {
public:
    // The tags its contact handlers work on.
    static constexpr eng::Targets kTargets = eng::Targets{}.group({"cavity1"});
    static eng::Ref<cavityRemove> Instance;
    eng::ObjectRef Anim;  // the drill's working animation, shown while it works on a cavity
    eng::Ref<eng::ParticleSystem> Stars;

private:
    eng::ObjectRef starsparticleHolder;

public:
    eng::Ref<eng::Image> sliderBar;
    static bool isActive;

    void onCreate() override;
    void onUpdate() override;
    void onContactBegin(const eng::Contact& other) override;
    void onContactStay(const eng::Contact& other) override;
    void onContactEnd(const eng::Contact& other) override;
};
