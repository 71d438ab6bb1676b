// The plain point and rectangle of the window system. Rectangles are
// (Left, Top, Right, Bottom) with Right and Bottom one past the last pixel.
#pragma once
#include <cstdint>

namespace plat {

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline TRect Rect(int32_t l, int32_t t, int32_t r, int32_t b) { return TRect{l, t, r, b}; }

inline bool Empty(const TRect& r) { return r.Left >= r.Right || r.Top >= r.Bottom; }

inline TRect Intersect(const TRect& a, const TRect& b) {
    return TRect{a.Left > b.Left ? a.Left : b.Left, a.Top > b.Top ? a.Top : b.Top,
                 a.Right < b.Right ? a.Right : b.Right, a.Bottom < b.Bottom ? a.Bottom : b.Bottom};
}

} // namespace plat
