// The battle's tests read the start-up tables; build them once.
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

namespace {

class TablesEnvironment : public testing::Environment {
public:
    void SetUp() override { testing_support::BuildTablesOnce(); }
};

const testing::Environment* const kTables =
    testing::AddGlobalTestEnvironment(new TablesEnvironment);

} // namespace
