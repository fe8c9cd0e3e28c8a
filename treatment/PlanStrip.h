#pragma once
// PlanStrip: the plan's steps as a row of pictures a child can read. Each slot shows its step's
// tool; the current step's slot is raised (it stands out from the edge, a little larger), the
// steps done carry a tick (the slot's first child), the steps to come are paler.
//
// It only reads: the stations' hand-over flags by class name (treatment/plan.h), in plan order,
// or for the panda the class-wide `toolImagePanda._ToolStatus` (its drill has no flag and its
// status is set anew at every visit). The current step is the first whose flag is up; while no
// flag is up the last current step stays current. The plan is finished once its last step was
// current with its flag up and the flag has gone down: the last station's completion. It changes
// no station's state.
//
// The strip is a child of the table, so it is shown with the tray; a giggle marks each step done.
#include <string>
#include <vector>

#include "platform/platform.h"

class PlanStrip : public eng::Component {
public:
    static eng::Ref<PlanStrip> Instance;

    std::string steps;                // the stations' class names in plan order, space-separated
    std::vector<eng::ObjectRef> slots;  // one per step: a UI image, its first child the tick
    bool readsPandaStatus = false;
    float raise = 0.3f;       // how far the current slot stands out (UI units, to the right)
    float raisedScale = 1.25f;
    float paleAlpha = 0.55f;  // the steps to come

    int current() const { return current_; }
    bool done(int step) const { return finished_ || step < current_; }
    bool finished() const { return finished_; }
    int stepCount() const { return static_cast<int>(flags_.size()); }

    // True once the live strip's plan has finished; reads the flags now, so the answer does not
    // wait for the strip's own frame hook. False without a strip.
    static bool planFinished();

    void onCreate() override;
    void onUpdate() override;

private:
    std::vector<const bool*> flags_;
    std::vector<eng::Vec2> baseOffset_, baseSize_;
    int current_ = -1;
    bool lastSeenUp_ = false;
    bool finished_ = false;
    uint64_t readFrame_ = ~0ull;

    void read();
    void show();
};
