#include "tools/finishing/Tube.h"

#include "services/AudioManager.h"
#include "tools/finishing/Fan.h"
#include "treatment/station.h"
#include "treatment/toolImagePanda.h"

eng::Ref<Tube> Tube::Instance;
bool Tube::isActive = false;

void Tube::onCreate() {
    Instance = self<Tube>();
    cavity1 = true;
    cavity2 = true;
}

void Tube::onContactBegin(const eng::Contact& other) {
    if (other.tag != "cavity") return;
    if (!starsparticleHolder.empty()) return;  // one paste per contact

    other.object->child(1)->setActive(true);
    AudioManager::Instance->_Notification->play();
    station::burst(starsparticleHolder, Stars, other.position);
    SliderBar->setFillAmount(SliderBar->fillAmount() + 0.5f);
    // A pasted spot cannot be pasted again.
    other.object->get<eng::Collider>()->setEnabled(false);

    if (SliderBar->fillAmount() == 1.0f) {
        isActive = false;
        Fan::isActive = true;
        toolImagePanda::_ToolStatus = toolImagePanda::ToolStatus::Fan;
        SliderBar->setFillAmount(0);
    }
}

void Tube::onContactEnd(const eng::Contact&) { starsparticleHolder = {}; }

ENG_REGISTER(Tube) {
    t.field("Stars", &Tube::Stars);
    t.field("SliderBar", &Tube::SliderBar);
}
