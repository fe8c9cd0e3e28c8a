#pragma once
// Sound sources. play() starts the clip from its beginning, also while it is playing;
// stop() silences it. With no audio device the game runs silently.
#include <memory>
#include <string>

#include "platform/core/assets.h"
#include "platform/core/audio_backend.h"
#include "platform/core/component.h"

namespace eng {

class AudioSource : public Component {
public:
    AudioClip clip;
    float volume = 1;
    bool loop = false;
    bool cue = false;  // its plays and stops go to the engine's cue record, not the sound record

    void onCreate() override;  // asks the backend to have the clip ready before its first play
    void play();
    void stop();
    bool isPlaying() const;  // as far as the engine knows (a non-looping clip ends by itself)
    // A muted source plays as before (its plays and stops still count) but is not heard; muting
    // or unmuting reaches a clip that is playing now.
    void setMuted(bool muted);
    bool isMuted() const { return muted_; }
    // Unscaled engine time of the latest play (negative before the first).
    double playedAt() const { return startedAt_; }
    // The clip's length in seconds (0 when unknown or missing).
    double length() const;

    ~AudioSource() override;

private:
    int channel_ = -1;
    double startedAt_ = -1;
    bool playing_ = false;
    bool muted_ = false;
    mutable std::string lengthOf_;  // the clip whose length is known
    mutable double length_ = 0;
};

// The backends of AudioBackend (platform/core/audio_backend.h). The silent one is every
// engine's first.
std::unique_ptr<AudioBackend> makeSilentAudio();  // knows clip lengths from the files' headers (WAV, Ogg Vorbis)
// SDL_mixer; null when no device opens. `rate`: the rate the mixer works at (the sounds are made
// at 44.1 kHz), whatever the hardware runs at.
std::unique_ptr<AudioBackend> makeMixerAudio(int rate = 44100);
// SDL_mixer opened on a thread of its own: returns at once, silent until the device is open
// (a loop started meanwhile starts then), silent for good when none opens.
std::unique_ptr<AudioBackend> makeMixerAudioAsync();

}  // namespace eng
