/*
 * Runs one spray step from physics contacts, with mist and sound switched by begin and end and the
 * fading done in the stay handler. A faded germ fills the bar in one go, and the same call then
 * sets the next tool, schedules the tray change and empties the bar.
 */
#include "tools/germs/GermSprayP.h"

#include "services/AudioManager.h"
#include "treatment/toolImagePanda.h"
#include "treatment/station.h"
#include "treatment/plan.h"

ENG_CLASS_WIDE(eng::Ref<GermSprayP>, GermSprayP::Instance);
PLAN_STATION_FLAG(GermSprayP);

void GermSprayP::onCreate() { Instance = self<GermSprayP>(); }

void GermSprayP::onContactBegin(const eng::Contact& other) {
    if (!kTargets.has(other.tag)) return;
    Spray->setActive(true);
    AudioManager::Instance->_Spray->play();
}

void GermSprayP::onContactStay(const eng::Contact& other) {
    if (!kTargets.has(other.tag)) return;
    if (station::fade(other.object, eng::deltaTime() * 0.5f) > 0 || !starsparticleHolder.empty()) return;

    // The germ is gone: the spray stops, stars where it was, and one germ completes the step.
    AudioManager::Instance->_Spray->stop();
    Spray->setActive(false);
    station::burst(starsparticleHolder, Stars, other.position);
    other.object->setActive(false);
    other.object->get<eng::Collider>()->setEnabled(false);
    sliderBar->setFillAmount(1.0f);

    if (station::reached(sliderBar, 1.0f)) {
        isActive = false;
        // The next step is set as a status, not as another class's flag; a PlanStrip with
        // readsPandaStatus set takes its current step from this value.
        toolImagePanda::_ToolStatus = toolImagePanda::ToolStatus::Tube;
        schedule("backTray", 2);
        schedule("SetNewTool", 4);
        sliderBar->setFillAmount(0);
    }
}

// There is no tag test here, so the end of a contact with something other than a germ also stops
// the spray.
void GermSprayP::onContactEnd(const eng::Contact&) {
    sliderBar->setFillAmount(0);
    Spray->setActive(false);
    AudioManager::Instance->_Spray->stop();
}

void GermSprayP::backTray() { station::backTray(tray); }

void GermSprayP::SetNewTool() { station::changeSlots(tray, {3, 4}, {5, 6}); }

ENG_REGISTER(GermSprayP) {
    t.field("sliderBar", &GermSprayP::sliderBar);
    t.field("tray", &GermSprayP::tray);
    t.field("Stars", &GermSprayP::Stars);
    t.field("Spray", &GermSprayP::Spray);
    t.op("backTray", &GermSprayP::backTray);
    t.op("SetNewTool", &GermSprayP::SetNewTool);
}
