/*
 * Shows the lion's current tool by polling station flags looked up by name. onStart must fetch the
 * image before onUpdate uses it.
 */
#include "treatment/toolImagesLion.h"

#include "treatment/indicator.h"
#include "treatment/plan.h"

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
    // The first raised flag ends the search: with LnTube and LnFan both up, Tube is shown.
    indicator::show(toolSprite, {
        {plan::flag("PickUpBonesScript"), &bonePicker},
        {plan::flag("tuthBrushScript"), &brush},
        {plan::flag("teethPickerLn"), &teethPicker},
        {plan::flag("teethReplacerLn"), &teeth},
        {plan::flag("LnTube"), &Tube},
        {plan::flag("LnFan"), &Fan},
    });
}
