/*
 * Collects what the pickers bring and moves the plan on when a load is complete. An item goes from
 * onContactBegin through takeOffPicker and layDown into the place that slot() returns for the
 * current count. The end methods swap the class-wide tool flags at once and leave hiding the load
 * and changing the tray to scheduled calls. The picker is not told: it frees itself in its own
 * contact handler.
 */
#include "tools/extraction/dustbinScript.h"

#include "tools/cleaning/tuthBrushScript.h"
#include "tools/extraction/PickUpBonesScript.h"
#include "tools/extraction/TeethPicker.h"
#include "tools/extraction/TeethReplacer.h"
#include "tools/extraction/teethPickerLn.h"
#include "tools/extraction/teethReplacerLn.h"
#include "treatment/station.h"

// Returns the field itself, not a copy, because layDown overwrites it. Callers pass 1 to 4.
eng::ObjectRef& dustbinScript::slot(int number) {
    switch (number) {
        case 1: return bone1;
        case 2: return bone2;
        case 3: return bone3;
        default: return bone4;
    }
}

void dustbinScript::takeOffPicker(eng::ObjectRef item) {
    item->detachFromParent();
    m_Collider = item->get<eng::Collider>();
    m_Collider->setEnabled(false);  // it makes no further contacts
}

void dustbinScript::layDown(eng::ObjectRef item, eng::ObjectRef& place) {
    // The position must be read before `place` is overwritten below, as the item lands where the
    // old occupant of that field is.
    item->setPosition(place->position());
    item->attachTo(object());
    place = item;  // the item's place serves from now on
}

void dustbinScript::onContactBegin(const eng::Contact& other) {
    if (count > 4) return;
    eng::ObjectRef item = other.object;
    if (kTargets.inGroup(kBones, item->tag)) {
        ++count;
        takeOffPicker(item);
        if (count >= 1 && count <= 4) {
            layDown(item, slot(count));
            SlideBar->setFillAmount(0.25f * static_cast<float>(count));
        }
        if (count == 4) endBoneStage();
        return;  // a fifth bone stays where it was let go, turned off
    }
    if (count > 3) return;
    if (kTargets.inGroup(kBadTeeth, item->tag)) {
        ++count;
        takeOffPicker(item);
        if (count < 1 || count > 3) return;  // a fourth tooth is not laid down
        layDown(item, slot(count));
        // Teeth add to what the bar already shows, so they reach 0.33, 0.66 and 0.99 only from an
        // empty bar.
        SlideBar->setFillAmount(SlideBar->fillAmount() + 0.33f);
        if (count == 3) endTeethStage();
    }
}

void dustbinScript::endBoneStage() {
    object()->get<eng::Animator>()->play("backmove");
    schedule("DestroyObject", 1);
    SlideBar->setFillAmount(0);
    PickUpBonesScript::isActive = false;
    tuthBrushScript::isActive = true;
    // Teeth use the same count and must start again at place 1.
    count = 0;
}

// The replacers are current at once. backTray runs after 2 seconds and the slot change after 4, so
// the order of those two rests on the delays alone.
void dustbinScript::endTeethStage() {
    object()->get<eng::Animator>()->play("backmove");
    schedule("DestroyObject", 1);
    if (animal == "Lion") {
        teethPickerLn::isActive = false;
        teethReplacerLn::isActive = true;
        schedule("backTray", 2);
        schedule("SetNewLionTool", 4);
    } else {
        TeethPicker::isActive = false;
        TeethReplacer::isActive = true;
        schedule("backTray", 2);
        schedule("SetNewTool", 4);
    }
    SlideBar->setFillAmount(0);
    // The count stays at 3.
}

// layDown has put the items into these fields, so this hides the load itself; a field not used yet
// hides its place-holder.
void dustbinScript::DestroyObject() {
    bone1->setActive(false);
    bone2->setActive(false);
    bone3->setActive(false);
    bone4->setActive(false);
}

void dustbinScript::backTray() { station::backTray(tray); }

void dustbinScript::SetNewTool() { station::changeSlots(tray, {6}, {7, 8, 9}); }

void dustbinScript::SetNewLionTool() { station::changeSlots(tray, {2}, {3, 4, 5}); }

ENG_REGISTER(dustbinScript) {
    t.field("bone1", &dustbinScript::bone1);
    t.field("bone2", &dustbinScript::bone2);
    t.field("bone3", &dustbinScript::bone3);
    t.field("bone4", &dustbinScript::bone4);
    t.field("SlideBar", &dustbinScript::SlideBar);
    t.field("animal", &dustbinScript::animal);
    t.field("tray", &dustbinScript::tray);
    t.op("DestroyObject", &dustbinScript::DestroyObject);
    t.op("backTray", &dustbinScript::backTray);
    t.op("SetNewTool", &dustbinScript::SetNewTool);
    t.op("SetNewLionTool", &dustbinScript::SetNewLionTool);
}
