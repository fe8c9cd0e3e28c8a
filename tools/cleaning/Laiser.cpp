#include "tools/cleaning/Laiser.h"

#include "services/AudioManager.h"
#include "services/SoundCues.h"
#include "tools/cleaning/PandaBrush.h"
#include "treatment/toolImagePanda.h"
#include "treatment/station.h"
#include "treatment/plan.h"

ENG_CLASS_WIDE(eng::Ref<Laiser>, Laiser::Instance);
PLAN_STATION_FLAG(Laiser);

void Laiser::onCreate() { Instance = self<Laiser>(); }

void Laiser::onContactStay(const eng::Contact& other) {
    if (!kTargets.has(other.tag)) return;
    SoundCues::work(SoundCues::Work::laser);  // the beam hums while a spot fades
    if (station::fade(other.object, eng::deltaTime() * 0.5f) > 0 || !starsparticleHolder.empty()) return;

    AudioManager::Instance->_Notification->play();
    other.object->setActive(false);
    const bool complete = station::fillStep(sliderBar, 0.5f, 1.0f);
    station::burst(starsparticleHolder, Stars, other.position);

    if (complete) {
        isActive = false;
        PandaBrush::isActive = true;
        toolImagePanda::_ToolStatus = toolImagePanda::ToolStatus::Brush;
        sliderBar->setFillAmount(0);
    }
}

void Laiser::onContactEnd(const eng::Contact&) { starsparticleHolder = {}; }

ENG_REGISTER(Laiser) {
    t.field("sliderBar", &Laiser::sliderBar);
    t.field("Stars", &Laiser::Stars);
    t.field("tray", &Laiser::tray);
}
