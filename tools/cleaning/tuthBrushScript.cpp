#include "tools/cleaning/tuthBrushScript.h"

eng::Ref<tuthBrushScript> tuthBrushScript::Instance;
bool tuthBrushScript::isActive = false;
