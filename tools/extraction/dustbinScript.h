#pragma once
// dustbinScript: the dustbin the bone pickers and tooth pickers carry their loads to. An item
// whose own collider touches the bin is taken off its picker, laid on the next of four places
// inside the bin and counted on the bin's bar. The fourth bone ends the bone stage (the bin
// leaves, the brush is next); the third bad tooth ends the teeth stage (the replacers are next
// and the tray brings them). Bones and teeth share one count.
#include <string>

#include "platform/platform.h"

class dustbinScript : public eng::Component {
public:
    // The tags its contact handlers work on: the bones and the bad teeth the pickers bring.
    static constexpr int kBones = 0, kBadTeeth = 1;
    static constexpr eng::Targets kTargets =
        eng::Targets{}.group({"simpleBone", "fishBone"}).group({"BadTeeth", "BadTeeth2", "BadTeeth3"});
    // The four places in the bin: place-holders at first, then the items laid on them.
    eng::ObjectRef bone1, bone2, bone3, bone4;
    eng::Ref<eng::Image> SlideBar;
    std::string animal;  // "Lion" in the lion's room
    eng::ObjectRef tray;

private:
    int count = 0;
    eng::Ref<eng::Collider> m_Collider;  // the last item's collider, turned off

public:
    void onContactBegin(const eng::Contact& other) override;
    void DestroyObject();
    void backTray();
    void SetNewTool();
    void SetNewLionTool();

private:
    eng::ObjectRef& slot(int number);
    void takeOffPicker(eng::ObjectRef item);
    void layDown(eng::ObjectRef item, eng::ObjectRef& place);
    void endBoneStage();
    void endTeethStage();
};
