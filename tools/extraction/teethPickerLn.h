#pragma once
// teethPickerLn: the lion's tooth pliers. Touching a bad tooth ("BadTeeth", "BadTeeth2",
// "BadTeeth3") while carrying nothing pulls it: a chime and stars, the tooth hangs on the
// pliers, the gap it leaves shows and the dustbin comes in. Touching the dustbin frees the
// pliers for the next tooth; the dustbin takes the tooth when the tooth touches it.
#include "platform/platform.h"

class teethPickerLn : public eng::Component {
public:
    // The tags its contact handlers work on: the bad teeth it pulls, and the dustbin that takes
    // the one it carries.
    static constexpr eng::Targets kTargets =
        eng::Targets{}.group({"BadTeeth", "BadTeeth2", "BadTeeth3"}).freedBy("dustbin");
    static eng::Ref<teethPickerLn> Instance;

private:
    bool picked = false;  // carrying a tooth

public:
    eng::ObjectRef teeth1, teeth2, teeth3;  // the gaps the three teeth leave
    eng::ObjectRef tray;
    static bool isActive;
    eng::Ref<eng::ParticleSystem> Stars;

private:
    eng::ObjectRef starsparticleHolder;

public:
    eng::ObjectRef dustBin;

    void onCreate() override;
    void onContactBegin(const eng::Contact& other) override;

private:
    void pull(const eng::Contact& tooth);
};
