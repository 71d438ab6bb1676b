#include "objects/damage.h"

#include "display/tables.h"
#include "tests/objects/posted_sounds.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using testing_support::DeterministicPlatform;
using testing_support::TakePlayedSounds;

struct Entry {
    int near_, far_;
};
using Cell = std::optional<Entry>;
constexpr std::nullopt_t none = std::nullopt;

// The damage tables as the game's designers wrote them down, kind by kind:
// computer tank, player tank, tower novice, tower expert, route vehicle,
// building. The missile on vehicles and lightning on vehicles and buildings
// were left open there; they borrow the building's and the player tank's
// values.
struct Row {
    int8_t kind;
    Cell cells[6];
};
const Row kExpected[] = {
    {-1,
     {Entry{10000, 10000}, Entry{10000, 10000}, Entry{10000, 10000}, Entry{10000, 10000},
      Entry{10000, 10000}, Entry{10000, 10000}}},
    {0, {Entry{80, 40}, Entry{50, 20}, Entry{80, 40}, Entry{50, 20}, Entry{50, 20}, Entry{50, 20}}},
    {1, {Entry{50, 30}, Entry{60, 30}, Entry{50, 30}, Entry{60, 30}, Entry{60, 30}, Entry{60, 30}}},
    {2,
     {Entry{1000, 1000}, Entry{1000, 800}, Entry{1000, 1000}, Entry{1000, 800}, Entry{1000, 800},
      Entry{1000, 800}}},
    {3, {Entry{5, 5}, Entry{2, 2}, Entry{5, 5}, Entry{2, 2}, Entry{1, 1}, Entry{2, 2}}},
    {4,
     {Entry{150, 100}, Entry{100, 80}, Entry{150, 100}, Entry{100, 80}, Entry{100, 80},
      Entry{100, 80}}},
    {5,
     {Entry{25, 25}, Entry{10, 10}, Entry{25, 25}, Entry{10, 10}, Entry{10, 10}, Entry{10, 10}}},
    {6, {Entry{150, 100}, Entry{80, 50}, none, none, none, none}},
    {7, {Entry{180, 150}, Entry{150, 100}, none, none, none, none}},
    {8, {Entry{10, 10}, Entry{5, 5}, Entry{10, 10}, Entry{5, 5}, none, none}},
};

const TDDamageColumn kColumns[6] = {
    TDDamageColumn::ComputerTank, TDDamageColumn::PlayerTank,   TDDamageColumn::TowerNovice,
    TDDamageColumn::TowerExpert,  TDDamageColumn::RouteVehicle, TDDamageColumn::Building,
};
const TDHitUnit kUnits[6] = {TDHitUnit::Tank,  TDHitUnit::Tank,         TDHitUnit::Tower,
                             TDHitUnit::Tower, TDHitUnit::RouteVehicle, TDHitUnit::Building};

// The range rule of each column, with the radii the set-up gives: tanks and
// route vehicles 25/10 px, towers their fixed 20/40 px, buildings after
// SetDamageRadii(40, 20), that is 1600 and 400 squared.
TDHitRange RangeFor(int column, int32_t d2) {
    switch (column) {
    case 0:
    case 1:
    case 4:
        return TankHitRange(d2, 10, 25);
    case 2:
    case 3:
        return TowerHitRange(d2, false);
    default:
        return BuildingHitRange(d2, 400, 1600);
    }
}

// One hit on a unit standing at (1000, 1000), from DX pixels to its right.
struct Outcome {
    int lost;
    std::vector<int> sounds;
};
Outcome Hit(plat::Application& app, int column, int8_t kind, int dx) {
    int32_t health = 20000;
    const int32_t d2 = HitDistance2(1000, 1000, 1000 + dx, 1000);
    ApplyHit(health, kUnits[column], kColumns[column], kind, RangeFor(column, d2));
    return {20000 - health, TakePlayedSounds(app)};
}

// The beams strike every frame and are silent on every unit.
int ExpectedSound(int column, int8_t kind) {
    if (kind == 3 || kind == 5) return -1;
    switch (column) {
    case 0:
    case 1:
    case 4:
        return 14;
    case 2:
    case 3:
        return 20;
    default:
        return 36;
    }
}

TEST(Damage, MatrixOverEveryKindAndColumnAtTheBoundaryDistances) {
    DeterministicPlatform platform;
    // Per column: the distances (px) of a near hit, far hits at the edges and
    // the first distance out of reach.
    struct Distances {
        std::vector<int> nearAt, farAt, outAt;
    };
    const Distances tank{{0, 10}, {11, 20, 25}, {26}};
    const Distances tower{{0, 20}, {21, 39}, {40}};
    const Distances building{{0, 20}, {21, 39}, {40}};
    const Distances perColumn[6] = {tank, tank, tower, tower, tank, building};

    for (const Row& row : kExpected) {
        for (int c = 0; c < 6; ++c) {
            SCOPED_TRACE("kind " + std::to_string(row.kind) + ", column " + std::to_string(c));
            const Cell& cell = row.cells[c];
            const int sound = ExpectedSound(c, row.kind);
            auto check = [&](int dx, int expectedLoss) {
                SCOPED_TRACE("at " + std::to_string(dx) + " px");
                Outcome o = Hit(platform.app, c, row.kind, dx);
                EXPECT_EQ(o.lost, expectedLoss);
                if (expectedLoss > 0 && sound >= 0)
                    EXPECT_EQ(o.sounds, std::vector<int>{sound});
                else
                    EXPECT_TRUE(o.sounds.empty());
            };
            for (int dx : perColumn[c].nearAt)
                check(dx, cell ? cell->near_ : 0);
            for (int dx : perColumn[c].farAt)
                check(dx, cell ? cell->far_ : 0);
            for (int dx : perColumn[c].outAt)
                check(dx, 0);
        }
    }
}

TEST(Damage, LoweredTowersTakeNothingAndHowitzersAreSilent) {
    DeterministicPlatform platform;
    for (int8_t kind = -1; kind <= 8; ++kind) {
        int32_t health = 100;
        EXPECT_FALSE(ApplyHit(health, TDHitUnit::Tower, TDDamageColumn::TowerNovice, kind,
                              TowerHitRange(0, true)));
        EXPECT_EQ(health, 100);
        // A howitzer takes the novice tower column without a sound.
        ApplyHit(health, TDHitUnit::Howitzer, TDDamageColumn::TowerNovice, kind,
                 TowerHitRange(0, false));
    }
    EXPECT_TRUE(TakePlayedSounds(platform.app).empty());
}

TEST(Damage, BuildingRadiiAreComparedAsStored) {
    // SetHitPoints keeps 40 and 20 unsquared, so a building then answers near
    // only within sqrt(20) px and far under sqrt(40) px.
    EXPECT_EQ(BuildingHitRange(20, 20, 40), TDHitRange::Near);
    EXPECT_EQ(BuildingHitRange(21, 20, 40), TDHitRange::Far);
    EXPECT_EQ(BuildingHitRange(39, 20, 40), TDHitRange::Far);
    EXPECT_EQ(BuildingHitRange(40, 20, 40), TDHitRange::Out);
    // A tank at exactly its outer square still takes far damage.
    EXPECT_EQ(TankHitRange(625, 10, 25), TDHitRange::Far);
    EXPECT_EQ(TankHitRange(626, 10, 25), TDHitRange::Out);
}

TEST(Damage, ColumnsByTableFieldAndDifficultyAndUnknownKinds) {
    EXPECT_EQ(TankColumn(0), TDDamageColumn::ComputerTank);
    EXPECT_EQ(TankColumn(1), TDDamageColumn::PlayerTank);
    EXPECT_EQ(TowerColumn(0), TDDamageColumn::TowerNovice);
    EXPECT_EQ(TowerColumn(1), TDDamageColumn::TowerExpert);
    for (int8_t kind : {int8_t(-2), int8_t(9), int8_t(127)})
        EXPECT_FALSE(DamageFor(kind, TDDamageColumn::ComputerTank).Defined);
}

TEST(Damage, DistancesGoThroughTheSquareTable) {
    EXPECT_EQ(HitDistance2(100, 100, 103, 96), 25);
    EXPECT_EQ(HitDistance2(0, 0, -5000, 0), 25000000);
    EXPECT_THROW(HitDistance2(0, 0, 5001, 0), RangeError);
}

} // namespace
