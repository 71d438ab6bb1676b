/*
 * Chooses what a killed unit leaves behind, how much of it and how large its picture is, then puts
 * it in the unit's item slot. Both entry points first check that the slot is untouched, then
 * settle the kind from the local tank's health and shells, and only then look up an amount and
 * call PlaceDrop. Tank drops vary by difficulty and chance, while van drops have a fixed amount
 * for each kind.
 */
#include "battle/kill_drops.h"

#include "objects/powerup.h"
#include "platform/random.h"
#include "engine/engine.h"

#include <string>

namespace {

using plat::Random;

// Vans 0 to 3 use slots 23 to 26, the same ones tanks 23 to 26 would use, so whichever dies first
// gets the slot and FreeSlot turns the other away.
constexpr int32_t kFirstVanSlot = 23;

// Neither placed nor taken since the level was loaded.
bool FreeSlot(const TDPowerUp& Item) {
    return !Item.Empty && !Item.Placed && !Item.Sprite.Cleared;
}

bool OwnsWeapon3(const TDGameEngine& E) {
    return E.PlayerTanks[1].HasWeapon(3);
}

// The mission's choice for a player who lacks nothing.
uint8_t MissionChoice(const TDGameEngine& E, int32_t K) {
    // Missions 1 to 3 make no random draw: an even tank number gives kind 0, an odd one kind 1.
    if (E.Mission >= 1 && E.Mission <= 3) return uint8_t(K % 2);
    if (E.Mission < 4 || E.Mission > 10) return ITEM_SHELLS;
    // The limits are cumulative, so a draw of 24 fails the first two tests and gives weapon 1
    // ammunition. Without weapon 3 both upper bands turn into health, weapon 5's included.
    const int32_t r = Random(50);
    if (r <= 12) return ITEM_HEALTH;
    if (r <= 21) return ITEM_SHELLS;
    if (r <= 26) return ITEM_WEAPON1_AMMO;
    if (r <= 44) return OwnsWeapon3(E) ? ITEM_WEAPON3_AMMO : ITEM_HEALTH;
    return OwnsWeapon3(E) ? ITEM_WEAPON5_AMMO : ITEM_HEALTH;
}

int32_t TankDropAmount(uint8_t Kind, uint8_t Difficulty) {
    const bool novice = Difficulty == 0;
    switch (Kind) {
    case ITEM_HEALTH:
        return novice ? 30 + Random(40) : 10 + Random(20);
    case ITEM_SHELLS:
        return novice ? 30 + Random(30) : 10 + Random(20);
    case ITEM_WEAPON1_AMMO:
        return novice ? 1 + Random(3) : 1 + Random(2);
    case ITEM_WEAPON3_AMMO:
        return novice ? 5 + Random(10) : 4 + Random(8);
    default: // weapon-5 ammunition
        return novice ? 40 + Random(100) : 20 + Random(80);
    }
}

int32_t VanDropAmount(uint8_t Kind) {
    switch (Kind) {
    case ITEM_HEALTH:
        return 100;
    case ITEM_SHELLS:
        return 30;
    case ITEM_WEAPON1_AMMO:
        return 5;
    case ITEM_WEAPON3_AMMO:
        return 30;
    default:
        return 100;
    }
}

void PlaceDrop(TDGameEngine& E, TDPowerUp& Item, int32_t X, int32_t Y, uint8_t Kind,
               int32_t Amount) {
    // DropSize throws for a kind that cannot be dropped, and it runs first so that the item is
    // still untouched when that happens.
    const int32_t size = DropSize(Kind);
    Item.Place(X, Y, E.ViewX, E.ViewY, size, size, 5, 5);
    Item.SetKind(Kind, Amount);
}

} // namespace

int32_t DropSize(uint8_t Kind) {
    switch (Kind) {
    case ITEM_HEALTH:
        return 32;
    case ITEM_SHELLS:
        return 37;
    case ITEM_WEAPON1_AMMO:
        return 42;
    case ITEM_WEAPON3_AMMO:
        return 30;
    case ITEM_WEAPON5_AMMO:
        return 29;
    default:
        throw RangeError("DropSize: item kind " + std::to_string(Kind) + " is never dropped");
    }
}

void TankKillDrop(TDGameEngine& E, int32_t K) {
    TDPowerUp& item = E.Items[K];
    if (!FreeSlot(item)) return;
    const TDPlayerTank& player = E.PlayerTanks[1];
    const int32_t h = player.Health;
    const int32_t s = player.Shells;
    uint8_t kind = ITEM_SHELLS;
    // Later tests overrule earlier ones, and health has the last word: 40 health with 5 shells
    // gives health. With 80 health and 50 shells no test matches and the initial shells stand.
    if (s >= 20 && h >= 100) kind = MissionChoice(E, K);
    if (s < 20 && h > 60) kind = ITEM_SHELLS;
    if (h < 60) kind = ITEM_HEALTH;
    const TDTank& tank = E.Tanks[K];
    PlaceDrop(E, item, tank.GetX(), tank.GetY(), kind, TankDropAmount(kind, E.Difficulty));
}

void VanKillDrop(TDGameEngine& E, int32_t J) {
    TDPowerUp& item = E.Items[kFirstVanSlot + J];
    if (!FreeSlot(item)) return;
    const TDPlayerTank& player = E.PlayerTanks[1];
    uint8_t kind;
    if (player.Health < 100) {
        kind = ITEM_HEALTH;
    } else if (player.Shells < 15) {
        kind = ITEM_SHELLS;
    } else {
        // Reached only with at least 100 health and 15 shells. Here weapon 5 ammunition does not
        // depend on owning weapon 3, unlike in MissionChoice.
        const uint8_t choices[5] = {ITEM_HEALTH, ITEM_SHELLS, ITEM_WEAPON1_AMMO,
                                    OwnsWeapon3(E) ? ITEM_WEAPON3_AMMO : ITEM_HEALTH,
                                    ITEM_WEAPON5_AMMO};
        kind = choices[Random(5)];
    }
    const TDTruck& van = E.MissionObjects.Vans[J];
    PlaceDrop(E, item, van.GetX(), van.GetY(), kind, VanDropAmount(kind));
}
