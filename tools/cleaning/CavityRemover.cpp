#include "tools/cleaning/CavityRemover.h"

#include "services/AudioManager.h"
#include "tools/cleaning/LaiserScriptDog.h"
#include "treatment/station.h"
#include "treatment/plan.h"

ENG_CLASS_WIDE(eng::Ref<CavityRemover>, CavityRemover::Instance);
PLAN_STATION_FLAG(CavityRemover);

void CavityRemover::onCreate() { Instance = self<CavityRemover>(); }

void CavityRemover::onContactBegin(const eng::Contact&) {
    // The drill sounds on whatever it touches.
    AudioManager::Instance->_Cavity->play();
}

void CavityRemover::onContactStay(const eng::Contact& other) {
    if (!kTargets.has(other.tag)) return;
    if (station::drillAway(other.object, other.position, eng::deltaTime() * 0.5f, Anim, sliderBar, 0.5f, 1.0f,
                           starsparticleHolder, Stars)) {
        isActive = false;
        LaiserScript::isActive = true;
        sliderBar->setFillAmount(0);
    }
}

void CavityRemover::onContactEnd(const eng::Contact&) {
    AudioManager::Instance->_Cavity->stop();
    starsparticleHolder = {};
    Anim->setActive(false);
}

ENG_REGISTER(CavityRemover) {
    t.field("Anim", &CavityRemover::Anim);
    t.field("sliderBar", &CavityRemover::sliderBar);
    t.field("Stars", &CavityRemover::Stars);
}
