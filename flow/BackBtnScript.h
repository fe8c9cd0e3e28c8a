#pragma once
// A button that returns to the waiting hall.
#include "platform/platform.h"

class BackBtnScript : public eng::Component {
public:
    void onStart() override;
    void LoadNewScene();

private:
    eng::Ref<eng::Button> myButton;
};
