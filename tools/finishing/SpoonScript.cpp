#include "tools/finishing/SpoonScript.h"

ENG_CLASS_WIDE(eng::Ref<SpoonScript>, SpoonScript::Instance);
ENG_CLASS_WIDE(bool, SpoonScript::isActive, false);
