/*
 * Shows the crocodile's current tool by polling station flags looked up by name. onStart must
 * fetch the image before onUpdate passes it on.
 */
#include "treatment/toolImage.h"

#include "treatment/indicator.h"
#include "treatment/plan.h"

ENG_REGISTER(toolImage) {
    t.field("brush", &toolImage::brush);
    t.field("bonePicker", &toolImage::bonePicker);
    t.field("brownCavityRemover", &toolImage::brownCavityRemover);
    t.field("BlackCavityRemover", &toolImage::BlackCavityRemover);
    t.field("spoon", &toolImage::spoon);
}

void toolImage::onStart() { toolSprite = object()->get<eng::Image>(); }

void toolImage::onUpdate() {
    // List order settles ties: with tuthBrushScript and SpoonScript both up, brush is shown.
    indicator::show(toolSprite, {
        {plan::flag("PickUpBonesScript"), &bonePicker},
        {plan::flag("tuthBrushScript"), &brush},
        {plan::flag("cavityRemove"), &brownCavityRemover},
        {plan::flag("BlackCavityRemove"), &BlackCavityRemover},
        {plan::flag("SpoonScript"), &spoon},
    });
}
