#pragma once
// PickUpBonesScript: the bone picker, the first tool of the crocodile's, lion's and dog's plans.
// Touching a bone while it carries nothing takes the bone (it hangs on the picker from then on),
// chimes, bursts stars and calls the dustbin in. Touching the dustbin frees the picker for the
// next bone; the dustbin itself takes the bone out when the bone touches it.
#include "platform/platform.h"

class PickUpBonesScript : public eng::Component {
public:
    // The tags its contact handlers work on: the bones it picks up, and the dustbin that takes
    // the one it carries.
    static constexpr eng::Targets kTargets = eng::Targets{}.group({"simpleBone", "fishBone"}).freedBy("dustbin");
    eng::Ref<eng::ParticleSystem> Stars;

private:
    eng::ObjectRef starsparticleHolder;  // the stars of the current pick

public:
    static eng::Ref<PickUpBonesScript> Instance;

private:
    bool picked = false;  // carrying a bone

public:
    eng::ObjectRef dustBin;
    static bool isActive;

    void onCreate() override;
    void onStart() override;
    void onContactBegin(const eng::Contact& other) override;
};
