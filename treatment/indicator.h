#pragma once
// Shared by the flag-driven current-tool indicators: the first station flag in priority order
// that is true gives the image its sprite; with none true the image keeps its sprite.
#include <initializer_list>
#include <utility>

#include "platform/platform.h"

namespace indicator {

using Entry = std::pair<const bool*, const eng::Sprite*>;

inline void show(const eng::Ref<eng::Image>& image, std::initializer_list<Entry> order) {
    for (const Entry& e : order) {
        if (*e.first) {
            image->setSprite(*e.second);
            return;
        }
    }
}

}  // namespace indicator
