#include "tools/extraction/PickUpBonesScript.h"

eng::Ref<PickUpBonesScript> PickUpBonesScript::Instance;
bool PickUpBonesScript::isActive = false;
