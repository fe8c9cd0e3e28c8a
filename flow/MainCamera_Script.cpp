#include "flow/MainCamera_Script.h"

ENG_CLASS_WIDE(bool, MainCamera_Script::click, false);

void MainCamera_Script::CameraSetUp() {
    eng::Object& me = *object();
    // Bounds are tested before the step, so the last step may overshoot by one frame.
    if (me.position().x < 1.32f && click)
        me.setPosition(me.position() + eng::Vec3{1, 0, 0} * 2.0f * eng::deltaTime());
    if (me.position().x > -14.0f && !click)
        me.setPosition(me.position() + eng::Vec3{-1, 0, 0} * 2.0f * eng::deltaTime());
}

ENG_REGISTER(MainCamera_Script) {
    t.op("CameraSetUp", &MainCamera_Script::CameraSetUp);
}
