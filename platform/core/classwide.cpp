/*
 * Collects reset callbacks and replays them in enrolment order on request.
 */
#include "platform/core/classwide.h"

#include <vector>

namespace eng {

namespace {
// Built on first use, so enrolment works whatever the static initialisation order.
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> list;
    return list;
}
}  // namespace

void enrolClassWide(std::function<void()> reset) { resets().push_back(std::move(reset)); }

void resetClassWide() {
    for (auto& r : resets()) r();
}

int classWideCount() { return static_cast<int>(resets().size()); }

}  // namespace eng
