#include "tools/cleaning/PandaBrush.h"

#include "services/AudioManager.h"
#include "treatment/toolImagePanda.h"
#include "treatment/station.h"
#include "treatment/plan.h"

PLAN_STATION_FLAG(PandaBrush);
ENG_CLASS_WIDE(eng::Ref<PandaBrush>, PandaBrush::Instance);

void PandaBrush::onCreate() { Instance = self<PandaBrush>(); }

void PandaBrush::onStart() { org_position = object()->position(); }

void PandaBrush::onContactBegin(const eng::Contact& other) {
    if (!kTargets.has(other.tag)) return;
    eng::trace("enter int audio manager");
    AudioManager::Instance->_Brushing->play();
    // Bubbles even before the brush's turn; they last for the whole contact.
    if (particleholder.empty()) particleholder = eng::spawn(bubbles.object(), other.position);
    eng::trace("enter to wash");
}

void PandaBrush::onContactStay(const eng::Contact& other) {
    if (!kTargets.has(other.tag) || !isActive || particleholder.empty()) return;
    if (station::fade(other.object, eng::deltaTime() / 5) > 0 || !starsparticleHolder.empty()) return;

    AudioManager::Instance->_Brushing->stop();
    AudioManager::Instance->_Notification->play();
    station::burst(starsparticleHolder, Stars, other.position);
    RemovePlaque(other.object);

    if (station::fillStep(sliderBar, 0.5f, 1.0f)) {
        isActive = false;
        toolImagePanda::_ToolStatus = toolImagePanda::ToolStatus::GermDetector;
        schedule("backTray", 2);
        schedule("SetNewTool", 4);
        sliderBar->setFillAmount(0);
    }
}

void PandaBrush::onContactEnd(const eng::Contact& other) {
    AudioManager::Instance->_Brushing->stop();
    if (kTargets.has(other.tag) && !particleholder.empty() && isActive) {
        eng::destroy(particleholder);
        starsparticleHolder = {};
        particleholder = {};
    }
}

void PandaBrush::RemovePlaque(eng::ObjectRef plaque) {
    if (plaque->get<eng::SpriteRenderer>()->getColor().a <= 0) {
        plaque->setActive(false);
        ++count;
    }
}

void PandaBrush::backTray() { station::backTray(tray); }

void PandaBrush::SetNewTool() { station::changeSlots(tray, {0, 1, 2}, {3, 4}); }

ENG_REGISTER(PandaBrush) {
    t.field("tray", &PandaBrush::tray);
    t.field("bubbles", &PandaBrush::bubbles);
    t.field("Stars", &PandaBrush::Stars);
    t.field("sliderBar", &PandaBrush::sliderBar);
    t.field("done", &PandaBrush::done);
    t.op("backTray", &PandaBrush::backTray);
    t.op("SetNewTool", &PandaBrush::SetNewTool);
}
