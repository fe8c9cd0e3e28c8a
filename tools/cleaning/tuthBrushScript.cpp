#include "tools/cleaning/tuthBrushScript.h"

#include "services/AudioManager.h"
#include "tools/cleaning/CavityRemover.h"
#include "tools/cleaning/cavityRemove.h"
#include "tools/extraction/teethPickerLn.h"
#include "treatment/station.h"
#include "treatment/plan.h"

PLAN_STATION_FLAG(tuthBrushScript);
ENG_CLASS_WIDE(eng::Ref<tuthBrushScript>, tuthBrushScript::Instance);

void tuthBrushScript::onCreate() { Instance = self<tuthBrushScript>(); }

void tuthBrushScript::onStart() { org_position = object()->position(); }

void tuthBrushScript::onContactBegin(const eng::Contact& other) {
    if (!kTargets.has(other.tag)) return;
    AudioManager::Instance->_Brushing->play();
    // Bubbles even before the brush's turn; they last for the whole contact.
    if (particleholder.empty()) particleholder = eng::spawn(bubbles.object(), other.position);
}

void tuthBrushScript::onContactStay(const eng::Contact& other) {
    if (!kTargets.has(other.tag) || !isActive || particleholder.empty()) return;
    if (station::fade(other.object, eng::deltaTime() / 5) > 0 || !starsparticleHolder.empty()) return;

    AudioManager::Instance->_Notification->stop();
    AudioManager::Instance->_Brushing->stop();
    station::burst(starsparticleHolder, Stars, other.position);
    RemovePlaque(other.object);

    if (station::fillStep(sliderBar, 0.5f, 1.0f)) {
        isActive = false;
        // Both cavity removers, whichever patient this is.
        CavityRemover::isActive = true;
        cavityRemove::isActive = true;
        if (animal == "Lion") {
            teethPickerLn::isActive = true;
            schedule("backTray", 2);
            schedule("SetNewLionTool", 4);
        } else {
            schedule("backTray", 2);
            schedule("SetNewTool", 4);
        }
        sliderBar->setFillAmount(0);
    }
}

void tuthBrushScript::onContactEnd(const eng::Contact& other) {
    AudioManager::Instance->_Brushing->stop();
    if (kTargets.has(other.tag) && !particleholder.empty() && isActive) {
        eng::destroy(particleholder);
        starsparticleHolder = {};
        particleholder = {};
    }
}

void tuthBrushScript::RemovePlaque(eng::ObjectRef plaque) {
    if (plaque->get<eng::SpriteRenderer>()->getColor().a <= 0) {
        plaque->setActive(false);
        ++count;
    }
}

void tuthBrushScript::backTray() { station::backTray(tray); }

void tuthBrushScript::SetNewTool() { station::changeSlots(tray, {0, 1}, {2, 3}); }

void tuthBrushScript::SetNewLionTool() { station::changeSlots(tray, {0, 1}, {2}); }

ENG_REGISTER(tuthBrushScript) {
    t.field("tray", &tuthBrushScript::tray);
    t.field("bubbles", &tuthBrushScript::bubbles);
    t.field("Stars", &tuthBrushScript::Stars);
    t.field("sliderBar", &tuthBrushScript::sliderBar);
    t.field("done", &tuthBrushScript::done);
    t.field("animal", &tuthBrushScript::animal);
    t.field("ToolImage", &tuthBrushScript::ToolImage);
    t.field("tool", &tuthBrushScript::tool);
    t.op("backTray", &tuthBrushScript::backTray);
    t.op("SetNewTool", &tuthBrushScript::SetNewTool);
    t.op("SetNewLionTool", &tuthBrushScript::SetNewLionTool);
}
