// The stations of the lion's room (and the bone picker, dustbin and toothbrush the crocodile and
// the dog share), driven through trigger contacts and the scheduler on a small scene: each tool
// has a Body and a Collider and is put on its targets; the items it takes hang on it. Each case
// starts from program-start class-wide state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/ZoomInScript.h"
#include "tests/support/delays.h"
#include "tests/support/mini_scene.h"
#include "tests/support/playthrough.h"
#include "tools/cleaning/CavityRemover.h"
#include "tools/cleaning/cavityRemove.h"
#include "tools/cleaning/tuthBrushScript.h"
#include "tools/extraction/PickUpBonesScript.h"
#include "tools/extraction/TeethPicker.h"
#include "tools/extraction/TeethReplacer.h"
#include "tools/extraction/teethPickerLn.h"
#include "tools/extraction/teethReplacerLn.h"
#include "tools/finishing/LnFan.h"
#include "tools/finishing/LnTube.h"

namespace {

using M = minis::MiniScene;
using eng::ComponentDesc;
using eng::ObjectDesc;

using minis::at;

ComponentDesc sprite(const std::string& art, float alpha = 1) {
    return M::component("SpriteRenderer", {M::value("sprite", eng::Sprite{art}), M::value("size", eng::Vec2{0.6f, 0.6f}),
                                           M::value("color", eng::Color{1, 1, 1, alpha})});
}
ComponentDesc box(float w = 0.6f, float h = 0.6f) { return M::component("Collider", {M::value("size", eng::Vec2{w, h})}); }
ComponentDesc bar() {
    return M::component("Image", {M::value("fillMethod", std::string("horizontal")), M::value("initialFill", 0.0f)});
}
ObjectDesc barObject(const std::string& id) { return M::object(id, {M::component("UIRect"), bar()}); }

// Tools wait far apart, above everything else.
const minis::ToolRack kRack{{"picker", "pliers", "brush", "tube", "fan", "tooth1", "tooth2", "tooth3"}, -14};

// Everything the lion's stations work on, laid out apart so each test chooses its contacts.
std::vector<ObjectDesc> lionRoom(const std::string& animal) {
    std::vector<ObjectDesc> o;
    o.push_back(minis::soundBank(minis::nineSources("sounds/chime.wav")));
    std::vector<ObjectDesc> slots;
    for (int i = 0; i < 10; ++i) slots.push_back(at(M::object("slot" + std::to_string(i)), 0, -30, "", i < 2));
    o.push_back(M::object("tray", {M::component("Animator", {M::value("controller", eng::AssetPath{"anim/tray.json"})})}, slots));
    o.push_back(M::object("table"));
    o.push_back(M::object("mouth"));
    for (const char* b : {"binBar", "brushBar", "teethBar", "tubeBar", "fanBar"}) o.push_back(barObject(b));
    o.push_back(M::object("fanRoll", {M::component("Animator", {M::value("controller", eng::AssetPath{"anim/fan_roll.json"})})}));

    std::vector<ObjectDesc> places;
    for (int k = 1; k <= 4; ++k) places.push_back(at(M::object("place" + std::to_string(k)), -0.3f + 0.2f * k, 0.1f * k));
    o.push_back(at(M::object("bin", {box(1.2f, 1.2f),
                                     M::component("Animator", {M::value("controller", eng::AssetPath{"anim/dustbin.json"})}),
                                     M::component("dustbinScript", {M::ref("bone1", {"place1"}), M::ref("bone2", {"place2"}),
                                                                    M::ref("bone3", {"place3"}), M::ref("bone4", {"place4"}),
                                                                    M::ref("SlideBar", {"binBar"}),
                                                                    M::value("animal", animal), M::ref("tray", {"tray"})})},
                            places),
                   0, 10, "dustbin", false));

    const char* const boneTags[] = {"simpleBone", "fishBone", "fishBone", "simpleBone"};
    for (int k = 1; k <= 4; ++k)
        o.push_back(at(M::object("bone" + std::to_string(k), {sprite("art/targets/bone_simple.svg"), box()}), -9.0f + 3 * k, 0,
                       boneTags[k - 1]));
    for (int k = 1; k <= 3; ++k) {
        std::string n = std::to_string(k);
        float x = -8.0f + 4 * k;
        o.push_back(at(M::object("badTooth" + n, {sprite("art/targets/bad_tooth.svg"), box()}), x, -4,
                       k == 1 ? "BadTeeth" : "BadTeeth" + n));
        o.push_back(at(M::object("gap" + n, {sprite("art/targets/tooth_gap.svg"), box()}), x, -4, "gap" + n, false));
        o.push_back(at(M::object("clean" + n, {sprite("art/tools/new_tooth.svg")}), x, -4, "", false));
    }
    // Plaque nearly faded already, so the brush removes it within a few steps.
    o.push_back(at(M::object("plaque1", {sprite("art/targets/plaque.svg", 0.02f), box()}), -3, 4, "dirt"));
    o.push_back(at(M::object("plaque2", {sprite("art/targets/plaque.svg", 0.02f), box()}), 3, 4, "dirt"));
    for (int k = 1; k <= 2; ++k) {
        std::string id = "spot" + std::to_string(k);
        o.push_back(at(M::object(id, {box()},
                                 {at(M::object(id + "Paste", {sprite("art/targets/paste.svg")}), 0, 0, "", false),
                                  M::object(id + "Mark", {sprite("art/targets/spot.svg")})}),
                       k == 1 ? -3.0f : 3.0f, -8, "cavity"));
    }

    o.push_back(kRack.tool("picker", M::component("PickUpBonesScript", {M::ref("Stars", {"stars"}), M::ref("dustBin", {"bin"})})));
    o.push_back(kRack.tool("pliers", M::component("teethPickerLn", {M::ref("teeth1", {"gap1"}), M::ref("teeth2", {"gap2"}),
                                                              M::ref("teeth3", {"gap3"}), M::ref("tray", {"tray"}),
                                                              M::ref("Stars", {"stars"}), M::ref("dustBin", {"bin"})})));
    o.push_back(kRack.tool("brush", M::component("tuthBrushScript", {M::ref("tray", {"tray"}), M::ref("bubbles", {"bubbles"}),
                                                               M::ref("Stars", {"stars"}), M::ref("sliderBar", {"brushBar"}),
                                                               M::value("animal", animal)})));
    o.push_back(kRack.tool("tube", M::component("LnTube", {M::ref("SliderBar", {"tubeBar"})})));
    o.push_back(kRack.tool("fan", M::component("LnFan", {M::ref("FanRoll", {"fanRoll"}), M::ref("sliderBar", {"fanBar"}),
                                                   M::ref("tray", {"tray"}), M::ref("table", {"table"}),
                                                   M::ref("mouth", {"mouth"}), M::ref("Stars", {"stars"})})));
    for (int k = 1; k <= 3; ++k) {
        std::string n = std::to_string(k);
        o.push_back(kRack.tool("tooth" + n, M::component("teethReplacerLn", {M::ref("sliderBar", {"teethBar"}), M::ref("tray", {"tray"}),
                                                                       M::ref("cleanTeeth", {"clean" + n}),
                                                                       M::ref("Stars", {"stars"}), M::value("Name", "gap" + n)})));
    }
    return o;
}

std::vector<ObjectDesc> templates() {
    return {M::object("stars", {M::component("ParticleSystem", {M::value("lifetime", 0.3f), M::value("removeWhenDone", true)})}),
            M::object("bubbles", {M::component("ParticleSystem", {M::value("rate", 6.0f), M::value("loop", true)})})};
}

struct Lion : ::testing::Test {
    explicit Lion(const std::string& animal = "Lion") {
        playthrough::useGameAssets();
        s.addScene(2, lionRoom(animal), templates());
        s.e().start(2);
        s.frames(1);
    }
    M s;

    eng::ObjectRef find(const std::string& name) { return s.e().find(name); }
    eng::Vec3 pos(const std::string& name) { return find(name)->position(); }
    void put(const std::string& toolName, eng::Vec3 p, int frames = 2) {
        find(toolName)->setPosition({p.x, p.y, 0});
        s.frames(frames);
    }
    void putOn(const std::string& toolName, const std::string& on) { put(toolName, pos(on)); }
    void lift(const std::string& toolName) { put(toolName, kRack.parking(toolName)); }
    // Brings the tool over the bin so that `item`, hanging on it, lies on the bin's middle.
    void intoBin(const std::string& toolName, const std::string& item) {
        eng::Vec3 b = pos("bin"), t = pos(toolName), i = pos(item);
        put(toolName, {b.x - (i.x - t.x), b.y - (i.y - t.y), 0});
    }
    // Picks the item with the tool, waits for the bin to come in, carries it in, goes back.
    void carry(const std::string& toolName, const std::string& item) {
        putOn(toolName, item);
        s.seconds(0.8);
        intoBin(toolName, item);
        lift(toolName);
    }
    bool shown(const std::string& name) { return find(name)->activeInHierarchy(); }
    bool inBin(const std::string& item) { return find(item)->parent() == find("bin"); }
    bool hangsOn(const std::string& item, const std::string& toolName) { return find(item)->parent() == find(toolName); }
    float fill(const std::string& barName) { return find(barName)->get<eng::Image>()->fillAmount(); }
    std::string binState() { return find("bin")->get<eng::Animator>()->currentState(); }
    int back() { return find("tray")->get<eng::Animator>()->getInteger("back"); }
    std::vector<int> shownSlots() {
        std::vector<int> out;
        for (int i = 0; i < find("tray")->childCount(); ++i)
            if (find("tray")->child(i)->activeSelf()) out.push_back(i);
        return out;
    }
    int plays(const std::string& source) {
        int n = 0;
        for (auto& e : s.e().soundEvents()) n += (e.source == source && e.play);
        return n;
    }
    int stops(const std::string& source) {
        int n = 0;
        for (auto& e : s.e().soundEvents()) n += (e.source == source && !e.play);
        return n;
    }
    int starsSpawned() {
        int n = 0;
        for (eng::ObjectRef o : s.e().allObjects()) n += (o->name == "stars" && !o->isTemplate);
        return n;
    }
};

struct LionNamed : Lion, ::testing::WithParamInterface<const char*> {
    LionNamed() : Lion(GetParam()) {}
};

// ---- the bone picker and the dustbin ----

TEST_F(Lion, ThePickerSetsItsOwnFlagAndEachBoneSetsTheBarToItsQuarter) {
    EXPECT_TRUE(PickUpBonesScript::isActive);
    EXPECT_FALSE(shown("bin"));
    find("binBar")->get<eng::Image>()->setFillAmount(0.1f);  // the bar is set, never added to
    const float bars[] = {0.25f, 0.5f, 0.75f};
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        std::string bone = "bone" + std::to_string(k);
        int chimes = plays("_Notification");
        putOn("picker", bone);
        EXPECT_TRUE(hangsOn(bone, "picker"));
        EXPECT_EQ(plays("_Notification"), chimes + 1);
        EXPECT_TRUE(shown("bin"));
        EXPECT_EQ(binState(), "dustbin");
        s.seconds(0.8);
        intoBin("picker", bone);
        EXPECT_TRUE(inBin(bone));
        EXPECT_EQ(pos(bone).x, pos("place" + std::to_string(k)).x);  // laid on its place
        EXPECT_EQ(fill("binBar"), bars[k - 1]);                       // set, exactly
        EXPECT_FALSE(find(bone)->get<eng::Collider>()->isEnabled());
        lift("picker");
    }
    // The fourth ends the stage: the bar reads 0 at once, the bin leaves, the brush is next,
    // and a second later the bones in the bin are hidden.
    carry("picker", "bone4");
    EXPECT_TRUE(inBin("bone4"));
    EXPECT_EQ(fill("binBar"), 0.0f);
    EXPECT_EQ(binState(), "backmove");
    EXPECT_FALSE(PickUpBonesScript::isActive);
    EXPECT_TRUE(tuthBrushScript::isActive);
    EXPECT_TRUE(shown("bone1"));
    s.seconds(1.0);
    for (const char* b : {"bone1", "bone2", "bone3", "bone4"}) EXPECT_FALSE(shown(b)) << b;
    EXPECT_EQ(back(), 0);  // the bone stage moves no tray slot
    EXPECT_EQ(shownSlots(), (std::vector<int>{0, 1}));
}

TEST_F(Lion, ALoadedPickerTakesNothingAndOnlyItsOwnTouchOfTheBinFreesIt) {
    putOn("picker", "bone1");
    int chimes = plays("_Notification"), stars = starsSpawned();
    putOn("picker", "bone2");  // carrying: no sound, no stars, no second bone
    EXPECT_FALSE(hangsOn("bone2", "picker"));
    EXPECT_EQ(plays("_Notification"), chimes);
    EXPECT_EQ(starsSpawned(), stars);
    lift("picker");

    // The picker touches the bin with bone1 hanging far from it: freed, bone1 still hangs.
    find("bone1")->setPosition(pos("picker") + eng::Vec3{3, 0, 0});
    s.seconds(0.8);
    eng::Vec3 b = pos("bin");
    put("picker", {b.x - 0.5f, b.y, 0});
    EXPECT_TRUE(hangsOn("bone1", "picker"));
    EXPECT_EQ(fill("binBar"), 0.0f);
    lift("picker");
    // Freed, it takes a further bone and carries two; both go into the bin.
    putOn("picker", "bone2");
    EXPECT_TRUE(hangsOn("bone1", "picker") && hangsOn("bone2", "picker"));
    intoBin("picker", "bone1");
    intoBin("picker", "bone2");
    EXPECT_TRUE(inBin("bone1") && inBin("bone2"));
    EXPECT_EQ(fill("binBar"), 0.5f);
}

TEST_F(Lion, AnItemLetGoAwayFromTheBinStillHangsOnItsPickerAndReachesTheBinLater) {
    putOn("picker", "bone1");
    eng::Vec3 offset = pos("bone1") - pos("picker");
    lift("picker");  // let go: the picker springs back with the bone
    EXPECT_TRUE(hangsOn("bone1", "picker"));
    eng::Vec3 now = pos("bone1") - pos("picker");
    EXPECT_NEAR(now.x, offset.x, 1e-5);
    EXPECT_NEAR(now.y, offset.y, 1e-5);
    s.seconds(3);
    intoBin("picker", "bone1");
    EXPECT_TRUE(inBin("bone1"));
    EXPECT_EQ(fill("binBar"), 0.25f);
}

TEST_F(Lion, ABoneLaidInTheBinLeavesWithIt) {
    for (int k = 1; k <= 4; ++k) carry("picker", "bone" + std::to_string(k));
    eng::Vec3 bin0 = pos("bin"), bone0 = pos("bone2");
    s.seconds(0.7);  // "backmove" has run
    eng::Vec3 bin1 = pos("bin"), bone1 = pos("bone2");
    EXPECT_LT(bin1.y - bin0.y, -3.0f);
    // Still the bin's child, where the bin's transform puts it (it shrinks a little as it goes).
    EXPECT_TRUE(inBin("bone2"));
    eng::Vec3 local = find("bone2")->localPosition;
    eng::Vec2 sc = find("bin")->scale();
    EXPECT_NEAR(bone1.x, bin1.x + local.x * sc.x, 1e-4);
    EXPECT_NEAR(bone1.y, bin1.y + local.y * sc.y, 1e-4);
    EXPECT_NEAR(bone1.y - bone0.y, bin1.y - bin0.y, 0.3f);
}

// Bones and teeth share the count: after two bones a bad tooth takes the third place, brings
// the bar to 0.5 + 0.33 and ends the teeth stage at once. The hand-over follows `animal`.
TEST_P(LionNamed, ABadToothAfterTwoBonesEndsTheTeethStageWithThePatientsHandOver) {
    const bool lion = std::string(GetParam()) == "Lion";
    carry("picker", "bone1");
    carry("picker", "bone2");
    carry("pliers", "badTooth1");
    EXPECT_TRUE(inBin("badTooth1"));
    EXPECT_EQ(pos("badTooth1").x, pos("place3").x);
    EXPECT_EQ(fill("binBar"), 0.0f);
    EXPECT_EQ(binState(), "backmove");
    EXPECT_EQ(teethPickerLn::isActive, false);
    EXPECT_EQ(teethReplacerLn::isActive, lion);
    EXPECT_EQ(TeethReplacer::isActive, !lion);
    s.seconds(1.9);
    EXPECT_EQ(back(), 0);
    s.seconds(0.2);
    EXPECT_EQ(back(), 1);
    s.seconds(2);
    EXPECT_EQ(back(), 0);
    EXPECT_EQ(shownSlots(), lion ? (std::vector<int>{0, 1, 3, 4, 5}) : (std::vector<int>{0, 1, 7, 8, 9}));
}
INSTANTIATE_TEST_SUITE_P(Animal, LionNamed, ::testing::Values("Lion", "lion", ""));

TEST_F(Lion, AfterTheBonesTheTeethTakeTheFirstPlacesAndAFourthToothIsNotLaidDown) {
    for (int k = 1; k <= 4; ++k) carry("picker", "bone" + std::to_string(k));
    teethPickerLn::isActive = true;
    const float bars[] = {0.33f, 0.66f};
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        std::string tooth = "badTooth" + std::to_string(k);
        carry("pliers", tooth);
        EXPECT_TRUE(inBin(tooth));
        EXPECT_EQ(pos(tooth).x, pos("bone" + std::to_string(k)).x);  // where the k-th bone lay
        if (k < 3) {
            EXPECT_FLOAT_EQ(fill("binBar"), bars[k - 1]);
        }
    }
    EXPECT_FALSE(teethPickerLn::isActive);
    EXPECT_TRUE(teethReplacerLn::isActive);
    EXPECT_EQ(fill("binBar"), 0.0f);

    // A fourth tooth (any item with a bad tooth's tag) is taken off the pliers and turned off,
    // but not laid down; the bar and the flags stay.
    s.seconds(1.5);  // the bin has hidden what it holds
    find("badTooth1")->setActive(true);
    find("badTooth1")->detachFromParent();
    find("badTooth1")->setPosition({0, -12, 0});
    find("badTooth1")->get<eng::Collider>()->setEnabled(true);
    carry("pliers", "badTooth1");
    EXPECT_TRUE(find("badTooth1")->parent().empty());
    EXPECT_FALSE(find("badTooth1")->get<eng::Collider>()->isEnabled());
    EXPECT_EQ(fill("binBar"), 0.0f);
    EXPECT_TRUE(teethReplacerLn::isActive);

    // A bone still counts (a fifth item): taken off the picker and turned off, not laid down.
    // From then on the bin takes nothing at all: a further bone stays on the picker.
    auto bringBack = [&](const std::string& bone, float x) {
        find(bone)->setActive(true);
        find(bone)->detachFromParent();
        find(bone)->setPosition({x, -12, 0});
        find(bone)->get<eng::Collider>()->setEnabled(true);
    };
    bringBack("bone1", -3);
    bringBack("bone2", 3);
    carry("picker", "bone1");
    EXPECT_TRUE(find("bone1")->parent().empty());
    EXPECT_FALSE(find("bone1")->get<eng::Collider>()->isEnabled());
    carry("picker", "bone2");
    EXPECT_TRUE(hangsOn("bone2", "picker"));
    EXPECT_TRUE(find("bone2")->get<eng::Collider>()->isEnabled());
    EXPECT_EQ(fill("binBar"), 0.0f);
    EXPECT_TRUE(teethReplacerLn::isActive);
    EXPECT_FALSE(PickUpBonesScript::isActive);
}

// ---- the tooth pliers ----

TEST_F(Lion, ThePliersPullOneToothAtATimeAndRevealItsGap) {
    putOn("pliers", "badTooth2");
    EXPECT_TRUE(hangsOn("badTooth2", "pliers"));
    EXPECT_TRUE(shown("gap2"));
    EXPECT_FALSE(shown("gap1") || shown("gap3"));
    EXPECT_TRUE(shown("bin"));
    int chimes = plays("_Notification"), stars = starsSpawned();
    putOn("pliers", "badTooth3");  // carrying: nothing
    EXPECT_FALSE(hangsOn("badTooth3", "pliers"));
    EXPECT_FALSE(shown("gap3"));
    EXPECT_EQ(plays("_Notification"), chimes);
    EXPECT_EQ(starsSpawned(), stars);
    s.seconds(0.8);
    intoBin("pliers", "badTooth2");
    lift("pliers");
    putOn("pliers", "badTooth3");
    EXPECT_TRUE(hangsOn("badTooth3", "pliers"));
    EXPECT_TRUE(shown("gap3"));
}

// ---- the toothbrush ----

TEST_P(LionNamed, TheBrushHandsOverByTheExactAnimalText) {
    const bool lion = std::string(GetParam()) == "Lion";
    putOn("brush", "plaque1");  // not yet its turn: bubbles and sound, no fading
    EXPECT_GT(plays("_Brushing"), 0);
    EXPECT_FLOAT_EQ(find("plaque1")->get<eng::SpriteRenderer>()->getColor().a, 0.02f);
    lift("brush");
    tuthBrushScript::isActive = true;
    int chimes = plays("_Notification");
    for (const char* p : {"plaque2", "plaque1"}) {
        putOn("brush", p);
        s.frames(10);
        EXPECT_FALSE(shown(p)) << p;
        lift("brush");
    }
    EXPECT_EQ(plays("_Notification"), chimes);  // this brush plays no chime
    EXPECT_FALSE(tuthBrushScript::isActive);
    EXPECT_TRUE(CavityRemover::isActive && cavityRemove::isActive);
    EXPECT_EQ(teethPickerLn::isActive, lion);
    EXPECT_EQ(fill("brushBar"), 0.0f);
    s.seconds(2);
    EXPECT_EQ(back(), 1);
    s.seconds(2);
    EXPECT_EQ(back(), 0);
    EXPECT_EQ(shownSlots(), lion ? (std::vector<int>{2}) : (std::vector<int>{2, 3}));
}

// Bubbles come with the first touch of plaque, also before the brush's turn, and only a contact
// that ends while the brush is current takes them away: until then no second bubble comes.
// Once current, the brush removes one plaque per contact: lying on two plaques that fade out
// together, it takes one (the stars are held) and the other stays, faded out, until a new
// contact begins.
TEST_F(Lion, TheBrushKeepsItsFirstBubblesAndRemovesOnePlaquePerContact) {
    auto bubbles = [&] {
        int n = 0;
        for (eng::ObjectRef o : s.e().allObjects()) n += (o->name == "bubbles" && !o->isTemplate && !o->destroyPending);
        return n;
    };
    putOn("brush", "plaque1");
    EXPECT_EQ(bubbles(), 1);
    lift("brush");
    EXPECT_EQ(bubbles(), 1);  // not its turn: the contact's end leaves them
    putOn("brush", "plaque2");
    EXPECT_EQ(bubbles(), 1);
    lift("brush");

    tuthBrushScript::isActive = true;
    find("brush")->get<eng::Collider>()->size = {8, 1};
    put("brush", {0, 4, 0}, 10);  // on both plaques at once
    EXPECT_NE(shown("plaque1"), shown("plaque2"));
    EXPECT_EQ(fill("brushBar"), 0.5f);
    EXPECT_EQ(bubbles(), 0);  // the removed plaque's contact ended while current
    const std::string left = shown("plaque1") ? "plaque1" : "plaque2";
    EXPECT_LE(find(left)->get<eng::SpriteRenderer>()->getColor().a, 0.0f);
    s.seconds(1);
    EXPECT_TRUE(shown(left));  // no bubbles on it in this contact: it waits
    EXPECT_TRUE(tuthBrushScript::isActive);
    lift("brush");
    find("brush")->get<eng::Collider>()->size = {0.6f, 0.6f};
    putOn("brush", left);  // a new contact: bubbles, and it goes at the first step
    EXPECT_FALSE(shown(left));
    EXPECT_FALSE(tuthBrushScript::isActive);
    EXPECT_EQ(fill("brushBar"), 0.0f);
}

// ---- the clean teeth ----

TEST_F(Lion, EachCleanToothFitsOnceAndTheThirdReadsExactlyPointNineNine) {
    teethReplacerLn::isActive = true;
    for (int k = 1; k <= 3; ++k) find("gap" + std::to_string(k))->setActive(true);
    putOn("tooth1", "gap2");  // not its gap
    EXPECT_TRUE(shown("gap2") && shown("tooth1"));
    EXPECT_EQ(fill("teethBar"), 0.0f);
    lift("tooth1");

    const float bars[] = {0.33f, 0.66f};
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        std::string n = std::to_string(k);
        putOn("tooth" + n, "gap" + n);
        EXPECT_FALSE(shown("tooth" + n));  // spent
        EXPECT_FALSE(shown("gap" + n));
        EXPECT_TRUE(shown("clean" + n));
        if (k < 3) {
            EXPECT_EQ(fill("teethBar"), bars[k - 1]);
            EXPECT_TRUE(teethReplacerLn::isActive);
        }
    }
    EXPECT_FALSE(teethReplacerLn::isActive);  // 0.33 three times is exactly 0.99
    EXPECT_TRUE(LnTube::isActive);
    EXPECT_EQ(fill("teethBar"), 0.0f);
    // The spent replacers' operations still run: away at 2 s, back at 4 s with slots 6 and 7.
    s.seconds(2);
    EXPECT_EQ(back(), 1);
    s.seconds(2);
    EXPECT_EQ(back(), 0);
    EXPECT_EQ(shownSlots(), (std::vector<int>{0, 1, 6, 7}));
}

// ---- the paste tube and the fan ----

TEST_F(Lion, TheTubeCountsTheSameSpotAgainAndHandsOverToTheFan) {
    putOn("tube", "bone1");  // not a spot
    EXPECT_EQ(fill("tubeBar"), 0.0f);
    lift("tube");
    int chimes = plays("_Notification");
    putOn("tube", "spot1");
    EXPECT_TRUE(shown("spot1Paste"));
    EXPECT_EQ(fill("tubeBar"), 0.5f);
    lift("tube");
    putOn("tube", "spot1");
    EXPECT_EQ(plays("_Notification"), chimes + 2);
    EXPECT_FALSE(LnTube::isActive);
    EXPECT_TRUE(LnFan::isActive);
    EXPECT_EQ(fill("tubeBar"), 0.0f);
}

TEST_F(Lion, TheFanDriesEachSpotOnceAndEndsTheTreatmentThreeSecondsLater) {
    find("spot1Paste")->setActive(true);
    find("spot2Paste")->setActive(true);
    putOn("fan", "spot1");  // before the tube is done: a whirr, no drying
    s.seconds(1);
    EXPECT_GT(plays("_Drill"), 0);
    EXPECT_FLOAT_EQ(find("spot1Paste")->get<eng::SpriteRenderer>()->getColor().a, 1.0f);
    lift("fan");
    EXPECT_GT(stops("_Drill"), 0);

    LnFan::isActive = true;
    putOn("fan", "spot1");
    EXPECT_TRUE(find("fanRoll")->get<eng::Animator>()->isEnabled());
    s.seconds(2.1);
    EXPECT_TRUE(find("spot1").empty());  // gone for good
    EXPECT_EQ(fill("fanBar"), 0.5f);
    lift("fan");
    EXPECT_FALSE(find("fanRoll")->get<eng::Animator>()->isEnabled());
    putOn("fan", "spot2");
    s.seconds(2.1);
    EXPECT_EQ(fill("fanBar"), 1.0f);
    EXPECT_FALSE(LnFan::isActive);
    s.seconds(2.8);
    EXPECT_TRUE(shown("mouth") && shown("tray") && shown("table"));
    EXPECT_FALSE(ZoomInScript::zoomOut);
    s.seconds(0.3);
    EXPECT_FALSE(shown("mouth") || shown("tray") || shown("table"));
    EXPECT_TRUE(ZoomInScript::zoomOut);
}

// ---- every delay of the lion's room, to the frame ----

// Each hand-over's delays: the state a frame before each and a frame after, from the frame of
// the completion that schedules them. One case per hand-over, each in a fresh room.
struct LionDelay : Lion, ::testing::WithParamInterface<int> {};

TEST_P(LionDelay, EndsOnItsFrame) {
    using Slots = std::vector<int>;
    auto hidden = [&](std::vector<const char*> names) {
        return [this, names] {
            for (const char* n : names)
                if (shown(n)) return false;
            return true;
        };
    };
    auto trayGone = [&] { return back() == 1; };
    auto trayBackWith = [&](Slots want) { return [this, want] { return back() == 0 && shownSlots() == want; }; };
    struct Case {
        const char* name;
        std::function<void()> before;   // up to the last move
        std::function<void()> last;     // the move that completes
        std::function<bool()> trigger;  // true from the completion on
        std::vector<delays::Delay> delays;
    };
    const Case cases[] = {
        {"the fourth bone: the bones in the bin are hidden 1 s later",
         [&] { for (int k = 1; k <= 3; ++k) carry("picker", "bone" + std::to_string(k)); },
         [&] {
             putOn("picker", "bone4");
             s.seconds(0.8);
             eng::Vec3 b = pos("bin"), t = pos("picker"), i = pos("bone4");
             find("picker")->setPosition({b.x - (i.x - t.x), b.y - (i.y - t.y), 0});
         },
         [] { return !PickUpBonesScript::isActive; },
         {{"the bones are hidden", 1, hidden({"bone1", "bone2", "bone3", "bone4"})}}},
        {"the brush's second plaque: the tray goes at 2 s, back with the pliers at 4 s",
         [&] {
             PickUpBonesScript::isActive = false;
             tuthBrushScript::isActive = true;
             putOn("brush", "plaque1");
             s.frames(10);
             lift("brush");
         },
         [&] { find("brush")->setPosition(pos("plaque2")); }, [] { return !tuthBrushScript::isActive; },
         {{"the tray goes", 2, trayGone}, {"the pliers come", 4, trayBackWith({2})}}},
        {"the third bad tooth: hidden in the bin at 1 s, the tray goes at 2 s, back with the teeth at 4 s",
         [&] {
             for (int k = 1; k <= 4; ++k) carry("picker", "bone" + std::to_string(k));
             s.seconds(1);
             teethPickerLn::isActive = true;
             carry("pliers", "badTooth1");
             carry("pliers", "badTooth2");
         },
         [&] {
             putOn("pliers", "badTooth3");
             s.seconds(0.8);
             eng::Vec3 b = pos("bin"), t = pos("pliers"), i = pos("badTooth3");
             find("pliers")->setPosition({b.x - (i.x - t.x), b.y - (i.y - t.y), 0});
         },
         [] { return !teethPickerLn::isActive; },
         {{"the teeth in the bin are hidden", 1, hidden({"badTooth1", "badTooth2", "badTooth3"})},
          {"the tray goes", 2, trayGone},
          {"the clean teeth come", 4, trayBackWith({0, 1, 3, 4, 5})}}},
        {"the third clean tooth: the tray goes at 2 s, back with the tube and fan at 4 s",
         [&] {
             PickUpBonesScript::isActive = false;
             teethReplacerLn::isActive = true;
             for (int k = 1; k <= 3; ++k) find("gap" + std::to_string(k))->setActive(true);
             putOn("tooth1", "gap1");
             putOn("tooth2", "gap2");
         },
         [&] { find("tooth3")->setPosition(pos("gap3")); }, [] { return !teethReplacerLn::isActive; },
         {{"the tray goes", 2, trayGone}, {"the tube and the fan come", 4, trayBackWith({0, 1, 6, 7})}}},
        {"the fan's second spot: the treatment ends 3 s later",
         [&] {
             LnFan::isActive = true;
             find("spot1Paste")->setActive(true);
             find("spot2Paste")->setActive(true);
             putOn("fan", "spot1");
             s.seconds(2.1);
             lift("fan");
         },
         [&] { find("fan")->setPosition(pos("spot2")); }, [] { return !LnFan::isActive; },
         {{"mouth, tray and table go and the zoom-out starts", 3,
           [&] { return ZoomInScript::zoomOut && !shown("mouth") && !shown("tray") && !shown("table"); }}}},
    };
    ASSERT_LT(GetParam(), static_cast<int>(std::size(cases)));
    const Case& k = cases[GetParam()];
    SCOPED_TRACE(k.name);
    k.before();
    ASSERT_FALSE(k.trigger());
    k.last();
    const double t0 = delays::frameUntil(s, k.trigger);
    delays::expect(s, t0, k.delays);
}
INSTANTIATE_TEST_SUITE_P(HandOvers, LionDelay, ::testing::Range(0, 5));

// The brush's rate from a plaque at full strength: alpha goes down by a fifth of the physics
// step each step, so it is gone 5 s after the brush lies on it, half gone at 2.5 s.
TEST_F(Lion, TheBrushFadesAFullPlaqueInFiveSeconds) {
    find("plaque1")->get<eng::SpriteRenderer>()->color.a = 1;
    PickUpBonesScript::isActive = false;
    tuthBrushScript::isActive = true;
    const int brushing = plays("_Brushing");
    find("brush")->setPosition(pos("plaque1"));
    const double t0 = delays::frameUntil(s, [&] { return plays("_Brushing") > brushing; });
    auto alpha = [&] { return find("plaque1")->get<eng::SpriteRenderer>()->getColor().a; };
    s.seconds(t0 + 2.5 - s.e().gameTime());
    EXPECT_NEAR(alpha(), 0.5f, 0.01f);
    s.seconds(t0 + 4.9 - s.e().gameTime());
    EXPECT_TRUE(shown("plaque1"));
    EXPECT_GT(alpha(), 0.0f);
    EXPECT_LE(alpha(), 0.025f);
    s.seconds(0.2);
    EXPECT_FALSE(shown("plaque1"));
    EXPECT_EQ(fill("brushBar"), 0.5f);
}

// The fan whirrs on whatever it touches, and stops when it leaves it.
TEST_F(Lion, TheFanWhirrsOnWhateverItTouches) {
    for (const char* what : {"bone1", "badTooth2", "plaque1", "spot1"}) {
        SCOPED_TRACE(what);
        const int whirrs = plays("_Drill"), stopped = stops("_Drill");
        putOn("fan", what);
        EXPECT_EQ(plays("_Drill"), whirrs + 1);
        lift("fan");
        EXPECT_EQ(stops("_Drill"), stopped + 1);
    }
}

// The dog's hand-overs by the same brush and dustbin (any `animal` but "Lion"): the tray goes at
// 2 s and comes back at 4 s with the dog's next tools.
struct DogDelay : Lion, ::testing::WithParamInterface<int> {
    DogDelay() : Lion("") {}
};

TEST_P(DogDelay, EndsOnItsFrame) {
    using Slots = std::vector<int>;
    auto trayGone = [&] { return back() == 1; };
    auto trayBackWith = [&](Slots want) { return [this, want] { return back() == 0 && shownSlots() == want; }; };
    if (GetParam() == 0) {
        SCOPED_TRACE("the brush's second plaque");
        PickUpBonesScript::isActive = false;
        tuthBrushScript::isActive = true;
        putOn("brush", "plaque1");
        s.frames(10);
        lift("brush");
        find("brush")->setPosition(pos("plaque2"));
        const double t0 = delays::frameUntil(s, [] { return !tuthBrushScript::isActive; });
        delays::expect(s, t0, {{"the tray goes", 2, trayGone}, {"the drill and the laser come", 4, trayBackWith({2, 3})}});
    } else {
        SCOPED_TRACE("the third bad tooth");
        for (int k = 1; k <= 4; ++k) carry("picker", "bone" + std::to_string(k));
        s.seconds(1);
        TeethPicker::isActive = true;
        carry("pliers", "badTooth1");
        carry("pliers", "badTooth2");
        putOn("pliers", "badTooth3");
        s.seconds(0.8);
        eng::Vec3 b = pos("bin"), t = pos("pliers"), i = pos("badTooth3");
        find("pliers")->setPosition({b.x - (i.x - t.x), b.y - (i.y - t.y), 0});
        const double t0 = delays::frameUntil(s, [] { return TeethReplacer::isActive; });
        delays::expect(s, t0, {{"the tray goes", 2, trayGone}, {"the clean teeth come", 4, trayBackWith({0, 1, 7, 8, 9})}});
    }
}
INSTANTIATE_TEST_SUITE_P(HandOvers, DogDelay, ::testing::Range(0, 2));

}  // namespace
