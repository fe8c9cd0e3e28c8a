#pragma once
// A list of tool objects, filled from scene data. Nothing reads it yet.
#include <vector>

#include "platform/platform.h"

class ToolManager : public eng::Component {
public:
    std::vector<eng::ObjectRef> tools;
};
