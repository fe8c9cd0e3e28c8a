#pragma once
// germDectectorD: the dog's germ detector (a magnifier), made current by the dog's laser.
// Meeting the germ area (tag "germspray") reveals the two germs and hands over to the germ
// spray at once; lying on a germ (tag "Germs") makes both wriggle with the germ sound.
#include "platform/platform.h"

class germDectectorD : public eng::Component {
public:
    // The tags its contact handlers work on: the germs it shows, and the germ spot that calls
    // them up (the germs first, for a hint of the next move).
    static constexpr std::string_view kGermsTag = "Germs", kSpotTag = "germspray";
    static constexpr eng::Targets kTargets = eng::Targets{}.group({kGermsTag}).group({kSpotTag});
    static eng::Ref<germDectectorD> Instance;
    eng::ObjectRef germOne;
    eng::ObjectRef germTwo;
    static bool isActive;

    void onCreate() override;
    void onContactBegin(const eng::Contact& other) override;
    void onContactStay(const eng::Contact& other) override;
    void onContactEnd(const eng::Contact& other) override;
};
