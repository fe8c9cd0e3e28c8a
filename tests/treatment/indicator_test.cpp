// The current-tool indicators: the flag-driven priority orders of the crocodile, lion and dog,
// and the panda's status-driven indicator with its _PreviousTool rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/patients.h"
#include "tests/support/mini_scene.h"
#include "tools/cleaning/BlackCavityRemove.h"
#include "tools/cleaning/CavityRemover.h"
#include "tools/cleaning/LaiserScriptDog.h"
#include "tools/cleaning/cavityRemove.h"
#include "tools/cleaning/tuthBrushScript.h"
#include "tools/extraction/PickUpBonesScript.h"
#include "tools/extraction/TeethPicker.h"
#include "tools/extraction/TeethReplacer.h"
#include "tools/extraction/teethPickerLn.h"
#include "tools/extraction/teethReplacerLn.h"
#include "tools/finishing/LnFan.h"
#include "tools/finishing/LnTube.h"
#include "tools/finishing/SpoonScript.h"
#include "tools/germs/GermSpray.h"
#include "tools/germs/germDectectorD.h"
#include "treatment/plan.h"
#include "treatment/toolImage.h"
#include "treatment/toolImageDog.h"
#include "treatment/toolImagePanda.h"
#include "treatment/toolImagesLion.h"

namespace {

eng::Sprite art(const char* name) { return eng::Sprite{std::string("art/tools/") + name + ".svg"}; }

// An indicator object: an Image plus the indicator component, its sprites named after the
// fields so a test reads which one is shown.
template <class T>
struct Indicator {
    minis::MiniScene& w;
    eng::ObjectRef obj;
    eng::Ref<T> comp;
    explicit Indicator(minis::MiniScene& world) : w(world) {
        obj = w.make("indicator");
        auto image = w.e().addComponent<eng::Image>(obj);
        image->sprite = art("start");
        comp = w.e().addComponent<T>(obj);
    }
    std::string shown() const { return obj->get<eng::Image>()->getSprite().path; }
};

struct Row {
    bool* flag;
    const char* sprite;
};

template <class T>
void checkOrder(void (*setSprites)(T&), const std::vector<Row>& order) {
    minis::MiniScene w;  // every flag false, as at program start
    Indicator<T> ind(w);
    setSprites(*ind.comp);
    w.frames(1);
    EXPECT_EQ(ind.shown(), art("start").path) << "no flag true: the sprite stays";

    for (size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(order[i].sprite);
        eng::resetClassWide();
        *order[i].flag = true;
        w.frames(1);
        EXPECT_EQ(ind.shown(), art(order[i].sprite).path) << "only this flag true";
        // Every later flag too: the earlier one still wins.
        for (size_t j = i + 1; j < order.size(); ++j) *order[j].flag = true;
        w.frames(1);
        EXPECT_EQ(ind.shown(), art(order[i].sprite).path) << "earlier flags come first";
    }
    // Between steps nothing is current: the last sprite stays.
    eng::resetClassWide();
    w.frames(3);
    EXPECT_EQ(ind.shown(), art(order.back().sprite).path);

    // The sprite is given again every frame while a flag is true.
    *order.front().flag = true;
    w.frames(1);
    ind.obj->template get<eng::Image>()->setSprite(art("other"));
    w.frames(1);
    EXPECT_EQ(ind.shown(), art(order.front().sprite).path);
}

TEST(Indicators, CrocodileOrder) {
    checkOrder<toolImage>(
        [](toolImage& t) {
            t.bonePicker = art("bonePicker"); t.brush = art("brush");
            t.brownCavityRemover = art("brownCavityRemover");
            t.BlackCavityRemover = art("BlackCavityRemover"); t.spoon = art("spoon");
        },
        {{&PickUpBonesScript::isActive, "bonePicker"}, {&tuthBrushScript::isActive, "brush"},
         {&cavityRemove::isActive, "brownCavityRemover"}, {&BlackCavityRemove::isActive, "BlackCavityRemover"},
         {&SpoonScript::isActive, "spoon"}});
}

TEST(Indicators, LionOrder) {
    checkOrder<toolImagesLion>(
        [](toolImagesLion& t) {
            t.bonePicker = art("bonePicker"); t.brush = art("brush"); t.teethPicker = art("teethPicker");
            t.teeth = art("teeth"); t.Tube = art("Tube"); t.Fan = art("Fan");
        },
        {{&PickUpBonesScript::isActive, "bonePicker"}, {&tuthBrushScript::isActive, "brush"},
         {&teethPickerLn::isActive, "teethPicker"}, {&teethReplacerLn::isActive, "teeth"},
         {&LnTube::isActive, "Tube"}, {&LnFan::isActive, "Fan"}});
}

TEST(Indicators, DogOrder) {
    checkOrder<toolImageDog>(
        [](toolImageDog& t) {
            t.bonePicker = art("bonePicker"); t.brush = art("brush");
            t.BlackCavityRemover = art("BlackCavityRemover"); t.laiser = art("laiser");
            t.teethReplacer = art("teethReplacer"); t.germDetector = art("germDetector");
            t.germSpray = art("germSpray"); t.teethPicker = art("teethPicker");
        },
        {{&PickUpBonesScript::isActive, "bonePicker"}, {&tuthBrushScript::isActive, "brush"},
         {&CavityRemover::isActive, "BlackCavityRemover"}, {&LaiserScript::isActive, "laiser"},
         {&TeethReplacer::isActive, "teethReplacer"}, {&germDectectorD::isActive, "germDetector"},
         {&GermSpray::isActive, "germSpray"}, {&TeethPicker::isActive, "teethPicker"}});
}

// A dog treatment abandoned in its last step leaves TeethReplacer's flag true. The room's start
// puts its plan back to the first step (plan::begin), so the next dog treatment shows each
// step's own tool, not the tooth replacer that comes before them in the indicator's order.
TEST(Indicators, ARoomsStartClearsTheFlagsAnAbandonedVisitLeft) {
    minis::MiniScene w;
    for (bool* left : {&TeethReplacer::isActive, &TeethPicker::isActive, &GermSpray::isActive}) *left = true;
    plan::begin(patients::byName("dog")->plan);
    for (const char* station : patients::byName("dog")->plan)
        if (std::string(station) != "PickUpBonesScript") {
            EXPECT_FALSE(*plan::flag(station)) << station;
        }
    Indicator<toolImageDog> ind(w);
    ind.comp->teethReplacer = art("teethReplacer");
    ind.comp->germDetector = art("germDetector");
    ind.comp->germSpray = art("germSpray");
    ind.comp->teethPicker = art("teethPicker");
    ind.comp->bonePicker = art("bonePicker");
    PickUpBonesScript::isActive = true;
    w.frames(1);
    EXPECT_EQ(ind.shown(), art("bonePicker").path);
    PickUpBonesScript::isActive = false;
    const std::pair<bool*, const char*> steps[] = {
        {&germDectectorD::isActive, "germDetector"}, {&GermSpray::isActive, "germSpray"},
        {&TeethPicker::isActive, "teethPicker"}, {&TeethReplacer::isActive, "teethReplacer"}};
    for (auto [step, tool] : steps) {
        *step = true;
        w.frames(1);
        EXPECT_EQ(ind.shown(), art(tool).path);
        *step = false;
    }
}

// Only the plan's later steps are put back, and only the room's own: the first step's flag is
// its station's to set, and the flags of other rooms' stations stay as they were.
TEST(Indicators, APlanStartTouchesOnlyItsOwnLaterSteps) {
    minis::MiniScene w;
    PickUpBonesScript::isActive = false;
    tuthBrushScript::isActive = true;
    teethPickerLn::isActive = true;  // the lion's
    cavityRemove::isActive = true;   // the crocodile's
    plan::begin(patients::byName("dog")->plan);
    EXPECT_FALSE(PickUpBonesScript::isActive);
    EXPECT_FALSE(tuthBrushScript::isActive);
    EXPECT_TRUE(teethPickerLn::isActive);
    EXPECT_TRUE(cavityRemove::isActive);
}

struct PandaIndicator : Indicator<toolImagePanda> {
    explicit PandaIndicator(minis::MiniScene& world) : Indicator(world) {
        comp->cavityRemover = art("cavityRemover"); comp->laiser = art("laiser"); comp->brush = art("brush");
        comp->germDetector = art("germDetector"); comp->germSpray = art("germSpray");
        comp->tube = art("tube"); comp->fan = art("fan");
    }
};

TEST(PandaIndicator, FollowsTheStatusInEveryStep) {
    using S = toolImagePanda::ToolStatus;
    minis::MiniScene w;
    PandaIndicator ind(w);
    const std::pair<S, const char*> steps[] = {
        {S::CavityRemover, "cavityRemover"}, {S::Laser, "laiser"}, {S::Brush, "brush"},
        {S::GermDetector, "germDetector"},   {S::GermSpray, "germSpray"}, {S::Tube, "tube"},
        {S::Fan, "fan"}};
    for (auto [status, sprite] : steps) {
        toolImagePanda::_ToolStatus = status;
        w.frames(1);
        EXPECT_EQ(ind.shown(), art(sprite).path) << sprite;
    }
}

TEST(PandaIndicator, PreviousToolRule) {
    using S = toolImagePanda::ToolStatus;
    // The scene's first station sets CavityRemover at creation: the first frame shows it, since
    // _PreviousTool starts at None.
    minis::MiniScene w;
    toolImagePanda::_ToolStatus = S::CavityRemover;
    PandaIndicator ind(w);
    w.frames(1);
    EXPECT_EQ(ind.shown(), art("cavityRemover").path);

    // Same status as last seen: the sprite is not given again.
    ind.obj->get<eng::Image>()->setSprite(art("other"));
    w.frames(2);
    EXPECT_EQ(ind.shown(), art("other").path);

    // None changes nothing on screen but is remembered, so the same status afterwards counts as
    // a change.
    toolImagePanda::_ToolStatus = S::None;
    w.frames(1);
    EXPECT_EQ(ind.shown(), art("other").path);
    toolImagePanda::_ToolStatus = S::CavityRemover;
    w.frames(1);
    EXPECT_EQ(ind.shown(), art("cavityRemover").path);

    // A value outside the steps leaves the sprite as it is.
    toolImagePanda::_ToolStatus = static_cast<S>(9);
    w.frames(1);
    EXPECT_EQ(ind.shown(), art("cavityRemover").path);
}

}  // namespace
