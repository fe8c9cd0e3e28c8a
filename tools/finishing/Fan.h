#pragma once
// Fan: the panda's fan, the last tool of the panda's plan. While it is current and held on a
// pasted spot (tag "cavity") its blades turn, it whirrs and the spot's child 0 fades; a faded spot
// is cleared with a chime and stars and fills half the bar. A full bar hides the mouth and, 2 s
// later, ends the treatment.
#include "platform/platform.h"

class Fan : public eng::Component {
public:
    // The tags its contact handlers work on.
    static constexpr eng::Targets kTargets = eng::Targets{}.group({"cavity"});
    eng::ObjectRef FanRoll;  // the turning blades; their animator runs while the fan works
    eng::Ref<eng::Image> sliderBar;
    static eng::Ref<Fan> Instance;
    static bool isActive;
    eng::ObjectRef tray;
    eng::ObjectRef table;
    eng::ObjectRef mouth;
    eng::Ref<eng::ParticleSystem> Stars;

    void onCreate() override;
    void onStart() override;
    void onContactBegin(const eng::Contact& other) override;
    void onContactStay(const eng::Contact& other) override;
    void onContactEnd(const eng::Contact& other) override;
    void backTray();

private:
    eng::ObjectRef starsparticleHolder;
};
