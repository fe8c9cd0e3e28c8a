/*
 * Fits a single clean tooth and takes part in ending the stage. The filled star holder marks this
 * replacer as used, since nothing here clears it, while the shared bar tells which fitting is the
 * last. That one clears the class-wide flag and schedules the end.
 */
#include "tools/extraction/TeethReplacer.h"

#include "services/AudioManager.h"
#include "treatment/station.h"
#include "treatment/plan.h"

ENG_CLASS_WIDE(eng::Ref<TeethReplacer>, TeethReplacer::Instance);
PLAN_STATION_FLAG(TeethReplacer);

void TeethReplacer::onContactBegin(const eng::Contact& other) {
    if (other.tag != Name || !starsparticleHolder.empty()) return;
    station::burst(starsparticleHolder, Stars, other.position);
    AudioManager::Instance->_Notification->play();
    cleanTeeth->setActive(true);
    other.object->setActive(false);
    // Three steps give 0.33, 0.66 and 0.99, so the third fitting finds the bar complete.
    const bool complete = station::fillStep(sliderBar, 0.33f, 0.99f);
    // Used up: the replacer leaves the tray. Its scheduled end still runs.
    object()->setActive(false);
    if (complete) {
        isActive = false;
        schedule("ToolDeactivate", 2);
    }
}

void TeethReplacer::ToolDeactivate() { station::hideAllThenEnd(mouth, table, tray); }

ENG_REGISTER(TeethReplacer) {
    t.field("cleanTeeth", &TeethReplacer::cleanTeeth);
    t.field("sliderBar", &TeethReplacer::sliderBar);
    t.field("mouth", &TeethReplacer::mouth);
    t.field("tray", &TeethReplacer::tray);
    t.field("table", &TeethReplacer::table);
    t.field("Stars", &TeethReplacer::Stars);
    t.field("Name", &TeethReplacer::Name);
    t.op("ToolDeactivate", &TeethReplacer::ToolDeactivate);
}
