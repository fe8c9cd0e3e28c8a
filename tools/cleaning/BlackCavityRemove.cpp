#include "tools/cleaning/BlackCavityRemove.h"

#include "services/AudioManager.h"
#include "tools/finishing/SpoonScript.h"
#include "treatment/station.h"
#include "treatment/plan.h"

ENG_CLASS_WIDE(eng::Ref<BlackCavityRemove>, BlackCavityRemove::Instance);
PLAN_STATION_FLAG(BlackCavityRemove);

void BlackCavityRemove::onCreate() { Instance = self<BlackCavityRemove>(); }

void BlackCavityRemove::onUpdate() {}

void BlackCavityRemove::onContactBegin(const eng::Contact& other) {
    if (kTargets.has(other.tag)) AudioManager::Instance->_Cavity->play();
}

void BlackCavityRemove::onContactStay(const eng::Contact& other) {
    if (!kTargets.has(other.tag)) return;
    if (station::drillAway(other.object, other.position, eng::deltaTime() * 0.5f, Anim, sliderBar, 0.33f, 0.99f,
                           starsparticleHolder, Stars)) {
        isActive = false;
        SpoonScript::isActive = true;
        schedule("backTray", 2);
        schedule("SetNewTool", 4);
        sliderBar->setFillAmount(0);
    }
}

void BlackCavityRemove::onContactEnd(const eng::Contact&) {
    AudioManager::Instance->_Cavity->stop();
    starsparticleHolder = {};
    Anim->setActive(false);
}

void BlackCavityRemove::backTray() { station::backTray(tray); }

// The spoon, in slot 4, is the last tool: everything before it leaves the tray.
void BlackCavityRemove::SetNewTool() { station::changeSlots(tray, {0, 1, 2, 3}, {4}); }

ENG_REGISTER(BlackCavityRemove) {
    t.field("Anim", &BlackCavityRemove::Anim);
    t.field("tray", &BlackCavityRemove::tray);
    t.field("sliderBar", &BlackCavityRemove::sliderBar);
    t.field("Stars", &BlackCavityRemove::Stars);
    t.op("backTray", &BlackCavityRemove::backTray);
    t.op("SetNewTool", &BlackCavityRemove::SetNewTool);
}
