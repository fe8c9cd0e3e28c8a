// Time: frame time capped and scaled, physics steps owed by game time, the random source and
// trace lines.
#include <gtest/gtest.h>

#include <set>

#include "tests/support/mini_scene.h"

using minis::hooksOf;
using minis::MiniScene;
using minis::Probe;

namespace {

// Checks the engine's clock, physics stepping, random source and text output from the outside.
// Each case builds its own MiniScene, drives it with frame() or the free eng:: functions, and
// reads the results back from the engine, the recorded hooks or a captured stream. The free
// functions take no engine argument, so they are compared with the scene alive at that moment, and
// a case must finish with its scene before the next one starts.
TEST(EngineTime, FrameTimeIsTheCappedRealTimeTimesTheScale) {
    struct Case {
        bool fixedStep;
        float scale;
        double real;
        float dt;
        double unscaled;
    };
    // Real 0.5 is capped to 0.1, while scale 0.5 turns 0.04 into a dt of 0.02 and leaves unscaled
    // time at 0.04. With a fixed step the real time is ignored: even 0.0 advances 1/60.
    const Case cases[] = {
        {false, 1, 0.05, 0.05f, 0.05},   {false, 1, 0.5, 0.1f, 0.1},
        {false, 0.5f, 0.04, 0.02f, 0.04}, {false, 0, 0.05, 0.0f, 0.05},
        {true, 1, 0.5, 1.0f / 60, 1.0 / 60}, {true, 2, 0.0, 2.0f / 60, 1.0 / 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "fixed " << c.fixedStep << " scale " << c.scale << " real " << c.real);
        MiniScene s(1, 1280, 720, c.fixedStep);
        s.e().setTimeScale(c.scale);
        s.e().frame(c.real);
        EXPECT_FLOAT_EQ(s.e().deltaTime(), c.dt);
        EXPECT_FLOAT_EQ(eng::deltaTime(), c.dt);
        EXPECT_DOUBLE_EQ(s.e().gameTime(), double(s.e().deltaTime()));
        EXPECT_NEAR(s.e().unscaledTime(), c.unscaled, 1e-12);
    }
}

TEST(EngineTime, PhysicsStepsFollowGameTimeAtMostFivePerFrame) {
    struct Case {
        float scale;
        std::vector<double> frames;
        size_t steps;
    };
    // The counts fit a step of 0.02 with the remainder carried over: 0.03 twice gives one step,
    // then two from the 0.04 now owed. Scale 3 on 0.1 would owe 15 steps, but the frame stops at
    // five.
    const Case cases[] = {
        {1, {0.1}, 5},         {1, {0.03, 0.03}, 3}, {1, {0.01}, 0},      {0, {0.1, 0.1}, 0},
        {3, {0.1}, 5},         {0.5f, {0.1, 0.1}, 5}, {1, {0.02, 0.02, 0.02}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", " << c.frames.size() << " frames");
        MiniScene s(1, 1280, 720, false);
        eng::ObjectRef mover = s.make("Mover");
        s.add<eng::Body>(mover);
        s.add<eng::Collider>(mover);
        Probe& p = s.probe(mover);
        // The wall overlaps the mover from the start and neither moves, so each physics step
        // delivers exactly one stay and the stays count the steps.
        eng::ObjectRef wall = s.make("Wall", {}, {0.5f, 0, 0}, "wall");
        s.add<eng::Collider>(wall);
        s.e().setTimeScale(c.scale);
        for (double f : c.frames) s.e().frame(f);
        EXPECT_EQ(hooksOf("Mover.onContactStay").size(), c.steps);
        EXPECT_EQ(hooksOf("Mover.onContactBegin").size(), c.steps ? 1u : 0u);
        if (c.steps) {
            EXPECT_EQ(p.contactDt, eng::Physics::kStep);  // inside a step, the frame time is the step
            // After the steps, deltaTime is again that of the last frame, capped before it is
            // scaled.
            EXPECT_FLOAT_EQ(eng::deltaTime(), float(std::min(c.frames.back(), 0.1) * c.scale));
        }
    }
}

TEST(EngineTime, RandomRangeIsSeededAndStaysInItsRange) {
    struct Case {
        int min, max;
    };
    const Case cases[] = {{1, 5}, {0, 1}, {-3, 3}, {0, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        std::vector<int> first, second;
        std::set<int> seen;
        {
            // The inner scope ends this scene before the next is made with the same seed.
            MiniScene s(42);
            for (int i = 0; i < 200; ++i) first.push_back(eng::randomRange(c.min, c.max));
        }
        {
            MiniScene s(42);
            for (int i = 0; i < 200; ++i) second.push_back(eng::randomRange(c.min, c.max));
        }
        EXPECT_EQ(first, second);
        for (int v : first) {
            EXPECT_GE(v, c.min);
            EXPECT_LT(v, c.max);
            seen.insert(v);
        }
        // 200 draws cannot cover the 1000 values of the widest range, so only narrow ranges are
        // checked for full coverage.
        if (c.max - c.min <= 10) {
            EXPECT_EQ(seen.size(), size_t(c.max - c.min));  // uniform: every value shows up
        }
    }
    MiniScene s(7);
    // With min equal to max no value lies below max, and the result is min itself.
    EXPECT_EQ(eng::randomRange(5, 5), 5);
}

TEST(EngineLog, TraceLinesGoToStandardOutputExactlyAsGiven) {
    MiniScene s;
    testing::internal::CaptureStdout();
    eng::trace("enter in the audio script..");
    eng::trace("3");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "enter in the audio script..\n3\n");
    EXPECT_EQ(s.e().traceLines(), (std::vector<std::string>{"enter in the audio script..", "3"}));
}

}  // namespace

namespace {

// The engine's own diagnostics: standard error, one line each, "scene N loaded" at every load
// (the same scene again included); a text with line breaks still makes one line.
TEST(EngineLog, DiagnosticsGoToStandardErrorOneLineEach) {
    MiniScene s;
    s.addScene(0, {});
    s.addScene(1, {});
    // Capturing starts before start(0) so that the first load's line is included.
    testing::internal::CaptureStderr();
    s.e().start(0);
    s.frames(1);
    eng::loadScene(1);
    s.frames(1);
    eng::loadScene(1);
    s.frames(1);
    // Both "\n" and the pair "\r\n" become a single space.
    eng::diagnostic("a fault\nreported\r\nover lines");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "scene 0 loaded\nscene 1 loaded\nscene 1 loaded\na fault reported over lines\n");
    EXPECT_EQ(s.e().diagnosticLines().back(), "a fault reported over lines");
}

}  // namespace
