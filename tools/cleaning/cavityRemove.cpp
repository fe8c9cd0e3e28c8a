#include "tools/cleaning/cavityRemove.h"

#include "services/AudioManager.h"
#include "tools/cleaning/BlackCavityRemove.h"
#include "treatment/station.h"
#include "treatment/plan.h"

ENG_CLASS_WIDE(eng::Ref<cavityRemove>, cavityRemove::Instance);
PLAN_STATION_FLAG(cavityRemove);

void cavityRemove::onCreate() { Instance = self<cavityRemove>(); }

void cavityRemove::onUpdate() {}

void cavityRemove::onContactBegin(const eng::Contact& other) {
    if (kTargets.has(other.tag)) AudioManager::Instance->_Cavity->play();
}

void cavityRemove::onContactStay(const eng::Contact& other) {
    if (!kTargets.has(other.tag)) return;
    Anim->setActive(true);
    if (station::fade(other.object, eng::deltaTime() * 0.25f) > 0 || !starsparticleHolder.empty()) return;

    AudioManager::Instance->_Cavity->stop();
    AudioManager::Instance->_Notification->play();
    station::burst(starsparticleHolder, Stars, other.position);
    other.object->setActive(false);
    const bool complete = station::fillStep(sliderBar, 0.33f, 0.99f);
    Anim->setActive(false);
    eng::trace("enter conditininin..");

    if (complete) {
        isActive = false;
        BlackCavityRemove::isActive = true;
        sliderBar->setFillAmount(0);
    }
}

void cavityRemove::onContactEnd(const eng::Contact&) {
    AudioManager::Instance->_Cavity->stop();
    Anim->setActive(false);
    starsparticleHolder = {};
}

ENG_REGISTER(cavityRemove) {
    t.field("Anim", &cavityRemove::Anim);
    t.field("Stars", &cavityRemove::Stars);
    t.field("sliderBar", &cavityRemove::sliderBar);
}
