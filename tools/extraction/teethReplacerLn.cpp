#include "tools/extraction/teethReplacerLn.h"

eng::Ref<teethReplacerLn> teethReplacerLn::Instance;
bool teethReplacerLn::isActive = false;
