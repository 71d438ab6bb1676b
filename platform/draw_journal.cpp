// The surfaces' journals: a menu is drawn every frame as it was drawn the
// frame before, and the bytes of a flip chain's buffer already hold it, so a
// draw that repeats last time's step is only noted. What the program drew and
// what the bytes hold meet again (the surface settles) before anything reads
// the pixels or changes what a step still needs.
#include "platform/display.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

bool journalsOn = true;

// Surfaces whose bytes do not hold what was drawn on them.
std::vector<Surface*>& Unsettled() {
    // Never destroyed: surfaces held by other statics go after it.
    static auto* surfaces = new std::vector<Surface*>;
    return *surfaces;
}

uint64_t NewJournalId() {
    static uint64_t last = 0;
    return ++last;
}

TRect Bounds(const TRect& a, const TRect& b) {
    return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                 std::max(a.Bottom, b.Bottom)};
}

int64_t Area(const TRect& r) {
    return static_cast<int64_t>(r.Width()) * r.Height();
}

// The source pixels a step reads for the part `clip` of its destination.
TRect SourceOf(const BlitPlan& p, const TRect& clip) {
    if (p.dst.Width() != p.src.Width() || p.dst.Height() != p.src.Height()) return p.src;
    const int32_t dx = p.src.Left - p.dst.Left, dy = p.src.Top - p.dst.Top;
    return TRect{clip.Left + dx, clip.Top + dy, clip.Right + dx, clip.Bottom + dy};
}

// A journal longer than this belongs to a surface drawn on without end and
// never covered again: it is dropped rather than kept growing.
constexpr size_t kMaxSteps = 4096;

// At most this many places are brought back one by one; more are merged.
constexpr size_t kMaxPlaces = 8;

} // namespace

void SetDrawJournals(bool on) {
    journalsOn = on;
}

const PixelStore& Surface::Pixels() const {
    // Reading is no change: the bytes only catch up with what was drawn.
    const_cast<Surface*>(this)->Settle();
    return px_;
}

bool Surface::Covers(const DrawStep& step) const {
    const TRect all{0, 0, px_.Width, px_.Height};
    if (step.Plan.clip != all) return false;
    if (!step.From || !step.Keyed) return true;
    const_cast<Surface*>(step.From)->SettleOver(step.Plan.src);
    return step.From->px_.OpaqueOver(step.Plan.src);
}

bool Surface::DependsOn(const Surface* source) const {
    // The steps drawn are what settling needs: those past them are only
    // undone, over their places.
    for (const auto& [from, first] : journal_.Sources)
        if (from == source) return first < journal_.Drawn;
    return false;
}

void Surface::NoteGap() {
    auto& u = Unsettled();
    const auto at = std::find(u.begin(), u.end(), this);
    const bool gap = journal_.Done != journal_.Drawn;
    if (gap && at == u.end()) u.push_back(this);
    if (!gap && at != u.end()) u.erase(at);
}

void Surface::WillChange() {
    auto& u = Unsettled();
    for (size_t i = 0; i < u.size();) {
        Surface* s = u[i];
        if (s != this && s->DependsOn(this)) {
            s->Settle(); // leaves the list
            i = 0;
            continue;
        }
        ++i;
    }
}

void Surface::Untracked() {
    journal_.Steps.clear();
    journal_.Sources.clear();
    journal_.Id = NewJournalId();
    journal_.Done = journal_.Drawn = 0;
    journal_.Based = false;
    NoteGap();
}

void Surface::SettleOver(const TRect& area) {
    const DrawJournal& j = journal_;
    if (j.Done == j.Drawn) return;
    const uint32_t from = std::min(j.Done, j.Drawn), to = std::max(j.Done, j.Drawn);
    for (uint32_t i = from; i < to; ++i)
        if (!Empty(Intersect(j.Steps[i].Plan.clip, area))) {
            Settle();
            return;
        }
}

void Surface::ResetPixels(const DrawStep& step, const TRect* within) {
    const TRect image = step.Plan.clip;
    const size_t b = static_cast<size_t>(px_.Bpp / 8);
    auto copy = [&](const TRect& r) {
        const auto n = static_cast<size_t>(r.Width()) * b;
        for (int32_t y = r.Top; y < r.Bottom; ++y)
            std::memcpy(px_.Bytes.data() + static_cast<size_t>(y) * px_.Pitch + r.Left * b,
                        step.Image + static_cast<size_t>(y) * step.ImagePitch + r.Left * b, n);
        px_.TouchArea(r.Top, r.Bottom, r.Left, r.Right);
    };
    if (within) {
        if (const TRect r = Intersect(image, *within); !Empty(r)) copy(r);
        return;
    }
    // Rows nothing wrote since the last reset to this image still hold it;
    // the columns written are copied, so the pixels around keep their runs.
    if (resetImage_ != step.Image || resetVersion_ != step.ImageVersion) {
        copy(image);
    } else {
        // The spans are walked on a copy: each copy adds to the set.
        const RowSet changed = px_.Changed;
        changed.ForEachBandSpan(image.Bottom, [&](int32_t top, int32_t bottom, RowSet::Columns c) {
            const TRect r = Intersect(image, TRect{c.Left, top, c.Right, bottom});
            if (!Empty(r)) copy(r);
        });
    }
    // Only a reset of all the surface makes what nothing wrote since hold
    // this image; after part of one, the rest still holds the last image.
    if (image.Right == px_.Width && image.Bottom == px_.Height) {
        resetImage_ = step.Image;
        resetVersion_ = step.ImageVersion;
        px_.ForgetChanges();
    }
}

void Surface::Draw(const DrawStep& step, const TRect* within) {
    BlitPlan p = step.Plan;
    if (within) p.clip = Intersect(p.clip, *within);
    if (Empty(p.clip)) return;
    WillWrite();
    if (!step.From) {
        ResetPixels(step, within);
        return;
    }
    Surface* from = const_cast<Surface*>(step.From);
    from->SettleOver(SourceOf(p, p.clip));
    if (step.Keyed)
        CopyKeyed(px_, from->px_, p);
    else
        CopyPlain(px_, from->px_, p);
    px_.TouchArea(p.clip.Top, p.clip.Bottom, p.clip.Left, p.clip.Right);
}

void Surface::Settle() {
    DrawJournal& j = journal_;
    if (j.Done == j.Drawn) return;
    if (j.Done < j.Drawn) {
        for (uint32_t i = j.Done; i < j.Drawn; ++i)
            Draw(j.Steps[i], nullptr);
    } else {
        // The bytes hold steps the program has not drawn again: the steps it
        // has drawn are drawn over their places.
        // Drawing a step can settle its source, which comes here again:
        // the places are this surface's own.
        std::vector<TRect> places;
        places.reserve(std::min<size_t>(j.Done - j.Drawn, kMaxPlaces + 1));
        for (uint32_t i = j.Drawn; i < j.Done; ++i)
            places.push_back(j.Steps[i].Plan.clip);
        if (places.size() > kMaxPlaces) {
            TRect all = places.front();
            for (const TRect& r : places)
                all = Bounds(all, r);
            places.assign(1, all);
        }
        int64_t area = 0;
        for (const TRect& r : places)
            area += Area(r);
        if (area * 4 > static_cast<int64_t>(px_.Width) * px_.Height) {
            // Most of the surface: drawn again from its base.
            for (uint32_t i = 0; i < j.Drawn; ++i)
                Draw(j.Steps[i], nullptr);
        } else {
            for (const TRect& r : places)
                for (uint32_t i = 0; i < j.Drawn; ++i)
                    Draw(j.Steps[i], &r);
        }
    }
    j.Done = j.Drawn;
    NoteGap();
}

void Surface::Record(const DrawStep& step) {
    DrawJournal& j = journal_;
    WillChange();
    if (!journalsOn) {
        Settle();
        Draw(step, nullptr);
        Untracked();
        return;
    }
    // The draw that came next last time, from the same pixels: noted only.
    if (j.Based && j.Drawn < j.Steps.size() && j.Steps[j.Drawn] == step) {
        ++j.Drawn;
        NoteGap();
        return;
    }
    if (Covers(step)) {
        if (j.Based && j.Steps.front() == step) {
            j.Drawn = 1; // a frame starts as the last one in these bytes did
        } else {
            Draw(step, nullptr);
            j.Steps.assign(1, step);
            j.Sources.clear();
            if (step.From) j.Sources.emplace_back(step.From, 0);
            j.Id = NewJournalId();
            j.Done = j.Drawn = 1;
            j.Based = true;
        }
        NoteGap();
        return;
    }
    Settle();
    if (!j.Based || j.Drawn >= kMaxSteps) {
        Draw(step, nullptr);
        Untracked();
        return;
    }
    if (j.Steps.size() > j.Drawn) {
        // Another frame from here on: the rest of the last one is gone.
        j.Steps.resize(j.Drawn);
        std::erase_if(j.Sources, [&](const auto& s) { return s.second >= j.Drawn; });
        j.Id = NewJournalId();
    }
    Draw(step, nullptr);
    if (step.From && std::none_of(j.Sources.begin(), j.Sources.end(),
                                  [&](const auto& s) { return s.first == step.From; }))
        j.Sources.emplace_back(step.From, static_cast<uint32_t>(j.Steps.size()));
    j.Steps.push_back(step);
    j.Done = j.Drawn = static_cast<uint32_t>(j.Steps.size());
}

HRESULT Surface::ResetTo(const uint8_t* image, int32_t pitch, int32_t width, int32_t height,
                         uint64_t version) {
    if (!image || pitch <= 0) return DDERR_INVALIDPARAMS;
    if (lost_) return DDERR_SURFACELOST;
    if (locked_) return DDERR_SURFACEBUSY;
    const TRect fits{0, 0, std::min(width, px_.Width), std::min(height, px_.Height)};
    if (Empty(fits)) return DD_OK;
    DrawStep step;
    step.Image = image;
    step.ImagePitch = pitch;
    step.ImageVersion = version;
    step.Plan = BlitPlan{fits, fits, fits};
    Record(step);
    return DD_OK;
}

} // namespace plat
