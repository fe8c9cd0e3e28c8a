/*
 * Turns the class-wide status into a sprite on the panda's image. onUpdate goes through
 * UpdateToolImage, which is also registered by name; a repeated call with an unchanged status does
 * nothing.
 */
#include "treatment/toolImagePanda.h"

ENG_CLASS_WIDE(toolImagePanda::ToolStatus, toolImagePanda::_ToolStatus, toolImagePanda::ToolStatus::None);

ENG_REGISTER(toolImagePanda) {
    t.field("brush", &toolImagePanda::brush);
    t.field("cavityRemover", &toolImagePanda::cavityRemover);
    t.field("laiser", &toolImagePanda::laiser);
    t.field("germDetector", &toolImagePanda::germDetector);
    t.field("germSpray", &toolImagePanda::germSpray);
    t.field("tube", &toolImagePanda::tube);
    t.field("fan", &toolImagePanda::fan);
    t.op("UpdateToolImage", &toolImagePanda::UpdateToolImage);
}

void toolImagePanda::onStart() { toolSprite = object()->get<eng::Image>(); }

void toolImagePanda::onUpdate() { UpdateToolImage(); }

void toolImagePanda::UpdateToolImage() {
    ToolStatus s = _ToolStatus;
    // _PreviousTool starts as None, so the image keeps its initial sprite until the status first
    // leaves None.
    if (s == _PreviousTool) return;
    const eng::Sprite* pick = nullptr;
    switch (s) {
        case ToolStatus::CavityRemover: pick = &cavityRemover; break;
        case ToolStatus::Laser: pick = &laiser; break;
        case ToolStatus::Brush: pick = &brush; break;
        case ToolStatus::GermDetector: pick = &germDetector; break;
        case ToolStatus::GermSpray: pick = &germSpray; break;
        case ToolStatus::Tube: pick = &tube; break;
        case ToolStatus::Fan: pick = &fan; break;
        default: break;  // None or out of range: the sprite stays
    }
    if (pick) toolSprite->setSprite(*pick);
    // Stored even when no sprite was picked, so going Laser, None, Laser sets the laiser sprite
    // again on the return.
    _PreviousTool = s;
}
