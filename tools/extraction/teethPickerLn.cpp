#include "tools/extraction/teethPickerLn.h"

eng::Ref<teethPickerLn> teethPickerLn::Instance;
bool teethPickerLn::isActive = false;
