/*
 * Fits one tooth and, on the fitting that completes the shared bar, passes the turn to LnTube. The
 * star holder is filled once and never cleared here, which makes a second contact return early.
 * The flags change at once; the tray follows through scheduled calls, backTray after 2 seconds and
 * SetNewTool after 4.
 */
#include "tools/extraction/teethReplacerLn.h"

#include "services/AudioManager.h"
#include "tools/finishing/LnTube.h"
#include "treatment/station.h"
#include "treatment/plan.h"

ENG_CLASS_WIDE(eng::Ref<teethReplacerLn>, teethReplacerLn::Instance);
PLAN_STATION_FLAG(teethReplacerLn);

// Each replacer assigns this, so Instance ends up as the last one created.
void teethReplacerLn::onCreate() { Instance = self<teethReplacerLn>(); }

void teethReplacerLn::onContactBegin(const eng::Contact& other) {
    if (other.tag != Name || !starsparticleHolder.empty()) return;
    station::burst(starsparticleHolder, Stars, other.position);
    AudioManager::Instance->_Notification->play();
    cleanTeeth->setActive(true);
    other.object->setActive(false);
    const bool complete = station::fillStep(sliderBar, 0.33f, 0.99f);
    object()->setActive(false);  // spent; what it schedules still runs
    if (complete) {
        isActive = false;
        LnTube::isActive = true;
        schedule("backTray", 2);
        schedule("SetNewTool", 4);
        sliderBar->setFillAmount(0);
    }
}

void teethReplacerLn::backTray() { station::backTray(tray); }

void teethReplacerLn::SetNewTool() { station::changeSlots(tray, {}, {6, 7}); }

ENG_REGISTER(teethReplacerLn) {
    t.field("sliderBar", &teethReplacerLn::sliderBar);
    t.field("tray", &teethReplacerLn::tray);
    t.field("cleanTeeth", &teethReplacerLn::cleanTeeth);
    t.field("Stars", &teethReplacerLn::Stars);
    t.field("Name", &teethReplacerLn::Name);
    t.op("backTray", &teethReplacerLn::backTray);
    t.op("SetNewTool", &teethReplacerLn::SetNewTool);
}
