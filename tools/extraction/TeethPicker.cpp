/*
 * Lets the pliers carry one tooth at a time to the dustbin. The contact handler picks the gap to
 * show from the tooth's tag, while take() does what is common to the three teeth and raises
 * `picked`. That flag refuses further teeth until a contact with the dustbin's tag lowers it.
 */
#include "tools/extraction/TeethPicker.h"

#include "services/AudioManager.h"
#include "treatment/plan.h"

ENG_CLASS_WIDE(eng::Ref<TeethPicker>, TeethPicker::Instance);
PLAN_STATION_FLAG(TeethPicker);

void TeethPicker::onCreate() { Instance = self<TeethPicker>(); }

void TeethPicker::onContactBegin(const eng::Contact& other) {
    if (!picked && other.tag == kTargets.tag(0, 0)) {
        take(other);
        teeth1->setActive(true);
    }
    // take() has raised `picked` if the test above matched, so one contact pulls one tooth at
    // most.
    if (!picked && other.tag == kTargets.tag(0, 1)) {
        take(other);
        teeth2->setActive(true);
    }
    if (!picked && other.tag == kTargets.tag(0, 2)) {
        take(other);
        teeth3->setActive(true);
    }
    if (other.tag == kTargets.freedBy()) {
        picked = false;
        starsparticleHolder = {};
    }
}

void TeethPicker::take(const eng::Contact& tooth) {
    // Every pick bursts: the pliers are free only after the dustbin, which clears the holder.
    starsparticleHolder = eng::spawn(Stars->object(), tooth.position);
    picked = true;
    AudioManager::Instance->_Notification->play();
    tooth.object->attachTo(object());  // the tooth travels with the pliers, as big as it was
    dustBin->setActive(true);
    dustBin->get<eng::Animator>()->play("dustbin");
}

ENG_REGISTER(TeethPicker) {
    t.field("teeth1", &TeethPicker::teeth1);
    t.field("Stars", &TeethPicker::Stars);
    t.field("teeth2", &TeethPicker::teeth2);
    t.field("teeth3", &TeethPicker::teeth3);
    t.field("dustBin", &TeethPicker::dustBin);
}
