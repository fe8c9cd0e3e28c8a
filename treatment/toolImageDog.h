#pragma once
// toolImageDog: the dog's current-tool indicator; every frame it shows the sprite of the first
// current station in the dog's priority order (the tooth replacer is tested early in that order).
#include "platform/platform.h"

class toolImageDog : public eng::Component {
    eng::Ref<eng::Image> toolSprite;

public:
    eng::Sprite brush, bonePicker, laiser, teethPicker, teethReplacer, germDetector, germSpray,
        BlackCavityRemover;

    void onStart() override;
    void onUpdate() override;
};
