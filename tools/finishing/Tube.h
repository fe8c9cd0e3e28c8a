#pragma once
// Tube: the panda's paste tube. Each new contact with a prepared spot (tag "cavity") puts paste
// on it (its child 1), chimes, bursts stars and fills half the bar; two spots hand over to the fan.
#include "platform/platform.h"

class Tube : public eng::Component {
public:
    // The tags its contact handlers work on.
    static constexpr eng::Targets kTargets = eng::Targets{}.group({"cavity"});
    static eng::Ref<Tube> Instance;
    static bool isActive;
    eng::Ref<eng::ParticleSystem> Stars;

private:
    eng::ObjectRef starsparticleHolder;  // one paste per contact

public:
    eng::Ref<eng::Image> SliderBar;

    void onCreate() override;
    void onContactBegin(const eng::Contact& other) override;
    void onContactEnd(const eng::Contact& other) override;

private:
    bool cavity1 = true;
    bool cavity2 = true;
};
