#include "flow/Celebration.h"

#include "flow/ZoomInScript.h"

ENG_REGISTER(Celebration) {
    t.field("confetti", &Celebration::confetti);
    t.field("endSize", &Celebration::endSize);
}

void Celebration::onUpdate() {
    if (started_ || !ZoomInScript::zoomOut) return;
    auto cam = eng::Camera::main();
    if (!cam || cam->orthographicSize < endSize) return;
    started_ = true;
    for (eng::ObjectRef c : confetti)
        if (c) c->setActive(true);
}
