#pragma once
// A walking patient: walks right, and loads its treatment room at the object tagged "end".
#include "platform/platform.h"

class Animal : public eng::Component {
public:
    float moveSpeed = 2;  // world units per second, towards +x

    void onUpdate() override;
    void onContactBegin(const eng::Contact& other) override;
};
