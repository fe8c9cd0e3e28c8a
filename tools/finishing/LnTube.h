#pragma once
// LnTube: the lion's paste tube. Every new contact with a prepared spot (tag "cavity") chimes,
// puts paste on it (its child 0) and fills half the bar; a full bar hands over to the lion's fan.
// The same spot counts again at each new contact.
#include "platform/platform.h"

class LnTube : public eng::Component {
public:
    // The tags its contact handlers work on.
    static constexpr eng::Targets kTargets = eng::Targets{}.group({"cavity"});
    static eng::Ref<LnTube> Instance;
    static bool isActive;
    eng::Ref<eng::Image> SliderBar;

    void onCreate() override;
    void onContactBegin(const eng::Contact& other) override;
};
