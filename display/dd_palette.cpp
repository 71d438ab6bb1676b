// The 8-bit palette: the colours of "SystemPalette", the fades between them
// and black, the palettes the videos borrow from their pictures, and the
// transparent colour of every picture.
#include "display/dd_service.h"
#include "display/log.h"
#include "platform/bitmap.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/little_endian.h"
#include "platform/modules.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

using namespace plat;

namespace {

// Marks an entry as one that will be animated, so the system does not map colours of other windows
// to it.
constexpr uint8_t PC_RESERVED = 0x01;
constexpr size_t kInfoHeaderSize = 40;
// 14 bytes of file header, 40 of info header and 256 entries of four bytes make 1078; LoadPalette
// throws on a shorter file.
constexpr size_t kPaletteFileSize = 14 + kInfoHeaderSize + 256 * 4;

// Colours a header announces: its colours-used, or all its depth can index,
// never more than one table holds.
size_t ColourCount(uint32_t clrUsed, uint16_t bitCount) {
    // A zero clrUsed at 4 bits gives 16 and at 8 bits 256, while an announced 1000 is cut to 256.
    // Callers pass at most 8 bits, which keeps the shift defined.
    const uint64_t count = clrUsed != 0 ? clrUsed : uint64_t{1} << bitCount;
    return static_cast<size_t>(std::min<uint64_t>(count, 256));
}

} // namespace

PaletteEntry MakePaletteEntry(uint8_t R, uint8_t G, uint8_t B) {
    return PaletteEntry{R, G, B, PC_RESERVED};
}

PaletteEntry BlendPaletteEntry(PaletteEntry A, PaletteEntry B, int32_t Level) {
    // Level 0 gives B exactly. The divisor is 256 while the fades stop at 255, so the last level
    // stays one step short of A: from 0 to 255 it gives 255 * 255 / 256 = 254.
    auto mix = [Level](int a, int b) { return static_cast<uint8_t>(b + (a - b) * Level / 256); };
    return PaletteEntry{mix(A.Red, B.Red), mix(A.Green, B.Green), mix(A.Blue, B.Blue), 0};
}

void TDDService::LoadPalette(const std::string& Name, TDPaletteTable& Entries) {
    // Palette 16 is the black one that SetBlackPalette and the end of FadeToColor show.
    Palettes[16].Fill(PaletteEntry{});
    TDPaletteTable& table = Palettes[0];
    // A ramp of three bits red, three green and two blue stands in wherever nothing better is
    // loaded. Index 227 (binary 111 000 11) becomes 255, 0, 255, so even this ramp holds the
    // magenta DetectColorKey looks for.
    for (int i = 0; i <= 255; ++i)
        table[i] = PaletteEntry{static_cast<uint8_t>(((i >> 5) & 7) * 255 / 7),
                                static_cast<uint8_t>(((i >> 2) & 7) * 255 / 7),
                                static_cast<uint8_t>((i & 3) * 255 / 3), 0};
    if (!Name.empty()) {
        std::span<const uint8_t> data;
        std::string error;
        if (Modules[1] && Modules[1]->FindBitmap(Name, data, error)) {
            // The first word of the header is its own size, and the colour table starts right
            // behind it. Data too short to hold it gives size 0, which the next check refuses.
            const uint32_t size = data.size() >= 4 ? plat::ReadLE32(data.data()) : 0;
            // The header must be whole inside the resource, whatever it claims.
            if (data.size() < kInfoHeaderSize || size < kInfoHeaderSize || size > data.size()) {
                WriteLog(0, "Доступ к заголовку ресурса палитры biSize<SizeOf(TBITMAPINFOHEADER)",
                         LOG_FAIL);
            } else if (const uint16_t bits = plat::ReadLE16(data.data() + 14); bits > 8) {
                WriteLog(0, "biBitCount>8 ", LOG_FAIL);
            } else {
                // Only the colours the resource really holds are taken.
                const size_t count = std::min(ColourCount(plat::ReadLE32(data.data() + 32), bits),
                                              (data.size() - size) / 4);
                // Resource colours are stored blue first, hence the reversed indices. Entries past
                // count keep the ramp.
                for (size_t i = 0; i < count; ++i) {
                    const uint8_t* q = data.data() + size + 4 * i;
                    table[static_cast<long long>(i)] = PaletteEntry{q[2], q[1], q[0], 0};
                }
            }
        } else {
            // Reached when module 1 is not loaded or lacks the bitmap: the same name is then
            // opened as a file. Failure here throws, and PrepareMainResources turns that into a
            // shutdown of the service.
            WriteLog(0, "Загрузка палитры из ресурса ", LOG_FAIL);
            std::ifstream in(ResolvePath(Name), std::ios::binary);
            if (!in) throw std::runtime_error("Невозможно открыть файл палитры " + Name);
            uint8_t file[kPaletteFileSize];
            if (!in.read(reinterpret_cast<char*>(file), sizeof file))
                throw std::runtime_error("Файл палитры " + Name + " короче " +
                                         std::to_string(kPaletteFileSize) + " байт");
            const uint8_t* info = file + 14;
            const uint8_t* colours = info + kInfoHeaderSize;
            const uint16_t bits = plat::ReadLE16(info + 14);
            const size_t count = plat::ReadLE32(info) == kInfoHeaderSize && bits <= 8
                                     ? ColourCount(plat::ReadLE32(info + 32), bits)
                                     : 0;
            for (size_t i = 0; i < 256; ++i) {
                const uint8_t* q = colours + 4 * i;
                table[static_cast<long long>(i)] = i < count ? PaletteEntry{q[2], q[1], q[0], q[3]}
                                                             : PaletteEntry{q[0], q[1], q[2], q[3]};
            }
        }
    }
    // The caller gets a copy because Palettes[0] is also the scratch table the fades overwrite.
    Entries = table;
}

// Needs Palettes[0] as LoadPalette left it, before a fade changes it. The result is a colour
// reference except at 8 bits, where it is the index of the first exact magenta.
void TDDService::DetectColorKey() {
    if (Bpp != 8) {
        ColorKey = RGB(255, 0, 255);
        return;
    }
    const TDPaletteTable& table = Palettes[0];
    for (int i = 0; i <= 255; ++i)
        if (table[i].Red == 255 && table[i].Green == 0 && table[i].Blue == 255) {
            ColorKey = static_cast<uint32_t>(i);
            return;
        }
    // Without exact magenta the key must still be an index, or the clear
    // image and every picture's key would be garbage: take the nearest.
    int best = 0;
    int bestDistance = INT32_MAX;
    for (int i = 0; i <= 255; ++i) {
        // The squared distance is at most 3 * 255 * 255 = 195075, so int holds it. The strict
        // comparison below keeps the lowest index among equals.
        const int dr = 255 - table[i].Red, dg = table[i].Green, db = 255 - table[i].Blue;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    ColorKey = static_cast<uint32_t>(best);
    WriteLog(0,
             "В палитре нет пурпурного цвета, прозрачный цвет - ближайший №" + std::to_string(best),
             LOG_FAIL);
}

void TDDService::SetPaletteEntries(const TDPaletteTable& Table) {
    // Entry 255 keeps the colour the palette was created with.
    if (Palette) Palette->SetEntries(0, 0, 255, Table.begin());
}

// Blocks until TimeMs has passed, mixing each step from the untouched Palettes[15] so rounding
// does not add up. It does not show the end state; the caller sets that, which also covers a
// TimeMs of zero or less.
void TDDService::RunFade(int32_t TimeMs, uint32_t Color, bool TowardColor) {
    const PaletteEntry colour =
        MakePaletteEntry(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
    const uint32_t start = GetTickCount();
    // Level 0 is the plain palette, already on screen when fading toward the colour, so it is not
    // sent again. Fading back starts at 255 and is sent at once.
    int32_t last = 0;
    for (;;) {
        // The unsigned difference stays right when the tick counter wraps past zero.
        const uint32_t elapsed = PollTickCount() - start;
        if (TimeMs <= 0 || int64_t{elapsed} >= TimeMs) break;
        const auto share =
            static_cast<int32_t>(std::clamp<int64_t>(int64_t{elapsed} * 255 / TimeMs, 0, 255));
        // With TimeMs 1000 and 500 elapsed the share is 127: the level is 127 toward the colour
        // and 128 on the way back.
        const int32_t level = TowardColor ? share : 255 - share;
        if (level == last) continue;
        last = level;
        for (int i = 0; i <= 255; ++i)
            Palettes[0][i] = BlendPaletteEntry(colour, Palettes[15][i], level);
        SetPaletteEntries(Palettes[0]);
    }
}

void TDDService::FadeToColor(int32_t TimeMs, uint32_t Color) {
    if (!DDraw) return;
    if (Bpp == 8) {
        FadeDone = false;
        RunFade(TimeMs, Color, true);
        // The fade ends on palette 16 whatever Color it passed through.
        SetPaletteEntries(Palettes[16]);
    }
    FadeDone = true;
}

void TDDService::FadeFromColor(int32_t TimeMs, uint32_t Color) {
    if (!DDraw) return;
    if (Bpp == 8) {
        FadeDone = false;
        RunFade(TimeMs, Color, false);
        RestorePalette();
    }
    FadeDone = true;
}

void TDDService::RestorePalette() {
    if (DDraw && Bpp == 8) SetPaletteEntries(Palettes[15]);
}

void TDDService::SetBlackPalette() {
    if (DDraw && Bpp == 8) SetPaletteEntries(Palettes[16]);
}

// Works on Palettes[1], so RestorePalette can bring the system colours back from Palettes[15]
// afterwards. A missing picture sends that table as it was last filled.
void TDDService::SetPicturePalette(int32_t Index) {
    if (!DDraw || Bpp != 8) return;
    const std::shared_ptr<DecodedBitmap>& picture = MainBitmaps[86 + int64_t{Index}];
    if (picture) {
        // Entry 255 is not sent by SetPaletteEntries, so a 256th colour would have no effect.
        const size_t count = std::min<size_t>(picture->Colors.size(), 255);
        for (size_t i = 0; i < count; ++i) {
            const RGBQuad& q = picture->Colors[i];
            Palettes[1][static_cast<long long>(i)] = PaletteEntry{q.Red, q.Green, q.Blue, 0};
        }
    }
    SetPaletteEntries(Palettes[1]);
}
