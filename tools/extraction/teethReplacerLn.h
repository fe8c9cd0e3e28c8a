#pragma once
// teethReplacerLn: one of the lion's three clean teeth. Touched to the gap whose tag is its
// `Name`, it fits once: stars and a chime, the clean tooth shows in the gap, a third of the
// shared bar fills and the tool leaves the tray. The third fitting hands over to the paste tube
// and the tray brings the tube and the fan.
#include <string>

#include "platform/platform.h"

class teethReplacerLn : public eng::Component {
public:
    // Its contact handlers work on the tag its `Name` names (the tooth it fits).
    static constexpr eng::Targets kTargets = eng::Targets{}.tagField("Name");
    static eng::Ref<teethReplacerLn> Instance;
    eng::Ref<eng::Image> sliderBar;  // one bar shared by the three
    static bool isActive;
    eng::ObjectRef tray;
    eng::ObjectRef cleanTeeth;
    eng::Ref<eng::ParticleSystem> Stars;

private:
    eng::ObjectRef starsparticleHolder;  // this replacer's one fitting

public:
    std::string Name;  // the tag of the gap it fits

    void onCreate() override;
    void onUpdate() override {}
    void onContactBegin(const eng::Contact& other) override;
    void backTray();
    void SetNewTool();
};
