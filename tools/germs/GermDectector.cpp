/*
 * Repeats show and play on every stay with a germ, and hides `Anim` when any contact ends.
 */
#include "tools/germs/GermDectector.h"

void GermDectector::onContactStay(const eng::Contact& other) {
    if (!kTargets.has(other.tag)) return;
    Anim->setActive(true);
    Anim->get<eng::Animator>()->play("germFind");
}

void GermDectector::onContactEnd(const eng::Contact&) { Anim->setActive(false); }

ENG_REGISTER(GermDectector) { t.field("Anim", &GermDectector::Anim); }
