#pragma once
// germs: sits on a germ object and keeps it still (animator off) until a detector lies on it.
#include "platform/platform.h"

class germs : public eng::Component {
public:
    void onStart() override;
};
