/*
 * Reveals the germs, then hands over to the spray. Touching the spot tag only shows both germs;
 * staying on the germs tag starts their sound and animation and makes GermSprayP current straight
 * away.
 */
#include "tools/germs/GermDetetorP.h"

#include "services/AudioManager.h"
#include "tools/germs/GermSprayP.h"
#include "treatment/toolImagePanda.h"
#include "treatment/plan.h"

ENG_CLASS_WIDE(eng::Ref<GermDetetorP>, GermDetetorP::Instance);
PLAN_STATION_FLAG(GermDetetorP);

void GermDetetorP::onCreate() { Instance = self<GermDetetorP>(); }

void GermDetetorP::onContactBegin(const eng::Contact& other) {
    if (other.tag != kSpotTag) return;
    eng::trace("fuck off");
    germOne->setActive(true);
    germTwo->setActive(true);
}

void GermDetetorP::onContactStay(const eng::Contact& other) {
    if (other.tag != kGermsTag) return;
    AudioManager::Instance->_GermSound->play();
    germOne->get<eng::Animator>()->setEnabled(true);
    germTwo->get<eng::Animator>()->setEnabled(true);
    isActive = false;
    GermSprayP::isActive = true;
    toolImagePanda::_ToolStatus = toolImagePanda::ToolStatus::GermSpray;
}

// This runs for any contact that ends and leaves the germs visible: only their animators and the
// sound stop.
void GermDetetorP::onContactEnd(const eng::Contact&) {
    germOne->get<eng::Animator>()->setEnabled(false);
    germTwo->get<eng::Animator>()->setEnabled(false);
    AudioManager::Instance->_GermSound->stop();
}

ENG_REGISTER(GermDetetorP) {
    t.field("germOne", &GermDetetorP::germOne);
    t.field("germTwo", &GermDetetorP::germTwo);
}
