#pragma once
// germDectectorD: the dog's germ detector (a magnifier), made current by the dog's laser.
// Meeting the germ area (tag "germspray") reveals the two germs and hands over to the germ
// spray at once; lying on a germ (tag "Germs") makes both wriggle with the germ sound.
#include "platform/platform.h"

class germDectectorD : public eng::Component {
public:
    static eng::Ref<germDectectorD> Instance;
    eng::ObjectRef germOne;
    eng::ObjectRef germTwo;
    static bool isActive;

    void onCreate() override;
    void onContactBegin(const eng::Contact& other) override;
    void onContactStay(const eng::Contact& other) override;
    void onContactEnd(const eng::Contact& other) override;
};
