// The treatment stage's camera: the zoom-in with its per-frame scheduling, the tray, table and
// mouth shown when it ends, and the completion (once per treatment) with the return to the hall.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flow/Animatondelay.h"
#include "flow/ZoomInScript.h"
#include "platform/ads/ads.h"
#include "platform/core/scene.h"
#include "platform/platform.h"
#include "tests/support/mini_scene.h"
#include "services/AdsManager.h"
#include "services/AudioManager.h"

namespace {

using minis::Comp;
using minis::Obj;

// Scene 0 stands in for the hall: the sound bank (with the applause) and the ad manager, both of
// which keep themselves across loads.
std::vector<eng::ObjectDesc> hall() {
    return {
        Obj("camera").named("Main Camera").with(Comp("Camera").set("orthographicSize", 5)),
        Obj("bank").named("AudioManager").with(Comp("AudioManager").ref("_Clapping", "_Clapping"))
            .child(Obj("_Clapping").with(Comp("AudioSource").set("clip", eng::AudioClip{"sounds/applause.wav"}))),
        Obj("ads").named("AdsManager").with(Comp("AdsManager")),
    };
}

std::vector<eng::ObjectDesc> stage() {
    return {
        Obj("camera").named("Main Camera").at({0.5f, 0.25f}).with(Comp("Camera").set("orthographicSize", 5.5f)),
        Obj("stage").with(Comp("ZoomInScript").ref("table", "table").ref("Tray", "tray").ref("Mouth", "mouth")
                              .ref("stars", "s0").ref("stars1", "s1").ref("stars2", "s2").ref("stars3", "s3")
                              .ref("stars4", "s4").ref("part", "p0").ref("part1", "p1").ref("part2", "p2")
                              .ref("part3", "p3").ref("part4", "p4")),
        Obj("table").named("table").inactive(),
        Obj("mouth").named("Mouth").inactive(),
        Obj("tray").named("Tray").inactive().with(Comp("Animator").set("controller", eng::AssetPath{"anim/tray.json"}))
            .child(Obj("slot0")),
        Obj("p0").at({-4, 2}), Obj("p1").at({4, 2}), Obj("p2").at({0, 3}),
        Obj("p3").at({-2.5f, -1}), Obj("p4").at({2.5f, -1}),
        Obj("winker").with(Comp("Animator").set("controller", eng::AssetPath{"anim/dog_eye.json"}))
            .with(Comp("Animatondelay")),
    };
}

std::vector<eng::ObjectDesc> finales() {
    std::vector<eng::ObjectDesc> out;
    for (int i = 0; i < 5; ++i)
        out.push_back(Obj("s" + std::to_string(i)).named("finale" + std::to_string(i)).with(Comp("ParticleSystem")));
    return out;
}

// A headless run: the stand-in hall first, then the stage loaded as a walk would load it.
struct Stage {
    minis::MiniScene mini{3};
    eng::Engine& engine = mini.e();
    eng::ads::Sdk* sdk = nullptr;

    explicit Stage(eng::ads::Mode rewardedMode = eng::ads::Mode::fill) {
        ZoomInScript::zoomOut = true;  // as a finished treatment leaves it
        mini.useGameAssets();
        sdk = &eng::ads::install(engine, eng::ads::Mode::fill);
        sdk->setUnitMode(ADs::GoogleAds::RewardVideoAD{}._VideoAdID, rewardedMode);
        mini.addScene(0, hall());
        mini.addScene(1, stage(), finales());
        engine.start(0);
        frame();
        engine.requestLoad(1);
        frame();
    }
    void frame() { engine.frame(1.0 / 60); }

    eng::ObjectRef find(const char* name) const { return engine.find(name); }
    bool shown(const char* name) const {
        eng::ObjectRef o = find(name);
        return o && o->activeInHierarchy();
    }
    float size() const { return eng::Camera::main()->orthographicSize; }
    int count(const std::string& name) const {
        int n = 0;
        for (eng::ObjectRef o : engine.allObjects())
            if (o->name == name) ++n;
        return n;
    }
    int claps() const {
        int n = 0;
        for (auto& e : const_cast<eng::Engine&>(engine).soundEvents())
            if (e.source == "_Clapping" && e.play) ++n;
        return n;
    }
    int adShows() const {
        int n = 0;
        for (auto& j : sdk->journal())
            if (j.what == "show" && j.kind != eng::ads::Kind::banner) ++n;
        return n;
    }
    // Zooms in fully; returns the number of frames it took.
    int zoomIn() {
        int n = 0;
        while (ZoomInScript::zoomIn && n < 600) frame(), ++n;
        return n;
    }
};

TEST(ZoomIn, StillForASecondThenShrinksAndShowsTheStageInTheRunThatReaches3) {
    Stage s;
    EXPECT_FALSE(ZoomInScript::zoomOut) << "reset at the treatment's first frame";
    EXPECT_TRUE(ZoomInScript::zoomIn);
    const double start = s.engine.gameTime();

    bool shrinking = false;
    float last = s.size();
    int frames = 0;
    while (s.size() > 3 && frames++ < 600) {
        EXPECT_FALSE(s.shown("Tray") || s.shown("table") || s.shown("Mouth"))
            << "nothing of the stage before the zoom ends, size " << s.size();
        s.frame();
        double t = s.engine.gameTime() - start;
        if (t < 1.0 - 1e-6) {
            EXPECT_EQ(s.size(), 5.5f) << "the camera stands still in the first second, t " << t;
        }
        if (s.size() < last) shrinking = true;
        EXPECT_LE(s.size(), last);
        last = s.size();
    }
    ASSERT_TRUE(shrinking);
    EXPECT_LE(s.size(), 3.0f);
    EXPECT_GT(s.size(), 3.0f - 0.05f) << "one frame's worth below 3 at most";
    EXPECT_TRUE(s.shown("Tray"));
    EXPECT_TRUE(s.shown("table"));
    EXPECT_TRUE(s.shown("Mouth"));
    EXPECT_TRUE(s.shown("slot0"));
    EXPECT_FALSE(ZoomInScript::zoomIn);
    // About one unit a second from the end of the first second.
    EXPECT_NEAR(s.engine.gameTime() - start, 1.0 + 2.5, 0.1);

    // Runs asked for before the end still arrive in the next second and change nothing.
    const float end = s.size();
    for (int i = 0; i < 90; ++i) s.frame();
    EXPECT_EQ(s.size(), end);
    EXPECT_EQ(eng::Camera::main()->object()->position(), (eng::Vec3{0.5f, 0.25f, 0})) << "only the size changes";
}

TEST(ZoomOut, HidesTheMouthAtOnceAndCompletesExactlyOnce) {
    Stage s;
    s.zoomIn();
    for (int i = 0; i < 60; ++i) s.frame();
    ASSERT_TRUE(s.shown("Mouth"));
    eng::ObjectRef places[5] = {s.find("p0"), s.find("p1"), s.find("p2"), s.find("p3"), s.find("p4")};
    const int loadsBefore = s.engine.loadsDone();

    ZoomInScript::zoomOut = true;
    s.frame();
    EXPECT_FALSE(s.shown("Mouth")) << "hidden within a frame";

    int frames = 0;
    while (s.size() < 5 && frames++ < 600) {
        s.find("Mouth")->setActive(true);  // whatever shows it again, it is hidden again
        EXPECT_EQ(s.count("finale0"), 0) << "no burst before the size reaches 5";
        EXPECT_EQ(s.claps(), 0);
        s.frame();
        EXPECT_FALSE(s.shown("Mouth"));
    }
    ASSERT_GE(s.size(), 5.0f);
    const double completedAt = s.engine.gameTime();

    // The frame that reached 5: five copies at the five places, each taking its place's field.
    auto zoom = ZoomInScript::Instance;
    eng::ObjectRef fields[5] = {zoom->part, zoom->part1, zoom->part2, zoom->part3, zoom->part4};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(s.count("finale" + std::to_string(k)), 1);
        ASSERT_FALSE(fields[k].empty());
        EXPECT_FALSE(fields[k] == places[k]);
        EXPECT_EQ(fields[k]->name, "finale" + std::to_string(k));
        EXPECT_EQ(fields[k]->position(), places[k]->position());
        EXPECT_EQ(fields[k]->rotation(), 0);
    }
    EXPECT_EQ(s.claps(), 1);
    EXPECT_EQ(s.adShows(), 1);

    // Later frames only hide the mouth again.
    while (s.engine.loadsDone() == loadsBefore && s.engine.gameTime() - completedAt < 5) {
        s.find("Mouth")->setActive(true);
        s.frame();
        if (s.engine.loadsDone() != loadsBefore) break;
        EXPECT_FALSE(s.shown("Mouth"));
        for (int k = 0; k < 5; ++k) EXPECT_EQ(s.count("finale" + std::to_string(k)), 1);
        EXPECT_EQ(s.claps(), 1);
        EXPECT_EQ(s.adShows(), 1);
    }
    EXPECT_EQ(s.engine.loadsDone(), loadsBefore + 1);
    EXPECT_EQ(s.engine.sceneIndex(), 0);
    EXPECT_NEAR(s.engine.gameTime() - completedAt, 3.0, 0.05);
    for (int i = 0; i < 300; ++i) s.frame();
    EXPECT_EQ(s.engine.loadsDone(), loadsBefore + 1) << "one return to the hall";
}

// No rewarded video to show: the interstitial opens and holds the time scale at 0, and the 3 s
// before the return to the hall wait for it.
TEST(ZoomOut, TheWaitBeforeTheHallStandsStillWhileAnInterstitialIsOpen) {
    Stage s(eng::ads::Mode::nofill);
    s.zoomIn();
    ZoomInScript::zoomOut = true;
    while (s.size() < 5) s.frame();
    const int loadsBefore = s.engine.loadsDone();
    const double completedAt = s.engine.gameTime();

    int pausedFrames = 0;
    for (int i = 0; i < 60 * 10 && s.engine.loadsDone() == loadsBefore; ++i) {
        s.frame();
        if (eng::timeScale() == 0) {
            ++pausedFrames;
            EXPECT_EQ(s.engine.loadsDone(), loadsBefore) << "no load while the game time stands";
        }
    }
    EXPECT_GT(pausedFrames, 60) << "the interstitial was open for a while";
    EXPECT_EQ(s.engine.loadsDone(), loadsBefore + 1);
    EXPECT_NEAR(s.engine.gameTime() - completedAt, 3.0, 0.05) << "3 s of game time, the pause not counted";
    EXPECT_GT(s.engine.unscaledTime(), 0);
}

TEST(Animatondelay, PlaysTheStateOnceTenSecondsAfterTheStart) {
    Stage s;
    const double start = s.engine.gameTime();
    auto anim = s.find("winker")->get<eng::Animator>();
    while (s.engine.gameTime() - start < 9.95) {
        s.frame();
        EXPECT_NE(anim->currentState(), "dogEye");
        if (s.engine.gameTime() - start > 5 && s.engine.gameTime() - start < 5.02) {
            ZoomInScript::zoomOut = false;  // other things going on in the scene
            anim->play("idle");
        }
    }
    while (s.engine.gameTime() - start < 10.05) s.frame();
    EXPECT_EQ(anim->currentState(), "dogEye");
    for (int i = 0; i < 60 * 5; ++i) s.frame();
    EXPECT_EQ(anim->currentState(), "dogEye");
}

}  // namespace
