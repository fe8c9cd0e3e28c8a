/*
 * Detaches the object tagged "camera" from its parent on contact.
 */
#include "flow/screen_end.h"

void screen_end::onContactBegin(const eng::Contact& other) {
    if (other.tag == "camera") other.object->detachFromParent();
}

ENG_REGISTER(screen_end) {}
