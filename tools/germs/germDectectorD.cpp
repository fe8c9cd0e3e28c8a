#include "tools/germs/germDectectorD.h"

#include "services/AudioManager.h"
#include "tools/germs/GermSpray.h"
#include "treatment/plan.h"

ENG_CLASS_WIDE(eng::Ref<germDectectorD>, germDectectorD::Instance);
PLAN_STATION_FLAG(germDectectorD);

void germDectectorD::onCreate() { Instance = self<germDectectorD>(); }

void germDectectorD::onContactBegin(const eng::Contact& other) {
    if (other.tag != kSpotTag) return;
    germOne->setActive(true);
    germTwo->setActive(true);
    // The spray's flag goes up before the detector's comes down, so no frame shows neither.
    GermSpray::isActive = true;
    isActive = false;
}

void germDectectorD::onContactStay(const eng::Contact& other) {
    if (other.tag != kGermsTag) return;
    // Restarted at every physics step: the clip is a hum that repeats seamlessly at that rate.
    AudioManager::Instance->_GermSound->play();
    germOne->get<eng::Animator>()->setEnabled(true);
    germTwo->get<eng::Animator>()->setEnabled(true);
}

void germDectectorD::onContactEnd(const eng::Contact&) {
    germTwo->get<eng::Animator>()->setEnabled(false);
    germOne->get<eng::Animator>()->setEnabled(false);
    AudioManager::Instance->_GermSound->stop();
}

ENG_REGISTER(germDectectorD) {
    t.field("germOne", &germDectectorD::germOne);
    t.field("germTwo", &germDectectorD::germTwo);
}
