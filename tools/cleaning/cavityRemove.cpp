#include "tools/cleaning/cavityRemove.h"

ENG_CLASS_WIDE(eng::Ref<cavityRemove>, cavityRemove::Instance);
ENG_CLASS_WIDE(bool, cavityRemove::isActive, false);
