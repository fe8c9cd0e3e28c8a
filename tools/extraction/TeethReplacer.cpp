#include "tools/extraction/TeethReplacer.h"

bool TeethReplacer::isActive = false;
