#include "tools/cleaning/LaiserScriptDog.h"

#include "services/AudioManager.h"
#include "services/SoundCues.h"
#include "tools/germs/germDectectorD.h"
#include "treatment/station.h"
#include "treatment/plan.h"

ENG_CLASS_WIDE(eng::Ref<LaiserScript>, LaiserScript::Instance);
PLAN_STATION_FLAG(LaiserScript);

void LaiserScript::onCreate() { Instance = self<LaiserScript>(); }

void LaiserScript::onContactStay(const eng::Contact& other) {
    if (!kTargets.has(other.tag)) return;
    SoundCues::work(SoundCues::Work::laser);  // the beam hums while a spot fades
    if (station::fade(other.object, eng::deltaTime() * 0.5f) > 0 || !starsparticleHolder.empty()) return;

    AudioManager::Instance->_Notification->play();
    other.object->setActive(false);
    const bool complete = station::fillStep(sliderBar, 0.5f, 1.0f);
    station::burst(starsparticleHolder, Stars, other.position);

    if (complete) {
        isActive = false;
        germDectectorD::isActive = true;
        sliderBar->setFillAmount(0);
        schedule("backTray", 2);
        schedule("SetNewTool", 4);
    }
}

void LaiserScript::onContactEnd(const eng::Contact&) { starsparticleHolder = {}; }

void LaiserScript::backTray() { station::backTray(tray); }

void LaiserScript::SetNewTool() { station::changeSlots(tray, {2, 3}, {4, 5}); }

ENG_REGISTER(LaiserScript) {
    t.field("tray", &LaiserScript::tray);
    t.field("sliderBar", &LaiserScript::sliderBar);
    t.field("Stars", &LaiserScript::Stars);
    t.op("backTray", &LaiserScript::backTray);
    t.op("SetNewTool", &LaiserScript::SetNewTool);
}
