#include "tools/cleaning/tuthBrushScript.h"

ENG_CLASS_WIDE(eng::Ref<tuthBrushScript>, tuthBrushScript::Instance);
ENG_CLASS_WIDE(bool, tuthBrushScript::isActive, false);
