/*
 * Tracks which step of a treatment is current and draws it on a row of slots. onCreate turns the
 * step names into flag pointers and records each slot's resting layout; after that, read works out
 * the step and show draws it. planFinished also calls read, so its answer is fresh whichever runs
 * first in a frame.
 */
#include "treatment/PlanStrip.h"

#include <sstream>

#include "services/SoundCues.h"
#include "treatment/plan.h"
#include "treatment/toolImagePanda.h"

ENG_CLASS_WIDE(eng::Ref<PlanStrip>, PlanStrip::Instance);

ENG_REGISTER(PlanStrip) {
    t.field("steps", &PlanStrip::steps);
    t.field("slots", &PlanStrip::slots);
    t.field("readsPandaStatus", &PlanStrip::readsPandaStatus);
    t.field("raise", &PlanStrip::raise);
    t.field("raisedScale", &PlanStrip::raisedScale);
    t.field("paleAlpha", &PlanStrip::paleAlpha);
}

void PlanStrip::onCreate() {
    Instance = self<PlanStrip>();
    std::istringstream in(steps);
    for (std::string name; in >> name;) flags_.push_back(plan::flag(name));
    // An empty slot still gets an entry, so the base vectors keep the same indexes as slots.
    for (eng::ObjectRef s : slots) {
        auto r = s ? s->get<eng::UIRect>() : eng::Ref<eng::UIRect>{};
        baseOffset_.push_back(r ? r->offset : eng::Vec2{});
        baseSize_.push_back(r ? r->size : eng::Vec2{1, 1});
    }
    read();
    show();
}

bool PlanStrip::planFinished() {
    if (Instance.empty()) return false;
    Instance->read();
    return Instance->finished_;
}

void PlanStrip::read() {
    eng::Engine* e = eng::Engine::current();
    const uint64_t frame = e ? e->frameCount() : 0;
    // Only the first call in a frame does the work, and an empty plan stops here, before flags_ is
    // indexed.
    if (frame == readFrame_ || flags_.empty()) return;
    readFrame_ = frame;
    if (finished_) return;
    const int last = stepCount() - 1;
    int now = -1;
    if (readsPandaStatus) {
        int status = static_cast<int>(toolImagePanda::_ToolStatus);
        // Status counts from 1 and steps from 0, so status 3 gives step 2; a value out of range
        // leaves the step as it was.
        if (status >= 1 && status <= stepCount()) now = status - 1;
    } else {
        for (int i = 0; i <= last && now < 0; ++i)
            if (*flags_[static_cast<size_t>(i)]) now = i;
    }
    // Between two stations no flag may be up, so the last known step stays, or step 0 at the
    // start.
    if (now < 0) now = current_ < 0 ? 0 : current_;
    const int before = current_;
    current_ = now;
    const bool lastUp = *flags_[static_cast<size_t>(last)];
    // The last flag is also down before its step begins, so finishing requires seeing it up first
    // and down later.
    if (current_ == last && lastUp) lastSeenUp_ = true;
    if (current_ == last && lastSeenUp_ && !lastUp) finished_ = true;
    if ((before >= 0 && current_ > before) || finished_) SoundCues::stepDone();
}

void PlanStrip::onUpdate() {
    read();
    show();
}

void PlanStrip::show() {
    for (size_t i = 0; i < slots.size(); ++i) {
        eng::ObjectRef s = slots[i];
        if (!s) continue;
        const int step = static_cast<int>(i);
        const bool raised = !finished_ && step == current_;
        if (auto r = s->get<eng::UIRect>()) {
            const float k = raised ? raisedScale : 1.f;
            // Scaling starts from the recorded size, so repeating it every frame does not add up.
            r->size = {baseSize_[i].x * k, baseSize_[i].y * k};
            // Grown about its own centre, then moved out from the edge.
            r->offset = {baseOffset_[i].x + (raised ? raise : 0.f) - (r->size.x - baseSize_[i].x) * (r->pivot.x - 0.5f),
                         baseOffset_[i].y - (r->size.y - baseSize_[i].y) * (r->pivot.y - 0.5f)};
        }
        if (auto img = s->get<eng::Image>()) img->color.a = (done(step) || raised) ? 1.f : paleAlpha;
        if (s->childCount() > 0) {
            eng::ObjectRef tick = s->child(0);
            if (tick->activeSelf() != done(step)) tick->setActive(done(step));
        }
    }
}
