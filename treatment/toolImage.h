#pragma once
// toolImage: the crocodile's current-tool indicator; every frame it shows the sprite of the
// first current station in the crocodile's priority order.
#include "platform/platform.h"

class toolImage : public eng::Component {
public:
    eng::Sprite brush, bonePicker, brownCavityRemover, BlackCavityRemover, spoon;

    void onStart() override;
    void onUpdate() override;

private:
    eng::Ref<eng::Image> toolSprite;
};
