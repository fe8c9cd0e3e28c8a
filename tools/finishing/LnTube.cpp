/*
 * Turns contacts into paste and progress without remembering the spots: the bar alone decides when
 * the work is done. Its second half step, from 0.5 to 1.0, passes the turn to LnFan and empties
 * it.
 */
#include "tools/finishing/LnTube.h"

#include "services/AudioManager.h"
#include "services/SoundCues.h"
#include "tools/finishing/LnFan.h"
#include "treatment/station.h"
#include "treatment/plan.h"

ENG_CLASS_WIDE(eng::Ref<LnTube>, LnTube::Instance);
PLAN_STATION_FLAG(LnTube);

void LnTube::onCreate() { Instance = self<LnTube>(); }

void LnTube::onContactBegin(const eng::Contact& other) {
    if (!kTargets.has(other.tag)) return;
    AudioManager::Instance->_Notification->play();
    SoundCues::pasted();
    other.object->child(0)->setActive(true);
    if (station::fillStep(SliderBar, 0.5f, 1.0f)) {
        isActive = false;
        LnFan::isActive = true;
        SliderBar->setFillAmount(0);
    }
}

ENG_REGISTER(LnTube) { t.field("SliderBar", &LnTube::SliderBar); }
