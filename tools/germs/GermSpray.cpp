/*
 * Runs one spray step from physics contacts: a begin turns mist and sound on, each stay fades the
 * germ, and an end turns both off and empties the bar. When fading is done, the stay handler fills
 * the bar, passes the active flag to TeethPicker and schedules the tray change.
 */
#include "tools/germs/GermSpray.h"

#include "services/AudioManager.h"
#include "tools/extraction/TeethPicker.h"
#include "treatment/station.h"
#include "treatment/plan.h"

ENG_CLASS_WIDE(eng::Ref<GermSpray>, GermSpray::Instance);
PLAN_STATION_FLAG(GermSpray);

void GermSpray::onCreate() { Instance = self<GermSpray>(); }

void GermSpray::onContactBegin(const eng::Contact& other) {
    if (!kTargets.has(other.tag)) return;
    Spray->setActive(true);
    AudioManager::Instance->_Spray->play();
}

void GermSpray::onContactStay(const eng::Contact& other) {
    if (!kTargets.has(other.tag)) return;
    // The fade runs before the holder is tested, so a germ keeps fading while the holder is
    // filled, but the completion below is then held back.
    if (station::fade(other.object, eng::deltaTime() * 0.5f) > 0 || !starsparticleHolder.empty()) return;

    // The germ is gone: the spray stops, a chime and stars where it was; one germ completes the step.
    AudioManager::Instance->_Spray->stop();
    AudioManager::Instance->_Notification->play();
    station::burst(starsparticleHolder, Stars, other.position);
    other.object->setActive(false);
    other.object->get<eng::Collider>()->setEnabled(false);
    Spray->setActive(false);
    sliderBar->setFillAmount(1.0f);

    if (station::reached(sliderBar, 1.0f)) {
        isActive = false;
        TeethPicker::isActive = true;
        // The strings match the names registered with t.op below; the shorter delay sends the tray
        // back before its slots change.
        schedule("backTray", 2);
        schedule("SetNewTool", 3);
        sliderBar->setFillAmount(0);
    }
}

void GermSpray::onContactEnd(const eng::Contact&) {
    Spray->setActive(false);
    AudioManager::Instance->_Spray->stop();
    sliderBar->setFillAmount(0);
}

void GermSpray::backTray() { station::backTray(tray); }

void GermSpray::SetNewTool() { station::changeSlots(tray, {4, 5}, {6}); }

ENG_REGISTER(GermSpray) {
    t.field("sliderBar", &GermSpray::sliderBar);
    t.field("tray", &GermSpray::tray);
    t.field("Stars", &GermSpray::Stars);
    t.field("Spray", &GermSpray::Spray);
    t.op("backTray", &GermSpray::backTray);
    t.op("SetNewTool", &GermSpray::SetNewTool);
}
