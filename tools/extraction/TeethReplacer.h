#pragma once
// TeethReplacer: one clean tooth for the dog, made current by the dustbin after the bad teeth.
// Touched to the gap whose tag is its Name, it hides the gap, shows its clean tooth, adds a third
// to the bar the three replacers share and puts itself away. The fitting that brings the bar to
// 0.99 ends the treatment two seconds later: mouth, table and tray go, then the zoom out. It has
// no creation hook, so Instance stays empty.
#include <string>

#include "platform/platform.h"

class TeethReplacer : public eng::Component {
public:
    // Its contact handlers work on the tag its `Name` names (the tooth it fits).
    static constexpr eng::Targets kTargets = eng::Targets{}.tagField("Name");
    static eng::Ref<TeethReplacer> Instance;
    eng::ObjectRef cleanTeeth;
    eng::Ref<eng::Image> sliderBar;
    static bool isActive;
    eng::ObjectRef mouth;
    eng::ObjectRef tray;
    eng::ObjectRef table;
    eng::Ref<eng::ParticleSystem> Stars;

private:
    eng::ObjectRef starsparticleHolder;

public:
    std::string Name;  // the tag of the gap this replacer fills

    void onContactBegin(const eng::Contact& other) override;
    void ToolDeactivate();
};
