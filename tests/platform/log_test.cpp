// Diagnostics that are not about a data file or a handler carry their module's tag first, in
// one shape: "<module>: <text>".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/mini_scene.h"

TEST(Log, EngineLinesCarryTheModuleTag) {
    minis::MiniScene s;
    eng::ObjectRef root = s.make("Root");
    eng::ObjectRef child = s.make("Child", root);
    minis::Probe& p = s.probe(root);
    const size_t before = s.e().diagnosticLines().size();

    eng::keepAcrossLoads(child);                      // not a root
    eng::spawn(eng::ObjectRef{}, {});                 // no template
    s.e().addComponentByName(root, "NoSuchComponent");
    p.schedule("Pnig", 0);                            // no such operation
    root->setParent(child);                           // under its own descendant
    eng::diagnostic("physics", "step: a fault");

    const auto& lines = s.e().diagnosticLines();
    ASSERT_EQ(lines.size() - before, 6u);
    for (size_t i = before; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const bool tagged = lines[i].rfind("engine: ", 0) == 0 || lines[i].rfind("physics: ", 0) == 0;
        EXPECT_TRUE(tagged);
    }
    EXPECT_EQ(lines.back(), "physics: step: a fault");
}
