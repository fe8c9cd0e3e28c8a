#pragma once
// The primary pointer (touch and mouse are one; other fingers are ignored).
#include "platform/core/math.h"

namespace eng::input {

bool pointerPressedThisFrame();  // the primary button went down in this frame (not on a UI button)
bool pointerHeld();
Vec2 pointerPosition();          // screen pixels, origin bottom-left

}  // namespace eng::input
