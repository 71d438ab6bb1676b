// Destroyable buildings: they stand still on the map, lose hit points to
// blasts, explode when the points run out and show their ruin frame from
// then on. A large building (TDBuildingEx) also burns at three or five fire
// spots while it explodes. Every building carries an outline of up to 100
// points from which the set-up builds its obstacle shape.
#pragma once
#include "display/common.h"
#include "display/map_layout.h"
#include "display/sprite.h"
#include "objects/object_part.h"

#include <cstdint>
#include <optional>

struct TDBuilding {
    TDGameObjectPart Body; // main sprite: frame 0 standing, frame 1 ruin
    TDSprite ExplosionSprite;
    bool WreckRunning = false; // the explosion runs (its sound was posted)
    bool Alive = false;        // the building stands
    bool Destroyed = false;    // the explosion has finished
    Array<TPoint, 1, 100, "TDBuilding.Outline"> Outline;
    int32_t NextOutline = 1; // 1..101
    int32_t HitPoints = 0;
    // Compared with squared distances as they stand.
    int32_t OuterRadius2 = 0;
    int32_t InnerRadius2 = 0;

    static constexpr int32_t kOutlinePoints = 100;

    void Init(TPoint Pos, TPoint Size, TPoint Cam, TPoint Offset);

    // Both limits become 40 and 20 as raw squared distances, that is about
    // 6.3 and 4.5 pixels; SetDamageRadii gives real pixel radii. B is unused.
    void SetHitPoints(int32_t HP, uint8_t B);
    void SetDamageRadii(uint8_t Outer, uint8_t Inner);

    // One hit at world point (X, Y). A ruin or a burning building takes no
    // more hits: nothing is subtracted and no sound is posted.
    void Damage(int32_t X, int32_t Y, int8_t Kind);

    // One frame; OffX, OffY shift the explosion (and the fire spots of the
    // large kinds), never the body.
    void Update(int32_t CamX, int32_t CamY, const TDMapLayout& Map, int32_t OffX, int32_t OffY);

    // Points past the 100th are dropped.
    void AddOutlinePoint(int32_t X, int32_t Y);
    // No point for an index outside 1..100.
    std::optional<TPoint> GetOutlinePoint(int32_t I) const;

    TPoint GetCorner(uint8_t Code, int32_t CamX, int32_t CamY) const {
        return Body.ProbePoint(Code, CamX, CamY);
    }
    int32_t GetX() const { return Body.X; }
    int32_t GetY() const { return Body.Y; }

    // Main sprite controls. Grids take at most 255 columns and rows.
    void SetMainColumns(int32_t N);
    void SetMainRows(int32_t N);
    void SetMainFrame(int32_t N) { Body.SetFrame(N); }
    void SetMainAnimation(uint8_t B, int32_t Delay);
    void AnimateMain() { Body.Sprite.AnimatePingPong(); }

    TRect GetMainFrameRect() const { return Body.Sprite.GetSourceRect(); }
    TRect GetMainScreenRect() const { return Body.Sprite.GetBoundsRect(); }
    TRect GetExplosionFrameRect() const { return ExplosionSprite.GetSourceRect(); }
    TRect GetExplosionScreenRect() const { return ExplosionSprite.GetBoundsRect(); }

protected:
    // The part of Update that runs while the building explodes; true when the
    // explosion ran in this call (the fire spots follow it then).
    bool UpdateBody(int32_t CamX, int32_t CamY, const TDMapLayout& Map, int32_t OffX, int32_t OffY);

private:
    void Explode(int32_t CamX, int32_t CamY, int32_t OffX, int32_t OffY);
};

struct TDBuildingEx : TDBuilding {
    Array<TDSprite, 1, 5, "TDBuildingEx.FireSpots"> FireSpots;

    void InitFireSpots3() { InitFireSpots(3); }
    void InitFireSpots5() { InitFireSpots(5); }

    // One frame of a large building with three or five fire spots.
    void Update3(int32_t CamX, int32_t CamY, const TDMapLayout& Map, int32_t OffX, int32_t OffY);
    void Update5(int32_t CamX, int32_t CamY, const TDMapLayout& Map, int32_t OffX, int32_t OffY);

    TRect GetFireSpotFrameRect(int32_t I) const { return FireSpots[I].GetSourceRect(); }
    TRect GetFireSpotScreenRect(int32_t I) const { return FireSpots[I].GetBoundsRect(); }

private:
    void InitFireSpots(int32_t Count);
    void RunFireSpots(const TPoint* Layout, int32_t Count, int32_t CamX, int32_t CamY, int32_t OffX,
                      int32_t OffY);
};
