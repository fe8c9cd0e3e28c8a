/*
 * Shows the dog's current tool by polling station flags looked up by name. onStart fetches the
 * image that onUpdate then hands over, together with the ordered list of flags and sprites.
 */
#include "treatment/toolImageDog.h"

#include "treatment/indicator.h"
#include "treatment/plan.h"

ENG_REGISTER(toolImageDog) {
    t.field("brush", &toolImageDog::brush);
    t.field("bonePicker", &toolImageDog::bonePicker);
    t.field("laiser", &toolImageDog::laiser);
    t.field("teethPicker", &toolImageDog::teethPicker);
    t.field("teethReplacer", &toolImageDog::teethReplacer);
    t.field("germDetector", &toolImageDog::germDetector);
    t.field("germSpray", &toolImageDog::germSpray);
    t.field("BlackCavityRemover", &toolImageDog::BlackCavityRemover);
}

void toolImageDog::onStart() { toolSprite = object()->get<eng::Image>(); }

void toolImageDog::onUpdate() {
    // TeethPicker is last, so its sprite shows only while the other listed flags are down; with
    // TeethReplacer also up, teethReplacer wins.
    indicator::show(toolSprite, {
        {plan::flag("PickUpBonesScript"), &bonePicker},
        {plan::flag("tuthBrushScript"), &brush},
        {plan::flag("CavityRemover"), &BlackCavityRemover},
        {plan::flag("LaiserScript"), &laiser},
        {plan::flag("TeethReplacer"), &teethReplacer},
        {plan::flag("germDectectorD"), &germDetector},
        {plan::flag("GermSpray"), &germSpray},
        {plan::flag("TeethPicker"), &teethPicker},
    });
}
