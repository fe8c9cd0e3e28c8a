// Whole numbers in a range: one rule on every C++ library, and the picks GCC's library gave.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/core/random.h"

namespace {

// The same seeds give the same numbers as the standard distribution of GCC's library, which the
// desktop build links: the picks of every seed stay what they were.
TEST(UniformInt, MatchesTheDesktopLibraryPicks) {
#if defined(__GLIBCXX__)
    struct Range { int lo, hi; };
    const Range ranges[] = {{1, 4}, {0, 1}, {0, 9}, {-5, 5}, {0, 1'000'000}, {7, 7}, {0, 2'147'483'646}};
    for (const Range& r : ranges) {
        for (uint32_t seed = 0; seed < 40; ++seed) {
            std::mt19937 a(seed), b(seed);
            for (int i = 0; i < 50; ++i)
                ASSERT_EQ(eng::uniformInt(a, r.lo, r.hi), std::uniform_int_distribution<int>(r.lo, r.hi)(b))
                    << "range " << r.lo << ".." << r.hi << ", seed " << seed << ", draw " << i;
        }
    }
#else
    GTEST_SKIP() << "the desktop library is GCC's";
#endif
}

// Fixed numbers, so a build on another library (the browser's) must draw exactly these.
TEST(UniformInt, DrawsTheseNumbersOnEveryLibrary) {
    std::mt19937 g(3);
    std::vector<int> got;
    for (int i = 0; i < 12; ++i) got.push_back(eng::uniformInt(g, 1, 4));
    EXPECT_EQ(got, (std::vector<int>{3, 1, 3, 4, 2, 1, 3, 3, 4, 2, 4, 1}));
}

TEST(UniformInt, EdgesOfTheRange) {
    std::mt19937 g(1);
    EXPECT_EQ(eng::uniformInt(g, 5, 5), 5);
    EXPECT_EQ(eng::uniformInt(g, 5, 2), 5);  // an empty range gives its low end
    for (int i = 0; i < 1000; ++i) {
        int v = eng::uniformInt(g, -2'147'483'647 - 1, 2'147'483'647);  // the whole int range
        (void)v;
        int w = eng::uniformInt(g, -3, 3);
        ASSERT_GE(w, -3);
        ASSERT_LE(w, 3);
    }
}

}  // namespace
