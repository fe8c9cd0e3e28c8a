/*
 * Dries pasted spots and ends the lion's treatment. The touch sound is started without any check,
 * while onContactStay tests tag and turn on every call before it does any work. A dried spot fills
 * the star holder, and only the end of a contact empties it again for the next one.
 */
#include "tools/finishing/LnFan.h"

#include "services/AudioManager.h"
#include "treatment/station.h"
#include "treatment/plan.h"

ENG_CLASS_WIDE(eng::Ref<LnFan>, LnFan::Instance);
PLAN_STATION_FLAG(LnFan);

void LnFan::onCreate() { Instance = self<LnFan>(); }

// The bar keeps what it had.
void LnFan::onStart() { FanRoll->get<eng::Animator>()->setEnabled(false); }

void LnFan::onContactBegin(const eng::Contact&) { AudioManager::Instance->_Drill->play(); }

void LnFan::onContactStay(const eng::Contact& other) {
    if (!kTargets.has(other.tag) || !isActive) return;
    // Set on each stay, so the blades also start when the fan's turn comes during a contact.
    FanRoll->get<eng::Animator>()->setEnabled(true);
    // The fade comes first in this test and so runs even while the holder is filled.
    if (station::fade(other.object->child(0), eng::deltaTime() * 0.5f) > 0 || !starsparticleHolder.empty()) return;

    AudioManager::Instance->_Drill->stop();
    AudioManager::Instance->_Notification->play();
    station::burst(starsparticleHolder, Stars, other.position);
    eng::destroy(other.object);  // a dried spot cannot count twice
    if (station::fillStep(sliderBar, 0.5f, 1.0f)) {
        isActive = false;
        schedule("backTray", 3);
    }
}

void LnFan::onContactEnd(const eng::Contact&) {
    AudioManager::Instance->_Drill->stop();
    FanRoll->get<eng::Animator>()->setEnabled(false);
    starsparticleHolder = {};
}

void LnFan::backTray() { station::endTreatment(mouth, tray, table); }

ENG_REGISTER(LnFan) {
    t.field("FanRoll", &LnFan::FanRoll);
    t.field("sliderBar", &LnFan::sliderBar);
    t.field("tray", &LnFan::tray);
    t.field("table", &LnFan::table);
    t.field("mouth", &LnFan::mouth);
    t.field("Stars", &LnFan::Stars);
    t.op("backTray", &LnFan::backTray);
}
