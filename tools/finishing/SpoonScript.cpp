#include "tools/finishing/SpoonScript.h"

eng::Ref<SpoonScript> SpoonScript::Instance;
bool SpoonScript::isActive = false;
