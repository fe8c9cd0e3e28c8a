#include "tools/extraction/PickUpBonesScript.h"

ENG_CLASS_WIDE(eng::Ref<PickUpBonesScript>, PickUpBonesScript::Instance);
ENG_CLASS_WIDE(bool, PickUpBonesScript::isActive, false);
