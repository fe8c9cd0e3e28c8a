#pragma once
// DragScript: makes a tool draggable. A press centres the tool under the pointer (depth 0) and
// shows its `_Mirror`; drags keep it there; the release puts it back in its place and hides
// `_Mirror`. Whether a contact counts is up to the tool's station.
//
// "Its place" is the tool's place under its parent (its tray slot): the tray may have slid in
// or out while the tool was held, and the tool goes back to where its slot is now, never to
// the world point where the slot was at the press (which could be off screen). When the parent
// has not moved this is exactly the pressed world position, bit for bit.
#include "platform/platform.h"

class DragScript : public eng::Component {
public:
    eng::ObjectRef _Mirror;  // optional companion shown only while the tool is held

    void onPointerPressed() override;
    void onPointerDragged() override;
    void onPointerReleased() override;

private:
    eng::Vec3 originalPosition;
    eng::Vec3 originalLocal_;     // the place under the parent at the press
    eng::ObjectRef parentAtPress_;

    void followPointer();
};
