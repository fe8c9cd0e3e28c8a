/*
 * Registers the tool list under "tools", the name scene data uses.
 */
#include "services/ToolManager.h"

ENG_REGISTER(ToolManager) {
    t.field("tools", &ToolManager::tools);
}
