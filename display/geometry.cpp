/*
 * Exact integer tests place a point against a segment or an outline, lookup tables give distances
 * and headings, and small helpers pack and blend 16-bit colours. The burst functions move
 * particles held by the caller: InitBurst seeds them all, and UpdateBurst then steps each one or
 * seeds it again through the same helper.
 */
#include "display/geometry.h"

#include "display/tables.h"
#include "platform/random.h"

#include <algorithm>
#include <cmath>

int8_t Sign(int32_t A) { return A < 0 ? -1 : A > 0 ? 1 : 0; }

bool PointInRect(TPoint P, const TRect& R) {
    return R.Left <= P.X && P.X <= R.Right && R.Top <= P.Y && P.Y <= R.Bottom;
}

namespace {

// Differences of 32-bit coordinates fit 33 bits, their products 66.
using Wide = __int128;

} // namespace

bool PointOnSegment(TPoint A, TPoint B, TPoint P) {
    if (A == B) return P == A;
    const Wide lhs = Wide(int64_t(B.X) - A.X) * (int64_t(P.Y) - A.Y);
    const Wide rhs = Wide(int64_t(B.Y) - A.Y) * (int64_t(P.X) - A.X);
    if (lhs != rhs) return false;
    // Equal products only put P on the endless line through A and B; the box limits it to the
    // segment.
    return std::min(A.X, B.X) <= P.X && P.X <= std::max(A.X, B.X) && std::min(A.Y, B.Y) <= P.Y &&
           P.Y <= std::max(A.Y, B.Y);
}

TDEdgeTest TestEdge(TPoint From, TPoint To, TPoint P, bool Truncated) {
    if (PointOnSegment(From, To, P)) return TDEdgeTest::On;
    // Of two ends at the same height, the edge's end is the lower.
    TPoint low = To, high = From;
    if (From.Y < To.Y) {
        low = From;
        high = To;
    }
    // The low end is excluded and the high end included, so a vertex where the outline passes on
    // upward or downward counts for one edge, not two. A level edge never passes this test.
    if (!(low.Y < P.Y && P.Y <= high.Y)) return TDEdgeTest::Misses;
    // The edge meets row P.Y at num / den, den > 0.
    const Wide num =
        Wide(int64_t(high.X) - low.X) * P.Y + Wide(low.X) * high.Y - Wide(low.Y) * high.X;
    const Wide den = Wide(int64_t(high.Y) - low.Y);
    // Truncation compares against a whole column. For an edge (0,0)-(3,2) and P (1,1), the
    // crossing is 3/2: exactly, 1 < 1.5 crosses; truncated, 1 < 1 misses.
    const bool right = Truncated ? Wide(P.X) < num / den : Wide(P.X) * den < num;
    return right ? TDEdgeTest::Crosses : TDEdgeTest::Misses;
}

bool PointInPolygon(TPoint P, const TPoint* Pts, uint16_t N) {
    // Edge j runs from point j to the next, the last back to the first.
    return OutlineContains(P, N, true, [&](int j) { return std::pair{Pts[j], Pts[(j + 1) % N]}; });
}

int32_t SquaredDistance(TPoint A, TPoint B) {
    return SquareTable[int64_t(A.X) - B.X] + SquareTable[int64_t(A.Y) - B.Y];
}

int32_t Distance(TPoint A, TPoint B) {
    return static_cast<int32_t>(Round(std::sqrt(static_cast<long double>(SquaredDistance(A, B)))));
}

uint8_t NearerPoint(TPoint A, TPoint B, TPoint C) {
    return SquaredDistance(A, C) <= SquaredDistance(B, C) ? 1 : 2;
}

// Degrees run clockwise from straight up, and the centre itself gives 0. Off the axes, the nearest
// cosine picks the angle, mirrored for the left half: (420,140) gives 45, (220,140) gives 315.
int32_t HeadingFromScreenCentre(int32_t X, int32_t Y) {
    if (X == 320) return Y > 240 ? 180 : 0;
    if (Y == 240) return X > 320 ? 90 : 270;
    double dx = double(X) - 320, dy = 240 - double(Y);
    long double c = dy / std::sqrt(dx * dx + dy * dy);
    long double best = 320;
    int32_t result = 0;
    for (int i = 0; i <= 180; ++i) {
        long double d = std::fabs(c - CosTable[i]);
        if (d < best) {
            best = d;
            result = X > 320 ? i : 360 - i;
        }
    }
    return result;
}

// Channels must already fit 5, 6 and 5 bits; a larger value would spill into its neighbour.
uint32_t PackRGB565(uint8_t R, uint8_t G, uint8_t B) {
    return (uint32_t(R) * 2048u) | (uint32_t(G) * 32u) | uint32_t(B);
}

// Pct is the share of A, capped at 100. Channels blend separately: 31 over 11 at 25 gives 11 + 5 =
// 16.
uint16_t BlendRGB565(uint16_t A, uint16_t B, uint8_t Pct) {
    int pct = std::min<int>(Pct, 100);
    auto mix = [pct](int ca, int cb) {
        return cb + static_cast<int>(Round(static_cast<long double>(ca - cb) * pct / 100.0L));
    };
    int r = mix(A >> 11, B >> 11);
    int g = mix((A >> 5) & 63, (B >> 5) & 63);
    int b = mix(A & 31, B & 31);
    return static_cast<uint16_t>(PackRGB565(uint8_t(r), uint8_t(g), uint8_t(b)));
}

namespace {
void SeedParticle(int p, int32_t X, int32_t Y, int32_t MaxLife, TDBurst& Burst) {
    Burst.Pos[p] = TPoint{X, Y};
    Burst.Life[p] = plat::Random(MaxLife) + 1;
    Burst.Age[p] = 0;
    int8_t dir = Sign(plat::Random(3) - 1);
    // Dir multiplies both steps, so a zero would freeze the particle.
    Burst.Dir[p] = dir == 0 ? -1 : dir;
}
} // namespace

void InitBurst(int32_t X, int32_t Y, int32_t MaxLife, TDBurst& Burst) {
    for (int p = 0; p <= 35; ++p) SeedParticle(p, X, Y, MaxLife, Burst);
}

void UpdateBurst(int32_t X, int32_t Y, int32_t MaxLife, TDBurst& Burst) {
    for (int p = 0; p <= 35; ++p) {
        // A life beyond the pattern's 100 entries would index past it; such a
        // particle is re-seeded when it reaches the end.
        if (Burst.Age[p] < Burst.Life[p] && Burst.Age[p] < 100) {
            // Each particle follows its own odd row, 1 to 71.
            const TDMoveSteps& row = MoveStepTable[2 * p + 1];
            int s = Burst.Age[p] + 1;
            Burst.Pos[p].X += Burst.Dir[p] * row.DX[s];
            Burst.Pos[p].Y += Burst.Dir[p] * row.DY[s];
            Burst.Age[p] += 1;
        } else {
            // Seeding uses the current X and Y, so renewed particles follow a moving source.
            SeedParticle(p, X, Y, MaxLife, Burst);
        }
    }
}
