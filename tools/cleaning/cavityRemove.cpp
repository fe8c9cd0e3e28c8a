#include "tools/cleaning/cavityRemove.h"

eng::Ref<cavityRemove> cavityRemove::Instance;
bool cavityRemove::isActive = false;
