/*
 * Steps by speed times frame time, so pace doesn't depend on frame rate; the target scene is read
 * at contact.
 */
#include "flow/Animal.h"

#include "flow/WaitingHallScript.h"

void Animal::onUpdate() {
    eng::Object& me = *object();
    me.setPosition(me.position() + eng::Vec3{1, 0, 0} * moveSpeed * eng::deltaTime());
}

void Animal::onContactBegin(const eng::Contact& other) {
    if (other.tag == "end") eng::loadScene(WaitingHallScript::Instance->_SceneID);
}

ENG_REGISTER(Animal) {
    t.field("moveSpeed", &Animal::moveSpeed);
}
