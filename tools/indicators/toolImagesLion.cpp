/*
 * Keeps an Image in step with the lion's station in use: onStart fetches the Image, and each
 * onUpdate passes it to indicator::show with the flag and picture pairs.
 */
#include "tools/indicators/toolImagesLion.h"

#include "tools/cleaning/tuthBrushScript.h"
#include "tools/extraction/PickUpBonesScript.h"
#include "tools/extraction/teethPickerLn.h"
#include "tools/extraction/teethReplacerLn.h"
#include "tools/finishing/LnFan.h"
#include "tools/finishing/LnTube.h"
#include "treatment/indicator.h"

ENG_REGISTER(toolImagesLion) {
    t.field("brush", &toolImagesLion::brush);
    t.field("bonePicker", &toolImagesLion::bonePicker);
    t.field("teethPicker", &toolImagesLion::teethPicker);
    t.field("teeth", &toolImagesLion::teeth);
    t.field("Tube", &toolImagesLion::Tube);
    t.field("Fan", &toolImagesLion::Fan);
}

void toolImagesLion::onStart() { toolSprite = object()->get<eng::Image>(); }

void toolImagesLion::onUpdate() {
    // The Tube and Fan pictures follow LnTube and LnFan, not the separate classes Tube and Fan.
    indicator::show(toolSprite, {
        {&PickUpBonesScript::isActive, &bonePicker},
        {&tuthBrushScript::isActive, &brush},
        {&teethPickerLn::isActive, &teethPicker},
        {&teethReplacerLn::isActive, &teeth},
        {&LnTube::isActive, &Tube},
        {&LnFan::isActive, &Fan},
    });
}
