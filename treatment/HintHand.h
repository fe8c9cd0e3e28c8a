#pragma once
// HintHand: after a while without a press, a hand shows the child the next move; the next press
// sends it away. In the hall it taps the seated patient (the first active one of `tapTargets`).
// In a treatment room it drags the current tool, the tray slot whose sprite the indicator shows
// (or the tool a slot without a sprite holds), from its slot to the nearest object that tool's
// station works on (by the tags that station tests, and a collider its working collider meets),
// again every few seconds while idle. When the indicator shows a tool that is no longer on the
// tray, the hand shows the first tool on the tray that still has something to work on.
//
// It only watches and draws: it has no collider, presses nothing and writes nothing that a
// station, the stage or the hall reads. `hand` is the hand's sprite (fingertip at its centre);
// `ghost`, optional, shows the tool's picture under the finger while the hand drags.
#include <string>
#include <vector>

#include "platform/platform.h"

class HintHand : public eng::Component {
public:
    eng::ObjectRef hand;
    eng::ObjectRef ghost;                  // optional
    std::vector<eng::ObjectRef> tapTargets;  // the hall: the seated patients
    eng::ObjectRef indicator;              // a room: the current-tool indicator (an Image)
    eng::ObjectRef tray;                   // a room: the tray, its children the slots
    float idleSeconds = 5;
    float repeatSeconds = 3.5f;

    // What the hand shows now (for the room's and the hall's checks).
    bool showing() const { return showing_; }
    eng::ObjectRef currentTool() const { return tool_; }
    eng::ObjectRef currentTarget() const { return target_; }

    // The tags a station works on, as its class declares them (kTargets, recorded when it
    // registers), by the station's component type; nullptr for a type that declares none. The
    // first group with a live object wins.
    static const eng::Targets* targetsOf(const std::string& stationType);
    // Every registered type that declares its targets.
    static std::vector<std::string> stationTypes();

    void onStart() override;
    void onUpdate() override;

private:
    float idle_ = 0;
    bool showing_ = false;
    eng::ObjectRef tool_, target_;
    // The move shown, looked up again every lookSeconds while idle rather than every frame.
    static constexpr float lookSeconds = 0.25f;
    bool haveMove_ = false;
    float nextLook_ = 0;
    eng::Vec2 from_, to_;

    bool findMove(eng::Vec2& from, eng::Vec2& to);
    // The move of one tool on the tray to the nearest thing its station works on; false (and no
    // tool) when there is none.
    bool moveFor(eng::ObjectRef tool, const eng::Component& station, const eng::Targets& targets, eng::Vec2& from,
                 eng::Vec2& to);
    void hide();
};
