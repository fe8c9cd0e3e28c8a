/*
 * Pastes spots and passes the turn to the fan. The star holder limits a contact to one spot and is
 * emptied when a contact ends. Progress is kept in the bar alone, and its second step, from 0.5 to
 * 1.0, is the signal to hand over.
 */
#include "tools/finishing/Tube.h"

#include "services/AudioManager.h"
#include "services/SoundCues.h"
#include "tools/finishing/Fan.h"
#include "treatment/station.h"
#include "treatment/toolImagePanda.h"
#include "treatment/plan.h"

ENG_CLASS_WIDE(eng::Ref<Tube>, Tube::Instance);
PLAN_STATION_FLAG(Tube);

void Tube::onCreate() {
    Instance = self<Tube>();
    cavity1 = true;
    cavity2 = true;
}

void Tube::onContactBegin(const eng::Contact& other) {
    if (!kTargets.has(other.tag)) return;
    if (!starsparticleHolder.empty()) return;  // one paste per contact

    other.object->child(1)->setActive(true);
    AudioManager::Instance->_Notification->play();
    SoundCues::pasted();
    station::burst(starsparticleHolder, Stars, other.position);
    const bool complete = station::fillStep(SliderBar, 0.5f, 1.0f);
    // A pasted spot cannot be pasted again.
    other.object->get<eng::Collider>()->setEnabled(false);

    if (complete) {
        isActive = false;
        Fan::isActive = true;
        // The tool status is held apart from the isActive flags, so it has to change along with
        // them.
        toolImagePanda::_ToolStatus = toolImagePanda::ToolStatus::Fan;
        SliderBar->setFillAmount(0);
    }
}

void Tube::onContactEnd(const eng::Contact&) { starsparticleHolder = {}; }

ENG_REGISTER(Tube) {
    t.field("Stars", &Tube::Stars);
    t.field("SliderBar", &Tube::SliderBar);
}
