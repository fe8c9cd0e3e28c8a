/*
 * Takes spots from the stay handler, one per contact. The star holder closes after a spot is taken
 * and opens again when a contact ends, which also hides the spoon's child. The bar counts the
 * spots and decides when the end is scheduled.
 */
#include "tools/finishing/SpoonScript.h"

#include "services/AudioManager.h"
#include "treatment/station.h"
#include "treatment/plan.h"

ENG_CLASS_WIDE(eng::Ref<SpoonScript>, SpoonScript::Instance);
PLAN_STATION_FLAG(SpoonScript);

void SpoonScript::onCreate() { Instance = self<SpoonScript>(); }

void SpoonScript::onContactStay(const eng::Contact& other) {
    // Tested on every stay, so a spot touched while the holder is filled can still be taken after
    // it is cleared.
    if (!kTargets.has(other.tag) || !starsparticleHolder.empty()) return;
    child->setActive(true);
    AudioManager::Instance->_Notification->play();
    station::burst(starsparticleHolder, Stars, other.position);
    const bool complete = station::fillStep(sliderBar, 0.33f, 0.99f);
    other.object->setActive(false);
    // The bar stays full: a further spot takes it to 1.0, which never completes again.
    if (complete) {
        isActive = false;
        schedule("backTray", 3);
    }
}

void SpoonScript::onContactEnd(const eng::Contact&) {
    starsparticleHolder = {};
    child->setActive(false);
}

// The end of the crocodile's treatment.
void SpoonScript::backTray() { station::endTreatment(mouth, tray, table); }

ENG_REGISTER(SpoonScript) {
    t.field("sliderBar", &SpoonScript::sliderBar);
    t.field("Stars", &SpoonScript::Stars);
    t.field("tray", &SpoonScript::tray);
    t.field("child", &SpoonScript::child);
    t.field("mouth", &SpoonScript::mouth);
    t.field("table", &SpoonScript::table);
    t.op("backTray", &SpoonScript::backTray);
}
