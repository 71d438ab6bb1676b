#include "platform/keyed_blit.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plat {

namespace {

// Source column (or row) of destination position p for a stretch of sn
// source pixels over dn destination pixels.
inline int32_t MapBack(int64_t p, int64_t dstStart, int64_t sn, int64_t dn, int64_t srcStart) {
    return static_cast<int32_t>(srcStart + (p - dstStart) * sn / dn);
}

// First destination position whose source lies at or after source position s.
inline int64_t MapForward(int64_t s, int64_t srcStart, int64_t sn, int64_t dn, int64_t dstStart) {
    int64_t num = (s - srcStart) * dn;
    return dstStart + (num + sn - 1) / sn;
}

// Destination positions x0 up to x1 of a row from source positions cols[x - x0]
// of srcRow.
template <class P>
void StretchRow(uint8_t* dstRow, const uint8_t* srcRow, int32_t x0, int32_t x1,
                const int32_t* cols) {
    // Source and destination never overlap: the loads need not wait for the
    // stores before them.
    P* __restrict d = reinterpret_cast<P*>(dstRow) + x0;
    const P* __restrict s = reinterpret_cast<const P*>(srcRow);
    const int32_t n = x1 - x0;
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const P a = s[cols[i]], b = s[cols[i + 1]], c = s[cols[i + 2]], e = s[cols[i + 3]];
        d[i] = a;
        d[i + 1] = b;
        d[i + 2] = c;
        d[i + 3] = e;
    }
    for (; i < n; ++i)
        d[i] = s[cols[i]];
}

// Destination columns wider than this are mapped per blit: nothing real is
// stretched that far.
constexpr int64_t kCachedStretch = 4 * int64_t{kMaxSurfaceSide};

// A stretch's columns: the source column, counted from the source
// rectangle's left, of every destination column of the clipped rectangle,
// counted from the clip's left; and, where kept, the first destination
// column, counted from the destination's left, whose source column is k or
// later, for k from 0 to the source's width. A stretched sprite is drawn every
// frame at the same sizes, so the maps of a pair of sizes are made once.
struct Stretch {
    const int32_t* cols = nullptr;
    const int64_t* first = nullptr; // null: work it out
};

Stretch StretchColumns(const BlitPlan& p) {
    const int64_t sw = p.src.Width(), dw = p.dst.Width();
    const int64_t skip = int64_t{p.clip.Left} - p.dst.Left, n = p.clip.Width();
    if (dw <= kCachedStretch && sw <= kCachedStretch) {
        struct Map {
            int64_t sn = 0, dn = 0;
            std::vector<int32_t> cols;
            std::vector<int64_t> first;
        };
        thread_local std::array<Map, 8> maps;
        thread_local size_t next = 0;
        for (const Map& m : maps)
            if (m.sn == sw && m.dn == dw) return {m.cols.data() + skip, m.first.data()};
        Map& m = maps[next++ % maps.size()];
        m.sn = sw;
        m.dn = dw;
        m.cols.resize(static_cast<size_t>(dw));
        for (int64_t k = 0; k < dw; ++k)
            m.cols[static_cast<size_t>(k)] = static_cast<int32_t>(k * sw / dw);
        m.first.resize(static_cast<size_t>(sw) + 1);
        for (int64_t k = 0; k <= sw; ++k)
            m.first[static_cast<size_t>(k)] = (k * dw + sw - 1) / sw;
        return {m.cols.data() + skip, m.first.data()};
    }
    thread_local std::vector<int32_t> cols;
    cols.resize(static_cast<size_t>(n));
    for (int64_t k = 0; k < n; ++k)
        cols[static_cast<size_t>(k)] = static_cast<int32_t>((skip + k) * sw / dw);
    return {cols.data(), nullptr};
}

} // namespace

void CopyPlain(PixelStore& to, const PixelStore& from, const BlitPlan& p) {
    const int32_t bpp = to.Bpp / 8;
    const int64_t dw = p.dst.Width(), dh = p.dst.Height();
    const int64_t sw = p.src.Width(), sh = p.src.Height();
    const bool stretch = dw != sw || dh != sh;
    if (!stretch) {
        const size_t bytes = static_cast<size_t>(p.clip.Width()) * bpp;
        for (int32_t y = p.clip.Top; y < p.clip.Bottom; ++y) {
            int32_t sy = p.src.Top + (y - p.dst.Top);
            int32_t sx = p.src.Left + (p.clip.Left - p.dst.Left);
            std::memcpy(to.Bytes.data() + static_cast<size_t>(y) * to.Pitch +
                            static_cast<size_t>(p.clip.Left) * bpp,
                        from.Bytes.data() + static_cast<size_t>(sy) * from.Pitch +
                            static_cast<size_t>(sx) * bpp,
                        bytes);
        }
        return;
    }
    const int32_t* cols = StretchColumns(p).cols;
    for (int32_t y = p.clip.Top; y < p.clip.Bottom; ++y) {
        int32_t sy = MapBack(y, p.dst.Top, sh, dh, p.src.Top);
        uint8_t* d = to.Bytes.data() + static_cast<size_t>(y) * to.Pitch;
        const uint8_t* s = from.Bytes.data() + static_cast<size_t>(sy) * from.Pitch +
                           static_cast<size_t>(p.src.Left) * bpp;
        if (bpp == 1)
            StretchRow<uint8_t>(d, s, p.clip.Left, p.clip.Right, cols);
        else
            StretchRow<uint16_t>(d, s, p.clip.Left, p.clip.Right, cols);
    }
}

namespace {

// Sprite runs are short: copy them with a few overlapping moves instead of a
// library call per run, as few moves as the length allows, since stores that
// wait for their cache lines are what a blit spends its time on. Source and
// destination never overlap.
template <size_t W> inline void Move(uint8_t* d, const uint8_t* s) {
    struct Block {
        uint8_t bytes[W];
    } v;
    std::memcpy(&v, s, W);
    std::memcpy(d, &v, W);
}

inline void CopyRun(uint8_t* d, const uint8_t* s, size_t n) {
    if (n > 32) {
        if (n <= 48) {
            Move<16>(d, s);
            Move<16>(d + 16, s + 16);
            Move<16>(d + n - 16, s + n - 16);
        } else if (n <= 256) {
            for (size_t i = 0; i < n - 16; i += 16)
                Move<16>(d + i, s + i);
            Move<16>(d + n - 16, s + n - 16);
        } else {
            std::memcpy(d, s, n);
        }
    } else if (n >= 16) {
        Move<16>(d, s);
        Move<16>(d + n - 16, s + n - 16);
    } else if (n >= 8) {
        Move<8>(d, s);
        Move<8>(d + n - 8, s + n - 8);
    } else if (n >= 4) {
        Move<4>(d, s);
        Move<4>(d + n - 4, s + n - 4);
    } else if (n) {
        d[0] = s[0];
        d[n / 2] = s[n / 2];
        d[n - 1] = s[n - 1];
    }
}

// Run headers and index entries are read and written by copy, as the block
// is plain bytes.
inline uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void Store32(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}

constexpr size_t kRunHeader = 4;
static_assert(int64_t{kMaxSurfaceSide} * 2 <= 0xFFFF, "run positions and lengths are kept in 16 bits");
// The largest block: both indexes, and rows of one-pixel runs at 16 bits.
static_assert((int64_t{kMaxSurfaceSide} + 1) * 4 + int64_t{kMaxSurfaceSide} * (kMaxSurfaceSide / 32) * 4 +
                      int64_t{kMaxSurfaceSide} * (kMaxSurfaceSide * 2 + (kMaxSurfaceSide / 2) * kRunHeader) <=
                  UINT32_MAX,
              "offsets into a block of runs are kept in 32 bits");

// Where the tile entries of a block start, for a surface of the given height.
inline size_t TileIndexAt(int32_t height) {
    return (static_cast<size_t>(height) + 1) * 4;
}

// Unstretched keyed copy. B is the bytes per pixel.
template <int B> void CopyKeyedRuns(PixelStore& to, const PixelStore& from, const BlitPlan& p) {
    const uint8_t* runs = from.Runs.data();
    // The source columns that land inside the clipped destination.
    const int32_t sx0 = p.src.Left + (p.clip.Left - p.dst.Left);
    const int32_t sx1 = p.src.Left + (p.clip.Right - p.dst.Left);
    const size_t dPitch = static_cast<size_t>(to.Pitch);
    uint8_t* dRow = to.Bytes.data() + static_cast<size_t>(p.clip.Top) * dPitch;
    const size_t sy0 = static_cast<size_t>(p.src.Top + (p.clip.Top - p.dst.Top));
    const size_t sy1 = sy0 + static_cast<size_t>(p.clip.Bottom - p.clip.Top);

    if (sx0 == 0 && sx1 == from.Width) {
        // Whole rows: every run lands. Each row starts from the index rather
        // than where the walk of the row before ended, so rows do not wait on
        // each other's loads.
        uint8_t* d = dRow + static_cast<size_t>(p.dst.Left) * B;
        for (size_t sy = sy0; sy < sy1; ++sy, d += dPitch) {
            const uint8_t* r = runs + Load32(runs + 4 * sy);
            const uint8_t* e = runs + Load32(runs + 4 * (sy + 1));
            while (r != e) {
                const uint32_t h = Load32(r);
                const size_t n = h >> 16;
                CopyRun(d + (h & 0xFFFF), r + kRunHeader, n);
                r += kRunHeader + n;
            }
        }
        return;
    }

    // Part of each row: start at the tile of the first column and cut the
    // runs at both ends. Offsets are kept as integers since the source's
    // column 0 may lie left of the destination's.
    const size_t tile = static_cast<size_t>(sx0 / PixelStore::kRunTile);
    const uint8_t* entry = tile == 0 ? runs : runs + TileIndexAt(from.Height) + (tile - 1) * 4;
    const size_t stride = tile == 0 ? 4 : static_cast<size_t>(from.TilesPerRow - 1) * 4;
    const size_t b0 = static_cast<size_t>(sx0) * B, b1 = static_cast<size_t>(sx1) * B;
    const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(p.dst.Left - p.src.Left) * B;
    for (size_t sy = sy0; sy < sy1; ++sy, dRow += dPitch) {
        const uint8_t* r = runs + Load32(entry + sy * stride);
        const uint8_t* e = runs + Load32(runs + 4 * (sy + 1));
        while (r != e) {
            const uint32_t h = Load32(r);
            const size_t a = h & 0xFFFF, n = h >> 16;
            const uint8_t* px = r + kRunHeader;
            r += kRunHeader + n;
            if (a + n <= b0) continue;
            if (a >= b1) break;
            const size_t from0 = std::max(a, b0), to1 = std::min(a + n, b1);
            CopyRun(dRow + (static_cast<std::ptrdiff_t>(from0) + shift), px + (from0 - a), to1 - from0);
        }
    }
}


// Unstretched keyed copy of rows whose runs are stale, pixel by pixel against
// the key, eight bytes or sixteen at a time where the processor has vectors.
template <int B> void CopyKeyedCompare(PixelStore& to, const PixelStore& from, const BlitPlan& p) {
    using P = std::conditional_t<B == 1, uint8_t, uint16_t>;
    const int32_t sx0 = p.src.Left + (p.clip.Left - p.dst.Left);
    const int32_t n = p.clip.Width();
    const P lo = static_cast<P>(from.Key.LowValue), span = static_cast<P>(from.Key.HighValue - lo);
    for (int32_t y = p.clip.Top; y < p.clip.Bottom; ++y) {
        const int32_t sy = p.src.Top + (y - p.dst.Top);
        P* d = reinterpret_cast<P*>(to.Bytes.data() + static_cast<size_t>(y) * to.Pitch) + p.clip.Left;
        const P* s = reinterpret_cast<const P*>(from.Bytes.data() + static_cast<size_t>(sy) * from.Pitch) + sx0;
        int32_t x = 0;
#if defined(__SSE2__)
        constexpr int32_t kLanes = 16 / B;
        const __m128i vlo = B == 1 ? _mm_set1_epi8(static_cast<char>(lo)) : _mm_set1_epi16(static_cast<short>(lo));
        const __m128i vspan = B == 1 ? _mm_set1_epi8(static_cast<char>(span)) : _mm_set1_epi16(static_cast<short>(span));
        const __m128i zero = _mm_setzero_si128();
        // All ones in a lane whose pixel is transparent: v - lo, wrapping, is
        // at most the key's span.
        auto clearOf = [&](__m128i v) {
            const __m128i off = B == 1 ? _mm_sub_epi8(v, vlo) : _mm_sub_epi16(v, vlo);
            return B == 1 ? _mm_cmpeq_epi8(_mm_subs_epu8(off, vspan), zero)
                          : _mm_cmpeq_epi16(_mm_subs_epu16(off, vspan), zero);
        };
        // The source over what the destination holds, transparent lanes kept.
        auto over = [&](__m128i v, __m128i clear, __m128i old) {
            return _mm_or_si128(_mm_and_si128(clear, old), _mm_andnot_si128(clear, v));
        };
        auto put = [&](int32_t at, __m128i v, __m128i clear) {
            const int bits = _mm_movemask_epi8(clear);
            if (bits == 0xFFFF) return; // nothing opaque
            __m128i* to = reinterpret_cast<__m128i*>(d + at);
            _mm_storeu_si128(to, bits == 0 ? v : over(v, clear, _mm_loadu_si128(to)));
        };
        if (n >= kLanes) {
            // What the row's last vector, which ends at the row's end, leaves,
            // worked out before anything is stored: the lanes it shares with
            // the vector before it come out as that one leaves them, and no
            // load waits on a store that covers only part of it.
            const int32_t last = n - kLanes;
            const __m128i lv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + last));
            const __m128i lc = clearOf(lv);
            const __m128i lr = over(lv, lc, _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + last)));
            // A text buffer's rows are mostly key: 64 bytes are let go at one test.
            for (; x + 4 * kLanes <= n; x += 4 * kLanes) {
                const __m128i* from = reinterpret_cast<const __m128i*>(s + x);
                const __m128i v0 = _mm_loadu_si128(from), v1 = _mm_loadu_si128(from + 1),
                              v2 = _mm_loadu_si128(from + 2), v3 = _mm_loadu_si128(from + 3);
                const __m128i c0 = clearOf(v0), c1 = clearOf(v1), c2 = clearOf(v2), c3 = clearOf(v3);
                const __m128i all = _mm_and_si128(_mm_and_si128(c0, c1), _mm_and_si128(c2, c3));
                if (_mm_movemask_epi8(all) == 0xFFFF) continue;
                put(x, v0, c0);
                put(x + kLanes, v1, c1);
                put(x + 2 * kLanes, v2, c2);
                put(x + 3 * kLanes, v3, c3);
            }
            for (; x + kLanes <= n; x += kLanes) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
                put(x, v, clearOf(v));
            }
            if (x < n && _mm_movemask_epi8(lc) != 0xFFFF)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + last), lr);
            x = n;
        } else if (n >= kLanes / 2) {
            // Two halves that meet or overlap, both worked out before either
            // is stored.
            const int32_t second = n - kLanes / 2;
            const __m128i v0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s));
            const __m128i v1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + second));
            const __m128i r0 = over(v0, clearOf(v0), _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d)));
            const __m128i r1 =
                over(v1, clearOf(v1), _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d + second)));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d), r0);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d + second), r1);
            x = n;
        }
#endif
        for (; x < n; ++x)
            if (static_cast<P>(s[x] - lo) > span) d[x] = s[x];
    }
}

// Keyed copy of a narrow cell, at least eight bytes wide, by comparing with
// the key: every vector of a row is stored whatever it holds, so no branch
// stands between the rows and the loads of one row need not wait for the
// row before, which matters as the cells of a sheet and the rows they land
// on are seldom in the nearest cache.
template <int B> void CopyKeyedNarrow(PixelStore& to, const PixelStore& from, const BlitPlan& p) {
#if defined(__SSE2__)
    using P = std::conditional_t<B == 1, uint8_t, uint16_t>;
    constexpr int32_t kLanes = 16 / B;
    const int32_t sx0 = p.src.Left + (p.clip.Left - p.dst.Left);
    const int32_t n = p.clip.Width();
    const P lo = static_cast<P>(from.Key.LowValue), span = static_cast<P>(from.Key.HighValue - lo);
    const __m128i vlo = B == 1 ? _mm_set1_epi8(static_cast<char>(lo)) : _mm_set1_epi16(static_cast<short>(lo));
    const __m128i vspan = B == 1 ? _mm_set1_epi8(static_cast<char>(span)) : _mm_set1_epi16(static_cast<short>(span));
    const __m128i zero = _mm_setzero_si128();
    auto over = [&](__m128i v, __m128i old) {
        const __m128i off = B == 1 ? _mm_sub_epi8(v, vlo) : _mm_sub_epi16(v, vlo);
        const __m128i clear = B == 1 ? _mm_cmpeq_epi8(_mm_subs_epu8(off, vspan), zero)
                                     : _mm_cmpeq_epi16(_mm_subs_epu16(off, vspan), zero);
        return _mm_or_si128(_mm_and_si128(clear, old), _mm_andnot_si128(clear, v));
    };
    const size_t dPitch = static_cast<size_t>(to.Pitch), sPitch = static_cast<size_t>(from.Pitch);
    uint8_t* dRow = to.Bytes.data() + static_cast<size_t>(p.clip.Top) * dPitch + static_cast<size_t>(p.clip.Left) * B;
    const uint8_t* sRow = from.Bytes.data() +
                          static_cast<size_t>(p.src.Top + (p.clip.Top - p.dst.Top)) * sPitch +
                          static_cast<size_t>(sx0) * B;
    for (int32_t y = p.clip.Top; y < p.clip.Bottom; ++y, dRow += dPitch, sRow += sPitch) {
        if (n >= kLanes) {
            // The last vector ends at the row's end; it is worked out before
            // the stores it overlaps, whose lanes it leaves as they do.
            const size_t last = static_cast<size_t>(n - kLanes) * B;
            const __m128i lr = over(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sRow + last)),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(dRow + last)));
            for (size_t x = 0; x < last; x += 16)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dRow + x),
                                 over(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sRow + x)),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(dRow + x))));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dRow + last), lr);
        } else {
            // Two halves that meet or overlap.
            const size_t second = static_cast<size_t>(n) * B - 8;
            const __m128i r0 = over(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(sRow)),
                                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(dRow)));
            const __m128i r1 = over(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(sRow + second)),
                                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(dRow + second)));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dRow), r0);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dRow + second), r1);
        }
    }
#else
    CopyKeyedCompare<B>(to, from, p);
#endif
}

} // namespace

// A stretched copy: the source rectangle at the destination's size, as the
// keyed stretch reads it (row and column by nearest neighbour), with its own
// runs. Made at the second stretch of the same rectangle to the same size with
// nothing changed between, so a stretch made once, or of a source that
// changes every time, costs no more than it did.
struct StretchedCopy {
    TRect src{};
    int64_t width = 0, height = 0;
    uint64_t changes = 0; // the source's count when it was seen or made
    bool made = false;
    uint64_t used = 0;
    PixelStore image; // runs only: its pixels go once the runs are built
};

struct StretchedCopies {
    std::array<StretchedCopy, 8> copies;
    uint64_t uses = 0;
};

namespace {

// Cells at most this many bytes wide, and at least eight, are copied by
// comparing with the key.
constexpr int64_t kNarrowCell = 48;

// Larger stretches are drawn directly: nothing the game repeats is that big,
// and a copy of one would keep a screen's worth of memory.
constexpr int64_t kMostStretchedCopy = 640 * 480;

// The copy to draw p from, or null when p is to be stretched directly.
const PixelStore* StretchedCopyFor(const PixelStore& from, const BlitPlan& p) {
    const int64_t dw = p.dst.Width(), dh = p.dst.Height();
    if (dw * dh > kMostStretchedCopy) return nullptr;
    if (!from.Stretched.copies) from.Stretched.copies = std::make_shared<StretchedCopies>();
    StretchedCopies& all = *from.Stretched.copies;
    StretchedCopy* c = nullptr;
    for (StretchedCopy& e : all.copies)
        if (e.width == dw && e.height == dh && e.src == p.src) c = &e;
    ++all.uses;
    if (!c) {
        // A new stretch takes the place of the one least recently drawn.
        c = &*std::min_element(all.copies.begin(), all.copies.end(),
                               [](const StretchedCopy& a, const StretchedCopy& b) { return a.used < b.used; });
        c->src = p.src;
        c->width = dw;
        c->height = dh;
        c->changes = from.Changes;
        c->made = false;
        c->image = PixelStore{};
        c->used = all.uses;
        return nullptr;
    }
    c->used = all.uses;
    if (c->changes != from.Changes) {
        c->changes = from.Changes;
        c->made = false;
        c->image = PixelStore{};
        return nullptr;
    }
    if (!c->made) {
        PixelStore& im = c->image;
        im.Resize(static_cast<int32_t>(dw), static_cast<int32_t>(dh), from.Bpp);
        im.HasKey = true;
        im.Key = from.Key;
        const TRect all{0, 0, static_cast<int32_t>(dw), static_cast<int32_t>(dh)};
        CopyPlain(im, from, BlitPlan{all, p.src, all});
        im.BuildRuns();
        std::vector<uint8_t>().swap(im.Bytes);
        c->made = true;
    }
    return &c->image;
}

} // namespace

void CopyKeyed(PixelStore& to, const PixelStore& from, const BlitPlan& p) {
    const int32_t bpp = to.Bpp / 8;
    const int64_t dw = p.dst.Width(), dh = p.dst.Height();
    const int64_t sw = p.src.Width(), sh = p.src.Height();
    const bool stretched = dw != sw || dh != sh;
    // Rows written since the last keyed blit from this surface are copied by
    // comparing their pixels with the key, which costs what they cost: a
    // buffer that changes every frame never pays for their runs. Rows still
    // stale at the next blit, with nothing written between, get their runs.
    const bool compareStale = !stretched && from.RunsBuilt && !from.Stale.Empty() &&
                              from.BlitsSinceWrite == 0 && from.Key.LowValue <= from.Key.HighValue;
    ++from.BlitsSinceWrite;
    if (stretched) {
        if (const PixelStore* copy = StretchedCopyFor(from, p)) {
            const BlitPlan q{p.dst, TRect{0, 0, copy->Width, copy->Height}, p.clip};
            bpp == 1 ? CopyKeyedRuns<1>(to, *copy, q) : CopyKeyedRuns<2>(to, *copy, q);
            return;
        }
    }
    if (!compareStale && !from.RunsCurrent()) from.BuildRuns();
    // A narrow cell (a glyph, the end of a frame) is copied by comparing
    // its pixels with the key: a few vectors a row cost less than finding
    // the cell's runs among the sheet's and cutting them. The runs are kept
    // as for any blit, for the wider ones.
    if (!stretched && static_cast<int64_t>(p.clip.Width()) * bpp <= kNarrowCell &&
        p.clip.Width() * bpp >= 8 && from.Key.LowValue <= from.Key.HighValue) {
        bpp == 1 ? CopyKeyedNarrow<1>(to, from, p) : CopyKeyedNarrow<2>(to, from, p);
        return;
    }
    if (!stretched) {
        auto copy = [&](const BlitPlan& q, bool stale) {
            if (stale)
                bpp == 1 ? CopyKeyedCompare<1>(to, from, q) : CopyKeyedCompare<2>(to, from, q);
            else
                bpp == 1 ? CopyKeyedRuns<1>(to, from, q) : CopyKeyedRuns<2>(to, from, q);
        };
        if (!compareStale) {
            copy(p, false);
            return;
        }
        // Spans of destination rows whose source rows are alike stale or not;
        // in the stale ones only the columns written since the runs were
        // built are compared, the runs holding left and right of them.
        const int32_t shift = p.src.Top - p.dst.Top;
        const int64_t toDst = int64_t{p.dst.Left} - p.src.Left;
        for (int32_t y = p.clip.Top; y < p.clip.Bottom;) {
            const bool stale = from.Stale.Contains(y + shift);
            int32_t end = y + 1;
            while (end < p.clip.Bottom && from.Stale.Contains(end + shift) == stale)
                ++end;
            BlitPlan q = p;
            q.clip.Top = y;
            q.clip.Bottom = end;
            if (!stale) {
                copy(q, false);
                y = end;
                continue;
            }
            // Band by band of the source's rows, each with its columns.
            for (int32_t a = y; a < end;) {
                const int32_t sy = a + shift;
                const int32_t b = std::min(end, a + (RowSet::kBand - sy % RowSet::kBand));
                const RowSet::Columns c = from.Stale.ColumnsAt(sy);
                const auto left = static_cast<int32_t>(std::clamp<int64_t>(c.Left + toDst, p.clip.Left, p.clip.Right));
                const auto right = static_cast<int32_t>(std::clamp<int64_t>(c.Right + toDst, left, p.clip.Right));
                q.clip.Top = a;
                q.clip.Bottom = b;
                auto part = [&](int32_t l, int32_t r, bool compare) {
                    if (l >= r) return;
                    q.clip.Left = l;
                    q.clip.Right = r;
                    copy(q, compare);
                };
                part(p.clip.Left, left, false);
                part(left, right, true);
                part(right, p.clip.Right, false);
                a = b;
            }
            y = end;
        }
        return;
    }
    const Stretch map = StretchColumns(p);
    const int32_t* cols = map.cols;
    // The first destination column of source column c.
    auto forward = [&](int64_t c) {
        return map.first ? p.dst.Left + map.first[c - p.src.Left]
                         : MapForward(c, p.src.Left, sw, dw, p.dst.Left);
    };
    const uint8_t* runs = from.Runs.data();
    for (int32_t y = p.clip.Top; y < p.clip.Bottom; ++y) {
        int32_t sy = MapBack(y, p.dst.Top, sh, dh, p.src.Top);
        uint8_t* d = to.Bytes.data() + static_cast<size_t>(y) * to.Pitch;
        const uint8_t* s = from.Bytes.data() + static_cast<size_t>(sy) * from.Pitch +
                           static_cast<size_t>(p.src.Left) * bpp;
        const uint8_t* r = runs + Load32(runs + 4 * static_cast<size_t>(sy));
        const uint8_t* e = runs + Load32(runs + 4 * (static_cast<size_t>(sy) + 1));
        for (; r != e; r += kRunHeader + (Load32(r) >> 16)) {
            const uint32_t h = Load32(r);
            int64_t a = (h & 0xFFFF) >> (bpp - 1), b = a + ((h >> 16) >> (bpp - 1));
            if (b <= p.src.Left) continue;
            if (a >= p.src.Right) break;
            a = std::max<int64_t>(a, p.src.Left);
            b = std::min<int64_t>(b, p.src.Right);
            const int64_t x0 = std::max<int64_t>(forward(a), p.clip.Left);
            const int64_t x1 = std::min<int64_t>(forward(b), p.clip.Right);
            if (x0 >= x1) continue;
            const int32_t* at = cols + (x0 - p.clip.Left);
            if (bpp == 1)
                StretchRow<uint8_t>(d, s, static_cast<int32_t>(x0), static_cast<int32_t>(x1), at);
            else
                StretchRow<uint16_t>(d, s, static_cast<int32_t>(x0), static_cast<int32_t>(x1), at);
        }
    }
}

namespace {

// Bit x of mask is set where pixel x of the row is opaque; bits past the
// row's end stay clear. Eight bytes are looked at at once when the key is a
// single value, which is the common case.
template <int B>
inline void OpaqueMask(const uint8_t* row, int32_t width, uint32_t lo, uint32_t hi,
                       uint64_t* mask) {
    using P = std::conditional_t<B == 1, uint8_t, uint16_t>;
    constexpr int32_t kLanes = 8 / B;
    constexpr uint64_t kOnes = B == 1 ? 0x0101010101010101u : 0x0001000100010001u;
    constexpr uint64_t kHigh = kOnes << (8 * B - 1), kLow = kHigh - kOnes;
    // Multiplying the lanes' low bits by this gathers them, in order, into
    // the top kLanes bits.
    constexpr uint64_t kGather = B == 1 ? 0x0102040810204080u : 0x1000200040008000u;
    const uint64_t key = lo * kOnes;
    for (int32_t x0 = 0; x0 < width; x0 += 64) {
        const int32_t x1 = std::min(width, x0 + 64);
        uint64_t bits = 0;
        int32_t x = x0;
        if (lo == hi) {
            for (; x + kLanes <= x1; x += kLanes) {
                uint64_t w;
                std::memcpy(&w, row + static_cast<size_t>(x) * B, 8);
                w ^= key; // a lane is zero where the pixel is the key
                const uint64_t set = (((w & kLow) + kLow) | w) & kHigh;
                bits |= ((set >> (8 * B - 1)) * kGather >> (64 - kLanes)) << (x - x0);
            }
        }
        for (; x < x1; ++x) {
            P v;
            std::memcpy(&v, row + static_cast<size_t>(x) * B, B);
            bits |= uint64_t{v < lo || v > hi} << (x - x0);
        }
        mask[x0 / 64] = bits;
    }
}

// The first position from x on (below end) whose bit equals `set`, or end.
inline int32_t NextBit(const uint64_t* mask, int32_t x, int32_t end, bool set) {
    const uint64_t flip = set ? 0 : ~uint64_t{0};
    size_t i = static_cast<size_t>(x) / 64;
    uint64_t m = (mask[i] ^ flip) & (~uint64_t{0} << (x % 64));
    const size_t words = (static_cast<size_t>(end) + 63) / 64;
    while (m == 0) {
        if (++i == words) return end;
        m = mask[i] ^ flip;
    }
    return std::min(end, static_cast<int32_t>(i * 64 + std::countr_zero(m)));
}

// What a rebuild of some rows writes before it goes into the block: their
// runs, and their row and tile entries counted from the first run's byte.
// Kept from one rebuild to the next, so a surface that changes every frame
// takes no memory each time.
struct RowRuns {
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> rowAt;  // rows + 1 entries
    std::vector<uint32_t> tileAt; // rows * (tiles - 1) entries
};

template <int B> size_t BuildRowsOf(const PixelStore& px, int32_t y0, int32_t y1, RowRuns& out) {
    const uint32_t lo = px.Key.LowValue, hi = px.Key.HighValue;
    const int32_t width = px.Width, tile = PixelStore::kRunTile, tiles = px.TilesPerRow;
    // The most one row can take: one-pixel runs in every other column.
    const size_t rowMost = static_cast<size_t>(width) * B + (static_cast<size_t>(width) / 2 + 1) * kRunHeader;
    out.rowAt.resize(static_cast<size_t>(y1 - y0) + 1);
    out.tileAt.resize(static_cast<size_t>(y1 - y0) * (tiles - 1));
    uint64_t mask[kMaxSurfaceSide / 64];
    size_t at = 0;
    for (int32_t y = y0; y < y1; ++y) {
        if (out.bytes.size() < at + rowMost) out.bytes.resize(std::max(2 * out.bytes.size(), at + rowMost));
        const uint8_t* row = px.Bytes.data() + static_cast<size_t>(y) * px.Pitch;
        OpaqueMask<B>(row, width, lo, hi, mask);
        uint32_t* tileEntry = out.tileAt.data() + static_cast<size_t>(y - y0) * (tiles - 1);
        int32_t t = 1; // the next tile entry of the row to set
        out.rowAt[y - y0] = static_cast<uint32_t>(at);
        for (int32_t x = NextBit(mask, 0, width, true); x < width;) {
            const int32_t start = x;
            x = NextBit(mask, x, width, false);
            // The tiles whose first column this run is the first to end past.
            for (; t < tiles && x > t * tile; ++t)
                tileEntry[t - 1] = static_cast<uint32_t>(at);
            const size_t n = static_cast<size_t>(x - start) * B;
            Store32(out.bytes.data() + at,
                    static_cast<uint32_t>(start * B) | static_cast<uint32_t>(n) << 16);
            std::memcpy(out.bytes.data() + at + kRunHeader, row + static_cast<size_t>(start) * B, n);
            at += kRunHeader + n;
            if (x < width) x = NextBit(mask, x, width, true);
        }
        for (; t < tiles; ++t)
            tileEntry[t - 1] = static_cast<uint32_t>(at); // no run reaches it: the row's end
    }
    out.rowAt[y1 - y0] = static_cast<uint32_t>(at);
    return at;
}

// Puts rebuilt rows y0 up to y1 into the block in place of their old runs,
// moving the runs of the rows after them and their entries along.
void SpliceRows(const PixelStore& px, int32_t y0, int32_t y1, const RowRuns& rows, size_t bytes) {
    const int32_t tiles = px.TilesPerRow;
    const size_t tileIndex = TileIndexAt(px.Height);
    uint8_t* base = px.Runs.data();
    const uint32_t from = Load32(base + 4 * static_cast<size_t>(y0));
    const uint32_t to = Load32(base + 4 * static_cast<size_t>(y1));
    const size_t size = px.Runs.size();
    const int64_t delta = static_cast<int64_t>(bytes) - (to - from);
    if (delta > 0) {
        px.Runs.resize(size + static_cast<size_t>(delta));
        base = px.Runs.data();
    }
    if (delta != 0) std::memmove(base + to + delta, base + to, size - to);
    if (delta < 0) px.Runs.resize(size - static_cast<size_t>(-delta));
    std::memcpy(base + from, rows.bytes.data(), bytes);
    for (int32_t y = y0; y < y1; ++y) {
        Store32(base + 4 * static_cast<size_t>(y), from + rows.rowAt[y - y0]);
        uint8_t* entry = base + tileIndex + static_cast<size_t>(y) * (tiles - 1) * 4;
        const uint32_t* made = rows.tileAt.data() + static_cast<size_t>(y - y0) * (tiles - 1);
        for (int32_t t = 0; t < tiles - 1; ++t)
            Store32(entry + 4 * t, from + made[t]);
    }
    if (delta == 0) return;
    const auto shift = static_cast<uint32_t>(delta); // offsets wrap back into range
    for (int32_t y = y1; y <= px.Height; ++y) {
        uint8_t* e = base + 4 * static_cast<size_t>(y);
        Store32(e, Load32(e) + shift);
    }
    uint8_t* e = base + tileIndex + static_cast<size_t>(y1) * (tiles - 1) * 4;
    uint8_t* const end = base + tileIndex + static_cast<size_t>(px.Height) * (tiles - 1) * 4;
    for (; e != end; e += 4)
        Store32(e, Load32(e) + shift);
}

} // namespace

void RowSet::Add(int32_t top, int32_t bottom, int32_t left, int32_t right) {
    for (int32_t y = top; y < bottom;) {
        const int32_t end = std::min(bottom, (y / 64 + 1) * 64);
        const int32_t n = end - y;
        const uint64_t bits = n == 64 ? ~uint64_t{0} : ((uint64_t{1} << n) - 1) << (y % 64);
        const size_t band = static_cast<size_t>(y) / 64;
        Columns& c = columns_[band];
        if (bits_[band] == 0) {
            c = Columns{left, right};
        } else {
            c.Left = std::min(c.Left, left);
            c.Right = std::max(c.Right, right);
        }
        bits_[band] |= bits;
        y = end;
    }
    any_ = any_ || top < bottom;
}

void RowSet::AddAll() {
    std::fill(bits_.begin(), bits_.end(), ~uint64_t{0});
    std::fill(columns_.begin(), columns_.end(), Columns{0, INT32_MAX});
    any_ = !bits_.empty();
}

void PixelStore::Resize(int32_t width, int32_t height, int32_t bpp) {
    Width = width;
    Height = height;
    Bpp = bpp;
    // Rows start on 8-byte boundaries, so the pitch differs from the width.
    Pitch = (width * (bpp / 8) + 7) & ~7;
    Bytes.assign(static_cast<size_t>(Pitch) * height, 0);
    Stale.Resize(height);
    Changed.Resize(height);
    Touch();
}

void PixelStore::TouchArea(int32_t top, int32_t bottom, int32_t left, int32_t right) {
    top = std::max(top, 0);
    bottom = std::min(bottom, Height);
    left = std::max(left, 0);
    right = std::min(right, Width);
    if (top >= bottom || left >= right) return;
    Changed.Add(top, bottom, left, right);
    BlitsSinceWrite = 0;
    ++Changes;
    if (RunsBuilt) Stale.Add(top, bottom, left, right);
}

void PixelStore::BuildRuns() const {
    if (RunsCurrent()) return;
    thread_local RowRuns rows;
    auto rebuild = [&](int32_t y0, int32_t y1) {
        const size_t bytes = Bpp == 8 ? BuildRowsOf<1>(*this, y0, y1, rows)
                                      : BuildRowsOf<2>(*this, y0, y1, rows);
        SpliceRows(*this, y0, y1, rows, bytes);
    };
    if (!RunsBuilt) {
        // A block of empty rows, which the rebuild of all of them fills.
        TilesPerRow = std::max(1, (Width + kRunTile - 1) / kRunTile);
        const size_t runsAt =
            TileIndexAt(Height) + static_cast<size_t>(Height) * (TilesPerRow - 1) * 4;
        Runs.resize(runsAt);
        for (size_t at = 0; at < runsAt; at += 4)
            Store32(Runs.data() + at, static_cast<uint32_t>(runsAt));
        rebuild(0, Height);
    } else {
        Stale.ForEachSpan(Height, rebuild);
    }
    RunsBuilt = true;
    Stale.Clear();
}

bool PixelStore::OpaqueOver(const TRect& area) const {
    if (!HasKey) return true;
    if (opaque_.Changes == Changes && opaque_.Area == area) return opaque_.Opaque;
    const int32_t b = Bpp / 8;
    auto keyAt = [&](int32_t x, int32_t y) {
        const uint8_t* px = Bytes.data() + static_cast<size_t>(y) * Pitch + static_cast<size_t>(x) * b;
        const uint32_t v = b == 1 ? px[0] : static_cast<uint32_t>(px[0] | (px[1] << 8));
        return v >= Key.LowValue && v <= Key.HighValue;
    };
    // Most areas asked about are buffers of mostly key: their corners say so
    // before any runs are built.
    bool opaque = !keyAt(area.Left, area.Top) && !keyAt(area.Right - 1, area.Bottom - 1);
    if (opaque) {
        BuildRuns();
        const size_t b0 = static_cast<size_t>(area.Left) * b, b1 = static_cast<size_t>(area.Right) * b;
        for (int32_t y = area.Top; opaque && y < area.Bottom; ++y) {
            const uint8_t* r = Runs.data() + Load32(Runs.data() + 4 * static_cast<size_t>(y));
            const uint8_t* e = Runs.data() + Load32(Runs.data() + 4 * (static_cast<size_t>(y) + 1));
            bool covered = false;
            for (; r != e && !covered; ) {
                const uint32_t h = Load32(r);
                const size_t a = h & 0xFFFF, n = h >> 16;
                if (a > b0) break;
                covered = a + n >= b1;
                r += kRunHeader + n;
            }
            opaque = covered;
        }
    }
    opaque_ = OpaqueAnswer{Changes, area, opaque};
    return opaque;
}

int32_t MixRow565(uint16_t* dst, const uint16_t* src, int32_t n, int32_t pct, uint16_t skip,
                  ColorKey key) {
#if defined(__SSE2__)
    const __m128i vpct = _mm_set1_epi16(static_cast<short>(pct));
    const __m128i bias = _mm_set1_epi16(6400), hundred = _mm_set1_epi16(100);
    const __m128i recip = _mm_set1_epi16(5243), fifty = _mm_set1_epi16(50);
    const __m128i one = _mm_set1_epi16(1), m5 = _mm_set1_epi16(31), m6 = _mm_set1_epi16(63);
    const __m128i vskip = _mm_set1_epi16(static_cast<short>(skip));
    const __m128i lo = _mm_set1_epi16(static_cast<short>(key.LowValue));
    const __m128i span = _mm_set1_epi16(static_cast<short>(key.HighValue - key.LowValue));
    const bool keyed = key.LowValue <= key.HighValue;
    // The channel background b plus the rounded share of (c - b) * pct / 100.
    // With u = (c - b) * pct + 6400, never negative, floor(u / 100) is
    // (u * 5243) >> 19 for every u the channels give, and u's remainder
    // decides the rounding: above 50 up, at 50 to the even one.
    auto channel = [&](__m128i c, __m128i b) {
        const __m128i u = _mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(c, b), vpct), bias);
        const __m128i f = _mm_srli_epi16(_mm_mulhi_epu16(u, recip), 3);
        const __m128i r = _mm_sub_epi16(u, _mm_mullo_epi16(f, hundred));
        const __m128i up = _mm_or_si128(_mm_cmpgt_epi16(r, fifty),
                                        _mm_and_si128(_mm_cmpeq_epi16(r, fifty),
                                                      _mm_cmpeq_epi16(_mm_and_si128(f, one), one)));
        // f counts from 64 below the share; up is all ones (-1) to round up.
        return _mm_sub_epi16(_mm_add_epi16(b, _mm_sub_epi16(f, _mm_set1_epi16(64))), up);
    };
    int32_t x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
        const __m128i red = channel(_mm_srli_epi16(c, 11), _mm_srli_epi16(b, 11));
        const __m128i green = channel(_mm_and_si128(_mm_srli_epi16(c, 5), m6), _mm_and_si128(_mm_srli_epi16(b, 5), m6));
        const __m128i blue = channel(_mm_and_si128(c, m5), _mm_and_si128(b, m5));
        __m128i mixed = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(red, 11), _mm_slli_epi16(green, 5)), blue);
        const __m128i taken = _mm_cmpeq_epi16(c, vskip);
        mixed = _mm_or_si128(_mm_and_si128(taken, c), _mm_andnot_si128(taken, mixed));
        // Kept where the result lies in the key: mixed - lo, wrapping, at most the span.
        const __m128i keep = keyed ? _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(mixed, lo), span),
                                                     _mm_setzero_si128())
                                   : _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x),
                         _mm_or_si128(_mm_and_si128(keep, b), _mm_andnot_si128(keep, mixed)));
    }
    return x;
#else
    (void)dst, (void)src, (void)n, (void)pct, (void)skip, (void)key;
    return 0;
#endif
}

} // namespace plat
