// Scenes: loads at the start of the next frame, kept objects, fields and ids resolved at
// instantiation, templates and their copies, and scene files with faults.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "tests/support/mini_scene.h"

using minis::hookLog;
using minis::hooksOf;
using minis::MiniScene;
using minis::Probe;
using Strings = std::vector<std::string>;

namespace {

using M = MiniScene;

TEST(EngineScenes, LoadHappensAtTheStartOfTheNextFrameAndKeptObjectsStay) {
    MiniScene s;
    s.addScene(0, {M::object("Hall", {M::component("Probe")}), M::object("Bank", {M::component("Probe")})});
    s.addScene(1, {M::object("Room", {M::component("Probe")})});
    s.e().start(0);
    EXPECT_EQ(s.e().sceneIndex(), -1);
    s.frames(1);
    ASSERT_EQ(s.e().sceneIndex(), 0);
    EXPECT_EQ(s.diagnosticsWith("scene 0 loaded"), 1);

    eng::ObjectRef hall = s.e().find("Hall");
    eng::ObjectRef bank = s.e().find("Bank");
    eng::keepAcrossLoads(bank);
    bank->get<Probe>()->schedule("Ping", 0.2f);
    // Asked for inside a handler: the rest of this frame runs in the old scene.
    hall->get<Probe>()->then = [](Probe& self, const std::string& hook) {
        if (hook == "onUpdate") eng::loadScene(1);
    };
    hookLog().clear();
    s.frames(1);
    EXPECT_EQ(s.e().sceneIndex(), 0);
    EXPECT_EQ(hookLog(), (Strings{"Hall.onUpdate", "Bank.onUpdate"}));
    EXPECT_FALSE(hall.empty());

    hookLog().clear();
    s.frames(1);
    EXPECT_EQ(s.e().sceneIndex(), 1);
    EXPECT_EQ(s.e().loadsDone(), 2);
    EXPECT_EQ(s.diagnosticsWith("scene 1 loaded"), 1);
    EXPECT_TRUE(hall.empty());
    ASSERT_FALSE(bank.empty());
    EXPECT_EQ(s.e().find("Bank"), bank);
    // The kept object is not created again; the new scene's objects are.
    EXPECT_EQ(hookLog(), (Strings{"Room.onCreate", "Room.onStart", "Bank.onUpdate", "Room.onUpdate"}));
    s.frames(12);
    EXPECT_EQ(hooksOf("Bank.Ping").size(), 1u);  // its schedule survived the load
}

TEST(EngineScenes, FieldsAndIdsAreSetBeforeCreationTemplatesStayOutside) {
    MiniScene s;
    auto tmpl = M::object("stars",
                          {M::component("Probe", {M::ref("target", {"spark"}), M::ref("peer", {"a"}),
                                                  M::value("value", 7)})},
                          {M::object("spark", {M::component("Probe")})});
    tmpl.position = {9, 9, 0};
    tmpl.rotation = 30;
    auto a = M::object("a", {M::component("Probe", {M::ref("target", {"b"}), M::ref("peer", {"b"}),
                                                    M::ref("list", {"b", "stars"}), M::value("value", 3)})},
                       {M::object("b", {M::component("Probe", {M::ref("target", {})})})});
    s.addScene(0, {a}, {tmpl});
    s.e().start(0);
    s.frames(1);

    eng::ObjectRef ra = s.e().find("a"), rb = s.e().find("b");
    ASSERT_FALSE(ra.empty());
    Probe& pa = *ra->get<Probe>();
    EXPECT_EQ(pa.value, 3);
    EXPECT_EQ(pa.target, rb);
    EXPECT_EQ(pa.valueAtCreate, 3);
    EXPECT_EQ(pa.targetAtCreate, rb);
    EXPECT_EQ(pa.peer, rb->get<Probe>());
    ASSERT_EQ(pa.list.size(), 2u);
    EXPECT_EQ(pa.list[0], rb);
    eng::ObjectRef stars = pa.list[1];
    ASSERT_FALSE(stars.empty());
    EXPECT_TRUE(rb->get<Probe>()->target.empty());

    // The template: inactive, outside the tree, no hooks.
    EXPECT_TRUE(stars->isTemplate);
    EXPECT_FALSE(stars->activeInHierarchy());
    for (eng::ObjectRef r : s.e().allObjects()) EXPECT_FALSE(r->isTemplate) << r->name;
    EXPECT_TRUE(hooksOf("stars.").empty());
    EXPECT_TRUE(hooksOf("spark.").empty());

    // A copy: active at the position, identity rotation, refs inside the template name the copy.
    eng::ObjectRef copy = eng::spawn(stars, {1, 2, 0});
    ASSERT_FALSE(copy.empty());
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_FALSE(copy->isTemplate);
    EXPECT_EQ(copy->position(), (eng::Vec3{1, 2, 0}));
    EXPECT_EQ(copy->rotation(), 0.0f);
    EXPECT_EQ(copy->sceneIndex, 0);
    ASSERT_EQ(copy->childCount(), 1);
    eng::ObjectRef copiedSpark = copy->child(0);
    Probe& pc = *copy->get<Probe>();
    EXPECT_EQ(pc.target, copiedSpark);
    EXPECT_NE(pc.target, stars->child(0));
    EXPECT_EQ(pc.peer, ra->get<Probe>());
    EXPECT_EQ(pc.value, 7);
    EXPECT_EQ(pc.targetAtCreate, copiedSpark);
    EXPECT_EQ(hookLog().back(), "spark.onCreate");  // created at once, the copy's child last
    EXPECT_EQ(hooksOf("stars.onCreate").size(), 1u);
    // The template itself is untouched and still copies.
    EXPECT_EQ(stars->position(), (eng::Vec3{9, 9, 0}));
    EXPECT_FALSE(eng::spawn(stars, {}).empty());

    // Copies belong to the scene: a load removes them with it.
    s.addScene(1, {});
    eng::loadScene(1);
    s.frames(1);
    EXPECT_TRUE(copy.empty());
    EXPECT_TRUE(stars.empty());
    EXPECT_TRUE(s.e().allObjects().empty());
}

// Scene files by build index from the scene folder; a file with faults is reported line by
// line and not loaded, and the game goes back to its first scene, read afresh (never an empty
// screen); a missing art or sound file does not stop a scene.
TEST(EngineScenes, SceneFileWithFaultsIsRefusedAndTheFirstSceneComesBack) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("engine_scene_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto write = [&](const char* name, const char* text) { std::ofstream(dir / name) << text; };
    write("0-good.json", R"({ "objects": [ { "id": "keeper", "components": [ { "type": "Probe", "value": 4 } ] } ] })");
    write("1-bad.json", R"({ "objects": [ { "id": "x", "components": [ { "type": "NoSuchComponent" } ] },
                                        { "id": "y", "components": [ { "type": "Probe", "target": "nowhere" } ] } ] })");
    write("2-lost-art.json", R"({ "objects": [ { "id": "seat", "components": [
        { "type": "SpriteRenderer", "sprite": "art/no-such-seat.svg" },
        { "type": "AudioSource", "clip": "sounds/no-such-sound.wav" } ] } ] })");
    std::string savedDir = eng::assets::sceneDir();
    eng::assets::setSceneDir(dir.string());

    MiniScene s;
    s.e().start(0);
    s.frames(1);
    ASSERT_EQ(s.e().sceneIndex(), 0);
    eng::ObjectRef keeper = s.e().find("keeper");
    ASSERT_FALSE(keeper.empty());
    EXPECT_EQ(keeper->get<Probe>()->value, 4);

    eng::loadScene(1);
    s.frames(2);
    EXPECT_EQ(s.e().sceneIndex(), 0);
    EXPECT_EQ(s.e().loadsDone(), 2);
    EXPECT_TRUE(keeper.empty()) << "the first scene is loaded afresh";
    ASSERT_FALSE(s.e().find("keeper").empty());
    EXPECT_EQ(s.e().find("keeper")->get<Probe>()->value, 4);
    EXPECT_GE(s.diagnosticsWith("1-bad.json"), 2);  // the two faults
    EXPECT_EQ(s.diagnosticsWith("NoSuchComponent"), 1);
    EXPECT_EQ(s.diagnosticsWith("nowhere"), 1);
    EXPECT_EQ(s.diagnosticsWith("scene 1 not loaded"), 1);
    EXPECT_EQ(s.diagnosticsWith("scene 1 loaded"), 0);
    EXPECT_EQ(s.diagnosticsWith("scene 0 loaded"), 2);

    eng::loadScene(7);  // no such scene at all
    s.frames(1);
    EXPECT_EQ(s.e().sceneIndex(), 0);
    EXPECT_EQ(s.e().loadsDone(), 3);
    EXPECT_EQ(s.diagnosticsWith("scene 7 not loaded"), 1);

    // Its first scene's file broken meanwhile: the copy read at the first load comes back.
    write("0-good.json", "{ \"objects\": [");
    eng::loadScene(0);
    s.frames(1);
    EXPECT_EQ(s.e().loadsDone(), 4);
    EXPECT_FALSE(s.e().find("keeper").empty());

    // Lost art and sound: the scene loads, each file is named once, in every visit.
    for (int visit = 0; visit < 2; ++visit) {
        eng::loadScene(2);
        s.frames(2);
        EXPECT_EQ(s.e().sceneIndex(), 2);
        ASSERT_FALSE(s.e().find("seat").empty());
        s.e().find("seat")->get<eng::AudioSource>()->play();
    }
    EXPECT_EQ(s.diagnosticsWith("no-such-seat.svg"), 1);
    EXPECT_EQ(s.diagnosticsWith("no-such-sound.wav"), 1);

    eng::assets::setSceneDir(savedDir);
    fs::remove_all(dir);
}

}  // namespace

namespace {

// A load removes what a kept object was touching: the kept side hears the end at the next step,
// with what the other side was; a contact with the new scene's objects begins afresh.
TEST(EngineScenes, AKeptObjectHearsTheEndOfAContactWithARemovedObject) {
    MiniScene s;
    auto tooth = M::object("NewTooth", {M::component("Collider"), M::component("Probe")});
    tooth.tag = "newTooth";
    tooth.position = {-0.5f, 0, 0};
    s.addScene(1, {tooth});
    eng::ObjectRef tool = s.make("Tool", {}, {0, 0, 0}, "tool");
    s.add<eng::Body>(tool);
    s.add<eng::Collider>(tool);
    s.probe(tool);
    eng::keepAcrossLoads(tool);
    eng::ObjectRef old = s.make("OldTooth", {}, {0.5f, 0, 0}, "oldTooth");
    s.add<eng::Collider>(old);
    s.probe(old);
    s.frames(3);
    ASSERT_EQ(hooksOf("Tool.onContactBegin"), (Strings{"Tool.onContactBegin:oldTooth"}));

    eng::loadScene(1);
    hookLog().clear();
    s.frames(3);
    EXPECT_TRUE(old.empty());
    EXPECT_EQ(hooksOf("Tool.onContactEnd"), (Strings{"Tool.onContactEnd:oldTooth"}));
    EXPECT_EQ(hooksOf("Tool.onContactBegin"), (Strings{"Tool.onContactBegin:newTooth"}));
    EXPECT_TRUE(hooksOf("OldTooth.").empty());
}

}  // namespace
