/*
 * Keeps an Image in step with the dog's station in use: onStart fetches the Image, and each
 * onUpdate passes it to indicator::show with a table pairing station flags with pictures.
 */
#include "tools/indicators/toolImageDog.h"

#include "tools/cleaning/CavityRemover.h"
#include "tools/cleaning/LaiserScriptDog.h"
#include "tools/cleaning/tuthBrushScript.h"
#include "tools/extraction/PickUpBonesScript.h"
#include "tools/extraction/TeethPicker.h"
#include "tools/extraction/TeethReplacer.h"
#include "tools/germs/GermSpray.h"
#include "tools/germs/germDectectorD.h"
#include "treatment/indicator.h"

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
    // The BlackCavityRemover picture belongs to CavityRemover's flag here, while toolImage pairs
    // its field of that name with BlackCavityRemove. When a germ is sprayed away, GermSpray's flag
    // falls and TeethPicker's rises in one call.
    indicator::show(toolSprite, {
        {&PickUpBonesScript::isActive, &bonePicker},
        {&tuthBrushScript::isActive, &brush},
        {&CavityRemover::isActive, &BlackCavityRemover},
        {&LaiserScript::isActive, &laiser},
        {&TeethReplacer::isActive, &teethReplacer},
        {&germDectectorD::isActive, &germDetector},
        {&GermSpray::isActive, &germSpray},
        {&TeethPicker::isActive, &teethPicker},
    });
}
