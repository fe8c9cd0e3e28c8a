// Scene file loading and checking: the values each field kind takes, one message per fault
// (the broken fixtures), robustness on junk input, and the shipped scenes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/assets.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/scene_check.h"

namespace {

namespace fs = std::filesystem;
using namespace eng;

// A target type for component references.
struct LoaderTarget : Component {};

// One field of every kind the loader knows.
struct LoaderProbe : Component {
    // Each member here has its own t.field line in the registration below and its own key in the
    // JSON of ReadsEveryObjectKeyAndFieldKind, which expects 14 fields in the loaded component. A
    // new member needs all three: the registration, the key and a higher count.
    bool b = false;
    int i = 0;
    float f = 0;
    std::string s;
    Vec2 v2;
    Vec3 v3;
    Color c;
    ObjectRef target;
    // Unlike target, which may name any object, this reference is checked for type: the named
    // object must carry a LoaderTarget, or the scene is refused as in missing-component.json.
    Ref<LoaderTarget> partner;
    Sprite sprite;
    AudioClip clip;
    AssetPath controller;
    std::vector<ObjectRef> list;
    std::vector<Sprite> sprites;
    // The body stays empty because the button tests only look up the registered name; nothing here
    // runs it.
    void Reset() {}
};

// Registered with no fields, so that scenes can write "type": "LoaderTarget"; an unregistered name
// would be reported as an unknown component type.
ENG_REGISTER(LoaderTarget) {}

// The quoted names are the JSON keys, and they also appear in fault texts as in "LoaderProbe.i".
// Renaming one changes the lines expected in this file and the broken fixtures that use the probe.
ENG_REGISTER(LoaderProbe) {
    t.field("b", &LoaderProbe::b);
    t.field("i", &LoaderProbe::i);
    t.field("f", &LoaderProbe::f);
    t.field("s", &LoaderProbe::s);
    t.field("v2", &LoaderProbe::v2);
    t.field("v3", &LoaderProbe::v3);
    t.field("c", &LoaderProbe::c);
    t.field("target", &LoaderProbe::target);
    t.field("partner", &LoaderProbe::partner);
    t.field("sprite", &LoaderProbe::sprite);
    t.field("clip", &LoaderProbe::clip);
    t.field("controller", &LoaderProbe::controller);
    t.field("list", &LoaderProbe::list);
    t.field("sprites", &LoaderProbe::sprites);
    // Operations are found by this name, apart from the fields: a Button with "operation": "Reset"
    // is accepted only if a component on the object it runs on registers it.
    t.op("Reset", &LoaderProbe::Reset);
}

// Makes the parent folders first, so a test can name a path in a folder that does not exist yet.
// An existing file is overwritten. The stream is a temporary, closed at the end of the statement,
// so the text is on disk before the next call reads it.
void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// A scratch folder holding a few assets, on the asset search path for the test's duration.
class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The asset search path is shared by the whole process, so the old one is kept here for
        // TearDown to put back.
        saved_ = assets::searchPath();
        // The test's name is part of the folder's name, so two tests of this fixture never write
        // into the same folder, even when they run at the same time in separate processes.
        root_ = fs::temp_directory_path() /
                ("smile-loader-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left this folder behind. Its files would upset the
        // tests that count scene files exactly. Removing a folder that does not exist is no error.
        fs::remove_all(root_);
        // Stub contents are enough for these files, since parseScene accepts a path whose file
        // exists. checkScenes also reads the contents, so the test for that writes drawable art of
        // its own.
        write(root_ / "assets/art/a.svg", "<svg/>");
        write(root_ / "assets/art/b.svg", "<svg/>");
        write(root_ / "assets/sounds/door.wav", "RIFF");
        // A controller without faults: its default state and its transition's target are both
        // among its states. The checks use it as the good one beside the bad ones, so a fault in
        // it would change their totals.
        write(root_ / "assets/anim/tray.json",
              R"({"default": "in", "states": {"in": {}, "out": {}}, "transitions": [{"to": "out", "when": {"back": 1}}]})");
        // This replaces the search path instead of adding to it, so the real assets cannot hide a
        // missing file. A scene's "art/a.svg" is found as assets/art/a.svg in the scratch folder.
        assets::setSearchPath({(root_ / "assets").string()});
    }
    // GoogleTest also calls this after a failed ASSERT in the test body, so the next test starts
    // with the old search path whatever happened here.
    void TearDown() override {
        assets::setSearchPath(saved_);
        fs::remove_all(root_);
    }
    fs::path root_;
    std::vector<std::string> saved_;
};

// Returns the first field of that name, or nullptr. The pointer leads into the component's own
// list, so it is good only as long as the LoadResult that holds the component.
const ComponentDesc::Field* field(const ComponentDesc& c, const std::string& name) {
    for (auto& f : c.fields)
        if (f.name == name) return &f;
    return nullptr;
}

TEST_F(LoaderTest, ReadsEveryObjectKeyAndFieldKind) {
    LoadResult r = parseScene(R"({
      "name": "probe", "notes": "anything",
      "objects": [
        { "id": "hall", "tag": "end", "layer": "IgnoreTaps", "active": false, "kept": true,
          "position": [1, 2], "rotation": 30, "scale": 2, "notes": "free text",
          "components": [ { "type": "LoaderProbe",
              "b": true, "i": -3, "f": 4, "s": "Lion", "v2": [1, 2], "v3": [1, 2], "c": [0.5, 0.25, 1],
              "target": "seat", "partner": "seat", "sprite": "art/a.svg", "clip": "sounds/door.wav",
              "controller": "anim/tray.json", "list": ["seat", "stars"], "sprites": ["art/a.svg", "art/b.svg"] } ],
          "children": [ { "id": "seat", "position": [0, 0, 3], "scale": [1, -1],
                          "components": [ { "type": "LoaderTarget" } ] },
                        { "name": "plain" } ] }
      ],
      "templates": [ { "id": "stars", "components": [ { "type": "LoaderProbe", "target": null, "sprite": null } ] } ]
    })", "probe.json");
    // The text after << is evaluated only when the assertion fails, so front() is never called on
    // an empty list.
    ASSERT_TRUE(r.faults.empty()) << r.faults.front();
    ASSERT_TRUE(r.scene);
    EXPECT_EQ(r.scene->name, "probe");
    ASSERT_EQ(r.scene->objects.size(), 1u);
    const ObjectDesc& hall = r.scene->objects[0];
    EXPECT_EQ(hall.name, "hall");  // the id stands in for a missing name
    EXPECT_EQ(hall.tag, "end");
    EXPECT_EQ(hall.layer, kLayerIgnoreTaps);
    EXPECT_FALSE(hall.active);
    EXPECT_TRUE(hall.kept);
    // The file gives two numbers and z becomes 0. The child "seat" gives three and keeps its z of
    // 3.
    EXPECT_EQ(hall.position, (Vec3{1, 2, 0}));
    EXPECT_EQ(hall.rotation, 30.0f);
    // A single number scales both axes, so 2 is read as (2, 2). A pair is taken as written,
    // negative numbers included, as the child's [1, -1] shows.
    EXPECT_EQ(hall.scale, (Vec2{2, 2}));
    ASSERT_EQ(hall.children.size(), 2u);
    EXPECT_EQ(hall.children[0].position, (Vec3{0, 0, 3}));
    EXPECT_EQ(hall.children[0].scale, (Vec2{1, -1}));
    EXPECT_EQ(hall.children[1].name, "plain");
    EXPECT_EQ(hall.children[1].id, "");

    ASSERT_EQ(hall.components.size(), 1u);
    const ComponentDesc& c = hall.components[0];
    EXPECT_EQ(c.type, "LoaderProbe");
    EXPECT_EQ(c.fields.size(), 14u);
    // Looks a field up by name for the checks below. A missing field is recorded as a failure and
    // an empty value is returned in place of following a null pointer. That value is static
    // because the lambda returns a reference, which must outlive the call.
    auto value = [&](const char* n) -> const FieldValue& {
        const ComponentDesc::Field* f = field(c, n);
        EXPECT_TRUE(f) << n;
        static const FieldValue none;
        return f ? f->value : none;
    };
    EXPECT_EQ(std::get<bool>(value("b")), true);
    EXPECT_EQ(std::get<int>(value("i")), -3);
    // The JSON holds the integer 4, and a float field takes it. The reverse is refused: 1.5 for an
    // int field is a fault in the many.json test.
    EXPECT_EQ(std::get<float>(value("f")), 4.0f);
    EXPECT_EQ(std::get<std::string>(value("s")), "Lion");
    EXPECT_EQ(std::get<Vec2>(value("v2")), (Vec2{1, 2}));
    EXPECT_EQ(std::get<Vec3>(value("v3")), (Vec3{1, 2, 0}));
    // Three numbers make an opaque colour: the fourth, alpha, is filled in as 1. Four numbers are
    // allowed as well, but two are a fault.
    EXPECT_EQ(std::get<Color>(value("c")), (Color{0.5f, 0.25f, 1, 1}));
    EXPECT_EQ(std::get<Sprite>(value("sprite")).path, "art/a.svg");
    EXPECT_EQ(std::get<AudioClip>(value("clip")).path, "sounds/door.wav");
    EXPECT_EQ(std::get<AssetPath>(value("controller")).path, "anim/tray.json");
    ASSERT_EQ(std::get<std::vector<Sprite>>(value("sprites")).size(), 2u);
    // References are kept as the ids written in the file, not as objects. A single reference and a
    // list both use refIds, with one entry or several, and the field's info->kind tells a
    // component reference from others.
    EXPECT_EQ(field(c, "target")->refIds, std::vector<std::string>{"seat"});
    EXPECT_EQ(field(c, "partner")->refIds, std::vector<std::string>{"seat"});
    EXPECT_EQ(field(c, "partner")->info->kind, FieldKind::ComponentRef);
    // "stars" is a template and not an object of the scene, so this also shows that references may
    // name templates.
    EXPECT_EQ(field(c, "list")->refIds, (std::vector<std::string>{"seat", "stars"}));

    ASSERT_EQ(r.scene->templates.size(), 1u);
    const ComponentDesc& t = r.scene->templates[0].components[0];
    EXPECT_TRUE(field(t, "target")->refIds.empty());  // null: no object
    EXPECT_TRUE(std::get<Sprite>(field(t, "sprite")->value).empty());
}

// Every broken fixture gives exactly its one line, and no scene.
TEST_F(LoaderTest, EachBrokenFixtureGivesItsOneLine) {
    struct Case {
        const char* file;
        const char* line;
        // Set where the end of the message is the JSON library's own wording, so only the part up
        // to it is compared.
        bool prefixOnly = false;
    };
    // The expected lines share one form: file, path of the object, then component and field, then
    // the fault. Nested objects are joined with a slash, as in camera/cameraMarker, and objects
    // from the templates list start with "templates/".
    const Case cases[] = {
        {"syntax.json", "syntax.json: line 4, column 27: invalid JSON: syntax error", true},
        {"unknown-key.json", "unknown-key.json: camera: unknown key \"colour\""},
        {"unknown-component.json", "unknown-component.json: camera: Camra: unknown component type"},
        {"unknown-field.json", "unknown-field.json: camera: Camera.orthoSize: unknown field"},
        {"wrong-type.json", "wrong-type.json: camera: Camera.orthographicSize: expected a number, got a text"},
        {"wrong-vector.json", "wrong-vector.json: tray: Collider.size: expected a list of 2 numbers, got a list of 1"},
        {"wrong-word.json", "wrong-word.json: door: Collider.shape: \"square\" is not one of \"box\", \"circle\""},
        {"nested-path.json",
         "nested-path.json: camera/cameraMarker: layer: expected \"Default\", \"IgnoreTaps\" or a layer number 0..31, "
         "got \"Front\""},
        {"template-field.json", "template-field.json: templates/stars: ParticleSystem.burst: expected an integer, got a number"},
        {"too-many-particles.json",
         "too-many-particles.json: templates/stars: ParticleSystem.rate: expected a value from 0 to 10000, got 1000000000"},
        {"dangling-reference.json",
         "dangling-reference.json: hall: LoaderProbe.target: no object with id \"nobody\" in this file"},
        {"missing-component.json",
         "missing-component.json: hall: LoaderProbe.partner: object \"door\" has no LoaderTarget component"},
        {"missing-asset.json", "missing-asset.json: seat: SpriteRenderer.sprite: missing art \"art/no-such-seat.svg\""},
        {"duplicate-id.json", "duplicate-id.json: room/door: id: duplicate id \"door\" (first used by door)"},
    };
    // The fixtures come from the source tree, but only the scratch folder's assets can be found
    // while they load. A fixture that names any other asset gets a further fault for it and no
    // longer gives a single line.
    fs::path dir = fs::path(SMILE_SOURCE_DIR) / "tests/fixtures/broken";
    std::set<std::string> covered;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        covered.insert(k.file);
        // The full path goes in, yet the expected lines begin with the bare file name, so they are
        // the same on every machine.
        LoadResult r = loadSceneFile((dir / k.file).string());
        EXPECT_FALSE(r.scene);
        ASSERT_EQ(r.faults.size(), 1u) << (r.faults.empty() ? "" : r.faults[0] + " ...");
        // rfind with position 0 can only match at the start of the text, so a result of 0 means
        // that the fault begins with the expected line.
        if (k.prefixOnly) EXPECT_EQ(r.faults[0].rfind(k.line, 0), 0u) << r.faults[0];
        else EXPECT_EQ(r.faults[0], k.line);
    }
    // The check the other way round: a file added to the folder without a row in the table fails
    // here, so no fixture goes untested unnoticed.
    for (auto& e : fs::directory_iterator(dir))
        EXPECT_TRUE(covered.count(e.path().filename().string())) << "fixture without a case: " << e.path();
}

TEST_F(LoaderTest, ReportsEveryFaultOfAFileInOrder) {
    LoadResult r = parseScene(R"({
      "objects": [
        { "id": "a", "rotation": "left",
          "components": [ { "type": "LoaderProbe", "i": 1.5, "list": ["a", "ghost"], "sprites": ["art/a.svg", 3] },
                          { "nottype": 1 } ] },
        { "components": [ { "type": "LoaderProbe", "c": [1, 1], "clip": "sounds/none.wav", "v3": [1, "y"] } ],
          "children": [ { "name": "slot", "kept": true } ] }
      ],
      "extra": 1
    })", "many.json");
    EXPECT_FALSE(r.scene);
    // The order is part of the test. The unknown id "ghost" is reported at its field's place,
    // between i and sprites, though it can be judged only once all ids are known. The order is not
    // that of registration either: c comes before v3. An object with neither id nor name is called
    // by its index, so the second root is [1] and its child [1]/slot.
    const std::vector<std::string> expected = {
        "many.json: a: rotation: expected a number, got a text",
        "many.json: a: LoaderProbe.i: expected an integer, got a number",
        "many.json: a: LoaderProbe.list: [1]: no object with id \"ghost\" in this file",
        "many.json: a: LoaderProbe.sprites: [1]: expected an art path, got an integer",
        "many.json: a: components[1]: missing \"type\"",
        "many.json: [1]: LoaderProbe.c: expected a list of 3 or 4 numbers, got a list of 2",
        "many.json: [1]: LoaderProbe.clip: missing sound \"sounds/none.wav\"",
        "many.json: [1]: LoaderProbe.v3: expected a list of 2 or 3 numbers: expected a number, got a text",
        "many.json: [1]/slot: kept: only a root object of the scene can be kept across loads",
        "many.json: unknown key \"extra\" (expected name, notes, objects, templates)",
    };
    EXPECT_EQ(r.faults, expected);
}

TEST_F(LoaderTest, JunkNeverThrowsAndGivesNoScene) {
    // A parser that calls itself for each open bracket could run out of stack on 100000 of them,
    // which would end the whole test program rather than throw.
    std::string deepLists(100000, '[');
    std::string deepObjects;
    for (int i = 0; i < 200; ++i) deepObjects += R"({"children": [)";
    const std::string inputs[] = {
        "", "   ", "null", "[]", "42", "\"text\"", "{", "{\"objects\": 5}", "{\"objects\": [5, null, []]}",
        "{\"objects\": [{\"components\": [5, {\"type\": 7}, {\"type\": \"LoaderProbe\", \"i\": 99999999999}]}]}",
        "{\"objects\": [{\"id\": 3, \"name\": false, \"children\": {}}]}",
        "{\"objects\": [{\"components\": [{\"type\": \"LoaderProbe\", \"f\": 1e300, \"target\": \"\"}]}]}",
        "{\"objects\": [{\"id\": \"\\ud800\"}]}", std::string("{\"name\": \"\xff\xfe\"}"), deepLists,
        "{\"objects\": [" + deepObjects,
        "{\"objects\": [" + deepObjects + "{}" + std::string(200, ']') + "]}",
    };
    for (const std::string& text : inputs) {
        // Only the first 60 characters go into the trace, since one input is 100000 characters
        // long. Shorter inputs are shown whole.
        SCOPED_TRACE(text.substr(0, 60));
        LoadResult r;
        // The result is assigned inside the macro, so the same call that must not throw also gives
        // the faults checked below.
        EXPECT_NO_THROW(r = parseScene(text, "junk.json"));
        EXPECT_FALSE(r.scene);
        ASSERT_FALSE(r.faults.empty());
        for (const std::string& f : r.faults) EXPECT_EQ(f.rfind("junk.json: ", 0), 0u) << f;
    }
    // Objects nested past the limit are refused with a line naming the depth.
    std::string nested = "{\"objects\": [";
    // Each of the 100 opening pieces gets its own "]}" below, so the text is well-formed JSON and
    // depth is the only thing wrong with it. One fault is expected for the whole nest, not one for
    // each level too deep.
    for (int i = 0; i < 100; ++i) nested += "{\"children\": [";
    nested += "{}";
    for (int i = 0; i < 100; ++i) nested += "]}";
    nested += "]}";
    LoadResult r = parseScene(nested, "deep.json");
    ASSERT_EQ(r.faults.size(), 1u);
    EXPECT_NE(r.faults[0].find("nested deeper than"), std::string::npos) << r.faults[0];
}

TEST_F(LoaderTest, SceneFilesByBuildIndexAndNameFromFile) {
    fs::path dir = root_ / "scenes";
    write(dir / "0-hall.json", R"({"objects": []})");
    write(dir / "12-dog.json", R"({"name": "Dog", "objects": []})");
    // Each name breaks one part of the pattern number, dash, name, .json: no number, letters for
    // the number, another extension, and a minus sign in front.
    for (const char* skip : {"hall.json", "x-cat.json", "3-panda.txt", "-1-neg.json"}) write(dir / skip, "{}");
    // A folder whose name fits the pattern must be left out too, so the name alone does not
    // decide.
    fs::create_directories(dir / "4-folder.json");
    std::map<int, std::string> files = sceneFiles(dir.string());
    ASSERT_EQ(files.size(), 2u);
    // Indexing a std::map adds an empty entry for a key it lacks. The size is therefore checked
    // before these lookups, not after.
    EXPECT_EQ(fs::path(files[0]).filename(), "0-hall.json");
    EXPECT_EQ(fs::path(files[12]).filename(), "12-dog.json");
    EXPECT_TRUE(sceneFiles((root_ / "nowhere").string()).empty());

    LoadResult hall = loadSceneFile(files[0]);
    ASSERT_TRUE(hall.scene);
    EXPECT_EQ(hall.scene->buildIndex, 0);
    // The JSON has no name, so the part of the file name between the number and the extension is
    // used. In 12-dog.json the written name "Dog" wins over "dog".
    EXPECT_EQ(hall.scene->name, "hall");
    EXPECT_EQ(hall.scene->file, "0-hall.json");
    LoadResult dog = loadSceneFile(files[12]);
    ASSERT_TRUE(dog.scene);
    EXPECT_EQ(dog.scene->buildIndex, 12);
    EXPECT_EQ(dog.scene->name, "Dog");

    // A file that cannot be opened is reported like any other fault, with no scene and no
    // exception. Callers need only look at the result.
    LoadResult missing = loadSceneFile((dir / "7-gone.json").string());
    EXPECT_FALSE(missing.scene);
    ASSERT_EQ(missing.faults.size(), 1u);
    EXPECT_EQ(missing.faults[0].rfind("7-gone.json: cannot open the file", 0), 0u) << missing.faults[0];
}

// Keys, ids and values holding line breaks, quotes or control characters: each fault stays
// one line, with the odd text quoted and written out.
TEST_F(LoaderTest, OddTextsInKeysIdsAndValuesKeepEachFaultOnOneLine) {
    struct Case {
        const char* json;
        const char* line;  // the fault, exactly
    };
    // Both columns are raw strings, so \n is a backslash and an n in each. In the first column the
    // JSON parser turns it into a real line break; in the second it is the written-out form the
    // fault must show. Ordinary names such as c stay without quotes.
    const Case cases[] = {
        {R"({"\n":[]})", R"(odd.json: unknown key "\n" (expected name, notes, objects, templates))"},
        {R"({"objects":[{"id":"a\nb","rotation":"x"}]})", R"(odd.json: "a\nb": rotation: expected a number, got a text)"},
        {R"({"objects":[{"name":"tab\there","tag":1}]})", R"(odd.json: "tab\there": tag: expected a text, got an integer)"},
        {R"({"objects":[{"id":"c","components":[{"type":"No\r\npe"}]}]})", R"(odd.json: c: "No\r\npe": unknown component type)"},
        {R"({"objects":[{"id":"c","components":[{"type":"Camera","x\ny":1}]}]})", R"(odd.json: c: Camera."x\ny": unknown field)"},
        {R"({"objects":[{"id":"c","components":[{"type":"LoaderProbe","target":"q\"\n"}]}]})",
         R"(odd.json: c: LoaderProbe.target: no object with id "q\"\n" in this file)"},
        {R"({"objects":[{"id":"c","components":[{"type":"SpriteRenderer","sprite":"art/\u0001.svg"}]}]})",
         R"(odd.json: c: SpriteRenderer.sprite: missing art "art/\u0001.svg")"},
        {R"({"objects":[{"id":"c","components":[{"type":"Collider","shape":"\n"}]}]})",
         R"(odd.json: c: Collider.shape: "\n" is not one of "box", "circle")"},
        {R"({"objects":[{"id":"d\n"},{"id":"d\n"}]})", R"(odd.json: "d\n": id: duplicate id "d\n" (first used by "d\n"))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        LoadResult r = parseScene(c.json, "odd.json");
        EXPECT_FALSE(r.scene);
        ASSERT_EQ(r.faults.size(), 1u);
        EXPECT_EQ(r.faults[0], c.line);
    }
    // A syntax error inside a text: the library's message is one line too.
    LoadResult broken = parseScene("{\"objects\": [{\"id\": \"a\nb\"}]}", "odd.json");
    // Here the \n stands in an ordinary C++ string, so the JSON text holds a real line break
    // inside quotes, which JSON forbids.
    ASSERT_EQ(broken.faults.size(), 1u);
    EXPECT_EQ(broken.faults[0].find_first_of("\r\n"), std::string::npos) << broken.faults[0];
}

// The game loads its scenes by build index: each index it needs must have its file.
TEST_F(LoaderTest, CheckScenesWantsEveryBuildIndexTheGameLoads) {
    fs::path dir = root_ / "indices";
    for (const char* name : {"1-a.json", "3-b.json"}) write(dir / name, R"({"objects": []})");
    std::ostringstream out;
    // The third argument is how many build indices are needed, counted from 0: 5 asks for 0 to 4.
    // Files exist for 1 and 3, so 0, 2 and 4 are missing and the result is 3 faults.
    EXPECT_EQ(checkScenes(dir.string(), out, 5), 3) << out.str();
    for (int index : {0, 2, 4})
        EXPECT_NE(out.str().find(": no scene file for build index " + std::to_string(index) + " (\"" +
                                 std::to_string(index) + "-<name>.json\")\n"),
                  std::string::npos)
            << index << "\n" << out.str();
    std::ostringstream any;
    // Without a count, gaps between the indices are not faults, so the same folder passes.
    EXPECT_EQ(checkScenes(dir.string(), any), 0) << any.str();
}

TEST_F(LoaderTest, CheckScenesReportsSceneAndControllerFaults) {
    fs::path dir = root_ / "scenes";
    write(dir / "0-hall.json", R"({"objects": [{"id": "tray", "components": [{"type": "LoaderProbe", "controller": "anim/tray.json"}]}]})");
    std::ostringstream ok;
    EXPECT_EQ(checkScenes(dir.string(), ok), 0) << ok.str();
    // The whole output is compared, so a check without faults prints this line and nothing else.
    // The nouns follow the counts: "1 scene file" here, "3 scene files" further down.
    EXPECT_EQ(ok.str(), "checked 1 scene file and 1 controller: no faults\n");

    write(root_ / "assets/anim/bad.json", R"({"default": "idle", "states": {"in": {}}, "transitions": [{"to": "gone"}]})");
    write(root_ / "assets/anim/junk.json", "{ nope");
    write(dir / "1-room.json", R"({"objects": [{"id": "door", "children": [{"id": "leaf", "components": [
        {"type": "LoaderProbe", "controller": "anim/bad.json"}, {"type": "LoaderProbe", "controller": "anim/junk.json"}]}]}]})");
    write(dir / "2-broken.json", R"({"objects": [{"id": "x", "components": [{"type": "Nope"}]}]})");
    std::ostringstream out;
    // The result is the number of faults, not of faulty files: one for the unknown type Nope, two
    // for bad.json (its default and its transition) and one for junk.json. The three controllers
    // in the summary are these two and tray.json from the first scene.
    EXPECT_EQ(checkScenes(dir.string(), out), 4) << out.str();
    std::string text = out.str();
    // Each line is looked for anywhere in the output, so the order of the faults is left open. The
    // junk.json entry stops where the JSON library's own wording begins.
    for (const char* line : {
             "2-broken.json: x: Nope: unknown component type\n",
             "anim/bad.json: default: \"idle\" is not one of its states (used by 1-room.json: door/leaf: LoaderProbe.controller)\n",
             "anim/bad.json: transitions[0].to: \"gone\" is not one of its states (used by 1-room.json: door/leaf: "
             "LoaderProbe.controller)\n",
             "anim/junk.json: invalid JSON: ",
             "checked 3 scene files and 3 controllers: 4 faults\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;

    std::ostringstream none;
    // This folder was never made, and the check counts that as one fault. sceneFiles merely
    // returns an empty map for such a folder, so a mistyped path cannot pass the check as a clean
    // run.
    EXPECT_EQ(checkScenes((root_ / "empty").string(), none), 1) << none.str();
}

// A scene file with another fault still has every controller it names checked: the faulty
// object and the good ones beside it.
TEST_F(LoaderTest, CheckScenesChecksTheControllersOfAFaultyScene) {
    fs::path dir = root_ / "faulty";
    write(root_ / "assets/anim/bad.json", R"({"default": "idle", "states": {"in": {}}})");
    write(dir / "0-hall.json", R"({"objects": [
        {"id": "x", "components": [{"type": "Nope"}, {"type": "LoaderProbe", "controller": "anim/bad.json"}]},
        {"id": "y", "components": [{"type": "LoaderProbe", "i": "two", "controller": "anim/tray.json"}]}]})");
    std::ostringstream out;
    // The three faults are the unknown type, the text given for i, and bad.json's missing default
    // state. tray.json adds none but still counts as the second controller, which shows that y's
    // controller was reached in spite of its bad field.
    EXPECT_EQ(checkScenes(dir.string(), out), 3) << out.str();
    const std::string text = out.str();
    for (const char* line : {
             "0-hall.json: x: Nope: unknown component type\n",
             "0-hall.json: y: LoaderProbe.i: expected an integer, got a text\n",
             "anim/bad.json: default: \"idle\" is not one of its states (used by 0-hall.json: x: LoaderProbe.controller)\n",
             "checked 1 scene file and 2 controllers: 3 faults\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
}

// Files whose names only look like scene files are skipped by the check as by the loader,
// however long their number; the real scene beside them is still checked.
TEST_F(LoaderTest, CheckScenesSkipsNamesThatAreNotSceneFiles) {
    fs::path dir = root_ / "odd";
    write(dir / "0-hall.json", R"({"objects": [{"id": "a"}]})");
    // 99999999999 does not fit an int, while 1234567 would and is skipped all the same, so fitting
    // an int is not enough. The other names lack a number, the dash or the right extension. What
    // is written into them is not JSON, so opening any of them would add a fault to the expected
    // 0.
    for (const char* name : {"99999999999-x.json", "1234567-x.json", "-x.json", "x-1.json", "3-x.txt", "3x.json"})
        write(dir / name, "{ not even JSON");
    std::ostringstream out;
    EXPECT_EQ(checkScenes(dir.string(), out), 0) << out.str();
    EXPECT_EQ(out.str(), "checked 1 scene file and 0 controllers: no faults\n");
    EXPECT_EQ(sceneFiles(dir.string()).size(), 1u);
}

// Particle counts that would stall the game are refused; sensible ones pass.
TEST_F(LoaderTest, ParticleCountsStayWithinWhatTheGameCanDraw) {
    struct Case {
        const char* field;
        const char* value;
        const char* fault;  // nullptr: accepted
    };
    // The upper limit itself is allowed: 10000 passes and 10001 does not. The same range holds for
    // the fractional field rate, where 0.5 passes and 10000.5 does not.
    const Case cases[] = {
        {"burst", "24", nullptr},
        {"burst", "10000", nullptr},
        {"burst", "10001", "ParticleSystem.burst: expected a value from 0 to 10000, got 10001"},
        {"burst", "-1", "ParticleSystem.burst: expected a value from 0 to 10000, got -1"},
        {"rate", "0.5", nullptr},
        {"rate", "2000000000", "ParticleSystem.rate: expected a value from 0 to 10000, got 2000000000"},
        {"rate", "10000.5", "ParticleSystem.rate: expected a value from 0 to 10000, got 10000.5"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.field) + " " + k.value);
        // The raw string ends just after the opening quote of the field's name, and the next piece
        // closes it. With burst and 24 the component reads {"type": "ParticleSystem", "burst":
        // 24}.
        LoadResult r = parseScene(std::string(R"({"objects": [{"id": "fx", "components": [{"type": "ParticleSystem", ")") +
                                      k.field + "\": " + k.value + "}]}]}",
                                  "fx.json");
        if (!k.fault) {
            EXPECT_TRUE(r.scene);
            EXPECT_TRUE(r.faults.empty());
        } else {
            EXPECT_FALSE(r.scene);
            EXPECT_EQ(r.faults, std::vector<std::string>{std::string("fx.json: fx: ") + k.fault});
        }
    }
}

// A sprite's opaque inner rectangle lies in its unit box, with both corners, the upper right one
// right of and above the lower left one. A camera's travel has both corners too, the upper right
// one on or right of and above the lower left (a camera that stays put travels over a point).
// A sprite's camera sizes are [smallest, largest], above 0, or both 0 (any size).
TEST_F(LoaderTest, OpaqueInnerRectanglesCameraTravelsAndShownSizesAreWellFormed) {
    struct Case {
        const char* fields;  // a SpriteRenderer's, or with "type" a component of its own
        const char* fault;  // nullptr: accepted
    };
    // The two kinds of corner differ when they are level. An opaque rectangle with both y at 0.5
    // is refused, as it would have no height, while a camera may have both corners at [2, 1]. When
    // one corner is absent, the fault is given under the name of the absent one.
    const Case cases[] = {
        {R"("opaqueMin": [0.2, 0.46], "opaqueMax": [0.8, 0.86])", nullptr},
        {R"("opaqueMin": [0, 0], "opaqueMax": [1, 1])", nullptr},
        {R"("opaqueMin": [-0.1, 0.4], "opaqueMax": [0.8, 0.86])", "SpriteRenderer.opaqueMin: expected a value from 0 to 1, got -0.1"},
        {R"("opaqueMin": [0.2, 0.4], "opaqueMax": [0.8, 1.5])", "SpriteRenderer.opaqueMax: expected a value from 0 to 1, got 1.5"},
        {R"("opaqueMin": [0.2, 0.4])", "SpriteRenderer.opaqueMax: missing (opaqueMin and opaqueMax come together)"},
        {R"("opaqueMax": [0.8, 0.9])", "SpriteRenderer.opaqueMin: missing (opaqueMin and opaqueMax come together)"},
        {R"("opaqueMin": [0.8, 0.4], "opaqueMax": [0.2, 0.9])",
         "SpriteRenderer.opaqueMax: expected right of and above opaqueMin, got [0.2, 0.9] against opaqueMin [0.8, 0.4]"},
        {R"("opaqueMin": [0.2, 0.5], "opaqueMax": [0.8, 0.5])",
         "SpriteRenderer.opaqueMax: expected right of and above opaqueMin, got [0.8, 0.5] against opaqueMin [0.2, 0.5]"},
        {R"("type": "Camera", "travelMin": [-14.2, 0], "travelMax": [1.6, 0])", nullptr},
        {R"("type": "Camera", "travelMin": [2, 1], "travelMax": [2, 1])", nullptr},
        {R"("type": "Camera", "travelMax": [1.6, 0])", "Camera.travelMin: missing (travelMin and travelMax come together)"},
        {R"("type": "Camera", "travelMin": [1.6, 0], "travelMax": [-14.2, 0])",
         "Camera.travelMax: expected right of and above or on travelMin, got [-14.2, 0] against travelMin [1.6, 0]"},
        {R"("shownAtSizes": [3, 3])", nullptr},
        {R"("shownAtSizes": [2.5, 4])", nullptr},
        {R"("shownAtSizes": [0, 0])", nullptr},
        {R"("shownAtSizes": [4, 3])", "SpriteRenderer.shownAtSizes: expected [smallest, largest] camera sizes above 0, got [4, 3]"},
        {R"("shownAtSizes": [0, 3])", "SpriteRenderer.shownAtSizes: expected [smallest, largest] camera sizes above 0, got [0, 3]"},
        {R"("shownAtSizes": [-1, 3])", "SpriteRenderer.shownAtSizes: expected [smallest, largest] camera sizes above 0, got [-1, 3]"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.fields);
        // True when the row begins with its own "type", as the Camera rows do. The JSON built
        // below then leaves out the SpriteRenderer type, which would otherwise be a second "type"
        // key in the same object.
        const bool own = std::string(k.fields).rfind(R"("type")", 0) == 0;
        LoadResult r = parseScene(std::string(R"({"objects": [{"id": "head", "components": [{)") +
                                      (own ? "" : R"("type": "SpriteRenderer", )") + k.fields + "}]}]}",
                                  "room.json");
        if (!k.fault) {
            EXPECT_TRUE(r.scene);
            EXPECT_TRUE(r.faults.empty());
        } else {
            EXPECT_FALSE(r.scene);
            EXPECT_EQ(r.faults, std::vector<std::string>{std::string("room.json: head: ") + k.fault});
        }
    }
}

// A button's named operation must exist on its target, or on its own object without one.
TEST_F(LoaderTest, ButtonOperationsMustExistWhereTheyRun) {
    struct Case {
        const char* button;  // the Button's fields
        const char* fault;   // nullptr: accepted
    };
    // A target is never backed up by the button's own object: "plain" fails although the button's
    // object has a probe with Reset. A target without an operation is fine. For the unknown id
    // "ghost" only the target is reported, as there is no object on which to look for the
    // operation.
    const Case cases[] = {
        {R"("target": "t", "operation": "Reset")", nullptr},
        {R"("operation": "Reset")", nullptr},
        {R"("target": "t")", nullptr},
        {R"("target": "t", "operation": "Rest")", "ui.json: btn: Button.operation: no component of \"t\" has an operation \"Rest\""},
        {R"("target": "plain", "operation": "Reset")",
         "ui.json: btn: Button.operation: no component of \"plain\" has an operation \"Reset\""},
        {R"("target": "ghost", "operation": "Reset")", "ui.json: btn: Button.target: no object with id \"ghost\" in this file"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.button);
        // The button's object carries a LoaderProbe of its own, which is what lets the row without
        // a target find Reset.
        LoadResult r = parseScene(std::string(R"({"objects": [
            {"id": "t", "components": [{"type": "LoaderProbe"}]}, {"id": "plain"},
            {"id": "btn", "components": [{"type": "LoaderProbe"}, {"type": "Button", )") + k.button + "}]}]}",
                                  "ui.json");
        if (!k.fault) {
            EXPECT_TRUE(r.faults.empty()) << r.faults.front();
        } else {
            EXPECT_EQ(r.faults, std::vector<std::string>{k.fault});
        }
    }
    // Now the button stands alone on its object, so nothing there offers Reset. The message says
    // "this object", since there is no target id to name.
    LoadResult own = parseScene(R"({"objects": [{"id": "btn", "components": [{"type": "Button", "operation": "Reset"}]}]})",
                                "ui.json");
    EXPECT_EQ(own.faults, std::vector<std::string>{
                              "ui.json: btn: Button.operation: no component of this object has an operation \"Reset\""});
}

// The check reads every art and sound file the scenes and their controllers name: a file that
// exists but cannot be drawn or played is a fault naming where it is used.
TEST_F(LoaderTest, CheckScenesReadsEveryArtAndSoundFile) {
    const char* svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><circle cx="5" cy="5" r="4"/></svg>)";
    write(root_ / "assets/art/good.svg", svg);
    write(root_ / "assets/art/junk.svg", "not an image at all");
    write(root_ / "assets/sounds/empty.wav", "RIFF....WAVE");
    // The sprite track names one file that can be drawn, one that does not exist and one that
    // exists but is no image. The scene names the last one as well.
    write(root_ / "assets/anim/walk.json",
          R"({"default": "w", "states": {"w": {"sprite": [[0, "art/good.svg"], [0.5, "art/gone.svg"], [1, "art/junk.svg"]]}}})");
    fs::path dir = root_ / "scenes";
    write(dir / "0-hall.json", R"({"objects": [
        {"id": "seat", "components": [{"type": "LoaderProbe", "sprite": "art/junk.svg", "clip": "sounds/empty.wav",
                                       "sprites": ["art/good.svg"], "controller": "anim/walk.json"}]}]})");
    std::ostringstream out;
    // junk.svg is named by both the scene and the controller but counts once, reported with its
    // use in the scene. With gone.svg and empty.wav that makes three.
    EXPECT_EQ(checkScenes(dir.string(), out), 3) << out.str();
    std::string text = out.str();
    for (const char* line : {
             "art/gone.svg: missing art (used by anim/walk.json: states.w.sprite)\n",
             "art/junk.svg: cannot be read as SVG (",
             "(used by 0-hall.json: seat: LoaderProbe.sprite)\n",
             "sounds/empty.wav: not a WAV file with sound in it (used by 0-hall.json: seat: LoaderProbe.clip)\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
    // Files that can be read are not mentioned at all, so the output holds faults and the summary
    // only.
    EXPECT_EQ(text.find("good.svg"), std::string::npos) << text;
}

// Every scene the game ships loads without a fault, with the real assets.
TEST(ShippedScenes, AllPassTheCheck) {
    std::string dir = std::string(SMILE_SOURCE_DIR) + "/scenes";
    // The skip comes before the search path is changed, as it leaves the function at once and
    // would not reach the line that restores it.
    if (sceneFiles(dir).empty()) GTEST_SKIP() << "no scene files yet";
    std::vector<std::string> saved = assets::searchPath();
    // This test does not use the LoaderTest fixture, so it sets and restores the search path
    // itself. Assets are looked for in both the build folder and the source folder.
    assets::setSearchPath({std::string(SMILE_BUILD_DIR) + "/assets", std::string(SMILE_SOURCE_DIR) + "/assets"});
    std::ostringstream out;
    // EXPECT lets the test go on after a failure, so the search path is still restored below; an
    // ASSERT would return before that. No count of build indices is given, so a gap in the shipped
    // numbers is not caught here.
    EXPECT_EQ(checkScenes(dir, out), 0) << out.str();
    assets::setSearchPath(saved);
}

}  // namespace
