// Small integer geometry, 5-6-5 colour packing and the laser's spark burst.
#pragma once
#include "display/common.h"

#include <cstdint>
#include <utility>

int8_t Sign(int32_t A);
bool PointInRect(TPoint P, const TRect& R);
bool PointOnSegment(TPoint A, TPoint B, TPoint P);
bool PointInPolygon(TPoint P, const TPoint* Pts, uint16_t N);

// One edge of an even-odd crossing test, from From to To, for the point P:
// On when P lies on the edge (the point is then inside at once), Crosses
// when the edge spans P.Y (its lower end excluded, its upper end included)
// and meets that row right of P, Misses otherwise. Truncated rounds the
// abscissa of the meeting toward zero first, as the unit outlines do; the
// map's polygons compare it exactly. Outlines may come from files and lie
// anywhere in 32 bits, so every product is taken in 128 bits.
enum class TDEdgeTest : uint8_t { On, Crosses, Misses };
TDEdgeTest TestEdge(TPoint From, TPoint To, TPoint P, bool Truncated);

// The even-odd test of P against an outline of Edges edges, edge E running
// between the two points Ends(E) gives: inside or on the outline.
template <class EdgeEnds>
bool OutlineContains(TPoint P, int Edges, bool Truncated, EdgeEnds Ends) {
    int crossings = 0;
    for (int e = 0; e < Edges; ++e) {
        const auto [from, to] = Ends(e);
        const TDEdgeTest t = TestEdge(from, to, P, Truncated);
        if (t == TDEdgeTest::On) return true;
        if (t == TDEdgeTest::Crosses) ++crossings;
    }
    return crossings % 2 == 1;
}
int32_t Distance(TPoint A, TPoint B);
int32_t SquaredDistance(TPoint A, TPoint B);
uint8_t NearerPoint(TPoint A, TPoint B, TPoint C);
int32_t HeadingFromScreenCentre(int32_t X, int32_t Y);
uint32_t PackRGB565(uint8_t R, uint8_t G, uint8_t B);
uint16_t BlendRGB565(uint16_t A, uint16_t B, uint8_t Pct);

struct TDBurst {
    Array<TPoint, 0, 35, "Burst.Pos"> Pos;
    Array<int32_t, 0, 35, "Burst.Life"> Life;
    Array<int32_t, 0, 35, "Burst.Age"> Age;
    Array<int32_t, 0, 35, "Burst.Dir"> Dir;
};

void InitBurst(int32_t X, int32_t Y, int32_t MaxLife, TDBurst& Burst);
void UpdateBurst(int32_t X, int32_t Y, int32_t MaxLife, TDBurst& Burst);
