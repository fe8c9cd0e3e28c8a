#include "tools/cleaning/BlackCavityRemove.h"

eng::Ref<BlackCavityRemove> BlackCavityRemove::Instance;
bool BlackCavityRemove::isActive = false;
