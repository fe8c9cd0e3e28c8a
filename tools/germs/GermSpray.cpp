#include "tools/germs/GermSpray.h"

eng::Ref<GermSpray> GermSpray::Instance;
bool GermSpray::isActive = false;
