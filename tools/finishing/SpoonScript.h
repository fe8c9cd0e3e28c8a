#pragma once
// SpoonScript: the crocodile's spoon, the last tool of its plan. Each marked spot (tag "cavity3")
// it touches goes at once with a chime and a star burst, shows the spoon's `child` until the
// contact ends and fills a third of the bar. The third spot finishes the spoon; 3 s later it ends
// the treatment (zoom out; mouth, tray and table hidden).
#include "platform/platform.h"

class SpoonScript : public eng::Component {
public:
    // The tags its contact handlers work on.
    static constexpr eng::Targets kTargets = eng::Targets{}.group({"cavity3"});
    static eng::Ref<SpoonScript> Instance;
    eng::Ref<eng::Image> sliderBar;
    eng::Ref<eng::ParticleSystem> Stars;

private:
    eng::ObjectRef starsparticleHolder;

public:
    eng::ObjectRef tray;
    static bool isActive;
    eng::ObjectRef child;  // shown from a taken spot until the contact ends
    eng::ObjectRef mouth;
    eng::ObjectRef table;

    void onCreate() override;
    void onContactStay(const eng::Contact& other) override;
    void onContactEnd(const eng::Contact& other) override;
    void backTray();
};
