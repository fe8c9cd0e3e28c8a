#pragma once
// toolImage: the crocodile's current-tool indicator; every frame it shows the sprite of the
// first current station in the crocodile's priority order.
#include "platform/platform.h"

class toolImage : public eng::Component {
    eng::Ref<eng::Image> toolSprite;  // the indicator's own image, looked up before the first frame

public:
    eng::Sprite brush, bonePicker, brownCavityRemover, BlackCavityRemover, spoon;

    void onStart() override;
    void onUpdate() override;
};
