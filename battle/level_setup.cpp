/*
 * Turns a level's binary start table into placed and armed enemies, and equips the local tank.
 * ReadUnitsFile loads the bytes, DecodeUnitsData unpacks them and limits the counts, and
 * PullStartsWithinReach brings distant points closer. InitEnemies then works from E.UnitsData: it
 * sets up tanks, towers and howitzers, and afterwards takes outlines and centres from the placed
 * tower and howitzer bodies. SetupPlayerTank draws on a built-in table by level instead of the
 * file. The view position must already be set, because the Init calls take it.
 */
#include "battle/level_setup.h"

#include "battle/battle.h"
#include "battle/set_pieces.h"
#include "display/log.h"
#include "platform/files.h"
#include "engine/engine.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

int32_t Saturated(int64_t V) {
    return int32_t(std::clamp<int64_t>(V, INT32_MIN, INT32_MAX));
}

constexpr size_t kTankStartSize = 104;
constexpr size_t kTowerStartSize = 12;
constexpr size_t kArtilleryStartSize = 12;
// The offsets follow from the record sizes: 31 tanks of 104 bytes end at 3224, and 21 towers of 12
// bytes add 252 to reach 3476. Seven howitzers end at 3560, and the counts stand at 4052.
constexpr size_t kTowersAt = 3224;
constexpr size_t kArtilleryAt = 3476;
constexpr size_t kCountsAt = 4052;

int32_t GetI32(const uint8_t* p) {
    // Builds the value from little-endian bytes, so neither the host's byte order nor the
    // alignment of p matters. The bytes 9C FF FF FF give -100.
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                uint32_t(p[3]) << 24);
}

// An excessive count is cut rather than refused, and noted for the log: a tower count of 5 against
// a limit of 3 returns 3 and adds "ntow 5 > 3" to Clamped.
uint8_t ClampCount(uint8_t Count, uint8_t Max, const char* Name, std::string& Clamped) {
    if (Count <= Max) return Count;
    if (!Clamped.empty()) Clamped += ", ";
    Clamped += std::string(Name) + " " + std::to_string(Count) + " > " + std::to_string(Max);
    return Max;
}

// The tank type a start's model becomes on a mission; 0xFF for none.
constexpr uint8_t kNoType = 0xFF;
// Missions 6 and 10 ignore the model and make every tank the same type; 3 and 4 replace only model
// 1. For a mission outside 1 to 10 the caller skips the tank's Init.
uint8_t TankTypeFor(uint8_t Mission, uint8_t Model) {
    switch (Mission) {
    case 3:
    case 4: return Model == 1 ? 8 : Model;
    case 6: return 7;
    case 10: return 5;
    case 1:
    case 2:
    case 5:
    case 7:
    case 8:
    case 9: return Model;
    default: return kNoType;
    }
}

// The behaviour, health and arms of a computer tank by its type, 1..8.
struct TDComputerArms {
    int32_t Health;
    int32_t MoveSpeed;     // 0: the tank's own; a fast one also sees less far
    int32_t Ammo[3];       // weapons 2, 3 and 4; 0 gives nothing
    int32_t Selected;      // 0: none
    int32_t Reload2;       // 0: the weapon's own
    int32_t Reload4;       // 0: the weapon's own
    int32_t MainGunReload; // 0: the tank's own
};

// clang-format off
constexpr TDComputerArms kComputerArms[9] = {
    {},
    {60,    85,  {0, 0, 0},       0, 0,     0,    0},
    {150,   0,   {0, 0, 0},       0, 0,     0,    0},
    {300,   0,   {50, 0, 0},      2, 10000, 0,    0},
    {1000,  0,   {50, 1000, 0},   2, 10000, 0,    0},
    {1100,  0,   {50, 1000, 20},  4, 7000,  8000, 0},
    {10000, 0,   {50, 1000, 20},  4, 8000,  8000, 0},
    {1300,  0,   {50, 1000, 0},   2, 8000,  0,    0},
    {50,    100, {0, 0, 0},       0, 0,     0,    100},
};
// clang-format on

void ArmComputerTank(TDTank& T, uint8_t AIKind, uint8_t Difficulty) {
    // The type is read back from the tank, so Init must have run first. A type outside 1 to 8
    // leaves the tank without these settings.
    const uint8_t type = T.GetType();
    if (type < 1 || type > 8) return;
    // Entry 0 is blank so that the type can index directly. Type 5, for example, gets 1100 health,
    // 50, 1000 and 20 rounds for weapons 2, 3 and 4, weapon 4 selected, and reloads of 7000 and
    // 8000.
    const TDComputerArms& a = kComputerArms[type];
    T.InitAI(a.Health, AIKind, Difficulty);
    if (a.MoveSpeed != 0) {
        T.SetMoveSpeed(a.MoveSpeed);
        T.SetSenseRadii(250, 200, 0);
    }
    for (int32_t w = 2; w <= 4; ++w)
        if (a.Ammo[w - 2] != 0) T.GiveWeapon(w, a.Ammo[w - 2]);
    if (a.Selected != 0) T.SelectWeapon(a.Selected);
    if (a.Reload2 != 0) T.SetWeaponReload(2, a.Reload2);
    if (a.Reload4 != 0) T.SetWeaponReload(4, a.Reload4);
    if (a.MainGunReload != 0) T.MainGunReload = a.MainGunReload;
}

void InitTanks(TDGameEngine& E) {
    TDUnitsData& D = E.UnitsData;
    const int32_t nt = D.nt;
    for (int32_t i = 0; i < nt; ++i) {
        TDTankStart& start = D.TankStarts[i];
        TDTank& T = E.Tanks[i];
        const uint8_t type = TankTypeFor(E.Mission, start.Model);
        if (type != kNoType) T.Init(start.X, start.Y, E.ViewX, E.ViewY, 180, type, true);
        ArmComputerTank(T, start.AIKind, E.Difficulty);
        T.SetBlastRadii(25, 10);
        // Only these two behaviours take their route here; the other kinds leave the table's
        // waypoints unused, except on mission 8 below.
        if (T.GetAIKind() == AI_PATROL || T.GetAIKind() == AI_LOOP) T.SetRoute(start.Route);
        switch (E.Mission) {
        case 1:
            // The last six wait for the script's events to wake them.
            if (i > nt - 7) {
                // With nt at 20 this covers tanks 14 to 19; with six tanks or fewer it covers them
                // all. The -1 replaces any speed ArmComputerTank has set.
                T.SetMapCheck(false);
                T.SetMoveSpeed(-1);
            }
            break;
        case 8:
            T.SetMapCheck(false);
            // Only tanks 0, 1 and 10 keep their speed on this mission; the rest get the same -1 as
            // mission 1's waiting tanks.
            if (i != 0 && i != 1 && i != 10) T.SetMoveSpeed(-1);
            if (i <= 9) {
                // An empty route keeps its end marker: moved, it would
                // become a waypoint.
                TPoint& first = start.Route[1];
                // Route[1] is the first waypoint, and -1 in X marks the end. A first waypoint of
                // (500, 900) becomes (400, 1100). The change is made in E.UnitsData itself, so
                // running this again on the same table would shift it twice; the loaders install a
                // fresh table each time.
                if (first.X != -1) {
                    // Read from the file: a point at the edge of the range
                    // stays there rather than wrapping round.
                    first.X = Saturated(int64_t(first.X) - 100);
                    first.Y = Saturated(int64_t(first.Y) + 200);
                }
                // Passed again because the call above came before the shift, and was made only for
                // patrolling and looping tanks. Here the behaviour does not matter.
                T.SetRoute(start.Route);
            }
            // Comes after ArmComputerTank, so it also replaces the shorter radii that fast types
            // receive there.
            T.SetSenseRadii(400, 300, 300);
            break;
        // A second InitAI overrides the health from the type table and the behaviour from the
        // file: every tank here is a guard with 600 health.
        case 9: T.InitAI(600, AI_GUARD, E.Difficulty); break;
        default: break;
        }
    }
}

// Missions 5 and 6 add two ship turrets at fixed points after the table's
// towers, as far as the tower array has room.
void AddExtraTowers(TDGameEngine& E) {
    TDUnitsData& D = E.UnitsData;
    TPoint points[2];
    if (E.Mission == 5) {
        points[0] = {1750, 255};
        points[1] = {1860, 255};
    } else if (E.Mission == 6) {
        points[0] = {1750, 700};
        points[1] = {745, 1800};
    } else {
        return;
    }
    for (const TPoint& p : points) {
        // Checked for each point separately, because the first turret may take the last free
        // entry.
        if (D.ntow >= TDUnitsData::kMaxTowers) {
            WriteLog(0,
                     "Нет места для башни (" + std::to_string(p.X) + ", " + std::to_string(p.Y) +
                         ") миссии " + std::to_string(E.Mission) + ": башен уже " +
                         std::to_string(D.ntow),
                     LOG_FAIL);
            continue;
        }
        // The turret is entered as if the file had held it. Raising ntow at once gives the second
        // turret the next entry and brings both into InitTowers' loop.
        TDTowerStart& s = D.TowerStarts[D.ntow];
        s.Kind = TOWER_SHIP;
        s.X = p.X;
        s.Y = p.Y;
        ++D.ntow;
    }
}

uint8_t TowerKindFor(uint8_t Mission, int32_t Index, int32_t Count, uint8_t Kind) {
    switch (Mission) {
    case 4:
    // Count is the final number of towers: with 8 of them, towers 6 and 7 become lightning towers
    // whatever the table says.
    case 10: return Index >= Count - 2 ? TOWER_LIGHTNING : Kind;
    case 6: return Kind == TOWER_GUN ? TOWER_LIGHTNING : Kind;
    default: return Kind;
    }
}

void InitTowers(TDGameEngine& E) {
    TDUnitsData& D = E.UnitsData;
    // A table without towers leaves before AddExtraTowers, so it gets no ship turrets either.
    if (D.ntow == 0) return;
    AddExtraTowers(E);
    const bool known = E.Mission >= 1 && E.Mission <= 10;
    for (int32_t i = 0; i < D.ntow; ++i) {
        const TDTowerStart& s = D.TowerStarts[i];
        TDTower& T = E.Towers[i];
        if (known) T.InitSprite(s.X, s.Y, E.ViewX, E.ViewY, TowerKindFor(E.Mission, i, D.ntow, s.Kind));
        T.Body.SetTurnSpeed(100);
        T.Body.SetProbeOffset({50, -60});
        // Switches on the tower's own kind and not on s.Kind, since TowerKindFor may have changed
        // it. A gun on mission 6 is therefore set up with the lightning tower's 5000 instead of
        // 200.
        switch (T.Kind) {
        case TOWER_GUN:
        case TOWER_HEAVY: T.Init(200, 0, E.Difficulty); break;
        case TOWER_LIGHTNING: T.Init(5000, 0, E.Difficulty); break;
        case TOWER_SHIP:
            T.Init(3001, 0, E.Difficulty);
            T.SetSenseRadii(500, 500);
            break;
        default: break;
        }
    }
}

void InitArtillery(TDGameEngine& E) {
    const TDUnitsData& D = E.UnitsData;
    for (int32_t i = 0; i < D.nm; ++i) {
        const TDArtilleryStart& s = D.ArtilleryStarts[i];
        TDArtillery& A = E.Artillery[i];
        // The table holds only a position for a howitzer, so the kind and the remaining settings
        // are the same for all of them.
        A.InitSprite(s.X, s.Y, E.ViewX, E.ViewY, TOWER_HOWITZER);
        A.Body.SetTurnSpeed(0);
        A.Body.SetProbeOffset({50, -70});
        A.Init(1000, 0, E.Difficulty);
    }
}

// A standing unit's outline: its body's four corners, the first repeated.
TDQuad BodyQuad(const TDGameObjectPart& Body, int32_t CamX, int32_t CamY) {
    TDQuad q;
    for (uint8_t code = 1; code <= 4; ++code)
        q.Points[code - 1] = Body.ProbePoint(code, CamX, CamY);
    // Closes the outline: the last edge runs from Points[3] to Points[4], so code walking the
    // edges need not wrap its index.
    q.Points[4] = q.Points[0];
    return q;
}

// Runs after the towers and howitzers are placed, because it reads their bodies. Tanks are left
// out, as only standing units keep a fixed outline.
void BuildUnitQuads(TDGameEngine& E) {
    const TDUnitsData& D = E.UnitsData;
    TDUnitShapes& S = E.UnitShapes;
    auto build = [&](const auto& Units, uint8_t N, uint8_t& Count, auto& Quads, auto& Centres) {
        // Leaves Count as it was, so the stored shapes have to be cleared before a new level is
        // set up.
        if (N == 0) return;
        Count = N;
        for (int32_t i = 0; i < N; ++i) {
            const TDGameObjectPart& body = Units[i].Body;
            Quads[i] = BodyQuad(body, E.ViewX, E.ViewY);
            Centres[i] = TPoint{body.X, body.Y};
        }
    };
    build(E.Towers, D.ntow, S.TowerCount, S.TowerQuads, S.TowerCentres);
    build(E.Artillery, D.nm, S.ArtilleryCount, S.ArtilleryQuads, S.ArtilleryCentres);
}

struct TDPlayerStart {
    TPoint Start;
    int8_t TurretOffset;
    TPoint Aim;
    int8_t RadarFitted; // -1: neither the range nor the flag is written
    int32_t Ammo[6];    // slots 1..5 in the order given; 0 gives nothing
    int32_t MainGunReload; // 0: the tank's own default
};

// Row Level - 1 serves a level. Level 4 starts at (310, 1800) with 10 rounds for weapon 1, 50 for
// weapon 2 and a main gun reload of 1500.
const TDPlayerStart kPlayerStarts[10] = {
    {{1600, 1800}, -2, {1600, 1870}, -1, {0, 0, 0, 0, 0, 0}, 0},
    {{1180, 1805}, -2, {1600, 1870}, 0, {0, 10, 0, 0, 0, 0}, 0},
    {{1600, 1800}, -2, {1600, 1870}, 1, {0, 10, 50, 0, 0, 0}, 0},
    {{310, 1800}, -2, {310, 1870}, 1, {0, 10, 50, 0, 0, 0}, 1500},
    {{250, 1805}, -2, {100, 1870}, 1, {0, 10, 50, 50, 0, 0}, 1500},
    {{320, 1290}, -2, {100, 1870}, 1, {0, 10, 50, 50, 0, 200}, 1500},
    {{310, 1800}, -2, {310, 1870}, 1, {0, 10, 50, 50, 0, 200}, 1000},
    {{1600, 1800}, -2, {310, 1870}, 1, {0, 10, 50, 50, 0, 200}, 1000},
    {{100, 1800}, 0, {1000, 1870}, 1, {0, 10, 50, 50, 20, 200}, 1000},
    {{1180, 1805}, 0, {1000, 1870}, 1, {0, 10, 50, 50, 20, 200}, 500},
};

const TDPlayerLook kLooks[5] = {{19, 20}, {23, 26}, {23, 24}, {36, 35}, {36, 51}};

const TPoint kRemoteStarts[3] = {{1700, 1800}, {1700, 1900}, {1800, 1900}};

// Every distance the battle takes is squared through a table of differences
// up to 5000 px on each axis, and the field is about 2000 px square. A start
// table's point far off the field is pulled to the nearest point of a band
// 1000 px round it, so that no unit starts or is sent where the battle
// could not measure its way to it; a tank driving about that band's edge
// still lies within the table's reach of every other unit.
constexpr int32_t kReachLow = -1000;
// Two points inside the band differ by at most 4000 on an axis, which leaves 1000 of the table's
// 5000 for units that drive beyond it.
constexpr int32_t kReachHigh = 3000;

// Each axis is limited by itself, so (9000, 500) becomes (3000, 500). A moved point is added to
// Pulled with its old and new position; one already within reach leaves the text alone.
bool PullWithinReach(int32_t& X, int32_t& Y, std::string& Pulled) {
    const int32_t x = std::clamp(X, kReachLow, kReachHigh);
    const int32_t y = std::clamp(Y, kReachLow, kReachHigh);
    if (x == X && y == Y) return false;
    if (!Pulled.empty()) Pulled += ", ";
    Pulled += "(" + std::to_string(X) + ", " + std::to_string(Y) + ") -> (" + std::to_string(x) +
              ", " + std::to_string(y) + ")";
    X = x;
    Y = y;
    return true;
}

} // namespace

// Runs only over the counted entries, so the counts must already be limited to the array sizes.
// All moved points are gathered into a single log line.
void PullStartsWithinReach(TDUnitsData& D, const std::string& Shown) {
    std::string pulled;
    for (int32_t i = 0; i < D.nt; ++i) {
        TDTankStart& s = D.TankStarts[i];
        PullWithinReach(s.X, s.Y, pulled);
        // The end marker (-1) lies within reach and stays as it is.
        for (TPoint& w : s.Route)
            PullWithinReach(w.X, w.Y, pulled);
    }
    for (int32_t i = 0; i < D.ntow; ++i)
        PullWithinReach(D.TowerStarts[i].X, D.TowerStarts[i].Y, pulled);
    for (int32_t i = 0; i < D.nm; ++i)
        PullWithinReach(D.ArtilleryStarts[i].X, D.ArtilleryStarts[i].Y, pulled);
    if (!pulled.empty())
        WriteLog(0,
                 "Стартовые координаты противника " + Shown +
                     " : далеко за полем, приближены: " + pulled,
                 LOG_FAIL);
}

std::string UnitsFileName(const std::string& BaseDir, bool Network, uint8_t N) {
    // Every network map shares one table, so N plays no part here. In the campaign the 0 is a
    // fixed part of the name, which makes level 10 "units010.dat".
    if (Network) return BaseDir + "\\CONFIG\\multi.dat";
    return BaseDir + "\\CONFIG\\units0" + std::to_string(N) + ".dat";
}

bool DecodeUnitsData(const uint8_t* Data, size_t Size, TDUnitsData& Out, std::string& Clamped) {
    Clamped.clear();
    // Only a short file is refused; bytes beyond kFileSize are ignored.
    if (Data == nullptr || Size < TDUnitsData::kFileSize) return false;
    // Decoded into a local table and copied out at the end, so Out keeps its old content when the
    // data is refused.
    TDUnitsData D;
    for (int32_t i = 0; i <= 30; ++i) {
        const uint8_t* at = Data + size_t(i) * kTankStartSize;
        TDTankStart& s = D.TankStarts[i];
        s.X = GetI32(at);
        s.Y = GetI32(at + 4);
        s.AIKind = at[8];
        s.Model = at[9];
        std::copy_n(at + 10, sizeof s.Reserved1, s.Reserved1);
        // Waypoints count from 1: the first lies at byte 12 of the record and the eleventh at 92,
        // ending where the reserved bytes begin at 100. Route[0] is not in the file.
        for (int32_t w = 1; w <= 11; ++w) {
            const uint8_t* p = at + 12 + size_t(w - 1) * 8;
            s.Route[w] = TPoint{GetI32(p), GetI32(p + 4)};
        }
        std::copy_n(at + 100, sizeof s.Reserved2, s.Reserved2);
    }
    for (int32_t i = 0; i <= 20; ++i) {
        const uint8_t* at = Data + kTowersAt + size_t(i) * kTowerStartSize;
        TDTowerStart& s = D.TowerStarts[i];
        s.X = GetI32(at);
        s.Y = GetI32(at + 4);
        s.Kind = at[8];
        std::copy_n(at + 9, sizeof s.Reserved, s.Reserved);
    }
    for (int32_t i = 0; i <= 6; ++i) {
        const uint8_t* at = Data + kArtilleryAt + size_t(i) * kArtilleryStartSize;
        TDArtilleryStart& s = D.ArtilleryStarts[i];
        s.X = GetI32(at);
        s.Y = GetI32(at + 4);
        std::copy_n(at + 8, sizeof s.Reserved, s.Reserved);
    }
    std::copy_n(Data + kArtilleryAt + 7 * kArtilleryStartSize, sizeof D.Reserved1, D.Reserved1);
    D.nt = ClampCount(Data[kCountsAt], TDUnitsData::kMaxTanks, "nt", Clamped);
    D.ntow = ClampCount(Data[kCountsAt + 1], TDUnitsData::kMaxTowers, "ntow", Clamped);
    D.nm = ClampCount(Data[kCountsAt + 2], TDUnitsData::kMaxArtillery, "nm", Clamped);
    D.Reserved2 = Data[kCountsAt + 3];
    Out = D;
    return true;
}

bool ReadUnitsFile(const std::string& BaseDir, bool Network, uint8_t N, TDUnitsData& Out,
                   std::string& Why) {
    // Why is the English text shown to the player, while reason goes to the log. On either failure
    // Out is left unchanged.
    const std::string name = UnitsFileName(BaseDir, Network, N);
    const std::string shown = plat::ResolvePath(name).string();
    std::vector<uint8_t> bytes;
    std::string clamped;
    std::string reason;
    std::string error;
    if (!plat::ReadWholeFile(name, bytes, error)) {
        // Asked only after the read has failed, to tell a missing file from one that is there but
        // cannot be read.
        const bool exists = plat::FileExists(name);
        reason = exists ? "файл не читается" : "файл не найден";
        Why = "Cannot read the enemy start table " + shown +
              (exists ? ": the file cannot be read" : ": there is no such file");
    } else if (!DecodeUnitsData(bytes.data(), bytes.size(), Out, clamped)) {
        reason = "в файле " + std::to_string(bytes.size()) + " байт из " +
                 std::to_string(TDUnitsData::kFileSize);
        Why = "Cannot read the enemy start table " + shown + ": it holds " +
              std::to_string(bytes.size()) + " bytes of the " +
              std::to_string(TDUnitsData::kFileSize) + " a table needs";
    } else {
        // Counts that were cut do not fail the load; they are only reported, and the level goes on
        // with the reduced numbers.
        if (!clamped.empty())
            WriteLog(0, "Стартовые координаты противника " + shown + " : число сверх массива (" +
                            clamped + ")",
                     LOG_FAIL);
        // Has to follow the decoding, which limits the counts this call loops over.
        PullStartsWithinReach(Out, shown);
        WriteLog(0, "Загрузка стартовых координат противника ", LOG_OK);
        return true;
    }
    WriteLog(0, "Невозможно загрузить стартовые координаты противника " + shown + " : " + reason,
             LOG_FAIL);
    return false;
}

void LoadUnitsFile(TDGameEngine& E, uint8_t N) {
    std::string why;
    // Throws where ReadUnitsFile returns false. NetGameRunning selects the file, so it must be
    // right before this is called.
    if (!ReadUnitsFile(E.BaseDir, E.NetGameRunning, N, E.UnitsData, why)) throw TDUnitsFileError(why);
}

void InitEnemies(TDGameEngine& E) {
    const TDUnitsData& D = E.UnitsData;
    // Logged before InitTowers, so ntow here is the table's own number, without the ship turrets
    // of missions 5 and 6.
    WriteLog(0,
             "nt:" + std::to_string(D.nt) + " ntow:" + std::to_string(D.ntow) +
                 " nm:" + std::to_string(D.nm),
             LOG_OK);
    InitTanks(E);
    WriteLog(0, "ИНИЦИАЛИЗАЦИЯ КООРДИНАТ ПРОТИВНИКА [ТАНКИ]", LOG_OK);
    InitTowers(E);
    WriteLog(0, "ИНИЦИАЛИЗАЦИЯ КООРДИНАТ ПРОТИВНИКА [БАШНИ]", LOG_OK);
    InitArtillery(E);
    // D refers to the engine's table, so ship turrets added by InitTowers are counted here and get
    // outlines too.
    BuildUnitQuads(E);
    InitSpecialTruck(E);
    WriteLog(0, "ПРОТИВНИК создан", LOG_OK);
}

TDPlayerLook PlayerLook(int32_t Model) {
    // An unknown model falls back to the look of model 0, which keeps the index inside the table.
    return kLooks[Model >= 0 && Model <= 4 ? Model : 0];
}

void SetupPlayerTank(TDGameEngine& E, uint8_t Level) {
    TDPlayerTank& P = E.PlayerTanks[1];
    int32_t m = 0;
    // In the campaign m stays 0 and the tank keeps its sprites; only a network game takes the
    // selected model's hull and turret from the templates.
    if (E.NetGameRunning) {
        m = E.ModelSelector.GetFrameIndex();
        // Only five models have a look; the settings may name another.
        if (m < 0 || m > 4) m = 0;
        P.SetHullSprite(E.TankTemplates[m].GetHullSprite());
        P.SetTurretSprite(E.TankTemplates[m].GetTurretSprite());
    }
    const TDPlayerLook look = PlayerLook(m);
    E.PlayerHullSurface = look.HullSurface;
    E.PlayerTurretSurface = look.TurretSurface;

    if (Level >= 1 && Level <= 10) {
        const TDPlayerStart& s = kPlayerStarts[Level - 1];
        P.Init(s.Start.X, s.Start.Y, E.ViewX, E.ViewY, 0, static_cast<uint8_t>(m), true);
        P.InitAI(200, AI_PATROL, E.Difficulty);
        P.Init(E.ViewX, E.ViewY, s.TurretOffset);
        P.SetBlastRadii(25, 10);
        P.SetAim(s.Aim.X, s.Aim.Y);
        // The field has three states: level 1's -1 leaves range and flag alone, level 2's 0 sets
        // the range but clears the flag, and 1 sets both.
        if (s.RadarFitted >= 0) {
            P.SetRadarRange(150);
            P.RadarFitted = s.RadarFitted != 0;
        }
        for (int32_t w = 1; w <= 5; ++w)
            if (s.Ammo[w] != 0) P.GiveWeapon(w, s.Ammo[w]);
        if (s.MainGunReload != 0) P.MainGunReload = s.MainGunReload;
        // Slot 1 is selected even on level 1, whose row gives no weapon; DrawHud shows the weapon
        // counter only for a weapon the tank owns.
        P.SelectWeapon(1);
    }

    // These are only starting values: DrawHud compares them with the tank and replaces all four as
    // soon as one differs.
    E.Scene.HudArmour = 200;
    E.Scene.HudWeapon = 1;
    E.Scene.HudShells = 50;
    E.Scene.HudAmmo = 10;

    if (!E.NetGameRunning) return;
    for (int32_t k = 2; k <= 4; ++k) {
        TDPlayerTank& R = E.PlayerTanks[k];
        // Entries 2 to 4 map to starts 0 to 2, so tank 3 stands at (1700, 1900).
        const TPoint at = kRemoteStarts[k - 2];
        R.ClearAI();
        R.Init(at.X, at.Y, E.ViewX, E.ViewY, 0, 0, true);
        R.InitAI(200, AI_PATROL, E.Difficulty);
        R.Init(E.ViewX, E.ViewY, -2);
        R.SetBlastRadii(25, 10);
        R.SetAim(1600, 1870);
        R.SelectWeapon(1);
        // It takes no part until a player joins into this entry.
        R.Solid = false;
    }
}

void ResetHowitzerTimers(TDGameEngine& E) {
    for (int32_t i = 1; i <= 6; ++i)
        E.Artillery[i].ResetFireTimer();
}

TDBattleTally ReadBattleTally(TDGameEngine& E) {
    TDBattleTally t;
    t.TankCount = E.UnitsData.nt;
    // Includes ship turrets added at setup, since they raise ntow. On a network map both counts
    // are 0.
    t.TowerCount = E.UnitsData.ntow;
    // The support howitzer's slot is cleared with the level, which marks it
    // destroyed; only one that the mission brought in and that fell leaves
    // a wreck.
    t.SupportHowitzerWreck = E.SpecialsDone && E.MissionObjects.SupportHowitzer.Destroyed;
    t.LabDestroyed = E.MissionObjects.Lab.Destroyed;
    return t;
}
