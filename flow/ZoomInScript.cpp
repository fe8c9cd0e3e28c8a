#include "flow/ZoomInScript.h"

#include "flow/patients.h"
#include "services/AdsManager.h"
#include "services/AudioManager.h"
#include "treatment/plan.h"

ENG_CLASS_WIDE(eng::Ref<ZoomInScript>, ZoomInScript::Instance);
ENG_CLASS_WIDE(bool, ZoomInScript::zoomIn, false);
ENG_CLASS_WIDE(bool, ZoomInScript::zoomOut, false);

ENG_REGISTER(ZoomInScript) {
    t.field("table", &ZoomInScript::table);
    t.field("Tray", &ZoomInScript::Tray);
    t.field("Mouth", &ZoomInScript::Mouth);
    t.field("stars", &ZoomInScript::stars);
    t.field("stars1", &ZoomInScript::stars1);
    t.field("stars2", &ZoomInScript::stars2);
    t.field("stars3", &ZoomInScript::stars3);
    t.field("stars4", &ZoomInScript::stars4);
    t.field("part", &ZoomInScript::part);
    t.field("part1", &ZoomInScript::part1);
    t.field("part2", &ZoomInScript::part2);
    t.field("part3", &ZoomInScript::part3);
    t.field("part4", &ZoomInScript::part4);
    t.op("ZoomToPatient", &ZoomInScript::ZoomToPatient);
    t.op("SetTools", &ZoomInScript::SetTools);
    t.op("TableApperance", &ZoomInScript::TableApperance);
    t.op("SetMouth", &ZoomInScript::SetMouth);
    t.op("ZoomOut", &ZoomInScript::ZoomOut);
    t.op("NewSceneLoad", &ZoomInScript::NewSceneLoad);
}

void ZoomInScript::onCreate() { Instance = self<ZoomInScript>(); }

void ZoomInScript::onStart() {
    zoomOut = false;
    zoomIn = true;
    // The room's own plan starts from its first step, whatever an abandoned visit left.
    if (const patients::Patient* p = patients::byScene(eng::activeSceneIndex())) plan::begin(p->plan);
}

void ZoomInScript::onUpdate() {
    if (zoomOut) ZoomOut();
    // One run per frame, each a second after the frame that asked for it; earlier runs are
    // never cancelled, so a few arrive after the zoom has ended and do nothing.
    if (zoomIn) schedule("ZoomToPatient", 1.0f);
}

void ZoomInScript::ZoomToPatient() {
    auto cam = eng::Camera::main();
    if (!(cam->orthographicSize > 3)) return;
    cam->orthographicSize -= eng::deltaTime();
    if (cam->orthographicSize <= 3) {
        zoomIn = false;
        SetTools();
    }
}

void ZoomInScript::SetTools() {
    if (eng::Camera::main()->orthographicSize <= 3) {
        TableApperance();
        SetMouth();
    }
}

void ZoomInScript::TableApperance() {
    Tray->setActive(true);
    table->setActive(true);
}

void ZoomInScript::SetMouth() { Mouth->setActive(true); }

void ZoomInScript::ZoomOut() {
    Mouth->setActive(false);
    auto cam = eng::Camera::main();
    if (cam->orthographicSize >= 5) return;
    cam->orthographicSize += eng::deltaTime();
    if (cam->orthographicSize < 5) return;

    // Each copy takes the place of the burst point it was spawned at.
    part = eng::spawn(stars->object(), part->position());
    part1 = eng::spawn(stars1->object(), part1->position());
    part2 = eng::spawn(stars2->object(), part2->position());
    part3 = eng::spawn(stars3->object(), part3->position());
    part4 = eng::spawn(stars4->object(), part4->position());
    AudioManager::Instance->_Clapping->play();
    AdsManager::Instance->LEVEL_COMPLETION_AD();
    schedule("NewSceneLoad", 3.0f);
}

void ZoomInScript::NewSceneLoad() { eng::loadScene(0); }
