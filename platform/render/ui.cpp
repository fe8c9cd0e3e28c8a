// UI components: screen-anchored rectangles, images with a fill amount, buttons.
#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/render/render.h"

namespace eng {

void UIRect::screenRect(int screenW, int screenH, float& x, float& y, float& w, float& h) const {
    float unit = float(screenH) / 10.f;  // UI scales with the screen's height
    w = size.x * unit;
    h = size.y * unit;
    x = anchor.x * float(screenW) + offset.x * unit - pivot.x * w;
    y = anchor.y * float(screenH) + offset.y * unit - pivot.y * h;
}

void Image::setFillAmount(float v) {
    // Clamped in single precision so that exact comparisons on the stored value hold.
    fill_ = std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
}

void Button::click() {
    Engine* e = Engine::current();
    // Copy: a handler may add handlers.
    auto handlers = handlers_;
    for (auto& h : handlers) {
        if (!h) continue;
        if (e) e->guarded(*this, "click", h);
        else h();
    }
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
    t.field("initialFill", &Image::initialFill);
}

ENG_REGISTER_AS(Button, "Button") {}

}  // namespace eng
