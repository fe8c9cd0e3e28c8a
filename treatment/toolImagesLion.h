#pragma once
// toolImagesLion: the lion's current-tool indicator; every frame it shows the sprite of the
// first current station in the lion's priority order.
#include "platform/platform.h"

class toolImagesLion : public eng::Component {
    eng::Ref<eng::Image> toolSprite;

public:
    eng::Sprite brush, bonePicker, teethPicker, teeth, Tube, Fan;

    void onStart() override;
    void onUpdate() override;
};
