#pragma once
// GermDectector: a magnifier that belongs to no treatment plan. Lying on a germ (tag "Germs") it
// shows `Anim` playing "germFind"; leaving anything hides it again. It hands over to nobody.
#include "platform/platform.h"

class GermDectector : public eng::Component {
public:
    // The tags its contact handlers work on.
    static constexpr eng::Targets kTargets = eng::Targets{}.group({"Germs"});
    eng::ObjectRef Anim;  // an object whose animator has the state "germFind"

    void onContactStay(const eng::Contact& other) override;
    void onContactEnd(const eng::Contact& other) override;
};
