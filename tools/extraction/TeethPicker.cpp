#include "tools/extraction/TeethPicker.h"

eng::Ref<TeethPicker> TeethPicker::Instance;
bool TeethPicker::isActive = false;
