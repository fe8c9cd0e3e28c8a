#pragma once
// The sound bank: nine named sources on child objects of one bank object. The first bank
// created registers itself and survives every scene load; a bank that arrives later (each
// return to the hall brings one) removes itself at creation, so one bank plays for the run.
#include "platform/platform.h"

class AudioManager : public eng::Component {
public:
    static eng::Ref<AudioManager> Instance;

    eng::Ref<eng::AudioSource> _GermSound;
    eng::Ref<eng::AudioSource> _Brushing;
    eng::Ref<eng::AudioSource> _Background;
    eng::Ref<eng::AudioSource> _Cavity;
    eng::Ref<eng::AudioSource> _Drill;
    eng::Ref<eng::AudioSource> _Notification;
    eng::Ref<eng::AudioSource> _Spray;
    eng::Ref<eng::AudioSource> _Clapping;
    eng::Ref<eng::AudioSource> _Door;

    void onCreate() override;
};
