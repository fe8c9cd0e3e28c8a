// The hint hand finds a tool's targets by its station's type name, from the targets each station
// declares and the registry records: every station is known under its registered name, and a
// replacer's tag is read from its own `Name` field.
#include <gtest/gtest.h>

#include <variant>

#include "platform/platform.h"
#include "treatment/HintHand.h"

namespace {

TEST(HintHandTable, BuiltStationsAreKnownByTheirNamesAndAReplacerReadsItsName) {
    auto names = HintHand::stationTypes();
    // The 23 tool stations, the crocodile's magnifier toy and the dustbin.
    EXPECT_EQ(names.size(), 25u);
    int registered = 0;
    for (const std::string& n : names) {
        const eng::TypeInfo* info = eng::Registry::instance().find(n);
        ASSERT_NE(info, nullptr) << n;
        ++registered;
        const eng::Targets& targets = *HintHand::targetsOf(n);
        EXPECT_TRUE(targets.groups() > 0 || !targets.tagField().empty()) << n << " declares no tag";
        for (int g = 0; g < targets.groups(); ++g)
            for (int i = 0; i < targets.size(g); ++i) EXPECT_FALSE(targets.tag(g, i).empty()) << n;
        if (targets.tagField().empty()) continue;
        const std::string field(targets.tagField());
        const eng::FieldInfo* f = info->findField(field);
        ASSERT_NE(f, nullptr) << n << " has no field " << field;
        ASSERT_TRUE(f->get) << n << "." << field << " cannot be read back";
        auto c = info->create();
        EXPECT_TRUE(std::holds_alternative<std::string>(f->get(*c))) << n;
    }
    EXPECT_EQ(registered, static_cast<int>(names.size()));
    for (const char* panda : {"blackcavity", "Laiser", "PandaBrush", "GermDetetorP", "GermSprayP", "Tube", "Fan"})
        EXPECT_NE(HintHand::targetsOf(panda), nullptr) << panda;
    EXPECT_EQ(HintHand::targetsOf("DragScript"), nullptr) << "not a station";
}

}  // namespace
