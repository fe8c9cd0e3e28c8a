/*
 * Moves a tool with the pointer and, on release, returns it to the place saved by the press.
 */
#include "treatment/DragScript.h"

#include "services/SoundCues.h"

ENG_REGISTER(DragScript) { t.field("_Mirror", &DragScript::_Mirror); }

void DragScript::followPointer() {
    eng::Vec2 p = eng::input::pointerPosition();
    eng::Vec3 world = eng::Camera::main()->screenToWorld({p.x, p.y, 0});
    object()->setPosition({world.x, world.y, 0});
}

void DragScript::onPointerPressed() {
    eng::Object& me = *object();
    // Both places are saved before followPointer moves the tool; afterwards they would hold the
    // pointer's position.
    originalPosition = me.position();
    originalLocal_ = me.localPosition;
    parentAtPress_ = me.parent();
    followPointer();
    if (_Mirror) _Mirror->setActive(true);
    SoundCues::pickedUp();
}

void DragScript::onPointerDragged() { followPointer(); }

void DragScript::onPointerReleased() {
    eng::Object& me = *object();
    // A local position only has meaning under the same parent, so a tool without a parent, or
    // given another one meanwhile, returns to its world position.
    if (!parentAtPress_.empty() && me.parent() == parentAtPress_)
        me.localPosition = originalLocal_;
    else
        me.setPosition(originalPosition);
    if (_Mirror) _Mirror->setActive(false);
    SoundCues::dropped();
}
