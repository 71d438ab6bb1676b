// A start table that puts units or waypoints far off the field: reading it
// pulls them within the battle's reach, says so in the log with the file's
// name, and the level plays without a range failure.
#include "tests/battle/logic_fixture.h"

#include <fstream>

namespace {

using logic_test::LogicBattle;

// Writes a units table with far-off positions over a level's file, loads it through the battle's
// own reader and plays on. LoadTable encodes the table, replaces the file, reads it back and then
// sets up the enemies from it. The test compares the log, the stored starts and the placed units,
// then runs the battle for 3000 frames.
class FarStarts : public LogicBattle {
protected:
    void LoadTable(uint8_t Level, const sampledata::UnitsTable& T) {
        const auto bytes = sampledata::EncodeUnits(T);
        // The name is built with a fixed zero, so Level must be a single digit.
        std::ofstream out(data.path() / "CONFIG" / ("units0" + std::to_string(Level) + ".dat"),
                          std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // The file has to be closed before it is read, or part of the table could still be in the
        // stream's buffer.
        out.close();
        LoadUnitsFile(E, Level);
        InitEnemies(E);
    }
};

TEST_F(FarStarts, ArePulledWithinReachAndTheLevelPlaysOn) {
    LoadSampleLevel(2);
    sampledata::UnitsTable t;
    sampledata::UnitsTank far;
    far.at = {90000, 300};
    far.ai = 0; // patrol
    far.model = 2;
    far.route = {{-70000, 300}, {500, -2147483647}};
    sampledata::UnitsTank near = far;
    near.at = {1300, 1700};
    near.route = {{1300, 1200}};
    t.tanks = {far, near};
    t.towers = {{{20000, -20000}, 0}};
    t.artillery = {{-9000, 9000}};
    LoadTable(2, t);

    const std::string log = platform.LogText();
    EXPECT_NE(log.find("units02.dat : далеко за полем"), std::string::npos) << log;
    EXPECT_NE(log.find("(90000, 300) -> (3000, 300)"), std::string::npos) << log;
    EXPECT_NE(log.find("(20000, -20000) -> (3000, -1000)"), std::string::npos) << log;
    // Each coordinate is held to -1000 to 3000 by itself, so the 300 is kept.
    EXPECT_EQ((TPoint{E.Tanks[0].GetX(), E.Tanks[0].GetY()}), (TPoint{3000, 300}));
    EXPECT_EQ(E.UnitsData.TankStarts[0].Route[1], (TPoint{-1000, 300}));
    EXPECT_EQ(E.UnitsData.TankStarts[0].Route[2], (TPoint{500, -1000}));
    // The end mark (-1, -1) lies within that range and comes through unchanged.
    EXPECT_EQ(E.UnitsData.TankStarts[0].Route[3], (TPoint{-1, -1})) << "the end stays marked";
    EXPECT_EQ((TPoint{E.Tanks[1].GetX(), E.Tanks[1].GetY()}), (TPoint{1300, 1700}));
    EXPECT_EQ((TPoint{E.Towers[0].Body.X, E.Towers[0].Body.Y}), (TPoint{3000, -1000}));
    EXPECT_EQ((TPoint{E.Artillery[0].Body.X, E.Artillery[0].Body.Y}), (TPoint{-1000, 3000}));

    for (int f = 0; f < 3000; ++f) {
        ASSERT_NO_THROW({
            Frame();
            Drive(f % 200 < 100 ? DRIVE_FORWARD : DRIVE_BACK);
            FireAt({Player().GetX(), Player().GetY() - 150});
        }) << "frame " << f;
        // Health and shells are refilled each frame, so the player lasts and keeps firing through
        // the whole run.
        Player().Health = 200;
        Player().Shells = 50;
    }
}

} // namespace
