#pragma once
// LnTube: a tool station of a later patient's plan. Its class-wide hand-over flag is declared
// here from the start so the current-tool indicators can read it; the behaviour comes with
// that patient's treatment.
#include "platform/platform.h"

class LnTube : public eng::Component {
public:
    static eng::Ref<LnTube> Instance;
    static bool isActive;
};
