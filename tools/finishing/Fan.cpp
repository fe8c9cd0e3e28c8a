/*
 * Dries spots over time rather than at a touch. A contact's start turns the blades and the sound
 * on, each stay fades the spot a little, and the end of a contact stops the blades and clears the
 * star holder. That holder lets one contact clear one spot only. When the bar is full the fan
 * gives up its turn and schedules the end.
 */
#include "tools/finishing/Fan.h"

#include "services/AudioManager.h"
#include "treatment/station.h"
#include "treatment/plan.h"

ENG_CLASS_WIDE(eng::Ref<Fan>, Fan::Instance);
PLAN_STATION_FLAG(Fan);

void Fan::onCreate() { Instance = self<Fan>(); }

void Fan::onStart() {
    FanRoll->get<eng::Animator>()->setEnabled(false);
    sliderBar->setFillAmount(0);
}

void Fan::onContactBegin(const eng::Contact& other) {
    if (!kTargets.has(other.tag) || !isActive) return;
    FanRoll->get<eng::Animator>()->setEnabled(true);
    AudioManager::Instance->_Drill->play();
}

// At 0.5 per second, a spot at full strength takes about two seconds to fade.
void Fan::onContactStay(const eng::Contact& other) {
    if (!kTargets.has(other.tag) || !isActive) return;
    // The fan dries the spot's first child; a dried spot loses both its children.
    if (station::fade(other.object->child(0), eng::deltaTime() * 0.5f) <= 0 && starsparticleHolder.empty()) {
        AudioManager::Instance->_Drill->stop();
        AudioManager::Instance->_Notification->play();
        FanRoll->get<eng::Animator>()->setEnabled(false);
        station::burst(starsparticleHolder, Stars, other.position);
        other.object->child(0)->setActive(false);
        other.object->child(1)->setActive(false);
        station::fillStep(sliderBar, 0.5f, 1.0f);
    }
    if (station::reached(sliderBar, 1.0f)) {
        // Lowering the flag makes later stays return at the top, so the end is scheduled once.
        isActive = false;
        mouth->setActive(false);
        schedule("backTray", 2);
    }
}

void Fan::onContactEnd(const eng::Contact&) {
    FanRoll->get<eng::Animator>()->setEnabled(false);
    starsparticleHolder = {};
}

void Fan::backTray() {
    // The mouth was hidden at completion.
    station::endTreatment(tray, table);
}

ENG_REGISTER(Fan) {
    t.field("FanRoll", &Fan::FanRoll);
    t.field("sliderBar", &Fan::sliderBar);
    t.field("tray", &Fan::tray);
    t.field("table", &Fan::table);
    t.field("mouth", &Fan::mouth);
    t.field("Stars", &Fan::Stars);
    t.op("backTray", &Fan::backTray);
}
