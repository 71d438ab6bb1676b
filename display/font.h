// The two bitmap fonts. A text becomes a line of glyph sprites, one per
// character, each set to its character's cell on the font's sheet and placed
// by the character's advance. Fonts draw nothing themselves.
//
// Characters are code page 1251 bytes. The cell tables are constexpr so that
// the sample data generator paints its font sheets from the very tables the
// game reads them with.
#pragma once
#include "display/sprite.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

// A short string holds at most 255 characters; longer texts keep their start.
constexpr size_t kShortStringMax = 255;
constexpr std::string_view ShortText(std::string_view s) {
    return s.substr(0, kShortStringMax);
}

// One character's place on a font sheet.
struct TFontCell {
    bool Present = false; // the font has the character
    uint8_t Col = 0;
    uint8_t Row = 0;
    uint8_t Advance = 0; // pixels the pen moves after it
};

using TFontTable = std::array<TFontCell, 256>;

// Geometry of one font's sheet.
struct TFontSheet {
    uint32_t CellWidth;
    uint32_t CellHeight;
    uint8_t FramesX;
    uint8_t FramesY;
};

inline constexpr TFontSheet kSmallFontSheet{15, 17, 18, 10};
inline constexpr TFontSheet kLargeFontSheet{19, 18, 13, 14};

namespace font_tables {

// A run of codes a..b in a row of cells, or a single code (a == b).
struct Run {
    uint8_t From, To;
};
struct RowSpec {
    uint8_t Row;
    uint8_t FirstCol;
    std::initializer_list<Run> Runs;
};
struct AdvanceSpec {
    uint8_t Advance;
    std::initializer_list<Run> Runs;
};

constexpr TFontTable Build(std::initializer_list<RowSpec> rows,
                           std::initializer_list<AdvanceSpec> advances) {
    TFontTable t{};
    for (const RowSpec& r : rows) {
        int col = r.FirstCol;
        for (const Run& run : r.Runs)
            for (int c = run.From; c <= run.To; ++c) {
                t[c].Present = true;
                t[c].Col = uint8_t(col++);
                t[c].Row = r.Row;
                t[c].Advance = 10;
            }
    }
    for (const AdvanceSpec& a : advances)
        for (const Run& run : a.Runs)
            for (int c = run.From; c <= run.To; ++c)
                if (t[c].Present) t[c].Advance = a.Advance;
    return t;
}

// The sheets' rows, each listing its codes from its first column on. Both
// sheets hold the letters Ъ Ы Ь (218..220) and ъ ы ь (250..252) in reverse
// order. Every character advances 10 pixels unless its advance is listed.
// clang-format off
inline constexpr TFontTable kSmall = Build(
    {
        {0, 0, {{192, 209}}},
        {1, 0, {{210, 217}, {220, 220}, {219, 219}, {218, 218}, {221, 227}}},
        {2, 0, {{228, 245}}},
        {3, 0, {{246, 249}, {252, 252}, {251, 251}, {250, 250}, {253, 255}, {65, 72}}},
        {4, 0, {{73, 90}}},
        {5, 0, {{97, 114}}},
        {6, 0, {{115, 122}, {49, 57}, {48, 48}}},
        {7, 0, {{33, 33}, {63, 63}, {46, 46}, {44, 44}, {59, 59}, {58, 58}, {91, 91}, {93, 93},
                {40, 41}, {43, 43}, {61, 61}, {45, 45}, {124, 124}, {92, 92}, {47, 47},
                {35, 36}}},
        {8, 0, {{37, 37}, {94, 94}, {38, 38}, {42, 42}, {185, 185}}},
        {9, 17, {{32, 32}}},
    },
    {
        {5, {{33, 33}, {44, 44}, {46, 46}, {58, 59}, {92, 92}, {105, 105}, {108, 108}}},
        {6, {{106, 106}}},
        {7, {{32, 32}, {40, 41}, {43, 43}, {73, 73}, {93, 93}, {114, 114}, {124, 124}}},
        {8, {{35, 35}, {47, 47}, {70, 70}, {74, 74}, {99, 99}, {102, 102}, {115, 116},
             {122, 122}, {227, 227}, {231, 231}, {241, 241}, {253, 253}}},
        {9, {{42, 42}, {49, 49}, {63, 63}, {69, 69}, {76, 76}, {84, 84}, {89, 90}, {97, 97},
             {101, 101}, {107, 107}, {118, 118}, {120, 121}, {197, 197}, {210, 210},
             {224, 224}, {226, 226}, {229, 229}, {232, 234}, {242, 243}, {245, 245},
             {247, 247}, {252, 252}, {255, 255}}},
        {11, {{36, 36}, {38, 38}, {65, 65}, {68, 68}, {72, 72}, {79, 79}, {81, 82}, {94, 94},
              {192, 192}, {203, 203}, {205, 207}, {223, 223}, {228, 228}, {236, 236},
              {246, 246}, {250, 250}}},
        {12, {{196, 196}, {214, 214}, {218, 218}, {251, 251}}},
        {13, {{77, 77}, {109, 109}, {119, 119}, {204, 204}, {212, 212}, {219, 219},
              {230, 230}, {244, 244}, {248, 248}, {254, 254}}},
        {14, {{87, 87}, {249, 249}}},
        {15, {{198, 198}, {216, 216}}},
        {16, {{37, 37}, {185, 185}, {217, 217}, {222, 222}}},
    });

inline constexpr TFontTable kLarge = Build(
    {
        {0, 0, {{192, 197}, {168, 168}, {198, 203}}},
        {1, 0, {{204, 216}}},
        {2, 0, {{217, 217}, {220, 220}, {219, 219}, {218, 218}, {221, 223}}},
        {2, 12, {{32, 32}}},
        {3, 0, {{224, 229}, {184, 184}, {230, 235}}},
        {4, 0, {{236, 248}}},
        {5, 0, {{249, 249}, {252, 252}, {251, 251}, {250, 250}, {253, 255}}},
        {6, 0, {{65, 77}}},
        {7, 0, {{78, 90}}},
        {8, 0, {{97, 109}}},
        {9, 0, {{110, 122}}},
        {10, 0, {{49, 57}, {48, 48}, {45, 45}, {43, 43}, {61, 61}}},
        {11, 0, {{47, 47}, {92, 92}, {124, 124}, {33, 33}, {63, 63}, {46, 46}, {44, 44},
                 {58, 59}, {34, 34}, {126, 126}, {38, 38}, {91, 91}}},
        {12, 0, {{93, 93}, {123, 123}, {125, 125}, {40, 42}, {94, 94}, {37, 37}, {36, 36},
                 {35, 35}, {185, 185}, {60, 60}, {62, 62}}},
        {13, 0, {{95, 95}, {169, 169}, {174, 174}, {176, 176}}},
    },
    {
        {7, {{33, 33}, {41, 41}, {59, 59}, {93, 93}, {123, 124}, {176, 176}}},
        {8, {{32, 32}, {44, 44}, {46, 47}, {58, 58}, {91, 92}, {125, 125}}},
        {9, {{34, 34}, {37, 38}, {40, 40}, {42, 43}, {45, 45}, {50, 50}, {52, 52}, {73, 73},
             {94, 94}, {101, 101}, {105, 106}, {108, 108}, {115, 116}, {122, 122}, {126, 126},
             {184, 184}, {229, 229}, {231, 231}, {247, 247}, {252, 252}}},
        {11, {{54, 54}, {65, 65}, {67, 68}, {71, 71}, {76, 76}, {79, 81}, {86, 86}, {95, 95},
              {98, 98}, {112, 112}, {192, 193}, {196, 196}, {199, 199}, {206, 206},
              {208, 209}, {211, 212}, {214, 214}, {217, 221}, {228, 228}, {240, 240},
              {244, 244}, {246, 246}, {249, 249}, {251, 251}, {254, 254}}},
        {12, {{119, 119}, {169, 169}, {174, 174}, {185, 185}, {222, 222}}},
    });
// clang-format on

} // namespace font_tables

constexpr const TFontTable& SmallFontTable() {
    return font_tables::kSmall;
}
constexpr const TFontTable& LargeFontTable() {
    return font_tables::kLarge;
}

struct TBitFont {
    static constexpr int32_t MaxGlyphs = 100;

    Array<TDSprite, 1, 100, "TBitFont.Glyphs"> Glyphs;
    int32_t Len = 0;

    void InitSmall();
    void InitLarge();
    void ResetGlyphs();
    // X and Y are plain ints: a caption pushed left of the screen is laid out
    // there and clipped by the blit, not refused.
    void SetTextSmall(int32_t X, int32_t Y, std::string_view S);
    void SetTextLarge(int32_t X, int32_t Y, std::string_view S);
    int32_t TextWidthSmall(std::string_view S);
    TRect GetGlyphSourceRect(uint8_t Index) const { return Glyphs[Index].GetSourceRect(); }
    TRect GetGlyphBoundsRect(uint8_t Index) const { return Glyphs[Index].GetBoundsRect(); }

private:
    // Glyphs 1..Laid may differ from their reset state; the ones after it
    // already hold it, so a line resets only what the lines before it laid
    // out, not all the glyphs, every time it is drawn.
    int32_t Laid = MaxGlyphs;
    void InitGlyphs(const TFontSheet& Sheet);
    void SetText(int32_t X, int32_t Y, std::string_view S, const TFontTable& Table);
};
