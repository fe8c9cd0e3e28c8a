#pragma once
// LaiserScript: the dog's laser, made current by the dog's drill. Held on a marked spot (tag
// "cavity2") the spot fades; a faded spot is hidden with a chime and a star burst and fills half
// the bar. Two spots hand over to the germ detector: the tray slides away and comes back with
// the detector and the spray (slots 2, 3 off; 4, 5 on).
#include "platform/platform.h"

class LaiserScript : public eng::Component {
public:
    // The tags its contact handlers work on.
    static constexpr eng::Targets kTargets = eng::Targets{}.group({"cavity2"});
    static eng::Ref<LaiserScript> Instance;
    eng::ObjectRef tray;
    eng::Ref<eng::Image> sliderBar;
    eng::Ref<eng::ParticleSystem> Stars;
    static bool isActive;

    void onCreate() override;
    void onContactStay(const eng::Contact& other) override;
    void onContactEnd(const eng::Contact& other) override;
    void backTray();
    void SetNewTool();

private:
    eng::ObjectRef starsparticleHolder;
};
