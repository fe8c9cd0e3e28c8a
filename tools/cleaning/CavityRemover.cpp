#include "tools/cleaning/CavityRemover.h"

ENG_CLASS_WIDE(eng::Ref<CavityRemover>, CavityRemover::Instance);
ENG_CLASS_WIDE(bool, CavityRemover::isActive, false);
