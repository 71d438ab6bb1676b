#include "tools/sampledata/widget_art.h"

#include "display/font.h"
#include "tools/sampledata/pixel_font.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sampledata::widget_art {

namespace {

constexpr uint32_t kKey = 0xFF00FF, kBlack = 0x000000;

// A rectangle of a sheet to paint in, usually one cell or a run of cells
// with the grid lines between them.
struct Area {
    Picture8* pic;
    const ColorOf* color;
    int x0, y0, w, h;

    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    void Set(int x, int y, uint32_t rgb) {
        if (Inside(x, y)) pic->Set(x0 + x, y0 + y, (*color)(rgb));
    }
    void Fill(int x, int y, int fw, int fh, uint32_t rgb) {
        for (int j = y; j < y + fh; ++j)
            for (int i = x; i < x + fw; ++i)
                Set(i, j, rgb);
    }
    void Frame(int x, int y, int fw, int fh, uint32_t rgb) {
        Fill(x, y, fw, 1, rgb);
        Fill(x, y + fh - 1, fw, 1, rgb);
        Fill(x, y, 1, fh, rgb);
        Fill(x + fw - 1, y, 1, fh, rgb);
    }
    // Paints a shape given as a mask: ink inside, a one-pixel edge in
    // `edge` along its border (4-neighbours outside the shape).
    template <class Mask> void Shape(Mask inside, uint32_t ink, uint32_t edge) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (!inside(x, y)) continue;
                bool border = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) ||
                              !inside(x, y + 1);
                Set(x, y, border ? edge : ink);
            }
    }
    // Paints a shape in `ink` with a one-pixel outline around it in `edge`
    // (for thin strokes, whose every pixel lies on the shape's border).
    template <class Mask> void Outlined(Mask inside, uint32_t ink, uint32_t edge) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (inside(x, y)) continue;
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx)
                        near = inside(x + dx, y + dy);
                if (near) Set(x, y, edge);
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (inside(x, y)) Set(x, y, ink);
    }
};

// Cell (col, row) of a sheet of cellW x cellH cells, spanning `cols` by `rows`
// cells together with the grid lines between them.
Area CellArea(Picture8& pic, const ColorOf& color, int cellW, int cellH, int col, int row,
              int cols = 1, int rows = 1) {
    return Area{&pic,
                &color,
                1 + col * (cellW + 1),
                1 + row * (cellH + 1),
                cols * cellW + cols - 1,
                rows * cellH + rows - 1};
}

uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    return x ^ (x >> 16);
}

// ---------------------------------------------------------------------------
// Fonts. Each character of the code table gets its pixel-font glyph, two
// pixels high per font pixel on a shared baseline, emboldened where its
// advance leaves room, and centred in its advance so that neighbours on a
// line keep apart.

void PaintFont(Picture8& sheet, const ColorOf& color, const TFontTable& table,
               const TFontSheet& grid, int top, uint32_t ink) {
    const int cw = int(grid.CellWidth), ch = int(grid.CellHeight);
    for (int code = 0; code < 256; ++code) {
        const TFontCell& cell = table[code];
        if (!cell.Present) continue;
        const uint8_t* rows = font::Glyph(uint8_t(code));
        if (!rows) continue;
        int first = font::kGlyphWidth, last = -1;
        for (int r = 0; r < font::kGlyphHeight; ++r)
            for (int c = 0; c < font::kGlyphWidth; ++c)
                if ((rows[r] >> (font::kGlyphWidth - 1 - c)) & 1) {
                    first = std::min(first, c);
                    last = std::max(last, c);
                }
        if (last < 0) continue; // the space
        auto bit = [&](int r, int c) { return (rows[r] >> (font::kGlyphWidth - 1 - c)) & 1; };
        // Wide characters are drawn two pixels wide per font pixel; the others
        // are emboldened by one column, unless that would close a one-pixel
        // gap (as in the strokes of Ш), and stay plain when even that does not
        // fit their advance with a column to spare on either side.
        const int inkWidth = last - first + 1;
        bool gapFree = true;
        for (int r = 0; r < font::kGlyphHeight; ++r)
            for (int c = first; c + 2 <= last; ++c)
                if (bit(r, c) && !bit(r, c + 1) && bit(r, c + 2)) gapFree = false;
        const bool wide = 2 * inkWidth + 2 <= cell.Advance;
        const bool bold = !wide && gapFree && inkWidth + 3 <= cell.Advance;
        const int drawn = wide ? 2 * inkWidth : inkWidth + (bold ? 1 : 0);
        const int left = std::max(0, (cell.Advance - drawn) / 2);
        std::vector<bool> mask(size_t(cw) * ch, false);
        for (int r = 0; r < font::kGlyphHeight; ++r)
            for (int c = first; c <= last; ++c) {
                if (!bit(r, c)) continue;
                const int x0 = left + (c - first) * (wide ? 2 : 1);
                for (int dx = 0; dx <= (wide || bold ? 1 : 0); ++dx)
                    for (int dy = 0; dy < 2; ++dy) {
                        int x = x0 + dx, y = top + 2 * r + dy;
                        if (x < cw && y < ch) mask[size_t(y) * cw + x] = true;
                    }
            }
        Area a = CellArea(sheet, color, cw, ch, cell.Col, cell.Row);
        auto on = [&](int x, int y) { return a.Inside(x, y) && mask[size_t(y) * cw + x]; };
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) {
                if (on(x, y)) {
                    a.Set(x, y, ink);
                    continue;
                }
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx)
                        near = on(x + dx, y + dy);
                if (near) a.Set(x, y, kGlyphOutline);
            }
    }
}

// ---------------------------------------------------------------------------
// Dialog sheet: 3 x 8 cells of 47 x 49.

// Colours of the palette's colour cube, so that 8-bit art shows them as given.
constexpr uint32_t kPanel = 0x336699, kPanelLight = 0x99CCFF, kPanelDark = 0x003366;
constexpr uint32_t kFace = 0x003366, kFaceLight = 0x6699CC, kFaceDark = 0x000033;
constexpr uint32_t kMetal = 0x999999;

void ButtonFace(Area a, int x, int y, int w, int h) {
    a.Fill(x, y, w, h, kFace);
    a.Fill(x + 1, y + 1, w - 2, 1, kFaceLight);
    a.Fill(x + 1, y + 1, 1, h - 2, kFaceLight);
    a.Fill(x + 1, y + h - 2, w - 2, 1, kFaceDark);
    a.Fill(x + w - 2, y + 1, 1, h - 2, kFaceDark);
    a.Frame(x, y, w, h, kBlack);
}

// A corner bracket whose bend sits on the window's corner at (ex, ey) of the
// cell; (ox, oy) point away from the window.
void Bracket(Area a, int ex, int ey, int ox, int oy) {
    constexpr int kThick = 7, kArm = 28;
    const int bx = ox < 0 ? ex - 4 : ex - 3, by = oy < 0 ? ey - 4 : ey - 3;
    const int hx = ox < 0 ? bx : bx + kThick - kArm, vy = oy < 0 ? by : by + kThick - kArm;
    auto inside = [&](int x, int y) {
        bool across = x >= hx && x < hx + kArm && y >= by && y < by + kThick;
        bool down = x >= bx && x < bx + kThick && y >= vy && y < vy + kArm;
        return a.Inside(x, y) && (across || down);
    };
    a.Shape(inside, kMetal, kBlack);
    a.Fill(bx + 2, by + 2, 3, 3, kPanelDark); // the rivet
}

} // namespace

void PaintDialogs(Picture8& sheet, const ColorOf& color) {
    auto cell = [&](int col, int row, int cols = 1, int rows = 1) {
        return CellArea(sheet, color, 47, 49, col, row, cols, rows);
    };
    // The body covers cells (0, 0) to (2, 2) and is stretched over a window.
    Area body = cell(0, 0, 3, 3);
    body.Fill(0, 0, body.w, body.h, kPanel);
    body.Frame(0, 0, body.w, body.h, kBlack);
    body.Frame(1, 1, body.w - 2, body.h - 2, kPanelLight);
    body.Frame(2, 2, body.w - 4, body.h - 4, kPanelDark);
    // Corner pieces stand 7 pixels out of the window at the top and left and
    // 8 at the right and bottom.
    Bracket(cell(0, 3), 7, 7, -1, -1); // top left
    Bracket(cell(1, 3), 39, 42, 1, 1); // bottom right
    Bracket(cell(1, 6), 39, 7, 1, -1); // top right
    Bracket(cell(0, 6), 7, 42, -1, 1); // bottom left
    // The wide button spans row 4; its hit band starts 15 pixels in. Its part
    // is the three cells as one, so the two cell separators inside it are
    // key colour like the rest around the face: drawn, they would run as
    // lines through every column of buttons.
    Area wide = cell(0, 4, 3, 1);
    wide.Fill(0, 0, wide.w, wide.h, 0xFF00FF);
    ButtonFace(wide, 15, 12, 128, 26);
    ButtonFace(cell(2, 5), 9, 12, 29, 26); // the small square button
    // The hover mark, drawn left of a button and partly under it.
    Area mark = cell(0, 5);
    mark.Shape([&](int x, int y) { return x >= 14 && x <= 34 && std::abs(y - 24) * 2 <= 34 - x; },
               0xFFCC00, 0x663300);
    // Check boxes: only the top-left 17 x 17 of the cell is the box.
    for (int checked = 0; checked < 2; ++checked) {
        Area box = cell(checked, 7);
        box.Fill(0, 0, 17, 17, 0x000033);
        box.Fill(1, 1, 15, 1, 0x000000);
        box.Fill(1, 1, 1, 15, 0x000000);
        box.Fill(1, 15, 15, 1, 0x6699CC);
        box.Fill(15, 1, 1, 15, 0x6699CC);
        box.Frame(0, 0, 17, 17, kBlack);
        if (checked)
            box.Shape(
                [&](int x, int y) {
                    // A tick: down from (4, 8) to (7, 11), then up to (13, 5).
                    bool down = x >= 3 && x <= 7 && y - x >= 3 && y - x <= 5;
                    bool up = x >= 7 && x <= 13 && x + y >= 17 && x + y <= 19;
                    return down || up;
                },
                0x33FF33, 0x003300);
    }
}

// ---------------------------------------------------------------------------
// Parchment sheet: 8 x 9 cells of 22 x 22.

void PaintPergament(Picture8& sheet, const ColorOf& color) {
    Area body = CellArea(sheet, color, 22, 22, 0, 0, 8, 8);
    for (int y = 0; y < body.h; ++y)
        for (int x = 0; x < body.w; ++x) {
            uint32_t h = Hash(uint32_t(x * 7919 + y * 104729));
            body.Set(x, y, h % 7 == 0 ? 0xCC9966 : h % 11 == 0 ? 0xFFFFCC : 0xFFCC99);
        }
    body.Frame(0, 0, body.w, body.h, 0x663300);
    body.Frame(1, 1, body.w - 2, body.h - 2, 0x996633);
    body.Frame(4, 4, body.w - 8, body.h - 8, 0xCC9966);
    // Corner ornaments lie inside the window: quarter rings about its corner.
    struct Corner {
        int col;
        double cx, cy;
    };
    const Corner corners[] = {{0, 0, 0}, {1, 22, 22}, {2, 0, 22}, {3, 22, 0}};
    for (const Corner& k : corners) {
        Area a = CellArea(sheet, color, 22, 22, k.col, 8);
        for (int y = 0; y < 22; ++y)
            for (int x = 0; x < 22; ++x) {
                double d = std::hypot(x + 0.5 - k.cx, y + 0.5 - k.cy);
                if (d < 6)
                    a.Set(x, y, 0x663300);
                else if (d >= 10.5 && d < 13.5)
                    a.Set(x, y, 0x996633);
                else if (d >= 17 && d < 19)
                    a.Set(x, y, 0xCC9966);
            }
    }
}

// ---------------------------------------------------------------------------
// Edit box sheet: 9 x 1 cells of 7 x 21; three pieces (left end, middle,
// right end) in three states (normal, under the mouse, editing).

void PaintEditBox(Picture8& sheet, const ColorOf& color) {
    const uint32_t fill[3] = {0x000033, 0x003366, 0x333366};
    const uint32_t edge[3] = {0x6699CC, 0xCCFFFF, 0xFFCC00};
    const uint32_t shade[3] = {0x000000, 0x000033, 0x000033};
    for (int k = 0; k < 9; ++k) {
        const int state = k / 3, piece = k % 3;
        Area a = CellArea(sheet, color, 7, 21, k, 0);
        a.Fill(0, 0, 7, 21, fill[state]);
        a.Fill(0, 1, 7, 1, shade[state]);
        a.Fill(0, 0, 7, 1, edge[state]);
        a.Fill(0, 20, 7, 1, edge[state]);
        if (piece == 0) {
            a.Fill(1, 1, 1, 19, shade[state]);
            a.Fill(0, 0, 1, 21, edge[state]);
            a.Set(0, 0, kKey); // rounded ends
            a.Set(0, 20, kKey);
        } else if (piece == 2) {
            a.Fill(6, 0, 1, 21, edge[state]);
            a.Set(6, 0, kKey);
            a.Set(6, 20, kKey);
        }
    }
}

// ---------------------------------------------------------------------------
// Cursor sheet: 3 x 3 cells of 26 x 26. Frame 0 is the pointer with its tip
// at the cell's corner, where the game tests the mouse. Frames 1 to 6 are
// the cross hairs, centred on (5, 5) where shots and beams go: green while
// the main gun is loaded, red while not; a yellow disc when the current
// weapon is ready, a grey ring when it is not (frames 3 to 6).

namespace {

bool InPolygon(double x, double y, const double (*pts)[2], int n) {
    bool in = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        if ((pts[i][1] > y) != (pts[j][1] > y) &&
            x < (pts[j][0] - pts[i][0]) * (y - pts[i][1]) / (pts[j][1] - pts[i][1]) + pts[i][0])
            in = !in;
    }
    return in;
}

} // namespace

void PaintCursor(Picture8& sheet, const ColorOf& color) {
    for (int frame = 0; frame <= 6; ++frame) {
        Area a = CellArea(sheet, color, 26, 26, frame % 3, frame / 3);
        if (frame == 0) {
            static const double arrow[][2] = {{0, 0},     {0, 17},   {4.5, 13}, {7.5, 20},
                                              {10.5, 19}, {7.5, 12}, {13, 12}};
            a.Shape([&](int x,
                        int y) { return a.Inside(x, y) && InPolygon(x + 0.5, y + 0.5, arrow, 7); },
                    0xFFFFFF, kBlack);
            continue;
        }
        const bool loaded = frame == 1 || frame == 3 || frame == 4;
        const uint32_t tint = loaded ? 0x40FF40 : 0xFF4040;
        a.Outlined(
            [&](int x, int y) {
                if (!a.Inside(x, y)) return false;
                double d = std::hypot(x - 5.0, y - 5.0);
                bool ring = d >= 3.5 && d <= 4.6;
                bool ticks = (x == 5 && (y <= 1 || (y >= 9 && y <= 11))) ||
                             (y == 5 && (x <= 1 || (x >= 9 && x <= 11)));
                return ring || ticks || (x == 5 && y == 5);
            },
            tint, kBlack);
        if (frame >= 3) {
            const bool ready = frame == 3 || frame == 5;
            a.Outlined(
                [&](int x, int y) {
                    double d = std::hypot(x + 0.5 - 19, y + 0.5 - 19);
                    return a.Inside(x, y) && (ready ? d <= 4.5 : d <= 4.5 && d >= 2.5);
                },
                ready ? 0xFFFF40 : 0x909090, kBlack);
        }
    }
}

void PaintSmallFont(Picture8& sheet, const ColorOf& color) {
    PaintFont(sheet, color, SmallFontTable(), kSmallFontSheet, kSmallGlyphTop, kSmallGlyphInk);
}

void PaintLargeFont(Picture8& sheet, const ColorOf& color) {
    PaintFont(sheet, color, LargeFontTable(), kLargeFontSheet, kLargeGlyphTop, kLargeGlyphInk);
}

} // namespace sampledata::widget_art
