/*
 * Checks that random numbers stay in range and can be repeated from a seed or a script. The source
 * and the fixed seed are shared by the whole program, so the tests that set them put them back at
 * their end.
 */
#include "platform/random.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(Random, SeededGeneratorRepeatsAndStaysInRange) {
    plat::SeededRandom a(42), b(42);
    std::vector<int> counts(6);
    for (int i = 0; i < 6000; ++i) {
        int v = a.Next(6);
        EXPECT_EQ(v, b.Next(6));
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 6);
        ++counts[v];
    }
    for (int c : counts) EXPECT_GT(c, 800); // roughly uniform
    EXPECT_EQ(a.Next(0), 0);
}

TEST(Random, ScriptedSourceReplacesTheSharedOne) {
    // Used with the limits 10, 5 and 3: 7 becomes 2 and -1 also becomes 2, so a negative entry
    // wraps upwards instead of giving a negative result.
    plat::ScriptedRandom scripted{5, 7, -1};
    plat::SetRandomSource(&scripted);
    EXPECT_EQ(plat::Random(10), 5);
    EXPECT_EQ(plat::Random(5), 2); // reduced into 0..n-1
    EXPECT_EQ(plat::Random(3), 2);
    EXPECT_EQ(plat::Random(3), 0); // the fallback once the script is used up
    EXPECT_EQ(scripted.Calls(), 4u);
    plat::SetRandomSource(nullptr);
}

TEST(Random, FixedSeedMakesRandomizeRepeatable) {
    plat::SetFixedSeed(true, 1234);
    plat::Randomize();
    int first = plat::Random(1000000);
    plat::Randomize();
    EXPECT_EQ(plat::Random(1000000), first);
    plat::SetFixedSeed(false, 0);
}

} // namespace
