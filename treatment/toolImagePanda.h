#pragma once
// toolImagePanda: the panda's current-tool indicator. It follows the class-wide `_ToolStatus`,
// which the panda's stations write at their hand-overs, and changes its image's sprite only when
// the status differs from the one it last saw.
#include <cstdint>

#include "platform/platform.h"

class toolImagePanda : public eng::Component {
public:
    enum class ToolStatus : std::int32_t {
        None = 0,
        CavityRemover = 1,
        Laser = 2,
        Brush = 3,
        GermDetector = 4,
        GermSpray = 5,
        Tube = 6,
        Fan = 7,
    };

    static ToolStatus _ToolStatus;

private:
    ToolStatus _PreviousTool = ToolStatus::None;
    eng::Ref<eng::Image> toolSprite;

public:
    eng::Sprite brush, cavityRemover, laiser, germDetector, germSpray, tube, fan;

    void onStart() override;
    void onUpdate() override;
    void UpdateToolImage();
};

// The panda's steps, for code that names them without the indicator's class.
using ToolStatus = toolImagePanda::ToolStatus;
