#include "tools/cleaning/LaiserScript.h"

eng::Ref<LaiserScript> LaiserScript::Instance;
bool LaiserScript::isActive = false;
