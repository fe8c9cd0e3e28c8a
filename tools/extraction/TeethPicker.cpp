#include "tools/extraction/TeethPicker.h"

ENG_CLASS_WIDE(eng::Ref<TeethPicker>, TeethPicker::Instance);
ENG_CLASS_WIDE(bool, TeethPicker::isActive, false);
