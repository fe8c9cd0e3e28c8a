#pragma once
// BlackCavityRemove: the crocodile's second drill, for the black cavities (tag "cavity2"). While it
// lies on one the cavity fades (2 s for an opaque one); a faded cavity goes with a chime and a
// star burst and fills a third of the bar. The third cavity hands over to the spoon: the tray
// slides away and comes back with the spoon alone.
#include "platform/platform.h"

class BlackCavityRemove : public eng::Component {
public:
    // The tags its contact handlers work on.
    static constexpr eng::Targets kTargets = eng::Targets{}.group({"cavity2"});
    eng::ObjectRef Anim;  // the drill's working animation, shown while it works on a cavity
    static eng::Ref<BlackCavityRemove> Instance;
    eng::ObjectRef tray;
    static bool isActive;
    eng::Ref<eng::Image> sliderBar;
    eng::Ref<eng::ParticleSystem> Stars;

    void onCreate() override;
    void onUpdate() override;
    void onContactBegin(const eng::Contact& other) override;
    void onContactStay(const eng::Contact& other) override;
    void onContactEnd(const eng::Contact& other) override;
    void backTray();
    void SetNewTool();

private:
    eng::ObjectRef starsparticleHolder;
};
