#include "tools/finishing/LnFan.h"

ENG_CLASS_WIDE(eng::Ref<LnFan>, LnFan::Instance);
ENG_CLASS_WIDE(bool, LnFan::isActive, false);
