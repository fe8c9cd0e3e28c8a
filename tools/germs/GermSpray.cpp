#include "tools/germs/GermSpray.h"

ENG_CLASS_WIDE(eng::Ref<GermSpray>, GermSpray::Instance);
ENG_CLASS_WIDE(bool, GermSpray::isActive, false);
