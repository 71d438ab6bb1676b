/*
 * Tabulates the rounded channel steps once, so mixing needs no division.
 */
#include "display/blend.h"

#include <algorithm>

TDBlend565::TDBlend565(uint8_t Pct) {
    const int pct = std::min<int>(Pct, 100);
    for (int d = -63; d <= 63; ++d) {
        // d * pct / 100, rounded half to even.
        const int v = d * pct;
        // Division truncates toward zero: -150 gives -1 remainder -50, and odd -1 moves to -2.
        int q = v / 100;
        const int r = v % 100;
        if (r > 50 || (r == 50 && (q & 1)))
            ++q;
        else if (r < -50 || (r == -50 && (q & 1)))
            --q;
        // The cap at 100 keeps q within -63..63.
        Step[d + 63] = static_cast<int8_t>(q);
    }
}
