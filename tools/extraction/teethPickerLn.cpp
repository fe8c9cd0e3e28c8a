#include "tools/extraction/teethPickerLn.h"

ENG_CLASS_WIDE(eng::Ref<teethPickerLn>, teethPickerLn::Instance);
ENG_CLASS_WIDE(bool, teethPickerLn::isActive, false);
