#pragma once
// tuthBrushScript: the toothbrush of the crocodile, the lion and the dog. On plaque (tag "dirt")
// it bubbles and, once it is the current tool, fades the plaque; a faded plaque is removed with
// stars and fills half the bar. Two removals hand over and move the tray on: in the lion's room
// (animal "Lion") to the tooth picker with the lion's slots, elsewhere with the default slots.
#include <string>

#include "platform/platform.h"

class tuthBrushScript : public eng::Component {
public:
    // The tags its contact handlers work on.
    static constexpr eng::Targets kTargets = eng::Targets{}.group({"dirt"});
    eng::ObjectRef tray;
    eng::Ref<eng::ParticleSystem> bubbles;
    eng::Ref<eng::ParticleSystem> Stars;
    eng::Ref<eng::Image> sliderBar;

private:
    eng::ObjectRef starsparticleHolder;
    eng::ObjectRef particleholder;  // the bubbles of the current contact
    eng::Vec3 org_position;

public:
    bool done = false;
    static bool isActive;
    std::string animal;

private:
    eng::Ref<eng::Collider> toolCollider;
    int count = 0;

public:
    eng::Ref<eng::Image> ToolImage;
    eng::Sprite tool;
    static eng::Ref<tuthBrushScript> Instance;

    void onCreate() override;
    void onStart() override;
    void onContactBegin(const eng::Contact& other) override;
    void onContactStay(const eng::Contact& other) override;
    void onContactEnd(const eng::Contact& other) override;
    void RemovePlaque(eng::ObjectRef plaque);
    void backTray();
    void SetNewTool();
    void SetNewLionTool();
};
