/*
 * Watches a bar each frame and shows its done marks for a while after a full bar drops.
 */
#include "treatment/BarTick.h"

ENG_REGISTER(BarTick) {
    t.field("tick", &BarTick::tick);
    t.field("full", &BarTick::full);
    t.field("fullAt", &BarTick::fullAt);
    t.field("showSeconds", &BarTick::showSeconds);
}

void BarTick::onStart() {
    bar_ = object()->get<eng::Image>();
    if (bar_) drops_ = bar_->drops();
    show(false);
}

void BarTick::onUpdate() {
    if (!bar_) return;
    // Comparing drop counts, not fill amounts, catches a bar that is filled and emptied within one
    // call, between two updates.
    if (bar_->drops() != drops_) {
        drops_ = bar_->drops();
        if (bar_->fillBeforeLastDrop() >= fullAt) left_ = showSeconds;
    }
    if (left_ > 0) left_ -= eng::deltaTime();
    show(left_ > 0);
}

void BarTick::show(bool on) {
    if (tick && tick->activeSelf() != on) tick->setActive(on);
    if (full && full->activeSelf() != on) full->setActive(on);
}
