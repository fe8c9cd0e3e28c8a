#include "tools/finishing/LnTube.h"

ENG_CLASS_WIDE(eng::Ref<LnTube>, LnTube::Instance);
ENG_CLASS_WIDE(bool, LnTube::isActive, false);
