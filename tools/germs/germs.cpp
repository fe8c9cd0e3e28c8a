#include "tools/germs/germs.h"

// A germ stands still from the moment it is shown until a detector lies on it.
void germs::onStart() { object()->get<eng::Animator>()->setEnabled(false); }

ENG_REGISTER(germs) {}
