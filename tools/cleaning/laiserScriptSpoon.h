#pragma once
// laiserScript: a laser that no treatment plan uses. Each new contact with a marked spot (tag
// "cavity3") counts a third of the bar with a chime and a star burst; the spot stays where it is
// and can count again. Three counts from an empty bar hand over to the spoon.
// Its bar must start at 0: from any other start the steps pass 0.99 and it never completes.
#include "platform/platform.h"

class laiserScript : public eng::Component {
public:
    // The tags its contact handlers work on.
    static constexpr eng::Targets kTargets = eng::Targets{}.group({"cavity3"});
    eng::Ref<eng::Image> sliderBar;
    eng::Ref<eng::ParticleSystem> Stars;

private:
    eng::ObjectRef starsparticleHolder;

public:
    bool active = false;  // set when the bar completes; nothing reads it

    void onContactStay(const eng::Contact& other) override;
    void onContactEnd(const eng::Contact& other) override;
};
