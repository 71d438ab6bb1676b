#include "display/font.h"

#include "display/checked.h"

namespace {

// A character the font lacks is laid out as its space: the blank cell and
// the space's advance, rather than cell (0, 0), a capital that would stand
// under the next glyph.
static_assert(SmallFontTable()[' '].Present && LargeFontTable()[' '].Present,
              "a missing character is laid out as the space");

const TFontCell& CellOf(const TFontTable& Table, char C) {
    const TFontCell& cell = Table[static_cast<uint8_t>(C)];
    return cell.Present ? cell : Table[' '];
}

} // namespace

void TBitFont::InitGlyphs(const TFontSheet& Sheet) {
    for (TDSprite& g : Glyphs) {
        g = TDSprite{};
        g.Init(0, 0, Sheet.CellWidth, Sheet.CellHeight);
        g.SetFramesX(Sheet.FramesX);
        g.SetFramesY(Sheet.FramesY);
    }
    ResetGlyphs();
}

void TBitFont::InitSmall() {
    InitGlyphs(kSmallFontSheet);
}
void TBitFont::InitLarge() {
    InitGlyphs(kLargeFontSheet);
}

void TBitFont::ResetGlyphs() {
    for (int32_t i = 1; i <= Laid; ++i)
        Glyphs[i].Reset(0, 0);
    Laid = 0;
}

void TBitFont::SetText(int32_t X, int32_t Y, std::string_view S, const TFontTable& Table) {
    // The line has one glyph per character; what does not fit is cut.
    S = S.substr(0, MaxGlyphs);
    Len = int32_t(S.size());
    ResetGlyphs();
    Laid = Len;
    int64_t pen = 0;
    for (int32_t i = 1; i <= Len; ++i) {
        TDSprite& g = Glyphs[i];
        g.SetX(CheckedInt32(int64_t(X) + pen, "TBitFont glyph X"));
        g.SetY(Y);
        const TFontCell& cell = CellOf(Table, S[size_t(i - 1)]);
        g.SetFrame(cell.Col, cell.Row);
        pen += cell.Advance;
    }
}

void TBitFont::SetTextSmall(int32_t X, int32_t Y, std::string_view S) {
    SetText(X, Y, S, SmallFontTable());
}

void TBitFont::SetTextLarge(int32_t X, int32_t Y, std::string_view S) {
    SetText(X, Y, S, LargeFontTable());
}

int32_t TBitFont::TextWidthSmall(std::string_view S) {
    S = ShortText(S);
    Len = int32_t(S.size());
    int32_t width = 0;
    for (char c : S)
        width += CellOf(SmallFontTable(), c).Advance;
    return width;
}
