#include "flow/BackBtnScript.h"

void BackBtnScript::onStart() {
    myButton = object()->get<eng::Button>();
    // The handler holds a handle, not a pointer: if this component is gone, a click is a
    // reported fault rather than a crash.
    eng::Ref<BackBtnScript> me = self<BackBtnScript>();
    myButton->addClickHandler([me] { me->LoadNewScene(); });
}

void BackBtnScript::LoadNewScene() {
    eng::trace("onclick bhaii g");
    eng::loadScene(0);
}

ENG_REGISTER(BackBtnScript) {
    t.op("LoadNewScene", &BackBtnScript::LoadNewScene);
}
