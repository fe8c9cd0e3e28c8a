#pragma once
// TeethReplacer: a tool station of a later patient's plan. Its class-wide hand-over flag is declared
// here from the start so the current-tool indicators can read it; the behaviour comes with
// that patient's treatment (it has no creation hook, so it never fills Instance).
#include "platform/platform.h"

class TeethReplacer : public eng::Component {
public:
    static bool isActive;
};
