/*
 * Claims Instance for the first bank created, keeps that bank's object across scene loads, and
 * registers its sources by name so that scene data can fill them.
 */
#include "services/AudioManager.h"

ENG_CLASS_WIDE(eng::Ref<AudioManager>, AudioManager::Instance);

void AudioManager::onCreate() {
    // A live bank already plays: this newcomer goes, sources and all.
    if (!Instance.empty()) {
        eng::destroy(object());
        // Leaving before the assignment keeps Instance on the first bank, whose sources
        // ParentalGate and SoundCues mute.
        return;
    }
    Instance = self<AudioManager>();
    eng::trace("enter in the audio script..");
    eng::keepAcrossLoads(object());
}

ENG_REGISTER(AudioManager) {
    t.field("_GermSound", &AudioManager::_GermSound);
    t.field("_Brushing", &AudioManager::_Brushing);
    t.field("_Background", &AudioManager::_Background);
    t.field("_Cavity", &AudioManager::_Cavity);
    t.field("_Drill", &AudioManager::_Drill);
    t.field("_Notification", &AudioManager::_Notification);
    t.field("_Spray", &AudioManager::_Spray);
    t.field("_Clapping", &AudioManager::_Clapping);
    t.field("_Door", &AudioManager::_Door);
}
