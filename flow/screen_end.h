#pragma once
// At the end of the screen: the object tagged "camera" that touches it leaves its parent.
#include "platform/platform.h"

class screen_end : public eng::Component {
public:
    void onContactBegin(const eng::Contact& other) override;
};
