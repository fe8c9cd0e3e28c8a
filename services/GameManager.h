#pragma once
// A registry of the crocodile's tool sprites, filled from scene data. Nothing reads it yet;
// it registers itself like the other services.
#include <vector>

#include "platform/platform.h"

class GameManager : public eng::Component {
public:
    static eng::Ref<GameManager> Instance;

    std::vector<eng::Sprite> crocodileTool;

    void onCreate() override;
};
