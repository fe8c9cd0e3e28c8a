#pragma once
// germDectectorD: a tool station of a later patient's plan. Its class-wide hand-over flag is declared
// here from the start so the current-tool indicators can read it; the behaviour comes with
// that patient's treatment.
#include "platform/platform.h"

class germDectectorD : public eng::Component {
public:
    static eng::Ref<germDectectorD> Instance;
    static bool isActive;
};
