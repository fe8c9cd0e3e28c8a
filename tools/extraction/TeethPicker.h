#pragma once
// TeethPicker: the dog's tooth pliers, made current by the germ spray. Touching a bad tooth
// ("BadTeeth", "BadTeeth2", "BadTeeth3") while free takes it: stars, a chime, the tooth hangs on
// the pliers, its gap (teeth1..teeth3) shows and the dustbin pops up. Touching the dustbin frees
// the pliers for the next tooth; the dustbin counts the teeth and hands over.
#include <string>

#include "platform/platform.h"

class TeethPicker : public eng::Component {
public:
    // The tags its contact handlers work on: the bad teeth it pulls, and the dustbin that takes
    // the one it carries.
    static constexpr eng::Targets kTargets =
        eng::Targets{}.group({"BadTeeth", "BadTeeth2", "BadTeeth3"}).freedBy("dustbin");
    static eng::Ref<TeethPicker> Instance;

private:
    bool picked = false;

public:
    eng::ObjectRef teeth1;
    static bool isActive;
    eng::Ref<eng::ParticleSystem> Stars;

private:
    eng::ObjectRef starsparticleHolder;

public:
    eng::ObjectRef teeth2;
    eng::ObjectRef teeth3;
    eng::ObjectRef dustBin;

    void onCreate() override;
    void onContactBegin(const eng::Contact& other) override;

private:
    void take(const eng::Contact& tooth);
};
