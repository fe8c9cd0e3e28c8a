#pragma once
// Celebration: confetti when a treatment is done. Once the stage's completion has come (the
// zoom-out has reached its end size, the moment of the five star bursts and the applause) it
// shows its `confetti` objects, particle effects that play when shown. It only watches.
#include <vector>

#include "platform/platform.h"

class Celebration : public eng::Component {
public:
    std::vector<eng::ObjectRef> confetti;
    float endSize = 5;  // the camera size at which the stage celebrates

    bool started() const { return started_; }
    void onUpdate() override;

private:
    bool started_ = false;
};
