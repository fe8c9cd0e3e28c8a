/*
 * The delayed routine captures the object's handle, not this component.
 */
#include "flow/Animatondelay.h"

ENG_REGISTER(Animatondelay) {}

void Animatondelay::onStart() {
    eng::ObjectRef me = object();
    startRoutine(10.0f, [me] { me->get<eng::Animator>()->play("dogEye"); });
}
