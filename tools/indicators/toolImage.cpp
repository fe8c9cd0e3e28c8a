/*
 * Keeps an Image in step with the station in use. onStart fetches the Image from its own object,
 * and each onUpdate passes it to indicator::show with a table of flags and pictures.
 */
#include "tools/indicators/toolImage.h"

#include "tools/cleaning/BlackCavityRemove.h"
#include "tools/cleaning/cavityRemove.h"
#include "tools/cleaning/tuthBrushScript.h"
#include "tools/extraction/PickUpBonesScript.h"
#include "tools/finishing/SpoonScript.h"
#include "treatment/indicator.h"

ENG_REGISTER(toolImage) {
    t.field("brush", &toolImage::brush);
    t.field("bonePicker", &toolImage::bonePicker);
    t.field("brownCavityRemover", &toolImage::brownCavityRemover);
    t.field("BlackCavityRemover", &toolImage::BlackCavityRemover);
    t.field("spoon", &toolImage::spoon);
}

void toolImage::onStart() { toolSprite = object()->get<eng::Image>(); }

void toolImage::onUpdate() {
    // A further tool needs a field, its registration above and a row here.
    indicator::show(toolSprite, {
        {&PickUpBonesScript::isActive, &bonePicker},
        {&tuthBrushScript::isActive, &brush},
        {&cavityRemove::isActive, &brownCavityRemover},
        {&BlackCavityRemove::isActive, &BlackCavityRemover},
        {&SpoonScript::isActive, &spoon},
    });
}
