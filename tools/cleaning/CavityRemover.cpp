#include "tools/cleaning/CavityRemover.h"

eng::Ref<CavityRemover> CavityRemover::Instance;
bool CavityRemover::isActive = false;
