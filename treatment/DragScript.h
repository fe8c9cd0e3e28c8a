#pragma once
// DragScript: makes a tool draggable. A press centres the tool under the pointer (depth 0) and
// shows its `_Mirror`; drags keep it there; the release puts it back exactly where it was
// pressed and hides `_Mirror`. Whether a contact counts is up to the tool's station.
#include "platform/platform.h"

class DragScript : public eng::Component {
public:
    eng::ObjectRef _Mirror;  // optional companion shown only while the tool is held

    void onPointerPressed() override;
    void onPointerDragged() override;
    void onPointerReleased() override;

private:
    eng::Vec3 originalPosition;
    // The local position and the parent's world position at the press: when the parent has not
    // moved, restoring the local position gives back the pressed world position bit for bit.
    eng::Vec3 originalLocal_;
    eng::Vec3 parentAtPress_;
    bool hadParent_ = false;

    void followPointer();
};
