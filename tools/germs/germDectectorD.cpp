#include "tools/germs/germDectectorD.h"

ENG_CLASS_WIDE(eng::Ref<germDectectorD>, germDectectorD::Instance);
ENG_CLASS_WIDE(bool, germDectectorD::isActive, false);
