/*
 * Pulls the lion's teeth one by one, with two guards kept in step: pull() raises `picked` and
 * fills the star holder, and a contact with the dustbin's tag resets both. The handler shows the
 * gap itself, because only it knows which tag matched.
 */
#include "tools/extraction/teethPickerLn.h"

#include "services/AudioManager.h"
#include "treatment/station.h"
#include "treatment/plan.h"

ENG_CLASS_WIDE(eng::Ref<teethPickerLn>, teethPickerLn::Instance);
PLAN_STATION_FLAG(teethPickerLn);

void teethPickerLn::onCreate() { Instance = self<teethPickerLn>(); }

void teethPickerLn::pull(const eng::Contact& tooth) {
    picked = true;
    AudioManager::Instance->_Notification->play();
    station::burst(starsparticleHolder, Stars, tooth.position);
    tooth.object->attachTo(object());  // the tooth travels with the pliers
    dustBin->setActive(true);
    dustBin->get<eng::Animator>()->play("dustbin");
}

void teethPickerLn::onContactBegin(const eng::Contact& other) {
    if (!picked && starsparticleHolder.empty() && other.tag == kTargets.tag(0, 0)) {
        pull(other);
        teeth1->setActive(true);
    }
    // After a pull above, both guards refuse, so a single contact cannot run two branches.
    if (!picked && starsparticleHolder.empty() && other.tag == kTargets.tag(0, 1)) {
        pull(other);
        teeth2->setActive(true);
    }
    if (!picked && starsparticleHolder.empty() && other.tag == kTargets.tag(0, 2)) {
        pull(other);
        teeth3->setActive(true);
    }
    if (other.object->tag == kTargets.freedBy()) {
        // Both must be reset, since either one left set would stop the pliers from taking another
        // tooth.
        starsparticleHolder = {};
        picked = false;
    }
}

ENG_REGISTER(teethPickerLn) {
    t.field("teeth1", &teethPickerLn::teeth1);
    t.field("teeth2", &teethPickerLn::teeth2);
    t.field("teeth3", &teethPickerLn::teeth3);
    t.field("tray", &teethPickerLn::tray);
    t.field("Stars", &teethPickerLn::Stars);
    t.field("dustBin", &teethPickerLn::dustBin);
}
