#pragma once
// GermSpray: the dog's germ spray, made current by the detector. On a germ (tag "Germs") the
// mist shows, the spray sounds and the germ fades; one germ sprayed away completes the step with
// a chime, hands over to the tooth picker and moves the tray on (slots 4, 5 off; 6 on).
#include "platform/platform.h"

class GermSpray : public eng::Component {
public:
    // The tags its contact handlers work on.
    static constexpr eng::Targets kTargets = eng::Targets{}.group({"Germs"});
    static eng::Ref<GermSpray> Instance;
    eng::Ref<eng::Image> sliderBar;
    eng::ObjectRef tray;
    eng::Ref<eng::ParticleSystem> Stars;
    static bool isActive;

private:
    eng::ObjectRef starsparticleHolder;

public:
    eng::ObjectRef Spray;  // the mist, shown while the spray works on a germ

    void onCreate() override;
    void onContactBegin(const eng::Contact& other) override;
    void onContactStay(const eng::Contact& other) override;
    void onContactEnd(const eng::Contact& other) override;
    void backTray();
    void SetNewTool();
};
