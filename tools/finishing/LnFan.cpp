#include "tools/finishing/LnFan.h"

eng::Ref<LnFan> LnFan::Instance;
bool LnFan::isActive = false;
