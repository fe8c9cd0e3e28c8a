#include "flow/WaitingHallScript.h"

#include <string>

#include "flow/MainCamera_Script.h"
#include "services/AudioManager.h"

ENG_CLASS_WIDE(eng::Ref<WaitingHallScript>, WaitingHallScript::Instance);
ENG_CLASS_WIDE(bool, WaitingHallScript::crocodile, false);
ENG_CLASS_WIDE(bool, WaitingHallScript::lion, false);
ENG_CLASS_WIDE(bool, WaitingHallScript::panda, false);
ENG_CLASS_WIDE(bool, WaitingHallScript::dog, false);

void WaitingHallScript::onCreate() { Instance = self<WaitingHallScript>(); }

void WaitingHallScript::StartSetUp() {
    AudioManager::Instance->_Background->play();
    int n = eng::randomRange(1, 5);
    eng::trace(std::to_string(n));
    switch (n) {
        case 1:
            crocodile = true;
            crocodileObject->setActive(true);
            break;
        case 2:
            lion = true;
            lionObject->setActive(true);
            break;
        case 3:
            panda = true;
            pandaobject->setActive(true);
            break;
        case 4:
            dog = true;
            dogObject->setActive(true);
            break;
    }
    _SceneID = n;
}

void WaitingHallScript::FireRay() {
    if (!eng::input::pointerPressedThisFrame() || isAnimalAssigned) return;
    eng::Vec2 screen = eng::input::pointerPosition();
    eng::Vec3 world = _Camera->screenToWorld({screen.x, screen.y, 0});
    // Any collider counts: the hall keeps everything but the seated patients on the layer
    // that taps ignore.
    eng::Ref<eng::Collider> hit = eng::physics::pointQuery(world.xy());
    if (hit.empty()) return;
    SetAnimal(hit.object());
    MainCamera_Script::click = true;
    isAnimalAssigned = true;
}

void WaitingHallScript::SetAnimal(eng::ObjectRef m_Animal) {
    if (m_Animal == crocodileObject) {
        crocodileObject->setActive(false);
        walkingCrocodile->setActive(true);
    } else if (m_Animal == lionObject) {
        lionObject->setActive(false);
        walkingLion->setActive(true);
    } else if (m_Animal == pandaobject) {
        pandaobject->setActive(false);
        walkingPanda->setActive(true);
    } else if (m_Animal == dogObject) {
        dogObject->setActive(false);
        walkingDog->setActive(true);
    }
}

void WaitingHallScript::onContactBegin(const eng::Contact&) {
    doorOpen->setActive(true);
    AudioManager::Instance->_Door->play();
}

ENG_REGISTER(WaitingHallScript) {
    t.field("_Camera", &WaitingHallScript::_Camera);
    t.field("doorOpen", &WaitingHallScript::doorOpen);
    t.field("_SceneID", &WaitingHallScript::_SceneID);
    t.field("crocodileObject", &WaitingHallScript::crocodileObject);
    t.field("lionObject", &WaitingHallScript::lionObject);
    t.field("pandaobject", &WaitingHallScript::pandaobject);
    t.field("dogObject", &WaitingHallScript::dogObject);
    t.field("walkingCrocodile", &WaitingHallScript::walkingCrocodile);
    t.field("walkingLion", &WaitingHallScript::walkingLion);
    t.field("walkingPanda", &WaitingHallScript::walkingPanda);
    t.field("walkingDog", &WaitingHallScript::walkingDog);
    t.op("StartSetUp", &WaitingHallScript::StartSetUp);
    t.op("FireRay", &WaitingHallScript::FireRay);
}
