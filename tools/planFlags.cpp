// Enrols every tool station's hand-over flag with the plan (treatment/plan.h), so the
// current-tool indicators read them by name. A new station class adds one line here.
#include "tools/cleaning/BlackCavityRemove.h"
#include "tools/cleaning/CavityRemover.h"
#include "tools/cleaning/Laiser.h"
#include "tools/cleaning/LaiserScriptDog.h"
#include "tools/cleaning/PandaBrush.h"
#include "tools/cleaning/blackcavity.h"
#include "tools/cleaning/cavityRemove.h"
#include "tools/cleaning/tuthBrushScript.h"
#include "tools/extraction/PickUpBonesScript.h"
#include "tools/extraction/TeethPicker.h"
#include "tools/extraction/TeethReplacer.h"
#include "tools/extraction/teethPickerLn.h"
#include "tools/extraction/teethReplacerLn.h"
#include "tools/finishing/Fan.h"
#include "tools/finishing/LnFan.h"
#include "tools/finishing/LnTube.h"
#include "tools/finishing/SpoonScript.h"
#include "tools/finishing/Tube.h"
#include "tools/germs/GermDetetorP.h"
#include "tools/germs/GermSpray.h"
#include "tools/germs/GermSprayP.h"
#include "tools/germs/germDectectorD.h"
#include "treatment/plan.h"

namespace {

// The # operator turns the class name into the key, so PLAN_FLAG(Fan) becomes plan::enrol("Fan",
// &Fan::isActive). Renaming a class therefore changes the key, and text that looks it up, such as
// PlanStrip's steps, must change too.
#define PLAN_FLAG(Station) plan::enrol(#Station, &Station::isActive)

// The lambda is called on the spot to initialise the constant, so enrolment happens during static
// initialisation; the bool itself only gives the call a place to run.
const bool enrolled = [] {
    PLAN_FLAG(BlackCavityRemove);
    PLAN_FLAG(CavityRemover);
    PLAN_FLAG(Laiser);
    PLAN_FLAG(LaiserScript);
    PLAN_FLAG(PandaBrush);
    // Keys differ by case and spelling: blackcavity and BlackCavityRemove are separate stations,
    // as are cavityRemove and CavityRemover.
    PLAN_FLAG(blackcavity);
    PLAN_FLAG(cavityRemove);
    PLAN_FLAG(tuthBrushScript);
    PLAN_FLAG(PickUpBonesScript);
    PLAN_FLAG(TeethPicker);
    PLAN_FLAG(TeethReplacer);
    PLAN_FLAG(teethPickerLn);
    PLAN_FLAG(teethReplacerLn);
    PLAN_FLAG(Fan);
    PLAN_FLAG(LnFan);
    PLAN_FLAG(LnTube);
    PLAN_FLAG(SpoonScript);
    PLAN_FLAG(Tube);
    PLAN_FLAG(GermDetetorP);
    PLAN_FLAG(GermSpray);
    PLAN_FLAG(GermSprayP);
    PLAN_FLAG(germDectectorD);
    return true;
}();

}  // namespace
