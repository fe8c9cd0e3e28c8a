#include "tools/finishing/LnTube.h"

eng::Ref<LnTube> LnTube::Instance;
bool LnTube::isActive = false;
