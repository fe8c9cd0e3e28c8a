/*
 * Seats one patient drawn at random and, on the first tap that hits a collider, swaps the seated
 * figure for the walking one. Start draws the patient and keeps its room in _SceneID, each update
 * tests the tap, and the door trigger opens the door. The patient table supplies the objects
 * through member pointers, so no patient is named here.
 */
#include "flow/WaitingHallScript.h"

#include <string>

#include "flow/MainCamera_Script.h"
#include "flow/patients.h"
#include "services/AudioManager.h"

ENG_CLASS_WIDE(eng::Ref<WaitingHallScript>, WaitingHallScript::Instance);
ENG_CLASS_WIDE(bool, WaitingHallScript::crocodile, false);
ENG_CLASS_WIDE(bool, WaitingHallScript::lion, false);
ENG_CLASS_WIDE(bool, WaitingHallScript::panda, false);
ENG_CLASS_WIDE(bool, WaitingHallScript::dog, false);

void WaitingHallScript::onCreate() { Instance = self<WaitingHallScript>(); }

void WaitingHallScript::StartSetUp() {
    AudioManager::Instance->_Background->play();
    // The upper bound is not drawn: with four patients the range 1 to 5 yields 1 to 4, matching
    // the picks in the table.
    int n = eng::randomRange(1, patients::kCount + 1);
    eng::trace(std::to_string(n));
    if (const patients::Patient* p = patients::byPick(n)) {
        *p->flag = true;
        (this->*p->seated)->setActive(true);
        _SceneID = p->scene;
    }
}

void WaitingHallScript::FireRay() {
    // isAnimalAssigned is never reset here, so one hall object accepts a single tap.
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
    // First match in the table's order.
    for (const patients::Patient& p : patients::all()) {
        // p.seated says which field to read, and this-> applies it to this hall's own objects.
        if (m_Animal == this->*p.seated) {
            (this->*p.seated)->setActive(false);
            (this->*p.walking)->setActive(true);
            return;
        }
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
    // Names and fields come from the same rows, so a new row is registered without a change here.
    for (const patients::Patient& p : patients::all()) t.field(p.seatedName, p.seated);
    for (const patients::Patient& p : patients::all()) t.field(p.walkingName, p.walking);
    t.op("StartSetUp", &WaitingHallScript::StartSetUp);
    t.op("FireRay", &WaitingHallScript::FireRay);
}
