// The blitter behind the display's surfaces: plain, stretched and keyed
// copies between pixel stores. Keyed copies walk each source's opaque runs,
// worked out once and then only again for the rows written since, so a
// surface that changes a little every frame costs what it changed.
#pragma once
#include "platform/types.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

namespace plat {

// A source colour key: pixels whose raw value lies in LowValue..HighValue are
// transparent.
struct ColorKey {
    uint32_t LowValue = 0;
    uint32_t HighValue = 0;
    friend bool operator==(const ColorKey&, const ColorKey&) = default;
};

// The longest side of a surface: runs keep 16-bit positions.
constexpr int32_t kMaxSurfaceSide = 16384;

// A set of a surface's rows, one bit a row, walked as spans of rows in order;
// with, for each band of 64 rows, the columns its rows were added with.
class RowSet {
  public:
    static constexpr int32_t kBand = 64;
    struct Columns {
        int32_t Left = 0, Right = 0;
    };

    void Resize(int32_t rows) {
        const size_t bands = (static_cast<size_t>(rows) + kBand - 1) / kBand;
        bits_.assign(bands, 0);
        columns_.assign(bands, Columns{});
        any_ = false;
    }
    // Rows top up to bottom, inside the set's rows, written in columns left
    // up to right (all of them by default).
    void Add(int32_t top, int32_t bottom, int32_t left = 0, int32_t right = INT32_MAX);
    void AddAll();
    void Clear() {
        std::fill(bits_.begin(), bits_.end(), 0);
        std::fill(columns_.begin(), columns_.end(), Columns{});
        any_ = false;
    }
    bool Empty() const { return !any_; }
    // f(top, bottom) for every span of rows in the set, top to bottom.
    template <class F> void ForEachSpan(int32_t rows, F&& f) const;
    // f(top, bottom, columns) likewise, the spans cut where bands meet.
    template <class F> void ForEachBandSpan(int32_t rows, F&& f) const;

    bool Contains(int32_t y) const { return (bits_[static_cast<size_t>(y) / 64] >> (y % 64)) & 1; }
    // The columns, at most, that the rows of y's band were added with.
    Columns ColumnsAt(int32_t y) const { return columns_[static_cast<size_t>(y) / kBand]; }

  private:
    std::vector<uint64_t> bits_;
    std::vector<Columns> columns_;
    bool any_ = false;
};

template <class F> void RowSet::ForEachSpan(int32_t rows, F&& f) const {
    if (!any_) return;
    for (int32_t y = 0; y < rows;) {
        const uint64_t word = bits_[static_cast<size_t>(y) / 64] >> (y % 64);
        if (word == 0) {
            y = (y / 64 + 1) * 64; // nothing more in this word
            continue;
        }
        if (!(word & 1)) {
            y += std::countr_zero(word);
            continue;
        }
        const int32_t top = y;
        while (y < rows && Contains(y))
            ++y;
        f(top, y);
    }
}

template <class F> void RowSet::ForEachBandSpan(int32_t rows, F&& f) const {
    ForEachSpan(rows, [&](int32_t top, int32_t bottom) {
        for (int32_t y = top; y < bottom;) {
            const int32_t end = std::min(bottom, (y / kBand + 1) * kBand);
            f(y, end, ColumnsAt(y));
            y = end;
        }
    });
}

struct StretchedCopies;

// A store's stretched copies, which a copy of the store does not share: they
// belong to the pixels they were made from.
class StretchedCopiesSlot {
  public:
    StretchedCopiesSlot() = default;
    StretchedCopiesSlot(const StretchedCopiesSlot&) {}
    StretchedCopiesSlot& operator=(const StretchedCopiesSlot&) {
        copies.reset();
        return *this;
    }
    std::shared_ptr<StretchedCopies> copies;
};

// The pixels of a surface with their opaque runs.
struct PixelStore {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Pitch = 0;
    int32_t Bpp = 16;
    std::vector<uint8_t> Bytes;
    bool HasKey = false;
    ColorKey Key;

    // Columns per tile of the run index: a blit of one cell of a wide sheet
    // starts its walk at most this far to the left of the cell.
    static constexpr int32_t kRunTile = 32;

    // One block per surface, so a blit reads one stretch of memory: first
    // the row index, Height + 1 32-bit offsets into the block where row y's
    // runs start (the last one is the block's end); then, for a surface
    // wider than one tile, TilesPerRow - 1 offsets per row, entry t - 1 of
    // row y being where row y's first run that ends past column t * kRunTile
    // lies, or the row's end when none does; then the runs, row after row,
    // each a 32-bit header (the run's first byte in its row in the low half,
    // its length in bytes in the high half) followed by its pixels.
    mutable std::vector<uint8_t> Runs;
    mutable int32_t TilesPerRow = 1;
    // The block holds every row's runs but those of the stale rows, which
    // were written since it was built; their runs still hold left and right
    // of the columns they were written in.
    mutable bool RunsBuilt = false;
    mutable RowSet Stale;
    // Keyed blits from the store since its pixels were last written.
    mutable uint32_t BlitsSinceWrite = 0;

    // Rows that may have changed since the owner last said it had seen them
    // (ForgetChanges), with the columns they may have changed in: a buffer
    // that is cleared every frame clears only those.
    RowSet Changed;

    // Counts the changes of the pixels and of the key: what was made from
    // them holds while the count stays.
    uint64_t Changes = 0;
    // Keyed stretches of parts of the store repeated at the same size (a
    // dialog's body, every frame), kept as runs at that size.
    mutable StretchedCopiesSlot Stretched;

    // A store of the given size, all of it changed.
    void Resize(int32_t width, int32_t height, int32_t bpp);
    // Anything may have changed: the key, or all the pixels.
    void Touch() {
        RunsBuilt = false;
        BlitsSinceWrite = 0;
        ++Changes;
        Changed.AddAll();
    }
    // The key was set, changed or removed.
    void KeyChanged() {
        RunsBuilt = false;
        ++Changes;
    }
    // Rows top up to bottom were written, all of them or only columns left
    // up to right.
    void TouchRows(int32_t top, int32_t bottom) { TouchArea(top, bottom, 0, Width); }
    void TouchArea(int32_t top, int32_t bottom, int32_t left, int32_t right);
    void ForgetChanges() { Changed.Clear(); }
    bool RunsCurrent() const { return RunsBuilt && Stale.Empty(); }
    void BuildRuns() const;
    // Whether no pixel of the area is transparent under the key (true
    // without a key).
    bool OpaqueOver(const TRect& area) const;

  private:
    struct OpaqueAnswer {
        uint64_t Changes = UINT64_MAX;
        TRect Area;
        bool Opaque = false;
    };
    mutable OpaqueAnswer opaque_;
};

struct BlitPlan {
    TRect dst;  // the whole destination rectangle, before clipping
    TRect src;  // the whole source rectangle
    TRect clip; // the part of dst that is drawn
    friend bool operator==(const BlitPlan&, const BlitPlan&) = default;
};

// Mixes a row of RGB565 pixels over another at pct percent (0 to 100): each
// channel moves from the destination's toward the source's by the share
// rounded half to even. A source pixel of value `skip` is not mixed but taken
// as it is, and a result inside `key` leaves the destination's pixel. Works
// eight pixels at a time where the processor has vectors and gives back how
// many it did, from the start; the caller mixes the rest.
int32_t MixRow565(uint16_t* dst, const uint16_t* src, int32_t n, int32_t pct, uint16_t skip,
                  ColorKey key);

// Both stores have the same depth; the plan's rectangles lie inside them.
void CopyPlain(PixelStore& to, const PixelStore& from, const BlitPlan& p);
// Needs the source's key; builds what is stale of its runs first.
void CopyKeyed(PixelStore& to, const PixelStore& from, const BlitPlan& p);

} // namespace plat
