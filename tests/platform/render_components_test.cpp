// Rendering components on small in-memory objects: fill amounts, camera mapping, animators,
// particle effects.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/platform.h"

namespace {

using namespace eng;
namespace fs = std::filesystem;

// An engine with fixed frames and an asset folder of its own for controller files.
struct RenderFixture : ::testing::Test {
    fs::path dir;
    std::unique_ptr<Engine> engine;

    // Builds a fresh folder and engine for each test. Fixed steps and the fixed seed 7 make a run
    // repeatable, so tests can expect positions after a given number of frames.
    void SetUp() override {
        // The process id and the test's name together keep tests apart, also when several test
        // processes run at the same time and share the temporary directory.
        dir = fs::temp_directory_path() /
              ("render-test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "anim");
        // Both folders are searched: the test's own, for controllers it writes, and the shared
        // fixtures in the source tree.
        assets::setSearchPath({dir.string(), SMILE_SOURCE_DIR "/tests/fixtures"});
        Engine::Options o;
        o.fixedStep = true;
        o.seeded = true;
        o.seed = 7;
        engine = std::make_unique<Engine>(o);
    }
    // The engine goes before the folder its assets were read from. The error code overload keeps a
    // failed removal from throwing out of the teardown.
    void TearDown() override {
        engine.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be read by the next one. Its folder must exist already: SetUp makes only "anim".
    void writeAsset(const std::string& path, const std::string& text) {
        std::ofstream(dir / path) << text;
    }
    // An inactive object, so fields can be set before its creation hooks run on activation.
    ObjectRef makeObject(const std::string& name, Vec3 pos = {}) {
        ObjectRef o = engine->createObject(name);
        o->localPosition = pos;
        o->setActive(false);
        return o;
    }
};

TEST(ImageFill, KeptWithinZeroToOneInSinglePrecision) {
    struct Case {
        const char* what;
        std::vector<float> adds;
        float start, expected;
    } cases[] = {
        {"three additions of 0.33 give 0.99", {0.33f, 0.33f, 0.33f}, 0.f, 0.99f},
        {"two halves give exactly one", {0.5f, 0.5f}, 0.f, 1.0f},
        {"a fourth 0.33 is kept at one", {0.33f, 0.33f, 0.33f, 0.33f}, 0.f, 1.0f},
        {"quarters reach one", {0.25f, 0.25f, 0.25f, 0.25f}, 0.f, 1.0f},
        {"negative is kept at zero", {-0.4f}, 0.f, 0.0f},
        {"below zero from a value", {-0.75f}, 0.5f, 0.0f},
    };
    for (auto& c : cases) {
        Image img;
        // Each addition reads the stored amount back, so clamping acts at every step and not just
        // on the final sum: after three additions of 0.33 the fourth would give 1.32 and is stored
        // as 1.
        img.setFillAmount(c.start);
        for (float a : c.adds) img.setFillAmount(img.fillAmount() + a);
        EXPECT_EQ(img.fillAmount(), c.expected) << c.what;  // exact: the game compares exactly
    }
    // Each drop of the fill amount is counted with the amount it had: a bar emptied at once on
    // completion still tells it was full; rises and equal stores are no drops.
    Image bar;
    // The counter is read only after this store, so that whatever the new image's own amount was,
    // a drop to zero here is not counted below.
    bar.setFillAmount(0);
    const unsigned base = bar.drops();
    // Of these stores only 1 to 0 and 0.33 to 0.1 go down, which makes two drops; the second 1.0
    // equals the stored value. The last drop started from 0.33.
    for (float v : {0.5f, 1.0f, 1.0f, 0.f, 0.33f, 0.1f}) bar.setFillAmount(v);
    EXPECT_EQ(bar.drops() - base, 2u);
    EXPECT_EQ(bar.fillBeforeLastDrop(), 0.33f);
    bar.setFillAmount(0.7f);
    // The amount is clamped to 0 first, and going from 0.7 to 0 is the third drop.
    bar.setFillAmount(-1);
    EXPECT_EQ(bar.drops() - base, 3u);
    EXPECT_EQ(bar.fillBeforeLastDrop(), 0.7f);
    struct Set {
        float in, out;
    } sets[] = {{1.32f, 1.0f}, {-3.f, 0.f}, {0.99f, 0.99f}, {1.0f, 1.0f}, {0.f, 0.f}};
    for (auto& s : sets) {
        Image img;
        img.setFillAmount(s.in);
        EXPECT_EQ(img.fillAmount(), s.out) << "set " << s.in;
    }
}

TEST_F(RenderFixture, CameraMapsScreenAndWorldBothWaysForAnyAspect) {
    ObjectRef camObj = makeObject("cam", {3, -2, -10});
    auto cam = engine->addComponent<Camera>(camObj);
    cam->orthographicSize = 4;
    camObj->setActive(true);
    ASSERT_TRUE(Camera::main() == cam);

    struct Screen {
        int w, h;
    } screens[] = {{1280, 720}, {768, 1024}};
    for (auto s : screens) {
        engine->setScreenSize(s.w, s.h);
        // orthographicSize is half the view's height in world units, and the half width follows
        // from the aspect: 4 * 1280 / 720 is about 7.11, while 768 x 1024 gives 3.
        float halfW = 4.f * float(s.w) / float(s.h);
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        // Origin bottom-left; centre of the screen is the camera's position.
        Vec3 c = cam->screenToWorld({s.w / 2.f, s.h / 2.f, 0});
        EXPECT_NEAR(c.x, 3, 1e-4);
        EXPECT_NEAR(c.y, -2, 1e-4);
        // World points come back on the plane z = 0, not at the camera's own z of -10.
        EXPECT_EQ(c.z, 0);
        Vec3 bl = cam->screenToWorld({0, 0, 0});
        EXPECT_NEAR(bl.x, 3 - halfW, 1e-4);
        EXPECT_NEAR(bl.y, -2 - 4, 1e-4);
        Vec3 tr = cam->screenToWorld({float(s.w), float(s.h), 0});
        EXPECT_NEAR(tr.x, 3 + halfW, 1e-4);
        EXPECT_NEAR(tr.y, -2 + 4, 1e-4);
        // Points away from the centre and corners go to the world and back. The tolerance is in
        // pixels here, so it is wider than the one for world units: at 720 pixels for 8 units, one
        // unit is 90 pixels.
        for (Vec3 p : {Vec3{10, 20, 0}, Vec3{600.5f, 333, 0}, Vec3{float(s.w) - 1, 1, 0}}) {
            Vec3 back = cam->worldToScreen(cam->screenToWorld(p));
            EXPECT_NEAR(back.x, p.x, 1e-2);
            EXPECT_NEAR(back.y, p.y, 1e-2);
        }
    }
    // With minAspect, a screen narrower than that aspect keeps the aspect's width and shows more
    // height; wider screens are as before.
    cam->minAspect = 2;
    struct Fit {
        int w, h;
        float halfW, halfH;
    } fits[] = {{1280, 1024, 8, 6.4f}, {1024, 768, 8, 6}, {1280, 720, 8, 4.5f}, {2400, 1200, 8, 4}, {2520, 1080, 9.3333f, 4}};
    // The least half width is 4 * 2 = 8. At 1280 x 1024 the aspect is 1.25, so the half height
    // grows to 8 / 1.25 = 6.4. At 2400 x 1200 the aspect is exactly 2 and both rules agree; 2520 x
    // 1080 is wider, so the height stays 4 and the width becomes 9.3333.
    for (auto f : fits) {
        engine->setScreenSize(f.w, f.h);
        Vec3 tr = cam->screenToWorld({float(f.w), float(f.h), 0});
        EXPECT_NEAR(tr.x - 3, f.halfW, 1e-3) << f.w << "x" << f.h;
        EXPECT_NEAR(tr.y + 2, f.halfH, 1e-3) << f.w << "x" << f.h;
        Vec3 back = cam->worldToScreen(tr);
        EXPECT_NEAR(back.x, f.w, 1e-2);
    }
    // Zero turns the minimum off again, so the zoom below is checked with the plain mapping: the
    // top edge is then the camera's y of -2 plus the new size 2, which is 0.
    cam->minAspect = 0;
    // A smaller size zooms in: the same screen point lands closer to the camera.
    engine->setScreenSize(1280, 720);
    cam->setOrthographicSize(2);
    EXPECT_NEAR(cam->screenToWorld({1280, 720, 0}).y, 0, 1e-4);
}

TEST_F(RenderFixture, MainCameraIsTheFirstActiveOneMarkedMain) {
    ObjectRef side = makeObject("side");
    auto sideCam = engine->addComponent<Camera>(side);
    // This camera is active throughout, so it would be found as the main one if the mark were not
    // looked at.
    sideCam->isMain = false;
    side->setActive(true);
    ObjectRef a = makeObject("a");
    auto camA = engine->addComponent<Camera>(a);
    ObjectRef b = makeObject("b");
    auto camB = engine->addComponent<Camera>(b);
    EXPECT_TRUE(Camera::main().empty()) << "inactive cameras are not main";
    // The camera made second is activated first, so the result below shows that activation order
    // does not decide: the earlier made one wins as soon as it is active, and the other takes over
    // when it is switched off.
    b->setActive(true);
    a->setActive(true);
    EXPECT_TRUE(Camera::main() == camA);
    a->setActive(false);
    EXPECT_TRUE(Camera::main() == camB);
}

// Keys start with their time in seconds: position keys go on with x and y, rotation with degrees,
// scale with x and y, alpha and sprite with one value. The "in" transition is bound to "out"
// because "back" starts at 0 and would otherwise match in every state.
const char* kTrayController = R"({
  "parameters": {"back": 0, "unused": 5},
  "default": "in",
  "states": {
    "in":   {"length": 0.6, "loop": false, "position": [[0, 0, -6], [0.6, 0, 0]]},
    "out":  {"length": 0.5, "loop": false, "position": [[0, 0, 0], [0.5, 4, 0]], "alpha": [[0, 1], [0.5, 0]]},
    "spin": {"length": 1.0, "loop": true, "rotation": [[0, 0], [1, 360]], "scale": [[0, 1, 1], [1, 3, 2]],
             "sprite": [[0, "art/blob.svg"], [0.5, "art/star.svg"]]}
  },
  "transitions": [ {"to": "out", "when": {"back": 1}}, {"to": "in", "when": {"back": 0}, "from": "out"} ]
})";

struct AnimFixture : RenderFixture {
    ObjectRef obj;
    Ref<Animator> anim;
    Ref<SpriteRenderer> sprite;
    // The base set-up must run first, as it makes the folder and the engine used here. The
    // controller file is written and its path set before the object is activated, since activation
    // runs the creation hooks.
    void SetUp() override {
        RenderFixture::SetUp();
        writeAsset("anim/tray.json", kTrayController);
        obj = makeObject("tray", {2, 1, 0});
        sprite = engine->addComponent<SpriteRenderer>(obj);
        anim = engine->addComponent<Animator>(obj);
        anim->controller = AssetPath{"anim/tray.json"};
        obj->setActive(true);
    }
    Vec3 pos() const { return obj->localPosition; }
};

TEST_F(AnimFixture, PositionKeysAreOffsetsFromTheStartPositionAndHoldAtTheEnd) {
    EXPECT_EQ(anim->currentState(), "in");
    EXPECT_EQ(anim->getInteger("back"), 0);
    EXPECT_EQ(anim->getInteger("unused"), 5);
    // The tray starts at (2, 1), so the first key's offset of -6 gives y = -5, half of the 0.6 s
    // gives 1 - 3 = -2, and the last key gives 1. The zero step checks the pose that activation
    // alone has set, before any advance.
    struct Step {
        float dt, x, y;
    } steps[] = {{0, 2, -5}, {0.3f, 2, -2}, {0.3f, 2, 1}, {1.0f, 2, 1}};
    float t = 0;
    for (auto s : steps) {
        if (s.dt > 0) anim->advance(s.dt);
        t += s.dt;
        SCOPED_TRACE("t=" + std::to_string(t));
        EXPECT_NEAR(pos().x, s.x, 1e-4);
        EXPECT_NEAR(pos().y, s.y, 1e-4);
    }
    EXPECT_FLOAT_EQ(anim->stateTime(), 0.6f) << "a one-shot state holds its last key";
}

TEST_F(AnimFixture, PlayOfTheCurrentStateCarriesOnAndOtherStatesStartAtZero) {
    // A third of the 0.6 s moves the offset from -6 to -4, hence y = 1 - 4 = -3 below. Had play
    // restarted the running state, y would be back at -5.
    anim->advance(0.2f);
    anim->play("in");
    EXPECT_FLOAT_EQ(anim->stateTime(), 0.2f);
    EXPECT_NEAR(pos().y, -3, 1e-4);
    anim->play("spin");
    EXPECT_EQ(anim->currentState(), "spin");
    EXPECT_FLOAT_EQ(anim->stateTime(), 0);
    // Three quarters into the one-second loop, rotation is 270 and the x scale 1 + 2 * 0.75 = 2.5.
    // Sprite keys are not blended: the star holds from 0.5 s until the loop starts over.
    anim->advance(0.75f);
    anim->play("spin");
    EXPECT_FLOAT_EQ(anim->stateTime(), 0.75f);
    EXPECT_NEAR(obj->localRotation, 270, 1e-3);
    EXPECT_NEAR(obj->localScale.x, 2.5f, 1e-4);
    EXPECT_EQ(sprite->sprite.path, "art/star.svg");
    anim->advance(0.5f);  // loops: 1.25 s is 0.25 s into the next round
    EXPECT_NEAR(anim->stateTime(), 0.25f, 1e-4);
    EXPECT_EQ(sprite->sprite.path, "art/blob.svg");
    EXPECT_NEAR(pos().y, -3, 1e-4) << "a state without position keys leaves the position alone";
}

TEST_F(AnimFixture, ParameterTransitionsSwitchStatesAndAlphaGoesToTheSprite) {
    anim->advance(0.6f);
    anim->setInteger("back", 1);
    EXPECT_EQ(anim->getInteger("back"), 1);
    // A step of no time still looks at the transitions, so the state changes here while its clock
    // stays at zero. The next 0.25 s is then exactly half of "out": x = 2 + 2 = 4 and alpha 0.5.
    anim->advance(0.f);
    EXPECT_EQ(anim->currentState(), "out");
    anim->advance(0.25f);
    EXPECT_NEAR(pos().x, 4, 1e-4);
    EXPECT_NEAR(sprite->color.a, 0.5f, 1e-4);
    anim->advance(0.25f);
    // "back" is still 1, so the transition to "out" matches on each of these steps. If it
    // restarted the state, the sprite's alpha would not stay at 0.
    anim->advance(1.f);
    EXPECT_EQ(anim->currentState(), "out") << "a matching transition to the current state does nothing";
    EXPECT_EQ(sprite->color.a, 0.f);
    anim->setInteger("back", 0);
    // The step that takes a transition does not move the new state on: its time is 0 and not 0.1,
    // and the tray stands at the first key, y = 1 - 6 = -5.
    anim->advance(0.1f);
    EXPECT_EQ(anim->currentState(), "in");
    EXPECT_FLOAT_EQ(anim->stateTime(), 0);
    EXPECT_NEAR(pos().y, -5, 1e-4);

    // Transitions with "from" apply only there: from "spin", back 0 does not lead to "in".
    anim->play("spin");
    anim->advance(0.1f);
    EXPECT_EQ(anim->currentState(), "spin");
}

TEST_F(AnimFixture, DisabledAnimatorFreezesThenCarriesOn) {
    anim->advance(0.3f);
    anim->setEnabled(false);
    EXPECT_FALSE(anim->isEnabled());
    // The parameter is stored while the animator is disabled, but no transition is taken during
    // the half second of frames below. The first frame after enabling acts on it.
    anim->setInteger("back", 1);
    for (int i = 0; i < 30; ++i) engine->frame(1.0 / 60);
    EXPECT_EQ(anim->currentState(), "in");
    EXPECT_FLOAT_EQ(anim->stateTime(), 0.3f);
    EXPECT_NEAR(pos().y, -2, 1e-4);
    anim->setEnabled(true);
    engine->frame(1.0 / 60);
    EXPECT_EQ(anim->currentState(), "out") << "the engine advances an enabled animator every frame";
}

TEST_F(RenderFixture, BrokenControllerGivesOneDiagnosticAndTheAnimatorDoesNothing) {
    // A position key needs a time, an x and a y; this one has only two numbers.
    writeAsset("anim/bad.json", R"({"states": {"a": {"position": [[0, 1]]}}})");
    struct Case {
        const char* path;
        const char* says;
    } cases[] = {{"anim/bad.json", "position"}, {"anim/missing.json", "not found"}};
    for (auto& c : cases) {
        ::testing::internal::CaptureStderr();
        std::vector<Ref<Animator>> anims;
        // The second animator must add no line of its own to the captured output, and for both,
        // playing, setting a parameter and advancing must leave the object where it was.
        for (int i = 0; i < 2; ++i) {  // two animators on one broken file
            ObjectRef o = makeObject("broken" + std::to_string(i), {1, 1, 0});
            auto a = engine->addComponent<Animator>(o);
            a->controller = AssetPath{c.path};
            o->setActive(true);
            a->play("a");
            a->setInteger("x", 1);
            a->advance(0.5f);
            EXPECT_EQ(o->localPosition, (Vec3{1, 1, 0}));
            anims.push_back(a);
        }
        std::string err = ::testing::internal::GetCapturedStderr();
        // The path is looked up once and then again after the first hit, so a message that named
        // the file twice would fail as well.
        size_t first = err.find(c.path);
        ASSERT_NE(first, std::string::npos) << err;
        EXPECT_EQ(err.find(c.path, first + 1), std::string::npos) << "one line per file:\n" << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_NE(err.find("Animator.controller"), std::string::npos) << err;
    }
}

struct ParticleFixture : RenderFixture {
    // Makes an effect with a burst of 6 particles, then a stream of 20 a second for 0.2 s, each
    // living up to 0.3 s. All fields are set while the object is inactive, so the effect starts
    // with them.
    Ref<ParticleSystem> makeEffect(const std::string& name, bool removeWhenDone) {
        ObjectRef o = makeObject(name, {1, 2, 0});
        auto ps = engine->addComponent<ParticleSystem>(o);
        ps->burst = 6;
        ps->lifetime = 0.3f;
        ps->rate = 20;
        ps->duration = 0.2f;
        ps->removeWhenDone = removeWhenDone;
        o->setActive(true);
        return ps;
    }
};

TEST_F(ParticleFixture, RemoveWhenDoneDestroysTheObjectOnceEveryParticleHasDied) {
    auto removed = makeEffect("removed", true);
    auto kept = makeEffect("kept", false);
    // The object's own reference is taken while the effect is alive; it turns empty when the
    // object is destroyed, and this ends the loop below. The limit of 600 frames, 10 s, stops the
    // loop if that never happens.
    ObjectRef removedObj = removed.object();
    engine->frame(1.0 / 60);
    // At least 6 and not exactly 6, as the stream may already have added a particle in this frame.
    // The particles still stand exactly at the object's place.
    EXPECT_GE(removed->particles().size(), 6u) << "the burst comes with the first frame";
    for (auto& p : removed->particles()) {
        EXPECT_EQ(p.pos.x, 1.f);
        EXPECT_EQ(p.pos.y, 2.f);
    }
    int frames = 1;
    while (removedObj && frames < 600) {
        engine->frame(1.0 / 60);
        ++frames;
    }
    EXPECT_TRUE(removedObj.empty()) << "still there after " << frames << " frames";
    // Stream for 0.2 s, then up to 0.3 s of life: done within about half a second.
    EXPECT_LE(frames, 40);
    // 18 frames are 0.3 s, one particle's full life. The expected end at 0.5 s is frame 30, so the
    // two limits leave room on both sides.
    EXPECT_GE(frames, 18);
    for (int i = 0; i < 20; ++i) engine->frame(1.0 / 60);  // longer than any particle's life
    ASSERT_FALSE(kept.empty()) << "without removeWhenDone the object stays";
    EXPECT_TRUE(kept->done());
    EXPECT_TRUE(kept->particles().empty());
}

TEST_F(ParticleFixture, EffectsLeaveTheGameRandomSequenceAlone) {
    // Plays 20 frames on a new engine with seed 42 and returns one draw per frame. With effects,
    // one more starts every frame, so a single number taken from the game's generator by any of
    // them would shift the later draws.
    auto sequence = [&](bool withEffects) {
        Engine::Options o;
        o.fixedStep = true;
        o.seeded = true;
        o.seed = 42;
        // The old engine is destroyed first; the assignment alone would build the new one while
        // the old one still exists.
        engine.reset();
        engine = std::make_unique<Engine>(o);
        std::vector<int> out;
        for (int i = 0; i < 20; ++i) {
            if (withEffects) makeEffect("fx" + std::to_string(i), true);
            engine->frame(1.0 / 60);
            out.push_back(engine->randomRange(1, 5));
        }
        return out;
    };
    EXPECT_EQ(sequence(false), sequence(true));
}

TEST_F(RenderFixture, DrawKeyComesFromTheObjectOrItsNearestAncestor) {
    ObjectRef root = engine->createObject("root");
    auto rs = engine->addComponent<SpriteRenderer>(root);
    rs->sortingLayer = 2;
    rs->order = 7;
    ObjectRef mid = engine->createObject("mid", root);
    ObjectRef leaf = engine->createObject("leaf", mid);
    ObjectRef own = engine->createObject("own", mid);
    auto os = engine->addComponent<SpriteRenderer>(own);
    os->sortingLayer = 3;
    os->order = -1;
    ObjectRef bare = engine->createObject("bare");
    // "mid" has no renderer, so "leaf" gets its key from the root two levels up, while "own" stops
    // at its own renderer. With no renderer on the way up, or an empty reference, the default key
    // is the answer.
    struct Case {
        ObjectRef o;
        int layer, order;
    } cases[] = {{root, 2, 7}, {leaf, 2, 7}, {own, 3, -1}, {bare, DrawKey{}.layer, 0}, {ObjectRef{}, DrawKey{}.layer, 0}};
    for (auto& c : cases) {
        DrawKey k = drawKeyOf(c.o);
        EXPECT_EQ(k.layer, c.layer);
        EXPECT_EQ(k.order, c.order);
    }
    // The layer is compared before the order: layer 2 with order 7 comes before layer 3 with order
    // -1.
    EXPECT_TRUE(drawKeyOf(root) < drawKeyOf(own));
    EXPECT_TRUE(drawKeyOf(bare) < drawKeyOf(leaf));
}

TEST_F(RenderFixture, ButtonClickRunsEveryHandlerEvenAfterAFaultyOne) {
    ObjectRef o = engine->createObject("button");
    auto b = engine->addComponent<Button>(o);
    std::vector<int> ran;
    b->addClickHandler([&] { ran.push_back(1); });
    b->addClickHandler([&] {
        // Recorded before the fault, so the list shows that this handler did run and that the
        // third one still ran after it.
        ran.push_back(2);
        Ref<Camera> none;
        none->setOrthographicSize(1);  // an empty reference: a data fault, caught
    });
    b->addClickHandler([&] { ran.push_back(3); });
    ::testing::internal::CaptureStderr();
    b->click();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    // The diagnostic names the object whose handler failed.
    EXPECT_NE(err.find("button"), std::string::npos) << err;
}

}  // namespace

namespace {

// UI rectangles keep to their screen edge and scale with the screen's height, on phones and
// tablets alike.
TEST(UIRectPlacement, AnchoredToAnEdgeAndScaledWithTheHeight) {
    struct Case {
        const char* what;
        Vec2 anchor, pivot, offset, size;
        int w, h;
        float x, y, rw, rh;
    };
    // One unit is a tenth of the screen's height: 72 px at 720, 153.6 px at 1536. The expected x
    // is anchor * screen width + offset - pivot * rectangle width, and y likewise: for the first
    // case 1280 - 36 - 72 = 1172. Results are the lower left corner, measured from the bottom-left
    // of the screen.
    const Case cases[] = {
        {"top-right on a 16:9 screen", {1, 1}, {1, 1}, {-0.5f, -0.5f}, {1, 2}, 1280, 720, 1280 - 36 - 72, 720 - 36 - 144, 72, 144},
        {"top-right on a wide phone", {1, 1}, {1, 1}, {-0.5f, -0.5f}, {1, 2}, 2400, 1080, 2400 - 54 - 108, 1080 - 54 - 216, 108, 216},
        {"top-right on a 4:3 tablet", {1, 1}, {1, 1}, {-0.5f, -0.5f}, {1, 2}, 2048, 1536, 2048 - 76.8f - 153.6f,
         1536 - 76.8f - 307.2f, 153.6f, 307.2f},
        {"bottom-left", {0, 0}, {0, 0}, {1, 1}, {2, 1}, 2400, 1080, 108, 108, 216, 108},
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {2, 2}, 2048, 1536, 1024 - 153.6f, 768 - 153.6f, 307.2f, 307.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UIRect r;
        r.anchor = c.anchor;
        r.pivot = c.pivot;
        r.offset = c.offset;
        r.size = c.size;
        // Left unset on purpose: screenRect fills all four through its reference parameters.
        float x, y, w, h;
        r.screenRect(c.w, c.h, x, y, w, h);
        EXPECT_NEAR(x, c.x, 1e-2);
        EXPECT_NEAR(y, c.y, 1e-2);
        EXPECT_NEAR(w, c.rw, 1e-2);
        EXPECT_NEAR(h, c.rh, 1e-2);
    }
}

}  // namespace
