#pragma once
// GermSprayP: the panda's germ spray. On a germ (tag "Germs") the mist shows, the spray sounds
// and the germ fades; one germ sprayed away completes the step, hands over to the paste tube and
// moves the tray on to the tube and the fan.
#include "platform/platform.h"

class GermSprayP : public eng::Component {
public:
    // The tags its contact handlers work on.
    static constexpr eng::Targets kTargets = eng::Targets{}.group({"Germs"});
    static eng::Ref<GermSprayP> Instance;
    eng::Ref<eng::Image> sliderBar;
    eng::ObjectRef tray;
    eng::Ref<eng::ParticleSystem> Stars;

private:
    eng::ObjectRef starsparticleHolder;

public:
    static bool isActive;
    eng::ObjectRef Spray;  // the mist, shown while the spray works on a germ

    void onCreate() override;
    void onContactBegin(const eng::Contact& other) override;
    void onContactStay(const eng::Contact& other) override;
    void onContactEnd(const eng::Contact& other) override;
    void backTray();
    void SetNewTool();
};
