// What a dead computer tank or a destroyed van leaves: by what the player
// lacks, the mission, the difficulty and the draws of the random source.
#include "tests/battle/logic_fixture.h"

#include "battle/kill_drops.h"

#include <vector>
#include <string>

namespace {

using logic_test::LogicBattle;

// The tank index does double duty: it names the item slot that receives the drop, and in missions
// 1 to 3 its parity decides the kind.
struct TankDropCase {
    const char* name;
    uint8_t mission;
    uint8_t difficulty;
    int32_t tank;
    int32_t health, shells;
    bool weapon3;
    std::vector<int32_t> draws; // in the order the drop asks
    uint8_t kind;
    int32_t size;
    int32_t amount;
};

class TankDrops : public LogicBattle, public testing::WithParamInterface<TankDropCase> {};

// The drop is called directly, with no frame run and the tank not killed, so the result depends on
// the player, the mission, the difficulty and the queued draws. The draws are queued last, just
// before the call that uses them.
TEST_P(TankDrops, KindSizeAndAmount) {
    const TankDropCase c = GetParam();
    E.Mission = c.mission;
    E.Difficulty = c.difficulty;
    TDPlayerTank& p = SetupPlayer(1000, 1500, c.health);
    p.Shells = uint16_t(c.shells);
    if (c.weapon3) p.GiveWeapon(3, 50);
    TDTank& t = AddTank(c.tank, 640, 480, 1, AI_IDLE);
    for (int32_t d : c.draws)
        platform.random.Push(d);
    TankKillDrop(E, c.tank);
    const TDPowerUp& item = E.Items[c.tank];
    ASSERT_TRUE(item.Placed);
    EXPECT_EQ(item.Kind, c.kind);
    EXPECT_EQ(item.Amount, c.amount);
    EXPECT_EQ(int32_t(item.Sprite.Width), c.size);
    EXPECT_EQ(int32_t(item.Sprite.Height), c.size);
    EXPECT_EQ(item.MapX, t.GetX());
    EXPECT_EQ(item.MapY, t.GetY());
    EXPECT_EQ(item.Sprite.FramesX, 5);
    EXPECT_EQ(item.Sprite.FramesY, 5);
}

// The last draw is added to a base amount. Novice health starts at 30, so draw 39 gives 69; expert
// health starts at 10, so draw 19 gives 29. In missions 4 to 10 an earlier roll picks the kind: 12
// is still health, 13 is shells, 26 is weapon 1, and 27 and 45 are weapon 3 and weapon 5
// ammunition if the player has weapon 3, otherwise health. The ending weapon3 in a case name says
// that the player owns it, not what drops.
INSTANTIATE_TEST_SUITE_P(
    Cases, TankDrops,
    testing::Values(
        // Missions 1 to 3: even tanks give health, odd ones shells.
        TankDropCase{"even_tank_health", 2, 0, 4, 150, 30, false, {0}, ITEM_HEALTH, 32, 30},
        TankDropCase{"odd_tank_shells", 2, 0, 5, 150, 30, false, {0}, ITEM_SHELLS, 37, 30},
        // Below 60 health always health; at 60 with few shells, shells; 80
        // health is not enough for the mission's choice.
        TankDropCase{"low_health", 7, 0, 3, 59, 100, true, {0}, ITEM_HEALTH, 32, 30},
        TankDropCase{"at_sixty_few_shells", 2, 0, 4, 60, 10, false, {0}, ITEM_SHELLS, 37, 30},
        TankDropCase{"eighty_health", 2, 0, 4, 80, 50, false, {0}, ITEM_SHELLS, 37, 30},
        // Missions 4 to 10 roll 0..49 first.
        TankDropCase{"roll_12_health", 5, 0, 1, 100, 20, false, {12, 0}, ITEM_HEALTH, 32, 30},
        TankDropCase{"roll_13_shells", 5, 0, 1, 100, 20, false, {13, 29}, ITEM_SHELLS, 37, 59},
        TankDropCase{"roll_26_weapon1", 5, 0, 1, 100, 20, false, {26, 2}, ITEM_WEAPON1_AMMO, 42,
                     3},
        TankDropCase{"roll_27_no_weapon3", 5, 0, 1, 100, 20, false, {27, 0}, ITEM_HEALTH, 32, 30},
        TankDropCase{"roll_49_no_weapon3", 5, 0, 1, 100, 20, false, {49, 0}, ITEM_HEALTH, 32, 30},
        TankDropCase{"roll_27_weapon3", 5, 0, 1, 100, 20, true, {27, 9}, ITEM_WEAPON3_AMMO, 30,
                     14},
        TankDropCase{"roll_45_weapon3", 5, 0, 1, 100, 20, true, {45, 99}, ITEM_WEAPON5_AMMO, 29,
                     139},
        // Expert amounts.
        TankDropCase{"expert_health_low", 2, 1, 0, 30, 50, false, {0}, ITEM_HEALTH, 32, 10},
        TankDropCase{"expert_health_high", 2, 1, 0, 30, 50, false, {19}, ITEM_HEALTH, 32, 29},
        TankDropCase{"novice_health_high", 2, 0, 0, 30, 50, false, {39}, ITEM_HEALTH, 32, 69},
        TankDropCase{"expert_weapon5", 9, 1, 1, 100, 20, true, {45, 79}, ITEM_WEAPON5_AMMO, 29,
                     99},
        TankDropCase{"expert_weapon1", 9, 1, 1, 100, 20, true, {22, 1}, ITEM_WEAPON1_AMMO, 42, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// A slot already used (placed, taken or cleared) gives nothing: the bonus
// items 21 and 22 keep their own.
TEST_F(LogicBattle, TankDropNeedsAFreeSlot) {
    E.Mission = 2;
    SetupPlayer(1000, 1500);
    AddTank(21, 640, 480, 1, AI_IDLE);
    TDPowerUp& bonus = E.Items[21];
    // The bonus lies at (100, 100), away from the tank at (640, 480), so a drop that overwrote it
    // would change MapX.
    bonus.Place(100, 100, 0, 0, 32, 32, 5, 5);
    bonus.SetKind(ITEM_SHELLS, 40);
    TankKillDrop(E, 21);
    EXPECT_EQ(bonus.MapX, 100);
    EXPECT_EQ(bonus.Amount, 40);
    // Empty and Cleared are tried one at a time, because either flag alone must block the slot
    // even though the item was never placed.
    for (int which = 0; which < 2; ++which) {
        TDPowerUp& item = E.Items[which];
        AddTank(which, 640, 480, 1, AI_IDLE);
        if (which == 0)
            item.Empty = true;
        else
            item.Sprite.Cleared = true;
        TankKillDrop(E, which);
        EXPECT_FALSE(item.Placed) << "slot " << which;
    }
}

// A van's drop takes a single draw, for the kind, as its amounts are fixed.
struct VanDropCase {
    const char* name;
    int32_t health, shells;
    bool weapon3;
    int32_t draw;
    uint8_t kind;
    int32_t amount;
};

class VanDrops : public LogicBattle, public testing::WithParamInterface<VanDropCase> {};

// Van 1 drops into item slot 24, clear of the bonus slots 21 and 22.
TEST_P(VanDrops, KindAndFixedAmount) {
    const VanDropCase c = GetParam();
    E.Mission = 9;
    E.Difficulty = 1; // the amounts do not depend on it
    TDPlayerTank& p = SetupPlayer(1000, 1500, c.health);
    p.Shells = uint16_t(c.shells);
    if (c.weapon3) p.GiveWeapon(3, 50);
    TDTruck& van = E.MissionObjects.Vans[1];
    van.Init(700, 600, 0, 0, 0, {115, 115}, true, {0, 0});
    platform.random.Push(c.draw);
    VanKillDrop(E, 1);
    const TDPowerUp& item = E.Items[24];
    ASSERT_TRUE(item.Placed);
    EXPECT_EQ(item.Kind, c.kind);
    EXPECT_EQ(item.Amount, c.amount);
    // The expected size comes from DropSize, so this checks that the placed sprite agrees with
    // that function, while the tank cases above spell the sizes out.
    EXPECT_EQ(int32_t(item.Sprite.Width), DropSize(c.kind));
    EXPECT_EQ(item.MapX, 700);
    EXPECT_EQ(item.MapY, 600);
    // Tried again in the next frame, the used slot keeps the first drop.
    platform.random.Push(4);
    // The slot is in use by now, so this call must change nothing. Draw 4 would otherwise pick
    // weapon 5 ammunition for a player in good health with enough shells.
    VanKillDrop(E, 1);
    EXPECT_EQ(E.Items[24].Kind, c.kind);
}

// The player's needs come before the draw: health below 100 gives health, then fewer than 15
// shells gives shells, both in spite of draw 4. At 100 and 15 the draw decides, from 0 for health
// to 4 for weapon 5 ammunition. A player without weapon 3 gets health for draw 3 but still weapon
// 5 ammunition for draw 4, unlike with a tank, where a roll of 49 then gives health.
INSTANTIATE_TEST_SUITE_P(
    Cases, VanDrops,
    testing::Values(VanDropCase{"hurt_player", 99, 100, true, 4, ITEM_HEALTH, 100},
                    VanDropCase{"few_shells", 100, 14, true, 4, ITEM_SHELLS, 30},
                    VanDropCase{"choice_health", 100, 15, true, 0, ITEM_HEALTH, 100},
                    VanDropCase{"choice_shells", 100, 15, true, 1, ITEM_SHELLS, 30},
                    VanDropCase{"choice_weapon1", 100, 15, true, 2, ITEM_WEAPON1_AMMO, 5},
                    VanDropCase{"choice_weapon3", 100, 15, true, 3, ITEM_WEAPON3_AMMO, 30},
                    VanDropCase{"choice_no_weapon3", 100, 15, false, 3, ITEM_HEALTH, 100},
                    VanDropCase{"choice_weapon5", 100, 15, false, 4, ITEM_WEAPON5_AMMO, 100}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
