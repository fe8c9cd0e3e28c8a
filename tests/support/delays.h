#pragma once
// Delays pinned to the frame: the state just before a delay ends (a frame short of it) and just
// after (a frame beyond), counted from the frame that started it. A delay of 3 s changed to
// 2.7 s, or to 3.3 s, fails.
//
//   double t0 = delays::frameUntil(s, [&] { return !Station::isActive; });   // the trigger
//   delays::expect(s, t0, {{"the tray goes", 2, [&] { return back() == 1; }},
//                          {"the new tools", 4, [&] { return shownSlots() == want; }}});
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/mini_scene.h"

namespace delays {

struct Delay {
    std::string what;
    double seconds;                  // after the frame that started it
    std::function<bool()> happened;  // the state after it
};

// Runs frames (1/60 s) until `done`; the game time of the frame in which it first held, or -1.
inline double frameUntil(minis::MiniScene& s, const std::function<bool()>& done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return s.e().gameTime();
        s.frames(1);
    }
    ADD_FAILURE() << "the trigger never came";
    return -1;
}

// The delays in the order they end, all started at game time `t0`: each one's state is not yet
// there at any frame up to a frame before its time, and is there a frame after.
inline void expect(minis::MiniScene& s, double t0, const std::vector<Delay>& list) {
    auto framesSince = [&] { return static_cast<long>(std::lround((s.e().gameTime() - t0) * 60)); };
    for (const Delay& d : list) {
        SCOPED_TRACE(d.what);
        const long due = std::lround(d.seconds * 60);
        while (framesSince() < due - 1) {
            if (d.happened()) {
                ADD_FAILURE() << d.what << ": already after " << framesSince() / 60.0 << " s, not " << d.seconds << " s";
                return;
            }
            s.frames(1);
        }
        EXPECT_FALSE(d.happened()) << d.what << ": already a frame before " << d.seconds << " s";
        s.frames(2);
        EXPECT_TRUE(d.happened()) << d.what << ": not yet a frame after " << d.seconds << " s";
    }
}

}  // namespace delays
