/*
 * Takes a building from standing through its explosion to a ruin. Damage clears Alive once the hit
 * points run out, later updates step the explosion until it sets Destroyed, and from then on just
 * the screen position is refreshed. TDBuildingEx shares this path and lets the result of
 * UpdateBody decide whether its fire spots burn. Init leaves hit points and radii alone, so they
 * are set separately, with SetDamageRadii after SetHitPoints because the latter overwrites both
 * radii.
 */
#include "objects/building.h"

#include "display/checked.h"
#include "display/sound_items.h"
#include "display/tables.h"
#include "objects/damage.h"
#include "objects/explosion_sprite.h"

#include <string>

namespace {

constexpr uint32_t kExplosionSound = sound::BuildingExplosion;
constexpr int32_t kRuinFrame = 1;

// Where each fire spot burns, as the top-left corner of its sprite relative
// to the building's centre, before the explosion offset.
constexpr TPoint kFireSpots3[3] = {{-40, -80}, {-70, -20}, {-10, -20}};
constexpr TPoint kFireSpots5[5] = {{-40, -100}, {-90, -60}, {10, -60}, {-70, -20}, {-10, -20}};

} // namespace

void TDBuilding::Init(TPoint Pos, TPoint Size, TPoint Cam, TPoint Offset) {
    Body.Init(Pos.X, Pos.Y, Cam.X, Cam.Y, Size.X, Size.Y, 1, 2, 0, false, true);
    Body.SetProbeOffset(Offset);
    Body.SetMoveSpeed(-1);
    Body.SetTurnSpeed(0);
    Alive = true;
    Destroyed = false;
    InitExplosionSprite(ExplosionSprite, CheckedInt32(int64_t(Pos.X) - Cam.X, "TDBuilding X"),
                        CheckedInt32(int64_t(Pos.Y) - Cam.Y, "TDBuilding Y"));
    WreckRunning = false;
    Body.SetMapCheck(false);
    Outline.Fill(TPoint{});
    NextOutline = 1;
}

void TDBuilding::SetHitPoints(int32_t HP, uint8_t) {
    HitPoints = HP;
    OuterRadius2 = 40;
    InnerRadius2 = 20;
}

// The radii are stored squared so that Damage needs no root. With Outer 30 the limit is 900, and a
// hit 18 across and 24 down measures 324 + 576 = 900, which is already out of reach.
void TDBuilding::SetDamageRadii(uint8_t Outer, uint8_t Inner) {
    OuterRadius2 = SquareTable[Outer];
    InnerRadius2 = SquareTable[Inner];
}

void TDBuilding::Damage(int32_t X, int32_t Y, int8_t Kind) {
    if (!Alive) return;
    const int32_t d2 = HitDistance2(Body.X, Body.Y, X, Y);
    ApplyHit(HitPoints, TDHitUnit::Building, TDDamageColumn::Building, Kind,
             BuildingHitRange(d2, InnerRadius2, OuterRadius2));
    // This runs after a miss too. Two near hits of kind 0 take 50 points each, so a building with
    // 100 points falls on the second, at exactly zero.
    if (HitPoints <= 0) Alive = false;
}

void TDBuilding::Explode(int32_t CamX, int32_t CamY, int32_t OffX, int32_t OffY) {
    switch (StepExplosion(ExplosionSprite, WreckRunning, kExplosionSound, Body.X, Body.Y, CamX,
                          CamY, OffX, OffY)) {
    case TDExplosionStep::Over:
        // Ends the calls from UpdateBody; without it the rewound sprite would start another
        // explosion with its sound.
        Destroyed = true;
        break;
    case TDExplosionStep::Ruin:
        // The ruin replaces the building mid-blast, hidden under it.
        Body.SetFrame(kRuinFrame);
        break;
    case TDExplosionStep::Running:
        break;
    }
}

bool TDBuilding::UpdateBody(int32_t CamX, int32_t CamY, const TDMapLayout& Map, int32_t OffX,
                            int32_t OffY) {
    bool exploding = false;
    if (Alive) Body.DriveToTarget(CamX, CamY, Map, 2);
    if (!Alive && !Destroyed) {
        Explode(CamX, CamY, OffX, OffY);
        // Also true in the call that ends the explosion, so the fire spots get a step then as
        // well.
        exploding = true;
    }
    // Done in every state, so that a ruin keeps following the camera.
    if (Body.WorldAnchored) Body.SyncScreen(CamX, CamY);
    return exploding;
}

void TDBuilding::Update(int32_t CamX, int32_t CamY, const TDMapLayout& Map, int32_t OffX,
                        int32_t OffY) {
    UpdateBody(CamX, CamY, Map, OffX, OffY);
}

void TDBuilding::AddOutlinePoint(int32_t X, int32_t Y) {
    // After the 100th point NextOutline rests at 101, and this test keeps the write inside the
    // array.
    if (NextOutline < 1 || NextOutline > kOutlinePoints) return;
    Outline[NextOutline] = TPoint{X, Y};
    ++NextOutline;
}

std::optional<TPoint> TDBuilding::GetOutlinePoint(int32_t I) const {
    // An index in range but not yet added yields the default point that Init filled in, not an
    // empty result.
    if (!Outline.InRange(I)) return std::nullopt;
    return Outline[I];
}

void TDBuilding::SetMainColumns(int32_t N) {
    Body.Sprite.SetFramesX(CheckedGridCount(N, "TDBuilding.SetMainColumns"));
}

void TDBuilding::SetMainRows(int32_t N) {
    Body.Sprite.SetFramesY(CheckedGridCount(N, "TDBuilding.SetMainRows"));
}

void TDBuilding::SetMainAnimation(uint8_t, int32_t Delay) {
    Body.Sprite.SetInterval(CheckedUInt32(Delay, "TDBuilding.SetMainAnimation delay"));
    Body.Sprite.SetAnimating(true);
}

// The position 0, 0 is provisional, as RunFireSpots places a spot before animating it. Count must
// cover the spots updated later: Update5 needs InitFireSpots5.
void TDBuildingEx::InitFireSpots(int32_t Count) {
    for (int32_t i = 1; i <= Count; ++i)
        InitExplosionSprite(FireSpots[i], 0, 0);
}

void TDBuildingEx::RunFireSpots(const TPoint* Layout, int32_t Count, int32_t CamX, int32_t CamY,
                                int32_t OffX, int32_t OffY) {
    for (int32_t i = 1; i <= Count; ++i) {
        TDSprite& spot = FireSpots[i];
        // A spot that has burnt through its frames starts over in place; it
        // moves and burns on from the next frame.
        if (spot.GetFrameIndex() == kExplosionLastFrame) {
            spot.SetFrameIndex(0);
            continue;
        }
        // Layout counts from 0, FireSpots from 1. With the body at X 500, CamX 100 and OffX 0, the
        // first of three spots lands at 500 - 100 - 40 = 360.
        const TPoint d = Layout[i - 1];
        spot.SetX(CheckedInt32(int64_t(Body.X) - CamX + d.X + OffX, "fire spot X"));
        spot.SetY(CheckedInt32(int64_t(Body.Y) - CamY + d.Y + OffY, "fire spot Y"));
        spot.Animate();
    }
}

void TDBuildingEx::Update3(int32_t CamX, int32_t CamY, const TDMapLayout& Map, int32_t OffX,
                           int32_t OffY) {
    if (UpdateBody(CamX, CamY, Map, OffX, OffY))
        RunFireSpots(kFireSpots3, 3, CamX, CamY, OffX, OffY);
}

void TDBuildingEx::Update5(int32_t CamX, int32_t CamY, const TDMapLayout& Map, int32_t OffX,
                           int32_t OffY) {
    if (UpdateBody(CamX, CamY, Map, OffX, OffY))
        RunFireSpots(kFireSpots5, 5, CamX, CamY, OffX, OffY);
}
