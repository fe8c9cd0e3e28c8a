#include "tools/cleaning/LaiserScript.h"

ENG_CLASS_WIDE(eng::Ref<LaiserScript>, LaiserScript::Instance);
ENG_CLASS_WIDE(bool, LaiserScript::isActive, false);
