// UI components: screen-anchored rectangles, images with a fill amount, buttons.
#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/render/render.h"

namespace eng {

// Both axes use the height-based unit, so a wider screen moves a rect but never stretches it. With
// the default fields on 1920 x 1080, unit is 108, w and h are 108, x is 960 - 54 = 906 and y is
// 540 - 54 = 486.
void UIRect::screenRect(int screenW, int screenH, float& x, float& y, float& w, float& h) const {
    float unit = float(screenH) / 10.f;  // UI scales with the screen's height
    w = size.x * unit;
    h = size.y * unit;
    x = anchor.x * float(screenW) + offset.x * unit - pivot.x * w;
    y = anchor.y * float(screenH) + offset.y * unit - pivot.y * h;
}

// NaN becomes 0 first, since clamp would let it through. Going from 1 to 0.4 adds a drop and keeps
// 1 as the amount before it; an equal or higher value leaves both alone. As fill_ starts at 1, an
// initialFill below 1 counts as a drop on creation.
void Image::setFillAmount(float v) {
    // Clamped in single precision so that exact comparisons on the stored value hold.
    float next = std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
    if (next < fill_) {
        ++drops_;
        beforeDrop_ = fill_;
    }
    fill_ = next;
}

void Button::click() {
    Engine* e = Engine::current();
    // Copy: a handler may add handlers.
    auto handlers = handlers_;
    for (auto& h : handlers) {
        // Calling an empty std::function would throw.
        if (!h) continue;
        if (e) e->guarded(*this, "click", h);
        else h();
    }
    if (operation.empty() || !e) return;
    Object* self = object().get();
    Object* on = target.get();
    // Index 0 means no target was set, so the button's own object is used.
    if (!on) on = target.index() ? nullptr : self;  // a target that is gone runs nothing
    if (on) {
        // The first component in order with the operation runs it, and the return skips both later
        // matches and the diagnostic.
        for (size_t i = 0; i < on->components().size(); ++i) {
            Component* c = on->componentAt(static_cast<uint32_t>(i));
            const TypeInfo* info = Registry::instance().find(c->typeName());
            if (!info) continue;
            auto op = info->ops.find(operation);
            if (op == info->ops.end()) continue;
            auto fn = op->second;
            e->guarded(*c, operation.c_str(), [&fn, c] { fn(*c); });
            return;
        }
    }
    diagnostic("'" + (self ? self->name : std::string("?")) + "' Button.click: " +
               (on ? "no component of '" + on->name + "' has the operation '" + operation + "'"
                   : "the target of '" + operation + "' no longer exists"));
}

ENG_REGISTER_AS(UIRect, "UIRect") {
    t.field("anchor", &UIRect::anchor);
    t.field("pivot", &UIRect::pivot);
    t.field("offset", &UIRect::offset);
    t.field("size", &UIRect::size);
    t.field("order", &UIRect::order);
}

ENG_REGISTER_AS(Image, "Image") {
    t.field("sprite", &Image::sprite);
    t.field("color", &Image::color);
    t.field("fillMethod", &Image::fillMethod);
    t.field("background", &Image::background);
    // The starting amount is registered, not the private fill_, which onCreate() sets from it
    // through the clamp.
    t.field("initialFill", &Image::initialFill);
}

ENG_REGISTER_AS(Button, "Button") {
    t.field("target", &Button::target);
    t.field("operation", &Button::operation);
}

}  // namespace eng
