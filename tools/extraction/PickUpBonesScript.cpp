#include "tools/extraction/PickUpBonesScript.h"

#include "services/AudioManager.h"
#include "treatment/station.h"
#include "treatment/plan.h"

ENG_CLASS_WIDE(eng::Ref<PickUpBonesScript>, PickUpBonesScript::Instance);
PLAN_STATION_FLAG(PickUpBonesScript);

void PickUpBonesScript::onCreate() { Instance = self<PickUpBonesScript>(); }

// Every room that has a bone picker starts with the bones.
void PickUpBonesScript::onStart() { isActive = true; }

void PickUpBonesScript::onContactBegin(const eng::Contact& other) {
    const std::string& tag = other.object->tag;
    if (!picked && kTargets.has(tag) && starsparticleHolder.empty()) {
        AudioManager::Instance->_Notification->play();
        picked = true;
        other.object->attachTo(object());  // the bone travels with the picker
        station::burst(starsparticleHolder, Stars, other.position);
        dustBin->setActive(true);
        dustBin->get<eng::Animator>()->play("dustbin");
    }
    if (tag == kTargets.freedBy()) {
        picked = false;
        starsparticleHolder = {};
    }
}

ENG_REGISTER(PickUpBonesScript) {
    t.field("Stars", &PickUpBonesScript::Stars);
    t.field("dustBin", &PickUpBonesScript::dustBin);
}
