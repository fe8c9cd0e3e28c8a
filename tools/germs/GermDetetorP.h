#pragma once
// GermDetetorP: the panda's germ detector. Meeting the germ area (tag "germspray") reveals the
// two germs; lying on a germ (tag "Germs") makes both wriggle with the germ sound and hands over
// to the germ spray.
#include "platform/platform.h"

class GermDetetorP : public eng::Component {
public:
    static eng::Ref<GermDetetorP> Instance;
    static bool isActive;
    eng::ObjectRef germOne;
    eng::ObjectRef germTwo;

    void onCreate() override;
    void onContactBegin(const eng::Contact& other) override;
    void onContactStay(const eng::Contact& other) override;
    void onContactEnd(const eng::Contact& other) override;
};
