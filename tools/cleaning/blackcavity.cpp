#include "tools/cleaning/blackcavity.h"

#include "services/AudioManager.h"
#include "tools/cleaning/Laiser.h"
#include "treatment/toolImagePanda.h"
#include "treatment/station.h"
#include "treatment/plan.h"

ENG_CLASS_WIDE(eng::Ref<blackcavity>, blackcavity::Instance);
PLAN_STATION_FLAG(blackcavity);

void blackcavity::onCreate() {
    Instance = self<blackcavity>();
    // The panda's plan starts here at every visit of the panda's room.
    toolImagePanda::_ToolStatus = toolImagePanda::ToolStatus::CavityRemover;
}

void blackcavity::onContactBegin(const eng::Contact&) {
    // The drill sounds on whatever it touches.
    AudioManager::Instance->_Cavity->play();
}

void blackcavity::onContactStay(const eng::Contact& other) {
    if (!kTargets.has(other.tag)) return;
    if (station::drillAway(other.object, other.position, eng::deltaTime() * 0.5f, Anim, sliderBar, 0.5f, 1.0f,
                           starsparticleHolder, Stars)) {
        isActive = false;
        toolImagePanda::_ToolStatus = toolImagePanda::ToolStatus::Laser;
        Laiser::isActive = true;
        sliderBar->setFillAmount(0);
    }
}

void blackcavity::onContactEnd(const eng::Contact&) {
    AudioManager::Instance->_Cavity->stop();
    starsparticleHolder = {};
    Anim->setActive(false);
}

ENG_REGISTER(blackcavity) {
    t.field("Anim", &blackcavity::Anim);
    t.field("sliderBar", &blackcavity::sliderBar);
    t.field("Stars", &blackcavity::Stars);
}
