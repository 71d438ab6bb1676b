/*
 * Turns coordinates written in the code into live objects in the engine's MissionObjects, Items,
 * Mines, Tanks and Obstacles. SetupBuildings and SetupMissionSpecials choose by E.Mission when a
 * level is prepared, while MissionEvent adds tanks or vans later, during play. Obstacles are
 * numbered by the order in which they are appended, so reordering set-up calls changes the index
 * that ClearObstacle needs. The mine table has to be filled by InitMineTable before PlaceMines or
 * MineCount reads it, and it outlives ResetMissionObjects. Positions are map coordinates, handed
 * over together with the current view corner.
 */
#include "battle/set_pieces.h"

#include "battle/battle.h"
#include "display/log.h"
#include "platform/random.h"
#include "engine/engine.h"

#include <initializer_list>
#include <string>

namespace {

// The length of Points becomes the mission's mine count, so adding or removing a point needs no
// other change.
struct TDMineField {
    uint8_t Mission;
    std::initializer_list<TPoint> Points;
};

// A mission without a row here, such as 1 or 6, keeps the count of zero that InitMineTable writes
// first.
const TDMineField kMineFields[] = {
    {2,
     {{1600, 1000}, {1700, 1000}, {1500, 1000}, {1650, 900}, {1550, 900}, {1600, 800},
      {1700, 800}, {1500, 800}, {1650, 700}, {1550, 700}, {1600, 600}, {1500, 600},
      {900, 1100}, {750, 1000}, {600, 1100}, {450, 1000}}},
    {3,
     {{1800, 1050}, {1580, 1050}, {1480, 1050}, {1380, 1050}, {1280, 1050}, {1530, 1150},
      {1430, 1150}, {1330, 1150}, {1230, 1150}, {350, 450}, {450, 550}}},
    {4,
     {{47, 615}, {93, 667}, {147, 615}, {193, 667}, {247, 615}, {293, 667}, {347, 615},
      {393, 667}, {1525, 720}, {1842, 847}, {512, 634}, {551, 700}, {612, 634}, {651, 700},
      {712, 634}, {751, 700}}},
    {5,
     {{947, 1032}, {1669, 1150}, {1622, 1232}, {1572, 1142}, {1000, 760}, {1050, 860},
      {1100, 760}, {1150, 860}, {1200, 760}, {1250, 860}, {1300, 760}, {1350, 860},
      {1637, 730}, {1603, 800}, {1537, 730}, {1503, 800}, {1437, 730}, {1403, 800},
      {1337, 730}, {1303, 800}, {1237, 730}, {1203, 800}}},
    {7,
     {{1037, 272}, {947, 305}, {1037, 372}, {947, 405}, {1037, 472}, {947, 505},
      {1037, 572}}},
};

// A route of the listed points, the rest ended.
TDRoute MakeRoute(std::initializer_list<TPoint> Points) {
    TDRoute r;
    // The fill comes first, so whatever the list does not overwrite stays an end mark.
    r.Fill(TPoint{-1, -1});
    // Route points count from 1. A list of two points fills r[1] and r[2], while r[0] and
    // everything from r[3] on stay (-1, -1).
    int32_t w = 1;
    for (const TPoint& p : Points)
        r[w++] = p;
    return r;
}

TPoint Cam(const TDGameEngine& E) {
    return TPoint{E.ViewX, E.ViewY};
}

// Pos is the centre of the picture, as the laboratory's outline is worked out from it. Outer and
// Inner go to SetDamageRadii in that order.
struct TDBuildingLayout {
    TPoint Pos;
    TPoint Size;
    TPoint Offset;
    int32_t HitPoints;
    uint8_t Outer;
    uint8_t Inner;
    uint8_t FireSpots; // 0, 3 or 5
};

// The plain building has no fire spots to set up, so S.FireSpots is not read here.
void SetUpBuilding(TDGameEngine& E, TDBuilding& B, const TDBuildingLayout& S) {
    B.Init(S.Pos, S.Size, Cam(E), S.Offset);
    B.SetHitPoints(S.HitPoints, 0);
    B.SetDamageRadii(S.Outer, S.Inner);
}

void SetUpBuilding(TDGameEngine& E, TDBuildingEx& B, const TDBuildingLayout& S) {
    // The cast selects the overload for the plain building. Without it this function would call
    // itself without end.
    SetUpBuilding(E, static_cast<TDBuilding&>(B), S);
    // A value other than 3 or 5 sets up no fire spots.
    if (S.FireSpots == 3) B.InitFireSpots3();
    if (S.FireSpots == 5) B.InitFireSpots5();
}

// Uses the building's own corners 1 to 4, so the obstacle follows from the layout and needs no
// separate coordinates. The building must already be set up.
void ObstacleFromCorners(TDGameEngine& E, const TDBuilding& B) {
    AddObstacle(E, B.GetCorner(1, E.ViewX, E.ViewY), B.GetCorner(2, E.ViewX, E.ViewY),
                B.GetCorner(3, E.ViewX, E.ViewY), B.GetCorner(4, E.ViewX, E.ViewY));
}

// Gives the building an outline of its own and blocks the same shape. The list has to hold four
// points, because outline points 1 to 4 are read back and dereferenced.
void ObstacleFromOutline(TDGameEngine& E, TDBuilding& B, std::initializer_list<TPoint> Outline) {
    for (const TPoint& p : Outline)
        B.AddOutlinePoint(p.X, p.Y);
    AddObstacle(E, *B.GetOutlinePoint(1), *B.GetOutlinePoint(2), *B.GetOutlinePoint(3),
                *B.GetOutlinePoint(4));
}

// The four points are copied into the obstacle, which therefore stays where the vehicle stood at
// the call and does not follow it when it drives off.
template <class Vehicle> void ObstacleFromProbes(TDGameEngine& E, const Vehicle& V) {
    AddObstacle(E, V.ProbePoint(1, E.ViewX, E.ViewY), V.ProbePoint(2, E.ViewX, E.ViewY),
                V.ProbePoint(3, E.ViewX, E.ViewY), V.ProbePoint(4, E.ViewX, E.ViewY));
}

// Starting from an empty obstacle list, building k gets obstacle k - 1: the two outlines take 0
// and 1, and the corner loop takes 2 to 7.
void Mission3Buildings(TDGameEngine& E) {
    auto& b = E.MissionObjects.Mission3Buildings;
    SetUpBuilding(E, b[1], {{100, 220}, {192, 226}, {0, 0}, 2000, 100, 50, 3});
    SetUpBuilding(E, b[2], {{400, 230}, {221, 195}, {0, 0}, 2000, 100, 50, 3});
    for (int32_t k = 3; k <= 6; ++k) {
        // Indexed by k - 3, so building 3 stands at (1450, 900) and building 6 at (1700, 250).
        static const TPoint kPos[4] = {{1450, 900}, {950, 700}, {120, 500}, {1700, 250}};
        SetUpBuilding(E, b[k], {kPos[k - 3], {133, 118}, {40, -40}, 500, 60, 30, 0});
    }
    SetUpBuilding(E, b[7], {{1340, 390}, {208, 177}, {70, -70}, 500, 60, 40, 0});
    SetUpBuilding(E, b[8], {{1600, 250}, {208, 177}, {70, -70}, 500, 60, 40, 0});
    // Map coordinates, a little inside the picture: centred on (100, 220) and 192 by 226 in size,
    // it spans x 4 to 196 and y 107 to 333.
    ObstacleFromOutline(E, b[1], {{18, 120}, {18, 320}, {182, 320}, {182, 120}});
    ObstacleFromOutline(E, b[2], {{300, 148}, {300, 312}, {500, 312}, {500, 148}});
    for (int32_t k = 3; k <= 8; ++k)
        ObstacleFromCorners(E, b[k]);
}

void Mission4Buildings(TDGameEngine& E) {
    auto& b = E.MissionObjects.Mission4Buildings;
    SetUpBuilding(E, b[1], {{695, 159}, {438, 313}, {0, 0}, 2000, 100, 50, 5});
    SetUpBuilding(E, b[2], {{1710, 155}, {360, 304}, {0, 0}, 2000, 100, 50, 5});
    SetUpBuilding(E, b[3], {{1600, 1851}, {100, 102}, {55, -50}, 500, 50, 30, 0});
    SetUpBuilding(E, b[4], {{1300, 99}, {235, 190}, {120, -95}, 1000, 50, 30, 3});
    SetUpBuilding(E, b[5], {{1050, 99}, {175, 243}, {90, -121}, 1000, 50, 30, 3});
    // Obstacles 0 to 3; the vans follow as 4 to 7.
    ObstacleFromOutline(E, b[2], {{1557, 20}, {1557, 290}, {1863, 290}, {1863, 20}});
    // The calls do not follow the building numbers: building 4 takes obstacle 1, building 5 takes
    // 2 and building 3 takes 3. Code that clears an obstacle by index depends on this order.
    ObstacleFromCorners(E, b[4]);
    ObstacleFromCorners(E, b[5]);
    ObstacleFromCorners(E, b[3]);
}

void Mission6Buildings(TDGameEngine& E) {
    TDMissionObjects& O = E.MissionObjects;
    SetUpBuilding(E, O.Mission6Main, {{1198, 1060}, {177, 178}, {0, 0}, 5000, 100, 50, 3});
    O.Mission6Main.SetMainColumns(2);
    O.Mission6Main.SetMainRows(5);
    O.Mission6Main.SetMainAnimation(1, 95);
    // The step of 55 equals the picture's width, so the three stand edge to edge at x 1620, 1565
    // and 1510.
    for (int32_t k = 1; k <= 3; ++k)
        SetUpBuilding(E, O.Mission6Row[k],
                      {{1620 - 55 * (k - 1), 385}, {55, 81}, {25, -40}, 1000, 30, 20, 0});
    // Here the step of 80 exceeds the height of 72, which leaves 8 between neighbours at y 1580,
    // 1660, 1740 and 1820.
    for (int32_t k = 1; k <= 4; ++k)
        SetUpBuilding(E, O.Mission6Column[k],
                      {{1240, 1580 + 80 * (k - 1)}, {104, 72}, {55, -40}, 500, 40, 20, 0});
    for (int32_t k = 1; k <= 3; ++k)
        ObstacleFromCorners(E, O.Mission6Row[k]);
    for (int32_t k = 1; k <= 4; ++k)
        ObstacleFromCorners(E, O.Mission6Column[k]);
}

void Mission8Lab(TDGameEngine& E) {
    TDBuildingEx& lab = E.MissionObjects.Lab;
    // Kept in a variable because the outline below is derived from it; moving or resizing the
    // building moves its obstacle too.
    const TDBuildingLayout layout{{1000, 1000}, {484, 272}, {0, 0}, 1000, 100, 50, 3};
    SetUpBuilding(E, lab, layout);
    // The laboratory blocks what its picture covers.
    const int32_t l = layout.Pos.X - layout.Size.X / 2, r = l + layout.Size.X;
    // With these numbers x runs from 758 to 1242 and y from 864 to 1136.
    const int32_t t = layout.Pos.Y - layout.Size.Y / 2, b = t + layout.Size.Y;
    ObstacleFromOutline(E, lab, {{l, t}, {l, b}, {r, b}, {r, t}});
}

// There is one support howitzer for all missions. It is deployed at once, with a turn speed of 0.
// Missions that do not show it at the start park it at kHowitzerAway, so it is set up even while
// it is out of sight.
void SetUpSupportHowitzer(TDGameEngine& E, TPoint At) {
    TDArtillery& h = E.MissionObjects.SupportHowitzer;
    h.InitSprite(At.X, At.Y, E.ViewX, E.ViewY, TOWER_SUPPORT_HOWITZER);
    h.Body.SetTurnSpeed(0);
    h.Body.SetProbeOffset({50, -60});
    h.Init(1000, 0, E.Difficulty);
    h.SetDeployed(true);
}

// Off the map, below its bottom edge.
constexpr TPoint kHowitzerAway{1000, 2300};

// Size is the picture's width and height. The item is placed first and given its kind and amount
// after that, the same order the mines and the bonuses use.
void PlaceItem(TDGameEngine& E, int32_t Index, TPoint At, TPoint Size, TPoint Grid, uint8_t Kind,
               int32_t Amount) {
    TDPowerUp& item = E.Items[Index];
    item.Place(At.X, At.Y, E.ViewX, E.ViewY, Size.X, Size.Y, Grid.X, Grid.Y);
    item.SetKind(Kind, Amount);
}

// Covers only position and picture size. The callers add InitAI, the route and the waiting state
// afterwards.
void SetUpVehicle(TDGameEngine& E, TDTruck& V, TPoint At, TPoint Size) {
    V.Init(At.X, At.Y, E.ViewX, E.ViewY, 0, Size, true, TPoint{0, 0});
}

void Mission2Vehicles(TDGameEngine& E) {
    TDMissionObjects& O = E.MissionObjects;
    TDTruck& plane = O.Mission2Plane;
    SetUpVehicle(E, plane, {500, 1550}, {119, 150});
    plane.SetFrameColumns(1);
    plane.SetFrameRows(1);
    plane.InitAI(200, TRUCK_PATROL);
    plane.SetMapCheck(false);
    plane.SetRoute(MakeRoute({{2300, 1550}, {2300, 1550}}));
    plane.SetSpeed(100);

    // The van starts at y -100, above the map's top edge, and its map check is switched off.
    TDTruck& van = O.Mission2Van;
    SetUpVehicle(E, van, {500, -100}, {87, 87});
    van.SetFrameColumns(6);
    van.SetFrameRows(12);
    van.InitAI(2000, TRUCK_PATROL);
    van.SetMapCheck(false);
    // MakeRoute stores the closing (0, 0) as a fifth point like the others; the end marks begin
    // after it.
    van.SetRoute(MakeRoute({{500, 100}, {200, 300}, {200, 1600}, {700, 1600}, {0, 0}}));
    van.SetWait(TDTruck::kParked);
    ObstacleFromProbes(E, van);
}

// The vans get obstacles 4 to 7 only when SetupBuildings has run before SetupMissionSpecials,
// since the numbers continue from the buildings' four.
void Mission4Vans(TDGameEngine& E) {
    static const TPoint kAt[4] = {{1050, 372}, {1200, 372}, {1350, 372}, {1450, 1890}};
    auto& vans = E.MissionObjects.Vans;
    for (int32_t j = 0; j <= 3; ++j)
        SetUpVehicle(E, vans[j], kAt[j], {115, 115});
    for (int32_t j = 0; j <= 3; ++j) {
        TDTruck& v = vans[j];
        v.InitAI(100, TRUCK_GO_HOME);
        // Set before ObstacleFromProbes, which takes the obstacle from the van's probe points.
        v.SetProbeOffset({40, -60});
        v.SetBlastRadii(30, 10);
        v.SetMapCheck(true);
        v.SetWait(TDTruck::kParked);
        ObstacleFromProbes(E, v);
    }
}

// Slot j (0 or 1) of the tanks a scripted event adds: the next free entry,
// or -1 when the tank array is full.
int32_t AddEventTank(TDGameEngine& E, int32_t j) {
    // The unit count itself grows, so loops over the live tanks include the new one from then on.
    // The caller must set the tank up at once. The parameter j serves only the log text.
    TDUnitsData& D = E.UnitsData;
    if (D.nt >= TDUnitsData::kMaxTanks) {
        WriteLog(0,
                 "Нет места для танка подкрепления " + std::to_string(j) + " миссии " +
                     std::to_string(E.Mission) + ": танков уже " + std::to_string(D.nt),
                 LOG_FAIL);
        return -1;
    }
    // Returns the count before the increase: with 20 tanks the new one gets index 20 and the count
    // becomes 21.
    return D.nt++;
}

// One of the two tanks that missions 2 and 4 bring in, both armed with the
// laser and the first with a route of its own.
struct TDReinforcement {
    // Where the first tank appears; the second stands 200 further right.
    TPoint At;
    uint8_t Type;
    int32_t Health;
    uint8_t Kind;
    int32_t Speed;
    // The second of the three sense radii; the other two are fixed at 400 and 300 in Reinforce.
    uint16_t FireRadius;
    // Adds weapon 3 with an amount of 1000. Weapon 2 stays the selected one either way.
    bool Weapon3;
};

// Route may be null, and then no route is set.
void Reinforce(TDGameEngine& E, const TDReinforcement& R, int32_t j, const TDRoute* Route) {
    const int32_t i = AddEventTank(E, j);
    // With the array full the tank is left out, and the event carries on and still counts as done.
    if (i < 0) return;
    TDTank& T = E.Tanks[i];
    T.Init(R.At.X + 200 * j, R.At.Y, E.ViewX, E.ViewY, 180, R.Type, true);
    T.InitAI(R.Health, R.Kind, E.Difficulty);
    // Speed, radii and map check are written after InitAI, so these values stand whatever InitAI
    // put there.
    T.SetMoveSpeed(R.Speed);
    T.SetSenseRadii(400, R.FireRadius, 300);
    T.SetBlastRadii(25, 10);
    T.SetMapCheck(true);
    if (Route) T.SetRoute(*Route);
    T.GiveWeapon(2, 50);
    if (R.Weapon3) T.GiveWeapon(3, 1000);
    T.SelectWeapon(2);
    T.SetWeaponReload(2, 10000);
    WriteLog(0, "init support tank #" + std::to_string(i) + "-" + std::to_string(j), LOG_OK);
}

void Mission2Reinforcements(TDGameEngine& E) {
    // Each route ends where its tank starts, (700, 150) for the first and (900, 150) for the
    // second, so the looping path closes on itself. Moving r.At or the spacing of 200 means
    // changing these last points too.
    const TDRoute routes[2] = {
        MakeRoute({{471, 183}, {168, 408}, {140, 698}, {803, 1056}, {1568, 1064}, {1514, 458},
                   {900, 150}, {700, 150}}),
        MakeRoute({{1514, 458}, {1568, 1064}, {903, 1056}, {140, 698}, {177, 1065}, {168, 408},
                   {471, 183}, {900, 150}}),
    };
    const TDReinforcement r{{700, 150}, 3, 400, AI_LOOP, 80, 200, false};
    for (int32_t j = 0; j <= 1; ++j)
        Reinforce(E, r, j, &routes[j]);
    WriteLog(0, "init support complete", LOG_OK);
}

void Mission4Reinforcements(TDGameEngine& E) {
    // Guards without routes, standing at (1500, 500) and (1700, 500).
    const TDReinforcement r{{1500, 500}, 4, 1000, AI_GUARD, 85, 300, true};
    for (int32_t j = 0; j <= 1; ++j)
        Reinforce(E, r, j, nullptr);
    WriteLog(0, "init support complete", LOG_OK);
}

void Mission9Convoy(TDGameEngine& E) {
    static const TPoint kAt[4] = {{490, 1520}, {870, 1510}, {340, 700}, {322, 170}};
    // The four routes share the stretch (500, 340), (870, 185), (1420, 180). Each van joins it
    // from its own start and leaves it for its own end point, so the vans do not finish on the
    // same spot.
    const TDRoute routes[4] = {
        MakeRoute({{750, 1575}, {775, 885}, {480, 670}, {500, 340}, {870, 185}, {1420, 180},
                   {1550, 400}}),
        MakeRoute({{775, 885}, {480, 670}, {500, 340}, {870, 185}, {1420, 180}, {1630, 570}}),
        MakeRoute({{500, 340}, {870, 185}, {1420, 180}, {1680, 470}}),
        MakeRoute({{500, 340}, {870, 185}, {1420, 180}, {1810, 480}}),
    };
    // The same four entries that mission 4 uses for its parked vans. These drive, and no obstacles
    // are laid for them.
    auto& vans = E.MissionObjects.Vans;
    for (int32_t j = 0; j <= 3; ++j)
        SetUpVehicle(E, vans[j], kAt[j], {115, 115});
    for (int32_t j = 0; j <= 3; ++j) {
        TDTruck& v = vans[j];
        v.InitAI(100, TRUCK_PATROL);
        v.SetProbeOffset({40, -60});
        v.SetBlastRadii(30, 10);
        v.SetMapCheck(true);
        v.SetSpeed(80);
        v.SetRoute(routes[j]);
    }
    WriteLog(0, "init support complete", LOG_OK);
}

// Sets its tank up directly instead of through Reinforce, because it carries three weapons and has
// its own radii and reload times.
void Mission10Heavy(TDGameEngine& E) {
    const int32_t i = AddEventTank(E, 0);
    if (i < 0) return;
    TDTank& T = E.Tanks[i];
    T.Init(1000, 1200, E.ViewX, E.ViewY, 180, 6, true);
    T.InitAI(10000, AI_PATROL, E.Difficulty);
    T.SetSenseRadii(500, 300, 300);
    T.SetBlastRadii(30, 20);
    T.SetMapCheck(true);
    T.GiveWeapon(2, 50);
    T.GiveWeapon(3, 1000);
    T.GiveWeapon(4, 20);
    T.SelectWeapon(4);
    T.SetWeaponReload(2, 8000);
    T.SetWeaponReload(4, 8000);
    // The tank appears at y 1200, between the two ends of its patrol on the line x 1000.
    T.SetRoute(MakeRoute({{1000, 450}, {1000, 1800}}));
}

} // namespace

void EmptyItem(TDPowerUp& Item) {
    Item.Clear();
    // Placed being false is what RespawnBonuses reads as a free slot. The flags are written after
    // Clear, so they hold whatever Clear leaves in them.
    Item.Placed = false;
    Item.Empty = false;
    Item.Sprite.Cleared = false;
}

void InitMineTable(TDGameEngine& E, uint8_t) {
    TDMineTable& table = E.MissionObjects.MineTable;
    // Only the counts are reset. Points beyond a mission's count may hold anything, so readers
    // must stop at MineCount.
    for (TDMineTableEntry& entry : table)
        entry.MineCount = 0;
    for (const TDMineField& f : kMineFields) {
        TDMineTableEntry& entry = table[f.Mission];
        // Points are stored from index 1: mission 7's seven mines fill entries 1 to 7 and its
        // count is 7.
        int32_t k = 1;
        for (const TPoint& p : f.Points)
            entry.MinePoints[k++] = p;
        entry.MineCount = static_cast<int32_t>(f.Points.size());
    }
}

void PlaceMines(TDGameEngine& E) {
    const TDMineTableEntry& entry = E.MissionObjects.MineTable[E.Mission];
    for (int32_t k = 0; k < entry.MineCount; ++k) {
        TDPowerUp& mine = E.Mines[k];
        // The mine slots count from 0 and the table from 1, so mine 0 takes point 1.
        const TPoint p = entry.MinePoints[k + 1];
        mine.Place(p.X, p.Y, E.ViewX, E.ViewY, 24, 24, 5, 5);
        mine.SetKind(ITEM_MINE, -40);
        // Written after Place and SetKind, so the mine starts hidden whatever those two set.
        mine.Sprite.Revealed = false;
    }
}

int32_t MineCount(TDGameEngine& E, int32_t Mission) {
    if (Mission < 1 || Mission > 10) return 0;
    return E.MissionObjects.MineTable[Mission].MineCount;
}

void AddObstacle(TDGameEngine& E, TPoint P1, TPoint P2, TPoint P3, TPoint P4) {
    TDObstacles& O = E.Obstacles;
    // The quad is fetched before Count moves, so an obstacle refused for lack of room leaves the
    // count as it was.
    TDQuad& q = O.Quads[O.Count];
    q.Points[0] = P1;
    q.Points[1] = P2;
    q.Points[2] = P3;
    q.Points[3] = P4;
    // The first point is repeated to close the shape: its four sides run from Points[k] to
    // Points[k + 1] for k from 0 to 3.
    q.Points[4] = P1;
    ++O.Count;
}

void ClearObstacle(TDGameEngine& E, int32_t Index) {
    // The entry is blanked in place instead of removed, so later obstacles keep their numbers.
    E.Obstacles.Quads[Index] = TDQuad{};
}

void SetupBuildings(TDGameEngine& E) {
    switch (E.Mission) {
    case 3: Mission3Buildings(E); break;
    case 4: Mission4Buildings(E); break;
    case 6: Mission6Buildings(E); break;
    case 8: Mission8Lab(E); break;
    default: break;
    }
}

void SetupMissionSpecials(TDGameEngine& E) {
    switch (E.Mission) {
    case 1:
        SetUpSupportHowitzer(E, {1600, 1870});
        PlaceItem(E, 25, {1700, 1870}, {27, 28}, {5, 5}, ITEM_WEAPON1, 10);
        E.SpecialsDone = true;
        break;
    case 2:
        SetUpSupportHowitzer(E, kHowitzerAway);
        PlaceItem(E, 26, {1700, 1550}, {46, 46}, {5, 5}, ITEM_RADAR, 0);
        E.Items[26].Sprite.SetInterval(65);
        E.SpecialsDone = true;
        Mission2Vehicles(E);
        // Only queued here; the sound request is handled when the program next works through its
        // messages.
        plat::PostMessage(E.WindowHandle, WM_PLAYSOUND, 22, 0);
        break;
    case 4:
        SetUpSupportHowitzer(E, kHowitzerAway);
        Mission4Vans(E);
        E.SpecialsDone = true;
        break;
    case 8:
        SetUpSupportHowitzer(E, kHowitzerAway);
        // Assigned after the common set-up, so that set-up cannot overwrite it.
        E.MissionObjects.SupportHowitzer.ShotInterval = 5000;
        E.SpecialsDone = true;
        break;
    case 9:
        SetUpSupportHowitzer(E, kHowitzerAway);
        PlaceItem(E, 40, {1698, 243}, {77, 103}, {7, 3}, 40, 0);
        E.Items[40].Sprite.SetInterval(100);
        E.SpecialsDone = true;
        break;
    case 10:
        SetUpSupportHowitzer(E, kHowitzerAway);
        PlaceItem(E, 39, {880, 233}, {225, 43}, {1, 11}, 39, 0);
        E.SpecialsDone = true;
        break;
    default: break;
    }
}

void InitSpecialTruck(TDGameEngine& E) {
    TDTruck& truck = E.MissionObjects.Mission1Truck;
    SetUpVehicle(E, truck, {1300, 2500}, {114, 114});
    truck.InitAI(200, TRUCK_PATROL);
    truck.SetMapCheck(false);
    // The first point is the truck's own starting place, and the second lies 800 straight up the
    // map.
    truck.SetRoute(MakeRoute({{1300, 2500}, {1300, 1700}}));
}

void MissionEvent(TDGameEngine& E, uint8_t Ev, uint8_t A, uint8_t B) {
    switch (E.Mission) {
    case 1:
        // Both ends are included, and an A greater than B changes nothing.
        for (int32_t i = A; i <= B; ++i) {
            TDTank& T = E.Tanks[i];
            // The model comes from the start table under the tank's own index, so the range must
            // name tanks that were placed from that table. Model 2 gets 70, any other model 80.
            T.SetMoveSpeed(E.UnitsData.TankStarts[i].Model == 2 ? 70 : 80);
            T.SetMapCheck(false);
        }
        // Mission 1 marks Done1, while the other missions here mark Done2.
        E.MissionEvents[Ev].Done1 = true;
        break;
    case 2:
        Mission2Reinforcements(E);
        E.MissionEvents[Ev].Done2 = true;
        break;
    case 4:
        Mission4Reinforcements(E);
        E.MissionEvents[Ev].Done2 = true;
        break;
    case 9:
        Mission9Convoy(E);
        E.SpecialsDone = true;
        E.MissionEvents[Ev].Done2 = true;
        break;
    case 10:
        Mission10Heavy(E);
        E.MissionEvents[Ev].Done2 = true;
        break;
    default: break;
    }
}

void RespawnBonuses(TDGameEngine& E) {
    // 2 means that no kind has been picked in this call. The first bonus placed draws 0 or 1 at
    // random and a second one takes the other kind, so two placed together always differ.
    int32_t t = 2;
    for (int32_t i = 21; i <= 22; ++i) {
        TDPowerUp& item = E.Items[i];
        // A bonus still lying there is left alone and does not affect t, so the other slot then
        // draws its kind freely.
        if (!item.Empty && item.Placed) continue;
        EmptyItem(item);
        const TPoint p{20 + plat::Random(1680), 20 + plat::Random(1800)};
        // A blocked point is not redrawn. The slot has already been emptied, so the next call
        // tries it again with a new point.
        if (E.Map.PointInObstacles(p)) continue;
        if (t == 0)
            t = 1;
        else if (t == 1)
            t = 0;
        else
            t = plat::Random(2);
        const int32_t size = t == ITEM_HEALTH ? 32 : 37;
        item.Place(p.X, p.Y, E.ViewX, E.ViewY, size, size, 5, 5);
        // Difficulty 0 gives 40 to 79, the others 10 to 39.
        const int32_t amount = E.Difficulty == 0 ? 40 + plat::Random(40) : 10 + plat::Random(30);
        item.SetKind(static_cast<uint8_t>(t), amount);
    }
}

void ResetMissionObjects(TDGameEngine& E) {
    // Copied out first, because the assignment below replaces the whole structure, table included.
    // InitMineTable therefore need not run again for the next level.
    TDMineTable mines = E.MissionObjects.MineTable;
    E.MissionObjects = TDMissionObjects{};
    E.MissionObjects.MineTable = mines;
    E.MissionObjects.SupportHowitzer.Clear();
}
