/*
 * Carries out the steps tool stations have in common: star bursts, bar filling, cavity fading,
 * tray changes and the end of a treatment. It keeps no state of its own; callers pass in the bar,
 * the tray and the burst holder. drillAway chains fade, fillStep and burst, and hands the bar's
 * completion back as its result.
 */
#include "treatment/station.h"

#include <algorithm>
#include <vector>

#include "flow/ZoomInScript.h"
#include "services/AudioManager.h"

namespace station {

bool burst(eng::ObjectRef& holder, eng::ObjectRef starsObject, eng::Vec3 at) {
    if (!holder.empty()) return false;
    holder = eng::spawn(starsObject, at);
    return true;
}

bool burst(eng::ObjectRef& holder, const eng::Ref<eng::ParticleSystem>& stars, eng::Vec3 at) {
    // Tested before stars is dereferenced, so a held burst returns without touching stars.
    if (!holder.empty()) return false;
    return burst(holder, stars->object(), at);
}

// Equality, not at-least: a bar filled past completion does not count as reached, so step and
// completion must be chosen together.
bool reached(const eng::Ref<eng::Image>& bar, float completion) { return bar->fillAmount() == completion; }

bool fillStep(const eng::Ref<eng::Image>& bar, float step, float completion) {
    bar->setFillAmount(bar->fillAmount() + step);
    return reached(bar, completion);
}

float fade(eng::ObjectRef target, float amount) {
    eng::Ref<eng::SpriteRenderer> sprite = target->get<eng::SpriteRenderer>();
    eng::Color c = sprite->getColor();
    c.a = c.a - amount;
    sprite->setColor(c);
    return sprite->getColor().a;
}

bool drillAway(eng::ObjectRef cavity, eng::Vec3 at, float amount, eng::ObjectRef anim, const eng::Ref<eng::Image>& bar,
               float step, float completion, eng::ObjectRef& holder, const eng::Ref<eng::ParticleSystem>& stars) {
    anim->setActive(true);
    // fade runs first, so the cavity goes on losing alpha while a burst is held. From alpha 0.05
    // with amount 0.02, the third call goes below zero and, with the holder empty, removes the
    // cavity.
    if (fade(cavity, amount) > 0 || !holder.empty()) return false;
    AudioManager::Instance->_Cavity->stop();
    AudioManager::Instance->_Notification->play();
    cavity->setActive(false);
    const bool complete = fillStep(bar, step, completion);
    anim->setActive(false);
    burst(holder, stars, at);
    return complete;
}

void backTray(eng::ObjectRef tray) { tray->get<eng::Animator>()->setInteger("back", 1); }

// Returns a sorted copy: {3, 0, 2} becomes 0, 2, 3. Duplicates stay and only repeat the same
// switch.
static std::vector<int> ascending(std::initializer_list<int> slots) {
    std::vector<int> v(slots);
    std::sort(v.begin(), v.end());
    return v;
}

static void setSlot(eng::ObjectRef tray, int index, bool active) {
    eng::ObjectRef slot = tray->child(index);
    // The throw leaves slots already switched as they are, and changeSlots then never reaches its
    // "back" = 0.
    if (slot.empty())
        throw eng::NullReference("tray '" + tray->name + "' has no slot " + std::to_string(index));
    slot->setActive(active);
}

void changeSlots(eng::ObjectRef tray, std::initializer_list<int> off, std::initializer_list<int> on) {
    for (int i : ascending(off)) setSlot(tray, i, false);
    // Runs after the off list, so a slot named in both ends up active.
    for (int i : ascending(on)) setSlot(tray, i, true);
    tray->get<eng::Animator>()->setInteger("back", 0);
}

void endTreatment(eng::ObjectRef tray, eng::ObjectRef table) {
    ZoomInScript::zoomOut = true;
    tray->setActive(false);
    table->setActive(false);
}

void endTreatment(eng::ObjectRef mouth, eng::ObjectRef tray, eng::ObjectRef table) {
    ZoomInScript::zoomOut = true;
    mouth->setActive(false);
    tray->setActive(false);
    table->setActive(false);
}

void hideAllThenEnd(eng::ObjectRef mouth, eng::ObjectRef table, eng::ObjectRef tray) {
    mouth->setActive(false);
    table->setActive(false);
    tray->setActive(false);
    ZoomInScript::zoomOut = true;
}

}  // namespace station
