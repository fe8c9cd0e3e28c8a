#include "tools/cleaning/BlackCavityRemove.h"

ENG_CLASS_WIDE(eng::Ref<BlackCavityRemove>, BlackCavityRemove::Instance);
ENG_CLASS_WIDE(bool, BlackCavityRemove::isActive, false);
