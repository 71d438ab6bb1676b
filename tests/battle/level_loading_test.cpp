// The three level loaders: what each mission holds after loading, that a
// level repeats itself exactly, the map-set reuse, the network map, and the
// loads that cannot be done.
#include "battle/battle.h"
#include "battle/level_loading.h"
#include "battle/level_setup.h"
#include "battle/set_pieces.h"
#include "tests/battle/setup_fixture.h"

#include <sstream>

using namespace setup_testing;

namespace {

// Writes the corners as "x,y " pairs with no line break, so the caller decides where a line ends.
void Put(std::ostringstream& o, const TDQuad& q) {
    for (const TPoint& p : q.Points)
        o << p.X << ',' << p.Y << ' ';
}

// What a level holds, as text, without the tick counts of its timers.
std::string Snapshot(const TDGameEngine& E) {
    // The result is compared as one string, so two levels match only if every printed field does.
    // MissionLoaded and Mission are part of it, the menu flags and the map are not; a test that
    // cares about those checks them separately.
    std::ostringstream o;
    const TDUnitsData& D = E.UnitsData;
    o << "mission " << int(E.Mission) << " loaded " << E.MissionLoaded << " view " << E.ViewX
      << ',' << E.ViewY << " counts " << int(D.nt) << '/' << int(D.ntow) << '/' << int(D.nm)
      << " specials " << E.SpecialsDone << " set " << int(E.MapSetLevel) << '\n';
    // All 31 slots give their Destroyed flag, but the details follow only below the unit count.
    // With nt at 4, slots 4 to 30 print just the flag, so old positions in unused slots do not
    // count as a difference, while an unused tank left alive does. Towers and howitzers are
    // handled alike.
    for (int i = 0; i <= 30; ++i) {
        const TDTank& T = E.Tanks[i];
        o << "tank " << i << ' ' << T.Destroyed;
        if (i < D.nt)
            o << ' ' << T.GetX() << ',' << T.GetY() << " t" << int(T.GetType()) << " h"
              << T.Health << " k" << int(T.GetAIKind()) << " d" << T.Hull.MoveDelay << " r"
              << T.Route[1].X << ',' << T.Route[1].Y << " w" << int(T.CurrentWeapon);
        o << '\n';
    }
    for (int i = 0; i <= 20; ++i) {
        const TDTower& T = E.Towers[i];
        o << "tower " << i << ' ' << T.Destroyed;
        if (i < D.ntow) o << ' ' << T.Body.X << ',' << T.Body.Y << " k" << int(T.Kind) << " h" << T.Health;
        o << '\n';
    }
    for (int i = 0; i <= 6; ++i) {
        const TDArtillery& A = E.Artillery[i];
        o << "howitzer " << i << ' ' << A.Destroyed;
        if (i < D.nm) o << ' ' << A.Body.X << ',' << A.Body.Y << " h" << A.Health;
        o << '\n';
    }
    const TDUnitShapes& S = E.UnitShapes;
    o << "shapes " << int(S.TankCount) << '/' << int(S.TowerCount) << '/' << int(S.ArtilleryCount)
      << '\n';
    // Shapes are written for the whole array, not just up to TowerCount, so a quad left over from
    // a level with more towers shows even when the counts agree. The obstacle quads below follow
    // the same rule.
    for (const TDQuad& q : S.TowerQuads)
        Put(o, q);
    for (const TDQuad& q : S.ArtilleryQuads)
        Put(o, q);
    o << "\nobstacles " << int(E.Obstacles.Count) << '\n';
    for (const TDQuad& q : E.Obstacles.Quads)
        Put(o, q);
    const TDPlayerTank& P = E.PlayerTanks[1];
    o << "\nplayer " << P.GetX() << ',' << P.GetY() << " h" << P.Health << " reload "
      << P.MainGunReload << " radar " << P.RadarFitted;
    for (int w = 1; w <= 5; ++w)
        o << " w" << w << ':' << P.GetWeaponAmmo(uint8_t(w));
    o << '\n';
    // Placed and Empty are printed for each slot, the position and kind only for a placed item,
    // since an unplaced slot may keep old coordinates.
    for (int i = 0; i <= 40; ++i) {
        const TDPowerUp& item = E.Items[i];
        o << "item " << i << ' ' << item.Placed << item.Empty;
        if (item.Placed) o << ' ' << item.MapX << ',' << item.MapY << " k" << int(item.Kind);
        o << '\n';
    }
    // Only the mission's own mines are looked at.
    const int32_t mines = E.Mission >= 1 && E.Mission <= 10
                              ? E.MissionObjects.MineTable[E.Mission].MineCount
                              : 0;
    // Outside missions 1 to 10 the count is 0 and MineTable is not indexed, so a snapshot can also
    // be taken while no mission is set.
    for (int k = 0; k < mines; ++k) {
        const TDPowerUp& m = E.Mines[k];
        o << "mine " << k << ' ' << m.Placed << m.Sprite.Revealed << ' ' << m.MapX << ','
          << m.MapY << '\n';
    }
    const TDMissionObjects& M = E.MissionObjects;
    o << "support " << M.SupportHowitzer.Alive << M.SupportHowitzer.Destroyed << ' '
      << M.SupportHowitzer.Body.X << ',' << M.SupportHowitzer.Body.Y << '\n';
    // The vehicles and buildings of all missions are printed whichever one is loaded; that is how
    // a train or lab left over from another mission becomes visible.
    auto truck = [&o](const char* name, const TDTruck& t) {
        o << name << ' ' << t.Alive << t.Destroyed << ' ' << t.GetX() << ',' << t.GetY() << " h"
          << t.Health << " wait " << t.Wait << '\n';
    };
    truck("truck", M.Mission1Truck);
    truck("van", M.Mission2Van);
    truck("plane", M.Mission2Plane);
    truck("train", M.Train);
    for (const TDTruck& v : M.Vans)
        truck("vans", v);
    auto building = [&o](const char* name, const TDBuilding& b) {
        o << name << ' ' << b.Alive << b.Destroyed << ' ' << b.GetX() << ',' << b.GetY() << " h"
          << b.HitPoints << '\n';
    };
    for (const auto& b : M.Mission3Buildings)
        building("m3", b);
    for (const auto& b : M.Mission4Buildings)
        building("m4", b);
    building("m6", M.Mission6Main);
    for (const auto& b : M.Mission6Row)
        building("row", b);
    for (const auto& b : M.Mission6Column)
        building("column", b);
    building("lab", M.Lab);
    // MsgTimer is included here, so a comparison between two ways of loading that set it
    // differently has to level it out first.
    o << "latches " << E.TruckArrived << ' ' << E.MissionCountdown << ' ' << E.ScriptTimerOn
      << E.ScriptTimer << E.LoopSound6Off << ' ' << E.OrdersOverlay << E.BriefingPage
      << E.OverlayFrames << int(E.MissionFadeIn) << ' ' << E.MsgTimer << '\n';
    for (int i = 1; i <= 10; ++i)
        o << E.MissionEvents[i].Done1 << E.MissionEvents[i].Done2;
    for (int i = 0; i <= 5; ++i)
        o << E.MissionStages[i];
    return o.str();
}

// Obstacles each mission's buildings bring at loading.
constexpr int kBuildingObstacles[11] = {0, 0, 0, 8, 4, 0, 7, 0, 1, 0, 0};

} // namespace

// The tests pair two helpers: Play dirties the engine record by hand, and Reach then loads a
// mission over it. Whatever Play wrote and a loader did not reset turns up in the checks or in
// Snapshot.
class LevelLoadingTest : public SetupTest {
protected:
    // Mission M as the campaign reaches it from the mission before.
    void Reach(uint8_t M) {
        if (M == 1) {
            StartCampaign(E());
        } else {
            // LoadNextLevel loads the mission after the current one, so Reach(5) sets Mission to 4
            // first. Mission 1 goes through StartCampaign instead.
            E().Mission = uint8_t(M - 1);
            LoadNextLevel(E());
        }
    }
    // Something of every kind left over from a played level.
    void Play() {
        // The values are picked to differ from what a load leaves: a countdown of 3 against 500,
        // health 3 against 200, item 7 placed against not placed. A value equal to the loaded one
        // would prove nothing, so keep them apart when the loaders change.
        TDMissionObjects& O = E().MissionObjects;
        O.Train.Init(230, 600, 0, 0, 0, {229, 643}, true, {0, 200});
        O.Train.InitAI(5000, 0);
        O.Vans[2].Init(100, 100, 0, 0, 0, {115, 115}, true, {});
        O.Lab.Init({1000, 1000}, {484, 272}, {}, {});
        O.SupportHowitzer.InitSprite(1600, 1870, 0, 0, TOWER_SUPPORT_HOWITZER);
        O.SupportHowitzer.Init(1000, 0, 0);
        E().TruckArrived = true;
        E().MissionCountdown = 3;
        E().ScriptTimerOn = true;
        E().SpecialsDone = true;
        E().MissionStages[1] = true;
        E().MissionEvents[2].Done2 = true;
        E().Items[7].Place(5, 5, 0, 0, 10, 10, 1, 1);
        // One obstacle too many is enough to notice: mission 1 expects none, so a list that was
        // not emptied would count 1.
        AddObstacle(E(), {1, 1}, {2, 2}, {3, 3}, {4, 4});
        // Marks every tank slot as alive, so the loader has to set Destroyed again on the slots
        // past its own count.
        for (TDTank& t : E().Tanks)
            t.Destroyed = false;
        E().PlayerTanks[1].Health = 3;
    }
};

TEST_F(LevelLoadingTest, EachMissionLoadsItsOwnUnitsAndNothingOfTheLevelBefore) {
    for (uint8_t m = 1; m <= 10; ++m) {
        SCOPED_TRACE(int(m));
        // Runs before each load, the first included, so no mission gets a fresh record to start
        // from.
        Play();
        Reach(m);
        const auto want = sampledata::SampleUnits(m);
        const TDUnitsData& D = E().UnitsData;
        // Missions 5 and 6 end up with two towers more than their start table lists. The tower
        // shapes checked below must cover these two as well.
        const int extra = (m == 5 || m == 6) ? 2 : 0;
        // These stop the test on a mismatch because the loop over D.nt further down indexes
        // want.tanks; a larger count would read past the end of that vector.
        ASSERT_EQ(D.nt, want.tanks.size());
        ASSERT_EQ(D.ntow, want.towers.size() + extra);
        ASSERT_EQ(D.nm, want.artillery.size());
        EXPECT_TRUE(E().MissionLoaded);
        EXPECT_TRUE(E().MissionRunning);
        EXPECT_EQ(E().Mission, m);
        for (int i = 0; i <= 30; ++i)
            EXPECT_EQ(E().Tanks[i].Destroyed, i >= D.nt) << "tank " << i;
        for (int i = 0; i <= 20; ++i)
            EXPECT_EQ(E().Towers[i].Destroyed, i >= D.ntow) << "tower " << i;
        for (int i = 0; i <= 6; ++i)
            EXPECT_EQ(E().Artillery[i].Destroyed, i >= D.nm) << "howitzer " << i;
        for (int i = 0; i < D.nt; ++i)
            EXPECT_EQ(E().Tanks[i].GetX(), want.tanks[size_t(i)].at.x) << i;
        // The number must match exactly, so this catches both a missing building obstacle and the
        // one Play added.
        EXPECT_EQ(E().Obstacles.Count, kBuildingObstacles[m]);
        EXPECT_EQ(E().UnitShapes.TowerCount, D.ntow);
        // The train stays absent in mission 7 too: loading alone does not make it. The lab is the
        // exception among these objects, being there as soon as mission 8 is loaded.
        EXPECT_FALSE(E().MissionObjects.Train.Alive);
        EXPECT_FALSE(E().MissionObjects.Vans[2].Alive);
        EXPECT_EQ(E().MissionObjects.Lab.Alive, m == 8);
        EXPECT_FALSE(E().MissionObjects.SupportHowitzer.Alive);
        EXPECT_FALSE(E().SpecialsDone);
        EXPECT_FALSE(E().TruckArrived);
        EXPECT_EQ(E().MissionCountdown, 500);
        EXPECT_FALSE(E().Items[7].Placed);
        const TDPlayerTank& P = E().PlayerTanks[1];
        EXPECT_EQ(P.Health, 200);
        EXPECT_EQ((TPoint{E().ViewX, E().ViewY}), LevelStartPos[m]);
        // Slot 38 holds the orders, lying 10 px right of and below the level's starting view
        // corner. It is fixed to the map rather than to the view.
        const TDPowerUp& orders = E().Items[38];
        EXPECT_EQ((TPoint{orders.MapX, orders.MapY}),
                  (TPoint{LevelStartPos[m].X + 10, LevelStartPos[m].Y + 10}));
        EXPECT_FALSE(orders.Sprite.FollowsView);
        EXPECT_TRUE(orders.Sprite.Revealed);
        EXPECT_EQ(orders.Kind, 38);
        // MinePoints counts from 1 and Mines from 0, so mine 0 is compared with point 1.
        for (int k = 0; k < MineCount(E(), m); ++k) {
            EXPECT_TRUE(E().Mines[k].Placed) << k;
            EXPECT_EQ((TPoint{E().Mines[k].MapX, E().Mines[k].MapY}),
                      E().MissionObjects.MineTable[m].MinePoints[k + 1]);
        }
        // Mission 1 was reached through StartCampaign, which leaves no message time; the others
        // came through LoadNextLevel, which leaves 2000.
        EXPECT_EQ(E().MsgTimer, m == 1 ? 0 : 2000);
        const TDBattleTally tally = ReadBattleTally(E());
        EXPECT_EQ(tally.TankCount, D.nt);
        EXPECT_EQ(tally.TowerCount, D.ntow);
        EXPECT_FALSE(tally.LabDestroyed);
    }
    // The whole log is compared once after all ten loads, so one extra line from any of them fails
    // here.
    EXPECT_EQ(platform.LogText(), "1\r\n"); // no failure
}

TEST_F(LevelLoadingTest, ASecondLoadOfAMissionGivesTheSameState) {
    for (uint8_t m = 1; m <= 10; ++m) {
        SCOPED_TRACE(int(m));
        Reach(m);
        // The first snapshot follows a load over the previous mission, the second a load over
        // Play's leftovers. Equal text means that the result does not depend on what was there
        // before.
        const std::string first = Snapshot(E());
        Play();
        Reach(m);
        EXPECT_EQ(Snapshot(E()), first);
    }
    // Mission 1 from the level select as from a new campaign.
    StartCampaign(E());
    const std::string campaign = Snapshot(E());
    const int32_t msgTimer = E().MsgTimer; // mission 1 shows no timed message
    Play();
    // Mission 0 makes LoadNextLevel go to mission 1, the other way into that level.
    E().Mission = 0;
    LoadNextLevel(E());
    // The message timer may differ between the two ways in, so it is set to the campaign's value
    // before the comparison; everything else in the snapshot must agree.
    E().MsgTimer = msgTimer;
    EXPECT_EQ(Snapshot(E()), campaign);
}

TEST_F(LevelLoadingTest, TheLoadersPlaceTheStartSoundsAndTheOptions) {
    // With SuperBarrel on, the load turns PlayerShellKind to -1. The second half of the test
    // switches it off, sets the kind to 0 and expects a load to leave 0.
    E().SuperBarrel = 1;
    E().Mission = 2;
    LoadNextLevel(E());
    EXPECT_EQ(E().PlayerShellKind, -1);
    const auto queue = TakeQueue();
    // Entries up to index 22 are read below, hence at least 23; further messages are allowed.
    ASSERT_GE(queue.size(), 23u);
    // Entries 0 to 19 stop sounds 1 to 20 in order. Sounds 12 and 5, started afterwards, lie in
    // that range, so stops queued after the starts would silence them again.
    for (size_t k = 0; k < 20; ++k) {
        EXPECT_EQ(queue[k].message, WM_STOPSOUND);
        EXPECT_EQ(queue[k].wParam, k + 1);
    }
    EXPECT_EQ(queue[20].message, WM_STOPSOUND);
    EXPECT_EQ(queue[20].wParam, 5u);
    EXPECT_EQ(queue[21].message, WM_PLAYSOUND);
    EXPECT_EQ(queue[21].wParam, 12u);
    EXPECT_EQ(queue[21].lParam, 1);
    EXPECT_EQ(queue[22].message, WM_PLAYSOUND);
    EXPECT_EQ(queue[22].wParam, 5u);
    EXPECT_EQ(queue[22].lParam, 0);
    EXPECT_EQ(queue[0].hwnd, E().WindowHandle);
    E().SuperBarrel = 0;
    E().PlayerShellKind = 0;
    StartCampaign(E());
    EXPECT_EQ(E().PlayerShellKind, 0);
}

TEST_F(LevelLoadingTest, TheNetworkMapHasNoComputerUnitsWhateverTheTableHolds) {
    InitTankTemplates(E().TankTemplates, 0, 0, 0);
    E().ModelSelector.SetFramesX(10);
    // The frame picked in the selector decides the local tank's type: frame 2 gives type 2 below.
    E().ModelSelector.SetFrameIndex(2);
    LoadNetworkLevel(E(), 10, 0);
    EXPECT_TRUE(E().MissionLoaded);
    EXPECT_TRUE(E().NetGameLoaded);
    EXPECT_TRUE(E().NetGameRunning);
    EXPECT_FALSE(E().MissionRunning);
    EXPECT_EQ(E().Mission, 10);
    EXPECT_EQ(E().Map.BuildingCount(), sampledata::SampleMap(10).objects.size());
    // The counts are zero although the table was read, as the tank start checked next shows. A
    // network map must therefore drop the units after reading them.
    EXPECT_EQ(E().UnitsData.nt, 0);
    EXPECT_EQ(E().UnitsData.ntow, 0);
    EXPECT_EQ(E().UnitsData.nm, 0);
    // The table's own units were read from multi.dat and left no shapes.
    EXPECT_EQ(E().UnitsData.TankStarts[0].X, sampledata::SampleUnits(0).tanks[0].at.x);
    EXPECT_EQ(E().UnitShapes.TowerCount, 0);
    EXPECT_EQ(E().UnitShapes.ArtilleryCount, 0);
    // Checks the corners besides the counts: shapes built before the units were dropped would
    // leave coordinates behind even with TowerCount at 0.
    for (const TDQuad& q : E().UnitShapes.TowerQuads)
        for (const TPoint& p : q.Points)
            EXPECT_EQ(p, (TPoint{0, 0}));
    EXPECT_EQ(E().PlayerTanks[1].GetType(), 2);
    EXPECT_EQ(E().PlayerHullSurface, 23);
    EXPECT_FALSE(E().PlayerTanks[3].Solid);
    EXPECT_EQ(E().PlayerTanks[3].GetX(), 1700);
    // Campaign levels place the orders in this slot; a network map has none.
    EXPECT_FALSE(E().Items[38].Placed);
}

TEST_F(LevelLoadingTest, AMissingTableLeavesNoLevelAndReturnsToTheMainMenu) {
    std::filesystem::remove(ConfigFile("units01.dat"));
    E().PlayerSelect = false;
    E().GameMenu = true;
    // Taken before the failing load. Since the text includes Mission, the units and the items, the
    // comparison below demands that a failed load change none of them.
    const std::string before = Snapshot(E());
    StartCampaign(E());
    EXPECT_FALSE(E().MissionLoaded);
    EXPECT_FALSE(E().MissionRunning);
    EXPECT_TRUE(E().MainMenu);
    EXPECT_EQ(Snapshot(E()), before);
    // Snapshot leaves the map out, so that it is empty is checked here.
    EXPECT_EQ(E().Map.BuildingCount(), 0);
    const auto& boxes = plat::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("units01.dat"), std::string::npos) << boxes[0].text;
    EXPECT_NE(platform.LogText().find("units01.dat"), std::string::npos);
}

TEST_F(LevelLoadingTest, AShortTableOrAMissionPastTheLastIsRefusedByEveryLoader) {
    // Both files exist but are too short for a table, unlike the missing file of the test before.
    // The size found has to appear in the message, which is why the cases look for "100 bytes" and
    // "4000 bytes".
    WriteBytes("units05.dat", std::vector<uint8_t>(100, 1));
    WriteBytes("multi.dat", std::vector<uint8_t>(4000, 1));
    // Each case holds a label for the trace, the load to try and a text its message box must
    // contain. The lambdas capture nothing, which is what lets them be stored as plain function
    // pointers.
    const struct {
        const char* what;
        void (*load)(TDGameEngine&);
        const char* named;
    } cases[] = {
        {"next to 5",
         [](TDGameEngine& E) {
             E.Mission = 4;
             LoadNextLevel(E);
         },
         "100 bytes"},
        {"next to 11",
         [](TDGameEngine& E) {
             E.Mission = 10;
             LoadNextLevel(E);
         },
         "mission 11"},
        {"network map 3", [](TDGameEngine& E) { LoadNetworkLevel(E, 3, 0); }, "4000 bytes"},
        {"network map 0", [](TDGameEngine& E) { LoadNetworkLevel(E, 0, 0); }, "map 0"},
        {"network map 11", [](TDGameEngine& E) { LoadNetworkLevel(E, 11, 0); }, "map 11"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The boxes add up across loads, so they are cleared to let each case count exactly its
        // own one.
        plat::ClearRecordedMessageBoxes();
        c.load(E());
        const uint8_t mission = E().Mission;
        EXPECT_FALSE(E().MissionLoaded);
        EXPECT_FALSE(E().NetGameLoaded);
        EXPECT_TRUE(E().MainMenu);
        EXPECT_EQ(E().Mission, mission);
        const auto& boxes = plat::RecordedMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find(c.named), std::string::npos) << boxes[0].text;
    }
    // The refused load of mission 5 leaves Mission at 4, the level before it.
    E().Mission = 4;
    LoadNextLevel(E());
    EXPECT_EQ(E().Mission, 4);
}

class LevelLoadingDisplayTest : public LevelLoadingTest {
protected:
    void SetUp() override {
        LevelLoadingTest::SetUp();
        StartDisplay();
    }
    // The map set's ground picture, replaced whenever the set is loaded.
    const void* MapSetMark() { return dd->MapBitmaps[0].get(); }
};

// Each step compares the address of the ground picture with that of an earlier level. Missions 1
// and 2 share a set, as do 3 and 4, while 5 and 6 each bring another.
TEST_F(LevelLoadingDisplayTest, AMapSetIsLoadedOnlyWhenTheLevelNeedsAnother) {
    StartCampaign(E());
    const void* set1 = MapSetMark();
    ASSERT_NE(set1, nullptr);
    Reach(2);
    EXPECT_EQ(MapSetMark(), set1);
    StartCampaign(E());
    EXPECT_EQ(MapSetMark(), set1);
    Reach(3);
    const void* set2 = MapSetMark();
    EXPECT_NE(set2, set1);
    Reach(4);
    EXPECT_EQ(MapSetMark(), set2);
    Reach(5);
    const void* set3 = MapSetMark();
    EXPECT_NE(set3, set2);
    Reach(6);
    const void* set4 = MapSetMark();
    EXPECT_NE(set4, set3);
    // Reach sets Mission back to 5, whose set is a different one, yet set 4 stays. What counts is
    // the set already loaded, not the mission the player comes from.
    Reach(6); // the level select picks mission 6 again
    EXPECT_EQ(MapSetMark(), set4);
    StartCampaign(E());
    EXPECT_NE(MapSetMark(), set4);
    // No failure but the display's memory report of its start.
    std::string log = platform.LogText();
    // The report's figures vary, so its line is found by its fixed beginning and cut out.
    const size_t memory = log.find("Error : DD_OK memtotal=");
    ASSERT_NE(memory, std::string::npos) << log;
    // The length runs through the line break: a report starting at 3 with its break at 40 loses 38
    // characters. Without a break, npos + 1 wraps to 0 and the count becomes huge, which erase
    // limits to the end of the string.
    log.erase(memory, log.find('\n', memory) + 1 - memory);
    EXPECT_EQ(log, "1\r\n");
}
