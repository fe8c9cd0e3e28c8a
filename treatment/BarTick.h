#pragma once
// BarTick: a progress bar's "done!" for a child. When its bar's fill amount drops from a full
// reading (at least `fullAt`; 0.99 covers the bars of thirds) the bar shows `full` (a full copy
// of the bar, optional) and `tick` for `showSeconds` of game time. It only watches the bar: the
// tool's own code still empties it exactly as before.
#include "platform/platform.h"

class BarTick : public eng::Component {
public:
    eng::ObjectRef tick;
    eng::ObjectRef full;  // optional
    float fullAt = 0.99f;
    float showSeconds = 1.2f;

    bool showing() const { return left_ > 0; }

    void onStart() override;
    void onUpdate() override;

private:
    eng::Ref<eng::Image> bar_;
    unsigned drops_ = 0;
    float left_ = 0;
    void show(bool on);
};
