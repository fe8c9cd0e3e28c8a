#include "tools/extraction/teethReplacerLn.h"

ENG_CLASS_WIDE(eng::Ref<teethReplacerLn>, teethReplacerLn::Instance);
ENG_CLASS_WIDE(bool, teethReplacerLn::isActive, false);
