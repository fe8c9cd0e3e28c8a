#pragma once
// Celebration: confetti when a treatment is done. Once the stage's completion has come (the
// zoom-out has reached its end size, the moment of the five star bursts and the applause) it
// shows its `confetti` objects, particle effects that play when shown.
//
// Earlier, from the moment the plan's last step is done (PlanStrip::planFinished), it clears the
// stage for the beaming face: the `tray` slides away (its animator's "back" = 1) with its slots,
// the tools and their bars, hidden, so nothing lies over the face during the seconds before the
// zoom-out. The tray itself stays shown: the stations' own ends hide it as scheduled. At that
// moment the treatment counts as completed: the hall will offer the patient's stickers.
#include <vector>

#include "platform/platform.h"

class Celebration : public eng::Component {
public:
    std::vector<eng::ObjectRef> confetti;
    eng::ObjectRef tray;  // optional
    float endSize = 5;  // the camera size at which the stage celebrates

    bool started() const { return started_; }
    void onUpdate() override;

private:
    bool started_ = false;
    bool cleared_ = false;
};
