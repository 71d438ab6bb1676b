// The start-table file: its layout, its names, and what a missing, short or
// over-full table does.
#include "battle/level_setup.h"
#include "tests/battle/setup_fixture.h"

#include <cstring>

using namespace setup_testing;

namespace {

// A table whose every field holds a value of its own, so a field read from
// the wrong offset shows.
sampledata::UnitsTable DistinctTable() {
    // The 31 tanks, 21 towers and 7 artillery pieces fill the record's arrays exactly, so the last
    // slot of each is checked as well as the first, and none of the three counts is clamped.
    sampledata::UnitsTable t;
    for (int i = 0; i < 31; ++i) {
        sampledata::UnitsTank tank;
        // Y runs negative while X stays positive, so swapped coordinates or a field read as
        // unsigned would show.
        tank.at = {1000 + i, -2000 - i};
        tank.ai = uint8_t(i % 4);
        tank.model = uint8_t(1 + i % 8);
        // Route points are counted from 0 here but read back from Route[1] to Route[11]. Point w =
        // 3 of tank 2 is (203, -203), and the layout test expects it in Route[4].
        for (int w = 0; w < 11; ++w)
            tank.route.push_back({i * 100 + w, -(i * 100 + w)});
        t.tanks.push_back(tank);
    }
    for (int i = 0; i < 21; ++i)
        t.towers.push_back({{3000 + i, 4000 + i}, uint8_t(i % 4)});
    for (int i = 0; i < 7; ++i)
        t.artillery.push_back({5000 + i, 6000 + i});
    return t;
}

} // namespace

TEST(UnitsFileLayout, EveryFieldComesFromItsOffset) {
    const auto bytes = sampledata::EncodeUnits(DistinctTable());
    ASSERT_EQ(bytes.size(), TDUnitsData::kFileSize);
    TDUnitsData d;
    std::string clamped;
    ASSERT_TRUE(DecodeUnitsData(bytes.data(), bytes.size(), d, clamped));
    EXPECT_TRUE(clamped.empty());
    EXPECT_EQ(d.nt, 31);
    EXPECT_EQ(d.ntow, 21);
    EXPECT_EQ(d.nm, 7);
    for (int i = 0; i <= 30; ++i) {
        const TDTankStart& s = d.TankStarts[i];
        EXPECT_EQ(s.X, 1000 + i);
        EXPECT_EQ(s.Y, -2000 - i);
        EXPECT_EQ(s.AIKind, i % 4);
        EXPECT_EQ(s.Model, 1 + i % 8);
        for (int w = 1; w <= 11; ++w)
            EXPECT_EQ(s.Route[w], (TPoint{i * 100 + w - 1, -(i * 100 + w - 1)}));
    }
    for (int i = 0; i <= 20; ++i) {
        EXPECT_EQ(d.TowerStarts[i].X, 3000 + i);
        EXPECT_EQ(d.TowerStarts[i].Y, 4000 + i);
        EXPECT_EQ(d.TowerStarts[i].Kind, i % 4);
    }
    for (int i = 0; i <= 6; ++i) {
        EXPECT_EQ(d.ArtilleryStarts[i].X, 5000 + i);
        EXPECT_EQ(d.ArtilleryStarts[i].Y, 6000 + i);
    }
    // Held in memory field for field: the record's bytes are the file's.
    TDUnitsData raw;
    // The comparison covers the whole record, any padding included, so the decoder has to keep
    // bytes that belong to no checked field. It can hold only because no count was clamped: a
    // clamped count would differ from the byte in the file.
    std::memcpy(static_cast<void*>(&raw), bytes.data(), sizeof raw);
    EXPECT_EQ(std::memcmp(&raw, &d, sizeof d), 0);
}

TEST(UnitsFileLayout, CountsPastTheArraysAreClamped) {
    auto bytes = sampledata::EncodeUnits(DistinctTable());
    // Bytes 4052 to 4054 hold the counts of tanks, towers and artillery, in that order. 22 is just
    // one past its limit of 21, and 255 is the largest a byte can hold. Decoding still succeeds,
    // and the text names each count as the file gave it, not as it was cut.
    bytes[4052] = 40;
    bytes[4053] = 22;
    bytes[4054] = 255;
    TDUnitsData d;
    std::string clamped;
    ASSERT_TRUE(DecodeUnitsData(bytes.data(), bytes.size(), d, clamped));
    EXPECT_EQ(d.nt, 31);
    EXPECT_EQ(d.ntow, 21);
    EXPECT_EQ(d.nm, 7);
    EXPECT_NE(clamped.find("nt 40"), std::string::npos) << clamped;
    EXPECT_NE(clamped.find("ntow 22"), std::string::npos) << clamped;
    EXPECT_NE(clamped.find("nm 255"), std::string::npos) << clamped;
}

TEST(UnitsFileLayout, AShortImageIsRefusedAndALongOneGivesItsFirstRecord) {
    auto bytes = sampledata::EncodeUnits(DistinctTable());
    TDUnitsData d;
    // A marker value: if it is still 99 after the refused decode, the short image did not
    // overwrite the count.
    d.nt = 99;
    std::string clamped;
    EXPECT_FALSE(DecodeUnitsData(bytes.data(), bytes.size() - 1, d, clamped));
    EXPECT_EQ(d.nt, 99);
    // The added half is 0xEE throughout, so a decoder that read from the end, or took the size as
    // a record count, would not find 31 tanks.
    bytes.resize(bytes.size() * 2, 0xEE);
    ASSERT_TRUE(DecodeUnitsData(bytes.data(), bytes.size(), d, clamped));
    EXPECT_EQ(d.nt, 31);
    EXPECT_EQ(d.TankStarts[0].X, 1000);
}

TEST(UnitsFileNames, LevelsReadTheirOwnFileAndTheNetworkGameItsOwn) {
    struct Case {
        bool network;
        uint8_t n;
        const char* name;
    };
    // The 0 before the level is a fixed part of the name, not padding to two digits, so level 10
    // gives units010.dat. In a network game the level number plays no part, and even 0 is
    // accepted.
    const Case cases[] = {{false, 1, "/d\\CONFIG\\units01.dat"},
                          {false, 9, "/d\\CONFIG\\units09.dat"},
                          {false, 10, "/d\\CONFIG\\units010.dat"},
                          {true, 1, "/d\\CONFIG\\multi.dat"},
                          {true, 10, "/d\\CONFIG\\multi.dat"},
                          {true, 0, "/d\\CONFIG\\multi.dat"}};
    for (const Case& c : cases)
        EXPECT_EQ(UnitsFileName("/d", c.network, c.n), c.name) << int(c.n);
}

class UnitsFileRead : public SetupTest {};

TEST_F(UnitsFileRead, SampleTablesOfEveryLevelAndTheNetworkRead) {
    for (uint8_t n = 1; n <= 10; ++n) {
        LoadUnitsFile(E(), n);
        const auto want = sampledata::SampleUnits(n);
        EXPECT_EQ(E().UnitsData.nt, want.tanks.size()) << int(n);
        EXPECT_EQ(E().UnitsData.TankStarts[0].X, want.tanks.at(0).at.x) << int(n);
    }
    // With the network flag set, the level passed in is ignored: level 3 is asked for, and table
    // 0, the sample data's network table, is expected.
    E().NetGameRunning = true;
    LoadUnitsFile(E(), 3);
    EXPECT_EQ(E().UnitsData.nt, sampledata::SampleUnits(0).tanks.size());
    EXPECT_EQ(E().UnitsData.TankStarts[0].X, sampledata::SampleUnits(0).tanks.at(0).at.x);
    EXPECT_EQ(platform.LogText(), "1\r\n"); // no failure
}

TEST_F(UnitsFileRead, AMissingFileIsAFailureNamingItAndLeavesTheTable) {
    LoadUnitsFile(E(), 2);
    // Level 2 is loaded first so that the table holds real data. The copy then shows that the
    // failed load of level 4 changed none of it.
    const TDUnitsData before = E().UnitsData;
    std::filesystem::remove(ConfigFile("units04.dat"));
    try {
        LoadUnitsFile(E(), 4);
        FAIL() << "no failure";
    } catch (const TDUnitsFileError& e) {
        EXPECT_NE(std::string(e.what()).find("units04.dat"), std::string::npos) << e.what();
    }
    EXPECT_EQ(std::memcmp(&before, &E().UnitsData, sizeof before), 0);
    const std::string log = platform.LogText();
    EXPECT_NE(log.find("units04.dat"), std::string::npos) << log;
    EXPECT_NE(log.find("Fail"), std::string::npos) << log;
}

TEST_F(UnitsFileRead, AShortFileNamesItsSize) {
    // 4055 bytes reach just past the last count at offset 4054, yet the file is refused: having
    // the counts is not enough, the record must be complete. ReadUnitsFile reports this through
    // its result and the text, where LoadUnitsFile throws.
    WriteBytes("units06.dat", std::vector<uint8_t>(4055, 0));
    TDUnitsData out;
    std::string why;
    EXPECT_FALSE(ReadUnitsFile(E().BaseDir, false, 6, out, why));
    EXPECT_NE(why.find("units06.dat"), std::string::npos) << why;
    EXPECT_NE(why.find("4055 bytes"), std::string::npos) << why;
    EXPECT_NE(platform.LogText().find("4055"), std::string::npos) << platform.LogText();
}

TEST_F(UnitsFileRead, AClampedCountIsLoggedNamingTheFile) {
    auto bytes = sampledata::EncodeUnits(sampledata::SampleUnits(7));
    // Unlike a missing file, a count that is too large does not stop the load: 30 towers become
    // 21, and the log line gives both numbers.
    bytes[4053] = 30;
    WriteBytes("units07.dat", bytes);
    LoadUnitsFile(E(), 7);
    EXPECT_EQ(E().UnitsData.ntow, 21);
    const std::string log = platform.LogText();
    EXPECT_NE(log.find("units07.dat"), std::string::npos) << log;
    EXPECT_NE(log.find("ntow 30 > 21"), std::string::npos) << log;
}
