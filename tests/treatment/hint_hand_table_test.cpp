// The hint hand finds a tool's targets by its station's type name: the stations built so far are
// all in its table under their registered names, and a replacer's tag is read from its own
// `Name` field.
#include <gtest/gtest.h>

#include <variant>

#include "platform/platform.h"
#include "treatment/HintHand.h"

namespace {

TEST(HintHandTable, BuiltStationsAreKnownByTheirNamesAndAReplacerReadsItsName) {
    auto names = HintHand::stationTypes();
    EXPECT_EQ(names.size(), 23u);
    int registered = 0;
    for (const std::string& n : names) {
        const eng::TypeInfo* info = eng::Registry::instance().find(n);
        if (!info) continue;  // a station still being built
        ++registered;
        for (const auto& group : *HintHand::tagsOf(n))
            for (const std::string& tag : group) {
                EXPECT_FALSE(tag.empty()) << n;
                if (tag[0] != '=') continue;
                const eng::FieldInfo* f = info->findField(tag.substr(1));
                ASSERT_NE(f, nullptr) << n << " has no field " << tag.substr(1);
                ASSERT_TRUE(f->get) << n << "." << tag.substr(1) << " cannot be read back";
                auto c = info->create();
                EXPECT_TRUE(std::holds_alternative<std::string>(f->get(*c))) << n;
            }
    }
    EXPECT_GE(registered, 7) << "the panda's seven stations at least";
    for (const char* panda : {"blackcavity", "Laiser", "PandaBrush", "GermDetetorP", "GermSprayP", "Tube", "Fan"})
        EXPECT_NE(eng::Registry::instance().find(panda), nullptr) << panda;
    EXPECT_EQ(HintHand::tagsOf("DragScript"), nullptr) << "not a station";
}

}  // namespace
