#pragma once
// PandaBrush: the panda's toothbrush. On plaque (tag "dirt") it bubbles and, once it is the
// current tool, fades the plaque; a faded plaque is removed with a chime and a star burst and
// fills half the bar. Two removals hand over to the germ detector and move the tray on.
#include "platform/platform.h"

class PandaBrush : public eng::Component {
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

private:
    eng::Ref<eng::Collider> toolCollider;
    int count = 0;

public:
    static eng::Ref<PandaBrush> Instance;

    void onCreate() override;
    void onStart() override;
    void onContactBegin(const eng::Contact& other) override;
    void onContactStay(const eng::Contact& other) override;
    void onContactEnd(const eng::Contact& other) override;
    void RemovePlaque(eng::ObjectRef plaque);
    void backTray();
    void SetNewTool();
};
