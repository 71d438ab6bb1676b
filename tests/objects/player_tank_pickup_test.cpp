/*
 * Checks what the tank gains or loses by driving over an item, and what its radar shows of mines
 * nearby. The table cases follow one path: a wanted state is written into the tank, an item is
 * laid under it, PickUp runs once, and the outcome is compared with the row. Further tests vary
 * the item's position or its presence on the field instead. The radar tests call RadarCheck, which
 * returns the distance and switches the mine's Revealed flag.
 */
#include "objects/player_tank.h"

#include "objects/powerup.h"
#include "tests/objects/player_scene.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using namespace testing_support;

class PlayerTankPickUp : public PlayerTankTest {
protected:
    // An item whose 100 x 100 picture lies over the whole hull.
    TDPowerUp ItemUnderTank(uint8_t kind, int32_t amount) {
        TDPowerUp item;
        item.Place(kTankX - 50, kTankY - 50, camX, camY, 100, 100, 5, 5);
        item.SetKind(kind, amount);
        return item;
    }
};

// What the tank holds, as far as any item changes it.
struct Holdings {
    // The starting values leave room for a change: health 100 under its cap of 200, shells 50
    // under 99, reload 2000 above its floor of 100.
    int32_t health = 100;
    uint16_t shells = 50;
    int8_t lives = 3;
    int32_t reload = 2000;
    bool radar = false;
    bool alive = true;
    uint16_t ammo1 = 0, ammo3 = 0, ammo5 = 0;
    bool owns1 = false, owns2 = false, owns3 = false, owns5 = false;
    uint16_t ammo2 = 0;
    // A new member joins this comparison by itself, but Apply, Read and the printer list the
    // members by hand and have to be extended with it.
    bool operator==(const Holdings&) const = default;
};

// Lets a failed comparison print both states in words. Lives goes through int because an int8_t
// would be written as a character.
std::ostream& operator<<(std::ostream& os, const Holdings& h) {
    return os << "health " << h.health << " shells " << h.shells << " lives " << int(h.lives)
              << " reload " << h.reload << " radar " << h.radar << " alive " << h.alive << " ammo "
              << h.ammo1 << "/" << h.ammo2 << "/" << h.ammo3 << "/" << h.ammo5 << " owns "
              << h.owns1 << h.owns2 << h.owns3 << h.owns5;
}

// Writes the fields directly, past GiveWeapon and PickUp, so a case can set its starting state
// without caps or sounds taking part. Weapons 4 and 6 to 10 are not touched.
void Apply(TDPlayerTank& p, const Holdings& h) {
    p.Health = h.health;
    p.Shells = h.shells;
    p.Lives = h.lives;
    p.MainGunReload = h.reload;
    p.RadarFitted = h.radar;
    p.Alive = h.alive;
    p.Weapons[1].Ammo = h.ammo1;
    p.Weapons[2].Ammo = h.ammo2;
    p.Weapons[3].Ammo = h.ammo3;
    p.Weapons[5].Ammo = h.ammo5;
    p.Weapons[1].Owned = h.owns1;
    p.Weapons[2].Owned = h.owns2;
    p.Weapons[3].Owned = h.owns3;
    p.Weapons[5].Owned = h.owns5;
}

Holdings Read(const TDPlayerTank& p) {
    Holdings h;
    h.health = p.Health;
    h.shells = p.Shells;
    h.lives = p.Lives;
    h.reload = p.MainGunReload;
    h.radar = p.RadarFitted;
    h.alive = p.Alive;
    h.ammo1 = p.GetWeaponAmmo(1);
    h.ammo2 = p.GetWeaponAmmo(2);
    h.ammo3 = p.GetWeaponAmmo(3);
    h.ammo5 = p.GetWeaponAmmo(5);
    h.owns1 = p.HasWeapon(1);
    h.owns2 = p.HasWeapon(2);
    h.owns3 = p.HasWeapon(3);
    h.owns5 = p.HasWeapon(5);
    return h;
}

// Makes a state that differs from the defaults only in what f changes, so a table row shows just
// what matters. It does not build on the row's before state: a before value that should survive
// has to be repeated in after.
template <class F> Holdings With(F f) {
    Holdings h;
    f(h);
    return h;
}

TEST_F(PlayerTankPickUp, EachKindGivesItsDueWithinItsCaps) {
    struct Case {
        const char* name;
        uint8_t kind;
        int32_t amount;
        Holdings before;
        Holdings after;
        bool taken;
        std::vector<PostedCommand> posted;
    };
    const Holdings base;
    // Rounds can be gained without owning the weapon: weapon 1 rounds give ammo1 3 and leave owns1
    // false. An amount of 0 is still taken; rounds then make no sound, but the radar is fitted and
    // heard all the same. Health at 200 and shells at 99 refuse the item, which keeps its amount.
    const Case cases[] = {
        {"health up to the cap",
         ITEM_HEALTH,
         50,
         With([](Holdings& h) { h.health = 180; }),
         With([](Holdings& h) { h.health = 200; }),
         true,
         {Play(11)}},
        {"health below the cap",
         ITEM_HEALTH,
         50,
         base,
         With([](Holdings& h) { h.health = 150; }),
         true,
         {Play(11)}},
        {"health at the cap stays",
         ITEM_HEALTH,
         50,
         With([](Holdings& h) { h.health = 200; }),
         With([](Holdings& h) { h.health = 200; }),
         false,
         {}},
        {"shells up to the cap",
         ITEM_SHELLS,
         20,
         With([](Holdings& h) { h.shells = 90; }),
         With([](Holdings& h) { h.shells = 99; }),
         true,
         {Play(10)}},
        {"shells at the cap stay",
         ITEM_SHELLS,
         20,
         With([](Holdings& h) { h.shells = 99; }),
         With([](Holdings& h) { h.shells = 99; }),
         false,
         {}},
        {"weapon 1 rounds",
         ITEM_WEAPON1_AMMO,
         3,
         base,
         With([](Holdings& h) { h.ammo1 = 3; }),
         true,
         {Play(10)}},
        {"weapon 1",
         ITEM_WEAPON1,
         4,
         base,
         With([](Holdings& h) {
             // A weapon item gives ownership and its amount as rounds in one go, unlike a rounds
             // item.
             h.owns1 = true;
             h.ammo1 = 4;
         }),
         true,
         {Play(33)}},
        {"radar", ITEM_RADAR, 1, base, With([](Holdings& h) { h.radar = true; }), true, {Play(38)}},
        {"radar of amount 0 still sounds",
         ITEM_RADAR,
         0,
         base,
         With([](Holdings& h) { h.radar = true; }),
         true,
         {Play(38)}},
        {"laser",
         ITEM_WEAPON2,
         50,
         base,
         With([](Holdings& h) {
             h.owns2 = true;
             h.ammo2 = 50;
         }),
         true,
         {Play(38)}},
        {"missiles",
         ITEM_WEAPON3,
         5,
         base,
         With([](Holdings& h) {
             h.owns3 = true;
             h.ammo3 = 5;
         }),
         true,
         {Play(38)}},
        {"faster reload",
         ITEM_FAST_RELOAD,
         500,
         base,
         With([](Holdings& h) { h.reload = 1500; }),
         true,
         {Play(38)}},
        {"missile rounds",
         ITEM_WEAPON3_AMMO,
         2,
         With([](Holdings& h) { h.ammo3 = 1; }),
         With([](Holdings& h) { h.ammo3 = 3; }),
         true,
         {Play(10)}},
        {"extra life",
         ITEM_LIFE,
         1,
         base,
         With([](Holdings& h) { h.lives = 4; }),
         true,
         {Play(34)}},
        {"weapon 5 rounds",
         ITEM_WEAPON5_AMMO,
         100,
         base,
         With([](Holdings& h) { h.ammo5 = 100; }),
         true,
         {Play(39)}},
        {"weapon 5",
         ITEM_WEAPON5,
         100,
         base,
         With([](Holdings& h) {
             h.owns5 = true;
             h.ammo5 = 100;
         }),
         true,
         {Play(38)}},
        {"rounds of amount 0 are taken silently", ITEM_WEAPON1_AMMO, 0, base, base, true, {}},
        {"mine", ITEM_MINE, -40, base, With([](Holdings& h) { h.health = 60; }), true, {Play(21)}},
        {"mine that kills",
         ITEM_MINE,
         -40,
         With([](Holdings& h) { h.health = 30; }),
         With([](Holdings& h) {
             // 30 - 40 would be -10, but health stops at 0 and the tank is dead. The next case
             // shows that reaching exactly 0 is enough to kill.
             h.health = 0;
             h.alive = false;
         }),
         true,
         {Play(21)}},
        {"mine at exactly the health left",
         ITEM_MINE,
         -40,
         With([](Holdings& h) { h.health = 40; }),
         With([](Holdings& h) {
             h.health = 0;
             h.alive = false;
         }),
         true,
         {Play(21)}},
        {"mission marker", 5, 10, base, base, false, {}},
        {"kind 20", 20, 10, base, base, false, {}},
        {"orders picture", 38, 10, base, base, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = MakePlayer();
        Apply(*p, c.before);
        // Set to 1 so that the last check can tell a taken item, which clears it, from a refused
        // one, which leaves it.
        p->Hull.Collision = 1;
        TDPowerUp item = ItemUnderTank(c.kind, c.amount);
        Posted();
        p->PickUp(item, camX, camY);
        EXPECT_EQ(Read(*p), c.after);
        EXPECT_EQ(Posted(), c.posted);
        EXPECT_EQ(item.Empty, c.taken);
        EXPECT_EQ(item.Sprite.Cleared, c.taken);
        EXPECT_EQ(item.Sprite.Animating, !c.taken);
        EXPECT_EQ(item.Amount, c.taken ? 0 : c.amount);
        EXPECT_EQ(item.Kind, c.kind); // a taken mine still reads as a mine
        EXPECT_EQ(p->Hull.Collision, c.taken ? 0 : 1);
    }
}

TEST_F(PlayerTankPickUp, PickUpsStopAtTheirFieldsLimits) {
    struct Case {
        const char* name;
        uint8_t kind;
        int32_t amount;
        Holdings before;
        Holdings after;
    };
    const Holdings base;
    // Plain sums would leave their types or bounds here: 65500 + 100 is more than a 16-bit count
    // holds and stops at 65535, 4 - 10 stops at 0 instead of wrapping, and 199 plus the largest
    // int32_t must not overflow. A reload of 300 less 500 stops at the floor of 100, yet one
    // already at 80 is neither lowered nor raised.
    const Case cases[] = {
        {"lives at their top", ITEM_LIFE, 1, With([](Holdings& h) { h.lives = 127; }),
         With([](Holdings& h) { h.lives = 127; })},
        {"rounds at their top", ITEM_WEAPON5_AMMO, 100, With([](Holdings& h) { h.ammo5 = 65500; }),
         With([](Holdings& h) { h.ammo5 = 65535; })},
        {"rounds taken away", ITEM_WEAPON1_AMMO, -10, With([](Holdings& h) { h.ammo1 = 4; }), base},
        {"a huge health item", ITEM_HEALTH, std::numeric_limits<int32_t>::max(),
         With([](Holdings& h) { h.health = 199; }), With([](Holdings& h) { h.health = 200; })},
        {"a huge mine", ITEM_MINE, std::numeric_limits<int32_t>::min(), base, With([](Holdings& h) {
             // The smallest int32_t has no positive counterpart in that type, so the loss cannot
             // be worked out there by flipping the amount's sign.
             h.health = 0;
             h.alive = false;
         })},
        {"reload to the floor", ITEM_FAST_RELOAD, 500, With([](Holdings& h) { h.reload = 300; }),
         With([](Holdings& h) { h.reload = 100; })},
        {"a pile of reloads", ITEM_FAST_RELOAD, std::numeric_limits<int32_t>::max(), base,
         With([](Holdings& h) { h.reload = 100; })},
        {"a reload already below the floor", ITEM_FAST_RELOAD, 50,
         With([](Holdings& h) { h.reload = 80; }), With([](Holdings& h) { h.reload = 80; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = MakePlayer();
        Apply(*p, c.before);
        TDPowerUp item = ItemUnderTank(c.kind, c.amount);
        p->PickUp(item, camX, camY);
        EXPECT_EQ(Read(*p), c.after);
        // Lives already at 127 still use the item up, unlike health and shells at their caps.
        EXPECT_TRUE(item.Empty);
    }
}

TEST_F(PlayerTankPickUp, OnlyAnItemTheHullsSidesTouchIsTaken) {
    struct Case {
        const char* name;
        int32_t x, y; // the picture's world corner, 24 x 24
        bool taken;
    };
    // Heading 0, probe offset (30, -40): the side probes lie 15 px in from
    // the hull's sides, 25 px ahead of and behind its centre.
    const Case cases[] = {
        {"over the front left probe", kTankX - 15 - 12, kTankY - 25 - 12, true},
        {"over the rear right probe", kTankX + 15 - 12, kTankY + 25 - 12, true},
        {"edge on the probe", kTankX - 15, kTankY - 25, true},
        {"between the probes", kTankX - 12, kTankY - 12, false},
        {"far away", kTankX + 400, kTankY, false},
    };
    // The row between the probes spans 988 to 1012 across, which covers the hull's centre but not
    // the probes at 985 and 1015, so it is missed. The row edge on the probe has its corner
    // exactly at 985, 975, so a shared edge counts as touching.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = MakePlayer();
        // Below the cap of 200, or the item would be refused for want of room whatever its place.
        p->Health = 100;
        TDPowerUp item;
        item.Place(c.x, c.y, camX, camY, 24, 24, 5, 5);
        item.SetKind(ITEM_HEALTH, 10);
        p->PickUp(item, camX, camY);
        EXPECT_EQ(item.Empty, c.taken);
        EXPECT_EQ(p->Health, c.taken ? 110 : 100);
    }
}

// A slot that holds no item on the field still has a rectangle: collapsed
// to the view's corner once taken or never placed, or of no size. With the
// view's corner right on a side probe of the hull, none of them is taken.
TEST_F(PlayerTankPickUp, OnlyAnItemLyingOnTheFieldIsTaken) {
    // The view has to be moved before the tank is built and the items are placed, since both are
    // handed its corner.
    camX = kTankX - 15; // the front left side probe at heading 0
    camY = kTankY - 25;
    auto p = MakePlayer();
    const int8_t lives = p->Lives;

    TDPowerUp life;
    life.Place(kTankX - 27, kTankY - 37, camX, camY, 24, 24, 5, 5);
    life.SetKind(ITEM_LIFE, 1);
    p->PickUp(life, camX, camY);
    // Fatal, because the first case below means nothing unless this item really was taken and
    // cleared.
    ASSERT_EQ(p->Lives, lives + 1);
    ASSERT_TRUE(life.Sprite.Cleared);
    Posted();

    TDPowerUp neverPlaced;
    neverPlaced.SetKind(ITEM_LIFE, 1);
    TDPowerUp noSize;
    // Its corner lies right on the probe, where a picture with a size would be touched.
    noSize.Place(kTankX - 15, kTankY - 25, camX, camY, 0, 0, 1, 1);
    noSize.SetKind(ITEM_LIFE, 1);
    struct Case {
        const char* name;
        TDPowerUp* item;
    };
    for (const Case& c : {Case{"taken already", &life}, Case{"never placed", &neverPlaced},
                          Case{"of no size", &noSize}}) {
        SCOPED_TRACE(c.name);
        p->PickUp(*c.item, camX, camY);
        EXPECT_EQ(p->Lives, lives + 1);
        EXPECT_TRUE(Posted().empty());
    }
}

// The mission hints read which weapon the player picked up last; ammunition
// and equipment leave it.
TEST_F(PlayerTankPickUp, WeaponPickUpsAreRemembered) {
    auto p = MakePlayer();
    EXPECT_EQ(p->LastPickedWeapon, 0);
    struct Step {
        uint8_t kind;
        int8_t last;
    };
    // One tank runs through all the steps, so the remembered weapon carries over: after weapon 3,
    // its rounds and the radar still read 3, and it takes weapon 5 to change it.
    const Step steps[] = {
        {ITEM_WEAPON3, 3},      {ITEM_WEAPON3_AMMO, 3}, {ITEM_RADAR, 3},
        {ITEM_WEAPON5, 5},      {ITEM_WEAPON1, 1},      {ITEM_WEAPON1_AMMO, 1},
        {ITEM_WEAPON2, 2},      {ITEM_SHELLS, 2},       {ITEM_WEAPON5_AMMO, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(int(s.kind));
        TDPowerUp item = ItemUnderTank(s.kind, 1);
        p->PickUp(item, camX, camY);
        // An item left lying would make an unchanged value below prove nothing.
        ASSERT_TRUE(item.Empty);
        EXPECT_EQ(p->LastPickedWeapon, s.last);
    }
}

class PlayerTankRadar : public PlayerTankTest {};

TEST_F(PlayerTankRadar, RevealsLiveMinesWithinRange) {
    struct Case {
        const char* name;
        int32_t dx, dy; // the mine's corner from the hull centre
        bool radar;
        bool revealedBefore;
        bool empty;
        int32_t distance;
        bool revealedAfter;
        std::vector<PostedCommand> posted;
    };
    // Distance runs from the hull's centre to the mine's corner, so 90 and 120 give exactly 150,
    // which is still in range. It is returned even for an empty slot or with no radar fitted.
    // Sound 25 marks the change from hidden to shown, so a mine already found is silent, and one
    // out of range or without a radar loses its flag.
    const Case cases[] = {
        {"at the edge of range", 90, 120, true, false, false, 150, true, {Play(25)}},
        {"already found", 90, 120, true, true, false, 150, true, {}},
        {"an empty slot", 90, 120, true, false, true, 150, false, {}},
        {"just out of range", 0, 151, true, true, false, 151, false, {}},
        {"no radar fitted", 30, 40, false, true, false, 50, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = MakePlayer();
        p->SetRadarRange(150);
        p->RadarFitted = c.radar;
        TDPowerUp mine;
        mine.Place(kTankX + c.dx, kTankY + c.dy, camX, camY, 24, 24, 5, 5);
        mine.SetKind(ITEM_MINE, -40);
        mine.Sprite.Revealed = c.revealedBefore;
        mine.Empty = c.empty;
        Posted();
        EXPECT_EQ(p->RadarCheck(mine, camX, camY), c.distance);
        EXPECT_EQ(mine.Sprite.Revealed, c.revealedAfter);
        EXPECT_EQ(Posted(), c.posted);
    }
}

TEST_F(PlayerTankRadar, AMineFoundThenLeftBehindHidesAgain) {
    auto p = MakePlayer();
    p->SetRadarRange(150);
    p->RadarFitted = true;
    TDPowerUp mine;
    mine.Place(kTankX + 100, kTankY, camX, camY, 24, 24, 5, 5);
    mine.SetKind(ITEM_MINE, -40);
    p->RadarCheck(mine, camX, camY);
    ASSERT_TRUE(mine.Sprite.Revealed);
    // The mine's corner lies at 1100, so from 900 it is 200 away, past the range of 150.
    p->SetX(kTankX - 100);
    EXPECT_EQ(p->RadarCheck(mine, camX, camY), 200);
    EXPECT_FALSE(mine.Sprite.Revealed);
    p->SetX(kTankX);
    p->RadarCheck(mine, camX, camY);
    EXPECT_TRUE(mine.Sprite.Revealed);
    // Two sounds, one per discovery, and nothing for the hiding. The queue was not drained
    // earlier, so this covers the whole test, set-up included.
    EXPECT_EQ(Posted(), (std::vector<PostedCommand>{Play(25), Play(25)}));
}

} // namespace
