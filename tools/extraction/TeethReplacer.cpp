#include "tools/extraction/TeethReplacer.h"

ENG_CLASS_WIDE(bool, TeethReplacer::isActive, false);
