#include "tools/cleaning/laiserScriptSpoon.h"

#include "services/AudioManager.h"
#include "tools/finishing/SpoonScript.h"
#include "treatment/station.h"

void laiserScript::onContactStay(const eng::Contact& other) {
    if (!kTargets.has(other.tag) || !starsparticleHolder.empty()) return;
    AudioManager::Instance->_Notification->play();
    station::burst(starsparticleHolder, Stars, other.position);
    if (station::fillStep(sliderBar, 0.33f, 0.99f)) {
        active = true;
        SpoonScript::isActive = true;
        sliderBar->setFillAmount(0);
    }
}

void laiserScript::onContactEnd(const eng::Contact&) {
    AudioManager::Instance->_Notification->stop();
    starsparticleHolder = {};
}

ENG_REGISTER(laiserScript) {
    t.field("sliderBar", &laiserScript::sliderBar);
    t.field("Stars", &laiserScript::Stars);
    t.field("active", &laiserScript::active);
}
