#pragma once
// PatientFace: the patient's expression, drawn from the game's state and nothing else. It only
// swaps the sprites of its own face parts (eyes, mouth, sparkle); no station or stage reads them.
//
//   worried   while a treatment is under way (the treatment room, before the completion)
//   wince     while a tool works: a contact of an object under `workArea` (the mouth) lasts
//   smile     from the last step's completion on (the plan strip's finish, or ZoomInScript.zoomOut
//             where a room has no strip), for the rest of the visit: happy eyes, the big smile,
//             sparkles; it never winces or worries again
//   blink     now and then, over worried eyes, for a moment
//
// A face is scene data: eye objects (the eye on the viewer's right may set flipX, so one sprite
// serves both), an optional mouth and sparkle, and the sprites of each expression. Outside a
// treatment room (no stage) the face is calm.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

class PatientFace : public eng::Component {
public:
    std::vector<eng::ObjectRef> eyes;
    eng::ObjectRef mouth;      // optional
    eng::ObjectRef sparkle;    // optional: shown only with the big smile
    eng::ObjectRef workArea;   // optional: contacts under it make the face wince
    eng::Sprite eyeOpen, eyeBlink, eyeWorried, eyeWince, eyeHappy;
    eng::Sprite mouthCalm, mouthWorried, mouthWince, mouthSmile;
    float blinkEvery = 3.5f;    // seconds between blinks, on average
    float blinkLength = 0.15f;  // seconds

    enum class Mood { calm, worried, wince, smile };
    Mood mood() const { return mood_; }
    bool blinking() const { return blinkLeft_ > 0; }
    static const char* moodName(Mood m);

    void onStart() override;
    void onUpdate() override;

private:
    Mood mood_ = Mood::calm;
    float untilBlink_ = 0;
    float blinkLeft_ = 0;
    uint32_t rng_ = 1;  // the face's own random state: the game's sequence stays untouched

    Mood readMood() const;
    float nextGap();
    void show();
};
