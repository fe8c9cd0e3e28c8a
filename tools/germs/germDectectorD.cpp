#include "tools/germs/germDectectorD.h"

eng::Ref<germDectectorD> germDectectorD::Instance;
bool germDectectorD::isActive = false;
