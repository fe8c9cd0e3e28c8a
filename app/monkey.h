#pragma once
// The monkey: random pointer input, as a toddler (or a cat) gives it, through the same Driver
// a player's touch goes through. Presses anywhere or right on a collider, drags of every
// length, releases, fast taps, presses held for seconds (also across a scene load), pauses.
// Seeded, so a run can be repeated.
#include <cstdint>
#include <random>

#include "app/driver.h"
#include "platform/core/random.h"

namespace app {

class Monkey {
public:
    explicit Monkey(uint32_t seed);

    // Plays `events` pointer events (a press, one drag step, a release each count one) in
    // whatever scene the game is in; loads may come in between. Ends with the pointer up.
    void burst(Driver& d, int events);

    // Presses keep off UI buttons: the scene stays (no back button) while the burst runs.
    bool avoidButtons = false;
    // The burst ends early when a scene loads, so it stays in the scene it began in.
    bool stayInScene = false;

private:
    eng::Vec2 pickPoint(Driver& d);  // screen pixels
    eng::Vec2 randomScreenPoint(Driver& d);
    bool onButton(Driver& d, eng::Vec2 screen) const;
    int uniform(int lo, int hi) { return eng::uniformInt(rng_, lo, hi); }

    std::mt19937 rng_;
};

}  // namespace app
