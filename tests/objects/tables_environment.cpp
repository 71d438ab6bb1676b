// The objects tests read the start-up tables; build them once, with the log
// kept in a temporary folder.
#include "display/tables.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

namespace {

class TablesEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        testing_support::DeterministicPlatform platform;
        BuildTanTable();
        BuildSinTable();
        BuildCosTable();
        BuildSquareTable();
        BuildMoveStepTable(MoveStepTable);
    }
};

const testing::Environment* const kTables =
    testing::AddGlobalTestEnvironment(new TablesEnvironment);

} // namespace
