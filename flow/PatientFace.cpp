/*
 * Picks a mood each frame from the stage's shared state and shows it by swapping eye and mouth
 * sprites. onUpdate reads the mood, advances the blink timers, then calls show, which draws from
 * both.
 */
#include "flow/PatientFace.h"

#include "flow/ZoomInScript.h"
#include "services/SoundCues.h"
#include "treatment/PlanStrip.h"

ENG_REGISTER(PatientFace) {
    t.field("eyes", &PatientFace::eyes);
    t.field("mouth", &PatientFace::mouth);
    t.field("sparkle", &PatientFace::sparkle);
    t.field("workArea", &PatientFace::workArea);
    t.field("eyeOpen", &PatientFace::eyeOpen);
    t.field("eyeBlink", &PatientFace::eyeBlink);
    t.field("eyeWorried", &PatientFace::eyeWorried);
    t.field("eyeWince", &PatientFace::eyeWince);
    t.field("eyeHappy", &PatientFace::eyeHappy);
    t.field("mouthCalm", &PatientFace::mouthCalm);
    t.field("mouthWorried", &PatientFace::mouthWorried);
    t.field("mouthWince", &PatientFace::mouthWince);
    t.field("mouthSmile", &PatientFace::mouthSmile);
    t.field("blinkEvery", &PatientFace::blinkEvery);
    t.field("blinkLength", &PatientFace::blinkLength);
}

const char* PatientFace::moodName(Mood m) {
    switch (m) {
        case Mood::calm: return "calm";
        case Mood::worried: return "worried";
        case Mood::wince: return "wince";
        case Mood::smile: return "smile";
    }
    return "?";
}

void PatientFace::onStart() {
    // Faces in one room blink at their own moments, the same in every run.
    for (char c : object()->name) rng_ = rng_ * 31u + static_cast<unsigned char>(c);
    // Drawn after the name is mixed in, or the name would not affect the first gap.
    untilBlink_ = nextGap();
    show();
}

// u stays below 1, so a gap is 0.6 to 1.4 times blinkEvery: 2.4 to 5.6 s for 4 s.
float PatientFace::nextGap() {
    rng_ = rng_ * 1664525u + 1013904223u;
    float u = static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);  // 0..1
    return blinkEvery * (0.6f + 0.8f * u);
}

// The order sets the priority: a finished plan is tested before touch, so contact with workArea
// cannot turn a smile into a wince.
PatientFace::Mood PatientFace::readMood() const {
    if (ZoomInScript::Instance.empty()) return Mood::calm;
    if (ZoomInScript::zoomOut || PlanStrip::planFinished()) return Mood::smile;
    if (workArea && eng::physics::touchingWithin(workArea)) return Mood::wince;
    return Mood::worried;
}

void PatientFace::onUpdate() {
    const Mood was = mood_;
    mood_ = readMood();
    // Only the change into wince calls the cue, so a lasting touch does not repeat it every frame.
    if (mood_ == Mood::wince && was != Mood::wince) SoundCues::winced();
    float dt = eng::deltaTime();
    // The gap counts down only while no blink is running, so it is measured from the end of the
    // last one.
    if (blinkLeft_ > 0) {
        blinkLeft_ -= dt;
    } else if ((untilBlink_ -= dt) <= 0) {
        blinkLeft_ = blinkLength;
        untilBlink_ = nextGap();
    }
    show();
}

void PatientFace::show() {
    const eng::Sprite* eye = &eyeOpen;
    const eng::Sprite* lips = &mouthCalm;
    switch (mood_) {
        case Mood::calm: break;
        case Mood::worried: eye = &eyeWorried; lips = &mouthWorried; break;
        case Mood::wince: eye = &eyeWince; lips = &mouthWince; break;
        case Mood::smile: eye = &eyeHappy; lips = &mouthSmile; break;
    }
    // Wince and smile keep their own eyes, though the blink timers run on.
    if (blinking() && (mood_ == Mood::calm || mood_ == Mood::worried)) eye = &eyeBlink;
    // An empty sprite is skipped, leaving the previous one in place.
    for (eng::ObjectRef e : eyes)
        if (auto sr = e ? e->get<eng::SpriteRenderer>() : eng::Ref<eng::SpriteRenderer>{}; sr && !eye->empty())
            sr->sprite = *eye;
    if (mouth)
        if (auto sr = mouth->get<eng::SpriteRenderer>(); sr && !lips->empty()) sr->sprite = *lips;
    if (sparkle && sparkle->activeSelf() != (mood_ == Mood::smile)) sparkle->setActive(mood_ == Mood::smile);
}
