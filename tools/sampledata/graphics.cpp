/*
 * Draws the sample pictures in code and packs them into resource modules. WriteGraphics takes the
 * modules one by one: BuildMainModule picks the kMain entries that belong to a module and
 * DrawSheet paints them, while BuildMapModule has DrawMapPicture choose the art from an object's
 * name. Cell keeps drawing inside one cell of a sheet, and Colors turns RGB values into indexes of
 * GamePalette, the same palette that Encode stores with the pixels. Cells start filled with
 * kKeyIndex, so that index remains where no art is drawn.
 */
#include "tools/sampledata/graphics.h"

#include "display/resource_tables.h"
#include "platform/text.h"
#include "tools/sampledata/dib_writer.h"
#include "tools/sampledata/maps.h"
#include "tools/sampledata/pe_writer.h"
#include "tools/sampledata/pixel_font.h"
#include "tools/sampledata/widget_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace sampledata {

namespace {

namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------------------
// Palette: a 6 x 6 x 6 colour cube and a grey ramp for the art, with the
// entries the game plots by number (snow, radar marks) given the colours
// their 16-bit counterparts show, and magenta only at kKeyIndex.

uint8_t From5(int v) {
    // Widens a 5-bit level to 8 bits, rounding to nearest by adding half of 31: 0 gives 0, 10
    // gives 82 and 31 gives 255.
    return uint8_t((v * 255 + 15) / 31);
}
uint8_t From6(int v) {
    // The same for 6 bits, with half of 63: 62 gives 251.
    return uint8_t((v * 255 + 31) / 63);
}

// Later calls of set overwrite earlier ones, so the order of the blocks matters: the cube and the
// ramp first, then the entries with fixed colours.
std::vector<plat::RGBQuad> MakePalette() {
    std::vector<plat::RGBQuad> p(256);
    auto set = [&](int i, int r, int g, int b) {
        p[i] = plat::RGBQuad{uint8_t(b), uint8_t(g), uint8_t(r), 0};
    };
    const int basics[16][3] = {{0, 0, 0},       {255, 255, 255}, {128, 0, 0},   {0, 128, 0},
                               {0, 0, 128},     {128, 128, 0},   {0, 128, 128}, {128, 0, 128},
                               {192, 192, 192}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
                               {0, 0, 255},     {255, 255, 0},   {0, 255, 255}, {255, 128, 0}};
    for (int i = 0; i < 16; ++i)
        set(i, basics[i][0], basics[i][1], basics[i][2]);
    // The cube fills 16 to 231 with levels 0, 51, ..., 255: index 16 + 36 * red + 6 * green +
    // blue. Levels 5, 2, 0 give index 208, colour (255, 102, 0).
    for (int i = 0; i < 216; ++i)
        set(16 + i, (i / 36) * 51, ((i / 6) % 6) * 51, (i % 6) * 51);
    set(16 + 5 * 36 + 5, 230, 0, 230); // the cube's own magenta would shadow the key
    // Fills 232 to 252 with greys from 8 to 248.
    for (int i = 0; i < 21; ++i)
        set(232 + i, 8 + i * 12, 8 + i * 12, 8 + i * 12);
    set(kKeyIndex, 255, 0, 255);
    // Takes levels as a 5-6-5 pixel holds them: red and blue up to 31, green up to 63. The calls
    // below replace cube and ramp entries, such as 64 and 244, so they must stay after the loops.
    // Entry 222 becomes (247, 251, 247).
    auto set565 = [&](int i, int r, int g, int b) { set(i, From5(r), From6(g), From5(b)); };
    set565(222, 30, 62, 30);
    set565(64, 0, 50, 0);
    set565(244, 31, 55, 20);
    set565(165, 10, 5, 5);
    set565(74, 31, 10, 10);
    set565(159, 10, 60, 31);
    set565(254, 5, 15, 30);
    set565(223, 15, 22, 31);
    set565(49, 20, 30, 20);
    set(255, 255, 255, 255);
    return p;
}

// Art colours are given as RGB and drawn as the nearest palette entry.
class Colors {
  public:
    // The stored quads are blue first, so the channels are put in order by name before the match
    // table is built from them.
    Colors() {
        plat::PaletteEntry e[256];
        const auto& pal = GamePalette();
        for (int i = 0; i < 256; ++i)
            e[i] = {pal[i].Red, pal[i].Green, pal[i].Blue, 0};
        map_ = std::make_unique<plat::NearestColorMap>(e);
    }
    // Exact 0xFF00FF is the request for background and skips the match, so filling with it clears
    // a cell to the key.
    uint8_t operator()(uint32_t rgb) {
        if (rgb == 0xFF00FF) return kKeyIndex;
        return map_->Match(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
    }

  private:
    std::unique_ptr<plat::NearestColorMap> map_;
};

// Multiplies the three channels separately and clamps them, so a factor above 1 lightens without
// spilling into the next channel: 0xC8 at 1.5 would be 300 and stays at 255.
uint32_t Scale(uint32_t rgb, double f) {
    auto c = [&](int shift) {
        return uint32_t(std::clamp(int(((rgb >> shift) & 255) * f), 0, 255)) << shift;
    };
    uint32_t v = c(16) | c(8) | c(0);
    return v == 0xFF00FF ? 0xFE00FF : v;
}

constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kLine = 0x404040;

// ---------------------------------------------------------------------------
// Drawing helpers on a cell of a sheet.

struct Cell {
    // Borrowed pointers: the picture and the colour map must outlive the cell. Copies of a cell
    // draw on the same picture.
    Picture8* pic;
    Colors* col;
    // The corner of the cell in the picture and its size. The drawing methods take coordinates
    // relative to that corner.
    int x0, y0, w, h;
    void Set(int x, int y, uint32_t rgb) {
        // Clips to the cell, not just to the picture; without this, art would spill over the grid
        // line into the neighbouring frame.
        if (x >= 0 && y >= 0 && x < w && y < h) pic->Set(x0 + x, y0 + y, (*col)(rgb));
    }
    // Matches the colour once for the whole rectangle and clamps the loops to the cell. A
    // rectangle partly outside is cut, and one with no width or height draws nothing.
    void Fill(int x, int y, int fw, int fh, uint32_t rgb) {
        uint8_t v = (*col)(rgb);
        for (int j = std::max(0, y); j < std::min(h, y + fh); ++j)
            for (int i = std::max(0, x); i < std::min(w, x + fw); ++i)
                pic->Set(x0 + i, y0 + j, v);
    }
    // The border lies inside the given rectangle, one pixel wide on each side.
    void Frame(int x, int y, int fw, int fh, uint32_t rgb) {
        Fill(x, y, fw, 1, rgb);
        Fill(x, y + fh - 1, fw, 1, rgb);
        Fill(x, y, 1, fh, rgb);
        Fill(x + fw - 1, y, 1, fh, rgb);
    }
    void Disc(double cx, double cy, double r, uint32_t rgb, uint32_t edge = kBlack) {
        for (int y = int(cy - r - 1); y <= int(cy + r + 1); ++y)
            for (int x = int(cx - r - 1); x <= int(cx + r + 1); ++x) {
                // Distances are measured from pixel centres, hence the half. The outer 1.2 pixels
                // take the edge colour, so a disc of radius 1 is edge throughout, and a caller who
                // wants no rim passes the same colour twice.
                double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                if (d <= r) Set(x, y, d > r - 1.2 ? edge : rgb);
            }
    }
    // Calls shade(u, v) for every pixel, (u, v) being the pixel in a frame
    // turned by `heading` degrees clockwise about the centre, v < 0 ahead.
    void Turned(double heading,
                const std::function<bool(double u, double v, uint32_t& rgb)>& shade) {
        // Walks the target pixels and turns them back into the art's frame, which leaves no holes
        // as turning the art forward would. At 90 degrees a pixel 10 to the right of the centre
        // has v = -10, so the front of the art faces right.
        const double a = heading * kPi / 180, c = std::cos(a), s = std::sin(a);
        const double cx = w / 2.0, cy = h / 2.0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                double u = dx * c + dy * s, v = -dx * s + dy * c;
                uint32_t rgb;
                // A false result leaves the pixel as it was. The callback must set rgb before it
                // returns true.
                if (shade(u, v, rgb)) Set(x, y, rgb);
            }
    }
    void Text(int x, int y, const std::string& utf8, uint32_t rgb, int scale = 1) {
        // Text is drawn on a scratch picture the size of the cell and copied over without its key
        // pixels. That confines glyphs to the cell and keeps the art visible between them.
        Picture8 tmp(w, h, kKeyIndex);
        font::DrawOutlinedText(tmp, x, y, plat::Utf8ToCp1251(utf8), (*col)(rgb), (*col)(kBlack),
                               scale);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                if (tmp.Get(i, j) != kKeyIndex) pic->Set(x0 + i, y0 + j, tmp.Get(i, j));
    }
    void CentredText(const std::string& utf8, uint32_t rgb, int scale = 1, int dy = 0) {
        // Measured after the conversion to one byte per character, since UTF-8 would count
        // Cyrillic letters twice. A text wider than the cell starts at a negative x.
        int tw = font::TextWidth(plat::Utf8ToCp1251(utf8), scale);
        Text((w - tw) / 2, (h - font::kGlyphHeight * scale) / 2 + dy, utf8, rgb, scale);
    }
};

// A box in the turned frame with a dark edge: half sizes hu, hv about (cu, cv).
bool Box(double u, double v, double cu, double cv, double hu, double hv, uint32_t body,
         uint32_t& rgb) {
    double du = std::abs(u - cu), dv = std::abs(v - cv);
    // On a miss rgb stays untouched, so callers can test shapes one after another and let the
    // first hit win. Shapes in front are therefore tested first.
    if (du > hu || dv > hv) return false;
    // The edge takes 1.5 pixels on each side, so a box with a half size under 1.5 comes out wholly
    // black.
    rgb = (du > hu - 1.5 || dv > hv - 1.5) ? kBlack : body;
    return true;
}

// Follows the same rule as Box for a circle: false and no change outside, a dark rim of 1.5 pixels
// inside.
bool Round(double u, double v, double cu, double cv, double r, uint32_t body, uint32_t& rgb) {
    double d = std::hypot(u - cu, v - cv);
    if (d > r) return false;
    rgb = d > r - 1.5 ? kBlack : body;
    return true;
}

// ---------------------------------------------------------------------------
// The art of each kind of picture. Frames run row by row; a sheet of 72
// frames shows headings 0, 5, ..., 355.

enum class Art {
    // The kind selects the painter in DrawSheet. A new kind needs a case there, or it falls
    // through to DrawUiCell, which draws nothing for kinds it does not know.
    Screen,
    Logo,
    Hull,
    Turret,
    Gun,
    Missile,
    Muzzle,
    TowerShot,
    TowerTurn,
    TowerRise,
    Howitzer,
    Support,
    Vehicle,
    Plane,
    Fire,
    Dirt,
    Blast,
    Smoke,
    Item,
    Mine,
    Building,
    Radar,
    Dialogs,
    Pergament,
    EditBox,
    Hud,
    HudFont,
    Cursor,
    GameOver,
    Board,
    Orders,
    Alert,
    Skins,
    Maps,
    FontGrid,
    Palette,
    Label
};

// The art of main picture Number; its name and module are the game's
// (display/resource_tables.h).
struct PictureArt {
    // Must equal the entry's position in kMain, which is checked at compile time; it also indexes
    // PictureModule and ResourceNames.
    int Number;
    // Cell sizes leave out the grid lines, which DrawSheet adds around them.
    int CellW, CellH, Cols, Rows; // Cols 0: a whole picture of CellW x CellH, no grid
    Art Kind;
    uint32_t Color;
    const char* Label;
    int Extra; // by kind: the last rise frame of a tower, a longer barrel on a turret
};

// clang-format off
constexpr PictureArt kMain[] = {
    {0, 640, 480, 0, 0, Art::Screen, 0x305070, "HALVORN", 0},
    {1, 355, 138, 0, 0, Art::Logo, 0x806020, "HALVORN", 0},
    {2, 640, 480, 0, 0, Art::Screen, 0x403020, "RESULTS", 0},
    {3, 350, 32, 1, 13, Art::GameOver, 0xC02020, "GAME OVER", 0},
    {4, 15, 17, 18, 10, Art::FontGrid, 0, "", 0},
    {5, 7, 21, 9, 1, Art::EditBox, 0x506080, "", 0},
    {6, 47, 49, 3, 8, Art::Dialogs, 0x405060, "", 0},
    {7, 26, 26, 3, 3, Art::Cursor, 0xFFFFFF, "", 0},
    {8, 65, 70, 5, 2, Art::Hud, 0x304030, "", 0},
    {9, 39, 39, 18, 1, Art::HudFont, 0xE0E040, "", 0},
    {10, 32, 32, 5, 5, Art::Item, 0xC0C0C0, "A", 0},
    {11, 37, 37, 5, 5, Art::Item, 0xC09030, "S", 0},
    {12, 77, 98, 6, 6, Art::Fire, 0xFF8000, "", 0},
    {13, 87, 92, 2, 11, Art::Dirt, 0xA07040, "", 0},
    {14, 42, 42, 5, 5, Art::Item, 0x80A040, "1", 0},
    {15, 30, 32, 8, 9, Art::Muzzle, 0xFFE060, "", 0},
    {16, 59, 58, 8, 9, Art::TowerShot, 0xFFC040, "", 0},
    {17, 27, 28, 5, 5, Art::Item, 0x40A0A0, "W", 0},
    {18, 32, 32, 5, 5, Art::Item, 0xE03030, "+", 0},
    {19, 76, 76, 8, 9, Art::Hull, 0x3C8C3C, "", 0},
    {20, 113, 113, 4, 18, Art::Turret, 0x50B050, "", 0},
    {21, 124, 124, 3, 24, Art::TowerRise, 0x966440, "", 11},
    {22, 124, 124, 3, 24, Art::TowerTurn, 0x966440, "", 0},
    {23, 78, 78, 8, 9, Art::Hull, 0x80808C, "", 0},
    {24, 112, 111, 4, 18, Art::Turret, 0x9A9AA8, "", 0},
    {25, 56, 104, 8, 2, Art::Howitzer, 0x968C5A, "", 0},
    {26, 99, 98, 6, 12, Art::Turret, 0x8C8C3C, "", 0},
    {27, 85, 115, 2, 1, Art::Support, 0x3C8C6E, "", 0},
    {28, 114, 114, 4, 18, Art::Vehicle, 0x5A823C, "", 0},
    {29, 116, 116, 3, 24, Art::TowerRise, 0x3C78C8, "", 23},
    {30, 116, 116, 3, 24, Art::TowerTurn, 0x3C78C8, "", 0},
    {31, 24, 24, 5, 5, Art::Mine, 0x505050, "", 0},
    {32, 46, 46, 5, 5, Art::Item, 0x40C0C0, "R", 0},
    {33, 119, 150, 1, 1, Art::Plane, 0xB43C3C, "", 0},
    {34, 87, 87, 6, 12, Art::Vehicle, 0xAA8C5A, "", 0},
    {35, 103, 112, 6, 12, Art::Turret, 0x506EAA, "", 0},
    {36, 78, 79, 8, 9, Art::Hull, 0x465A82, "", 0},
    {37, 192, 226, 1, 2, Art::Building, 0xA0A0A0, "OIL 1", 0},
    {38, 221, 195, 1, 2, Art::Building, 0x909098, "OIL 2", 0},
    {39, 208, 177, 1, 2, Art::Building, 0x707850, "AIRCRAFT 1", 0},
    {40, 208, 177, 1, 2, Art::Building, 0x787050, "AIRCRAFT 2", 0},
    {41, 133, 118, 1, 2, Art::Building, 0x606878, "AA 1", 0},
    {42, 133, 118, 1, 2, Art::Building, 0x686078, "AA 2", 0},
    {43, 133, 118, 1, 2, Art::Building, 0x607868, "AA 3", 0},
    {44, 133, 118, 1, 2, Art::Building, 0x786860, "AA 4", 0},
    {45, 438, 313, 1, 2, Art::Building, 0x8C7850, "POWER STATION", 0},
    {46, 360, 304, 1, 2, Art::Building, 0x7C6448, "WAREHOUSE", 0},
    {47, 235, 190, 1, 2, Art::Building, 0xA08250, "BOXES 1", 0},
    {48, 175, 243, 1, 2, Art::Building, 0x98784C, "BOXES 2", 0},
    {49, 100, 102, 1, 2, Art::Building, 0x907048, "BOXES 3", 0},
    {50, 115, 115, 4, 18, Art::Vehicle, 0x5A5A5A, "", 0},
    {51, 94, 97, 6, 12, Art::Turret, 0x6450A0, "", 0},
    {52, 74, 74, 11, 2, Art::Blast, 0xFFF080, "", 0},
    {53, 20, 20, 11, 2, Art::Smoke, 0xC0C0C0, "", 0},
    {54, 29, 29, 9, 8, Art::Missile, 0xD0D0D0, "", 0},
    {55, 19, 18, 13, 14, Art::FontGrid, 0, "", 0},
    {56, 22, 22, 8, 9, Art::Pergament, 0xD8C090, "", 0},
    {57, 49, 49, 5, 5, Art::Item, 0xFF4040, "L", 0},
    {58, 38, 38, 5, 5, Art::Item, 0xE08020, "M", 0},
    {59, 30, 30, 5, 5, Art::Item, 0xC06020, "m", 0},
    {60, 77, 103, 7, 3, Art::Smoke, 0x505050, "", 0},
    {61, 225, 43, 1, 11, Art::Alert, 0xFF2020, "ALERT", 0},
    {62, 16, 16, 0, 0, Art::Palette, 0, "", 0},
    {63, 83, 20, 1, 5, Art::Orders, 0xFFE040, "ORDERS", 0},
    {64, 77, 77, 3, 24, Art::TowerRise, 0xDCDC50, "", 23},
    {65, 77, 77, 3, 24, Art::TowerTurn, 0xDCDC50, "", 0},
    {66, 94, 97, 6, 12, Art::Turret, 0xC85040, "", 0},
    {67, 78, 79, 8, 9, Art::Hull, 0xAA3C32, "", 0},
    {68, 46, 46, 5, 5, Art::Item, 0x4080FF, "F", 0},
    {69, 113, 113, 4, 18, Art::Turret, 0x70D070, "", 1},
    {70, 604, 346, 1, 1, Art::Board, 0x283828, "", 0},
    {71, 229, 643, 4, 18, Art::Vehicle, 0x464650, "", 0},
    {72, 484, 272, 1, 2, Art::Building, 0xB0B0C0, "RESEARCH LAB", 0},
    {73, 249, 249, 2, 36, Art::Hull, 0xC87828, "", 0},
    {74, 119, 119, 4, 18, Art::Turret, 0xDC9040, "", 0},
    {75, 156, 154, 4, 18, Art::TowerTurn, 0x5A6478, "", 0},
    {76, 95, 95, 6, 12, Art::Hull, 0x289696, "", 0},
    {77, 119, 119, 4, 18, Art::Turret, 0x3CB4B4, "", 0},
    {78, 34, 39, 5, 5, Art::Item, 0xFFFF40, "!", 0},
    {79, 41, 41, 6, 12, Art::Gun, 0x303030, "", 0},
    {80, 80, 80, 6, 12, Art::Hull, 0xC8BE3C, "", 0},
    {81, 80, 80, 6, 12, Art::Turret, 0xDCD25A, "", 0},
    {82, 29, 39, 5, 5, Art::Item, 0x8080FF, "G", 0},
    {83, 29, 29, 5, 5, Art::Item, 0x6060C0, "g", 0},
    {84, 177, 178, 2, 5, Art::Radar, 0x8090A0, "RADAR", 0},
    {85, 55, 81, 1, 2, Art::Building, 0xA09060, "GEN", 0},
    {86, 104, 72, 1, 2, Art::Building, 0xB04040, "FUEL", 0},
    {87, 64, 48, 0, 0, Art::Label, 0x604080, "vormis", 0},
    {88, 64, 48, 0, 0, Art::Label, 0x406080, "pstart", 0},
    {89, 64, 48, 0, 0, Art::Label, 0x408060, "p01", 0},
    {90, 64, 48, 0, 0, Art::Label, 0x408060, "p02", 0},
    {91, 64, 48, 0, 0, Art::Label, 0x408060, "p03", 0},
    {92, 64, 48, 0, 0, Art::Label, 0x408060, "p04", 0},
    {93, 64, 48, 0, 0, Art::Label, 0x408060, "p05", 0},
    {94, 64, 48, 0, 0, Art::Label, 0x408060, "p06", 0},
    {95, 64, 48, 0, 0, Art::Label, 0x408060, "p07", 0},
    {96, 64, 48, 0, 0, Art::Label, 0x408060, "p08", 0},
    {97, 64, 48, 0, 0, Art::Label, 0x408060, "p09", 0},
    {98, 64, 48, 0, 0, Art::Label, 0x806040, "pend", 0},
    {99, 80, 80, 10, 1, Art::Skins, 0, "", 0},
    {100, 80, 80, 10, 1, Art::Maps, 0, "", 0},
};
// clang-format on

constexpr bool EveryPictureInOrder() {
    // Evaluated by the compiler: a swapped, repeated or skipped number fails inside the loop, and
    // a table that ends early fails the final comparison.
    int n = 0;
    for (const PictureArt& p : kMain)
        if (p.Number != n++) return false;
    return n == kMainPictures;
}
static_assert(EveryPictureInOrder(), "one art entry for each main picture, in number order");


// Ground colours of the six map sets: meadow, desert, fields, coast, snow, forest.
const uint32_t kGround[7] = {0, 0x4A7A34, 0xC8AA6E, 0x6E8C46, 0x5A7A64, 0xDCE0E6, 0x2E5A2A};

// ---------------------------------------------------------------------------

void DrawUnit(Cell& c, const PictureArt& p, int frame, int frames) {
    // Frame 18 faces right, at 90 degrees. Kinds drawn by stage, such as TowerRise and Howitzer,
    // read the frame number directly and ignore this heading.
    const double heading = frame * 5.0;
    const uint32_t body = p.Color, dark = Scale(p.Color, 0.55), light = Scale(p.Color, 1.35);
    const double s = std::min(c.w, c.h) / 2.0; // half of the cell's short side
    switch (p.Kind) {
    case Art::Hull:
        // Tracks and front plate are tested before the body, so they stay on top where they
        // overlap it: the tracks begin at 0.42 s from the middle and the body reaches 0.45 s. On
        // slanting headings the outer corners, about 1.15 s from the centre, can pass the cell's
        // edge and are clipped.
        c.Turned(heading, [&](double u, double v, uint32_t& rgb) {
            if (Box(u, v, -s * 0.62, 0, s * 0.2, s * 0.8, dark, rgb)) return true; // tracks
            if (Box(u, v, s * 0.62, 0, s * 0.2, s * 0.8, dark, rgb)) return true;
            if (Box(u, v, 0, -s * 0.55, s * 0.25, s * 0.12, light, rgb)) return true; // front
            return Box(u, v, 0, 0, s * 0.45, s * 0.72, body, rgb);
        });
        break;
    case Art::Turret:
        // The disc is tested first and covers the barrel's root. The barrel runs from 0.1 s to the
        // full s ahead of the centre; Extra 1 lays a wider sleeve over it, from 0.3 s to 0.9 s.
        c.Turned(heading, [&](double u, double v, uint32_t& rgb) {
            if (Round(u, v, 0, 0, s * 0.3, body, rgb)) return true;
            if (p.Extra == 1 && Box(u, v, 0, -s * 0.6, s * 0.09, s * 0.3, light, rgb)) return true;
            return Box(u, v, 0, -s * 0.55, s * 0.06, s * 0.45, dark, rgb);
        });
        break;
    case Art::Gun:
        // Two barrels side by side, from the turning point at the centre to 0.9 s ahead, so the
        // picture swings about their rear end.
        c.Turned(heading, [&](double u, double v, uint32_t& rgb) {
            if (Box(u, v, -s * 0.15, -s * 0.45, s * 0.07, s * 0.45, body, rgb)) return true;
            return Box(u, v, s * 0.15, -s * 0.45, s * 0.07, s * 0.45, body, rgb);
        });
        break;
    case Art::Missile:
        // Fins and nose are tested before the body, which they overlap at its two ends.
        c.Turned(heading, [&](double u, double v, uint32_t& rgb) {
            if (Box(u, v, 0, s * 0.55, s * 0.35, s * 0.12, 0xC04020, rgb)) return true; // fins
            if (Round(u, v, 0, -s * 0.6, s * 0.18, 0xFF4020, rgb)) return true;         // nose
            return Box(u, v, 0, 0, s * 0.18, s * 0.65, body, rgb);
        });
        break;
    case Art::Muzzle:
    case Art::TowerShot:
        c.Turned(heading, [&](double u, double v, uint32_t& rgb) {
            // A flame cone opening ahead of the muzzle.
            double t = (s * 0.9 - v) / (s * 1.8);
            // t goes from 0 at 0.9 s behind the centre to 1 at 0.9 s ahead, and the half width
            // from 0.15 s to 0.6 s; at the centre it is 0.375 s. Pixels outside keep the key.
            if (t < 0 || t > 1 || std::abs(u) > s * 0.15 + t * s * 0.45) return false;
            // The bright core widens the same way but more slowly, from 0.1 s to 0.3 s.
            rgb = std::abs(u) < s * 0.1 + t * s * 0.2 ? 0xFFFFC0 : body;
            return true;
        });
        break;
    case Art::TowerTurn:
        // Tested from top to bottom: the barrel lies over the cap and the cap over the base, so
        // the barrel stays visible across the whole tower.
        c.Turned(heading, [&](double u, double v, uint32_t& rgb) {
            if (Box(u, v, 0, -s * 0.55, s * 0.08, s * 0.4, dark, rgb)) return true;
            if (Round(u, v, 0, 0, s * 0.35, light, rgb)) return true;
            return Round(u, v, 0, 0, s * 0.7, body, rgb);
        });
        break;
    case Art::TowerRise: {
        // Frames 0 to 3 are the ruin by quarter of heading; from 4 the
        // tower comes up out of the ground until the last rise frame.
        int last = p.Extra;
        if (frame < 4) {
            c.Disc(s, s, s * 0.7, Scale(body, 0.35), kBlack);
            // The black slab marks which way the ruined tower faced: 0, 90, 180 or 270 degrees for
            // frames 0 to 3.
            c.Turned(frame * 90.0, [&](double u, double v, uint32_t& rgb) {
                return Box(u, v, 0, -s * 0.4, s * 0.1, s * 0.25, kBlack, rgb);
            });
            break;
        }
        // With a last rise frame of 11 the divisor is 8, so frame 4 gives 1/8 and frame 11 gives
        // 1; later frames hold the full height. The inner max keeps the divisor above zero for a
        // small Extra.
        double t = std::min(1.0, (frame - 4 + 1) / double(std::max(1, last - 3)));
        // Height is suggested from above by brightness and by the cap: the base goes towards its
        // full colour while the cap's radius grows with t.
        c.Disc(s, s, s * 0.7, Scale(body, 0.5 + 0.5 * t), kBlack);
        c.Disc(s, s, s * 0.35 * t, light, kBlack);
        break;
    }
    case Art::Howitzer: {
        // Frame 3 is the howitzer down, 15 fully up: the barrel lengthens.
        double t = std::clamp((frame - 3) / 12.0, 0.0, 1.0);
        c.Fill(int(c.w * 0.2), int(c.h * 0.55), int(c.w * 0.6), int(c.h * 0.35), body);
        c.Frame(int(c.w * 0.2), int(c.h * 0.55), int(c.w * 0.6), int(c.h * 0.35), kBlack);
        // The barrel's foot stays at 0.6 of the height and the top moves up. In a cell 104 high
        // the length goes from 15 to 57 pixels. Frames before 3 look like frame 3, because t is
        // clamped.
        int len = int(c.h * (0.15 + 0.4 * t));
        c.Fill(c.w / 2 - 3, int(c.h * 0.6) - len, 6, len, dark);
        c.Frame(c.w / 2 - 3, int(c.h * 0.6) - len, 6, len, kBlack);
        break;
    }
    case Art::Support:
        // Frame 0 is the ruin, frame 1 the howitzer standing.
        c.Fill(int(c.w * 0.15), int(c.h * 0.5), int(c.w * 0.7), int(c.h * 0.4),
               frame == 1 ? body : Scale(body, 0.35));
        c.Frame(int(c.w * 0.15), int(c.h * 0.5), int(c.w * 0.7), int(c.h * 0.4), kBlack);
        if (frame == 1) c.Fill(c.w / 2 - 4, int(c.h * 0.1), 8, int(c.h * 0.45), dark);
        break;
    case Art::Vehicle: {
        // Of the vehicles in kMain, picture 71 with its cells of 229 x 643 is the one over the
        // ratio of 1.5. It gets a half length of about 305 and a half width of about 69; when it
        // turns sideways, what passes the cell's sides is clipped.
        const double hw = c.w / 2.0, hh = c.h / 2.0, r = std::min(hw, hh);
        // A long vehicle keeps its length along its own axis.
        const double len = c.h > c.w * 1.5 ? hh * 0.95 : r * 0.85,
                     wid = c.h > c.w * 1.5 ? hw * 0.6 : r * 0.45;
        c.Turned(heading, [&](double u, double v, uint32_t& rgb) {
            if (Box(u, v, 0, -len * 0.7, wid * 0.9, len * 0.22, light, rgb)) return true; // cab
            return Box(u, v, 0, 0, wid, len, body, rgb);
        });
        break;
    }
    case Art::Plane:
        // Fixed pixel offsets, fitted to the single 119 x 150 cell: fuselage first, then wings and
        // tail across it. The nose points up and the heading plays no part.
        c.Fill(c.w / 2 - 8, 10, 16, c.h - 20, p.Color);
        c.Frame(c.w / 2 - 8, 10, 16, c.h - 20, kBlack);
        c.Fill(4, 40, c.w - 8, 22, dark);
        c.Frame(4, 40, c.w - 8, 22, kBlack);
        c.Fill(30, c.h - 34, c.w - 60, 12, dark);
        c.Frame(30, c.h - 34, c.w - 60, 12, kBlack);
        break;
    default:
        break;
    }
    (void)frames;
}

void DrawEffect(Cell& c, const PictureArt& p, int frame, int frames) {
    // Counting from frame + 1 makes t run from 1/frames to exactly 1, so the first frame already
    // shows something and the last one reaches the end state.
    const double t = (frame + 1) / double(frames), cx = c.w / 2.0, cy = c.h / 2.0;
    // The one-pixel margin keeps the largest disc off the cell's border.
    const double r = std::min(c.w, c.h) / 2.0 - 1;
    switch (p.Kind) {
    case Art::Fire:
    case Art::Blast:
    case Art::Dirt: {
        // Discs growing to the cell's edge, fading from bright to smoke.
        double grow = std::min(1.0, t * 1.6);
        // The kind's colour holds until t = 0.6, then grey takes over at strength 0.6 and sinks to
        // 0.2 in the last frame. Full size is reached close by, at t = 0.625.
        uint32_t outer = t < 0.6 ? p.Color : Scale(0x808080, 1.2 - t);
        // The discs go from largest to smallest, since later ones paint over earlier ones. The
        // white heart goes out at t = 0.4 and the yellow one at 0.75.
        c.Disc(cx, cy, r * grow, outer, Scale(outer, 0.5));
        if (t < 0.75) c.Disc(cx, cy, r * grow * 0.6, 0xFFF0A0, 0xFFC040);
        if (t < 0.4) c.Disc(cx, cy, r * grow * 0.3, kWhite, kWhite);
        break;
    }
    case Art::Smoke:
        for (int k = 0; k < 3; ++k) {
            // Three puffs about a third of a turn apart, 2.1 radians, circle by half a radian a
            // frame. Meanwhile they rise, grow from about 0.3 r to 0.6 r and darken with t.
            double a = frame * 0.5 + k * 2.1;
            c.Disc(cx + std::cos(a) * r * 0.35, cy - t * r * 0.4 + std::sin(a) * r * 0.25,
                   r * (0.3 + 0.3 * t), Scale(p.Color, 1.1 - 0.4 * t), Scale(p.Color, 0.6));
        }
        break;
    case Art::Mine:
        c.Disc(cx, cy, r * 0.7, p.Color, kBlack);
        // The lamp is lit in two frames out of five. On the sheet of five columns that is the
        // first two columns.
        c.Disc(cx, cy, r * 0.25, frame % 5 < 2 ? 0xFF2020 : 0x601010, kBlack);
        break;
    case Art::Item: {
        // A framed token with its letter; a light runs round the frame.
        uint32_t dark = Scale(p.Color, 0.5);
        c.Fill(1, 1, c.w - 2, c.h - 2, dark);
        c.Frame(0, 0, c.w, c.h, kBlack);
        c.Frame(2, 2, c.w - 4, c.h - 4, p.Color);
        // The light's track is the inner frame, four sides of w - 4 and h - 4 pixels in turn. For
        // a 32 x 32 cell it measures 112; frame 10 of 25 is at 44, which is 16 down the right
        // side: lx = 29, ly = 18.
        int per = 2 * (c.w + c.h - 8), at = per * frame / frames;
        int lx = at < c.w - 4              ? 2 + at
                 : at < c.w + c.h - 8      ? c.w - 3
                 : at < 2 * c.w + c.h - 12 ? c.w - 3 - (at - (c.w + c.h - 8))
                                           : 2;
        // Splits the track at the same three limits as lx above; the two must change together or
        // the light leaves the frame.
        int ly = at < c.w - 4              ? 2
                 : at < c.w + c.h - 8      ? 2 + (at - (c.w - 4))
                 : at < 2 * c.w + c.h - 12 ? c.h - 3
                                           : c.h - 3 - (at - (2 * c.w + c.h - 12));
        c.Fill(lx - 1, ly - 1, 3, 3, kWhite);
        // One step of text scale per 14 pixels of the short side, but at least 1: a 32-pixel cell
        // gets 2 and a 27-pixel cell gets 1.
        c.CentredText(p.Label, kWhite, std::max(1, std::min(c.w, c.h) / 14));
        break;
    }
    default:
        break;
    }
}

void DrawBuilding(Cell& c, const PictureArt& p, int frame) {
    // The second frame is a ruin for buildings only; for the radar the frame number is a stage of
    // its turn.
    const bool ruin = p.Kind == Art::Building && frame == 1;
    const uint32_t body = ruin ? Scale(p.Color, 0.35) : p.Color;
    const int m = std::max(2, std::min(c.w, c.h) / 12);
    c.Fill(m, m, c.w - 2 * m, c.h - 2 * m, body);
    c.Frame(m, m, c.w - 2 * m, c.h - 2 * m, kBlack);
    c.Frame(m + 3, m + 3, c.w - 2 * m - 6, c.h - 2 * m - 6, Scale(body, 1.4));
    if (ruin) {
        for (int k = 0; k < 6; ++k) {
            // Multiples of 37 and 53, wrapped to the inner size, scatter the holes the same way in
            // every run. In a cell 100 wide the margin is 8 and the offsets across are 0, 37, 74,
            // 27, 64, 17. The max avoids a remainder by zero.
            int x = m + (k * 37) % std::max(1, c.w - 2 * m),
                y = m + (k * 53) % std::max(1, c.h - 2 * m);
            c.Disc(x, y, std::min(c.w, c.h) / 8.0, 0x202020, kBlack);
        }
    }
    if (p.Kind == Art::Radar) {
        // Ten frames of 36 degrees make one full turn, so the animation can repeat without a jump.
        double a = frame * 36.0 * kPi / 180;
        c.Disc(c.w / 2.0, c.h / 2.0, c.w * 0.28, Scale(body, 0.7), kBlack);
        // i walks outwards along the beam and d across it, giving a bar five pixels wide that
        // starts at the centre. In frame 0 it points right.
        for (int i = 0; i < int(c.w * 0.3); ++i)
            for (int d = -2; d <= 2; ++d)
                c.Set(int(c.w / 2.0 + std::cos(a) * i - std::sin(a) * d),
                      int(c.h / 2.0 + std::sin(a) * i + std::cos(a) * d), 0x40FF40);
    }
    if (c.w >= 40) c.CentredText(p.Label, ruin ? 0x808080 : kWhite, c.w >= 200 ? 2 : 1);
}

void DrawUiCell(Cell& c, const PictureArt& p, int col, int row, int frame) {
    switch (p.Kind) {
    case Art::Hud:
        // The upper row is left alone here, because DrawSheet paints one wide panel across it
        // after the cells are done.
        if (row == 1) {
            if (col == 0) { // radar panel
                c.Fill(0, 0, c.w, c.h, 0x102010);
                c.Disc(30, 32, 28, 0x183018, 0x40A040);
                c.Disc(30, 32, 14, 0x183018, 0x307030);
            } else if (col == 3) { // one armour segment at the cell's left
                c.Fill(0, 30, 7, 16, 0x40E040);
                c.Frame(0, 30, 7, 16, kBlack);
            }
        }
        break;
    case Art::HudFont: {
        // Indexed by frame. The empty entry at 10 just holds the place of the frame drawn without
        // a character, so the badges keep their numbers.
        static const char* icons[18] = {"1", "2", "3", "4", "5", "6", "7", "8", "9",
                                        "0", "",  "S", "1", "L", "M", "Z", "T", "G"};
        if (frame == 10) {
            c.Frame(0, 6, c.w, c.h - 12, 0x80A080);
        } else if (frame < 10) {
            c.CentredText(icons[frame], p.Color, 3);
        } else {
            // Frames 11 to 17 are round badges with a letter or digit in the middle.
            c.Disc(c.w / 2.0, c.h / 2.0, 15, 0x304830, 0x80A080);
            c.CentredText(icons[frame], kWhite, 2);
        }
        break;
    }
    case Art::GameOver: {
        // Moves the text right by 7 pixels a frame and wraps at 40: frame 5 is shifted by 35 and
        // frame 6 by 2.
        int shift = (frame * 7) % 40;
        c.Text(60 + shift, 6, p.Label, frame % 2 ? p.Color : 0xFF8040, 3);
        break;
    }
    case Art::Orders:
        // Odd frames keep the key colour behind a grey text, so the two states of a button differ
        // in both ground and lettering.
        if (frame % 2 == 0) c.Fill(0, 0, c.w, c.h, 0x203040);
        c.Frame(0, 0, c.w, c.h, p.Color);
        c.CentredText(p.Label, frame % 2 ? 0x808080 : p.Color);
        break;
    case Art::Alert:
        c.Fill(0, 0, c.w, c.h, frame % 2 ? 0x400000 : 0x800000);
        c.Frame(0, 0, c.w, c.h, p.Color);
        c.CentredText(p.Label, frame % 2 ? 0xFF8080 : kWhite, 3);
        break;
    case Art::Skins: {
        static const uint32_t hulls[5] = {0x3C8C3C, 0x80808C, 0x80808C, 0x465A82, 0x465A82};
        c.Fill(0, 0, c.w, c.h, 0x202020);
        if (frame < 5) {
            // A made-up table entry that lets DrawUnit draw a hull in the skin's colour. For this
            // kind it reads just Kind and Color, so the other fields can stay zero; frame 0 faces
            // up. Cells from the sixth on carry their number alone.
            PictureArt hull{0, 0, 0, 0, 0, Art::Hull, hulls[frame], "", 0};
            DrawUnit(c, hull, 0, 72);
        }
        c.Text(3, 3, std::to_string(frame + 1), kWhite);
        break;
    }
    case Art::Maps: {
        // Sets count from 1, so the unused first ground is stepped over. Ten cells share six
        // grounds: the seventh shows the first ground again under the label MAP 7.
        uint32_t g = kGround[1 + frame % 6];
        c.Fill(0, 0, c.w, c.h, g);
        // Wrapping at 60 and 56 keeps the eight spots inside the 80-pixel cell while spreading
        // them unevenly.
        for (int k = 0; k < 8; ++k)
            c.Disc(10 + (k * 23) % 60, 12 + (k * 31) % 56, 5, Scale(g, 0.6), kBlack);
        c.Frame(0, 0, c.w, c.h, kBlack);
        c.CentredText("MAP " + std::to_string(frame + 1), kWhite);
        break;
    }
    default:
        break;
    }
}

// A sheet: grid lines one pixel wide around every cell, cells keyed.
Picture8 DrawSheet(const PictureArt& p, Colors& col) {
    if (p.Cols == 0) {
        Picture8 pic(p.CellW, p.CellH, kKeyIndex);
        // A picture without a grid is treated as one cell covering it all, so the same drawing
        // helpers serve.
        Cell c{&pic, &col, 0, 0, p.CellW, p.CellH};
        switch (p.Kind) {
        case Art::Palette:
            // Writes raw indexes and bypasses the colour matching, which would map equal colours
            // to one entry. Index 37 lands at x = 5, y = 2.
            for (int i = 0; i < 256; ++i)
                pic.Set(i % 16, i / 16, uint8_t(i));
            break;
        case Art::Screen: {
            // One line at a time, from 0.4 of the colour at the top to nearly 1.3 at the bottom.
            for (int y = 0; y < c.h; ++y)
                c.Fill(0, y, c.w, 1, Scale(p.Color, 0.4 + 0.9 * y / c.h));
            for (int x = 0; x < c.w; x += 40)
                c.Fill(x, c.h - 120, 2, 120, Scale(p.Color, 0.3));
            c.CentredText(p.Label, 0xFFE080, 8, -60);
            break;
        }
        case Art::Logo:
            c.Fill(0, 0, c.w, c.h, Scale(p.Color, 0.4));
            c.Frame(0, 0, c.w, c.h, p.Color);
            c.Frame(3, 3, c.w - 6, c.h - 6, Scale(p.Color, 1.5));
            c.CentredText(p.Label, 0xFFE080, 5);
            break;
        case Art::Label:
            c.Fill(0, 0, c.w, c.h, p.Color);
            c.CentredText(p.Label, kWhite);
            break;
        default:
            break;
        }
        return pic;
    }
    // One line before each cell and one after the last: 8 columns of 76 make 8 * 77 + 1 = 617
    // pixels, and 9 rows make 694.
    const int sw = p.Cols * (p.CellW + 1) + 1, sh = p.Rows * (p.CellH + 1) + 1;
    // The whole sheet starts in the line colour and the cells are then cleared to the key, so the
    // grid is what remains between them.
    Picture8 pic(sw, sh, col(kLine));
    const int frames = p.Cols * p.Rows;
    for (int row = 0; row < p.Rows; ++row)
        for (int cl = 0; cl < p.Cols; ++cl) {
            // Skips the outer line and steps by cell plus line: with cells 76 wide, column 1
            // starts at x = 78.
            Cell c{&pic, &col, 1 + cl * (p.CellW + 1), 1 + row * (p.CellH + 1), p.CellW, p.CellH};
            c.Fill(0, 0, c.w, c.h, 0xFF00FF);
            const int frame = row * p.Cols + cl;
            switch (p.Kind) {
            case Art::Hull:
            case Art::Turret:
            case Art::Gun:
            case Art::Missile:
            case Art::Muzzle:
            case Art::TowerShot:
            case Art::TowerTurn:
            case Art::TowerRise:
            case Art::Howitzer:
            case Art::Support:
            case Art::Vehicle:
            case Art::Plane:
                DrawUnit(c, p, frame, frames);
                break;
            case Art::Fire:
            case Art::Blast:
            case Art::Dirt:
            case Art::Smoke:
            case Art::Mine:
            case Art::Item:
                DrawEffect(c, p, frame, frames);
                break;
            case Art::Building:
            case Art::Radar:
                DrawBuilding(c, p, frame);
                break;
            case Art::FontGrid:
            case Art::Dialogs:
            case Art::Pergament:
            case Art::EditBox:
            case Art::Cursor:
                break; // painted whole below
            default:
                DrawUiCell(c, p, cl, row, frame);
                break;
            }
        }
    // The font, widget and cursor sheets have their own painters.
    const widget_art::ColorOf color = [&](uint32_t rgb) { return col(rgb); };
    // These painters get the whole sheet after the loop has drawn the grid and cleared the cells,
    // so they must run after it.
    switch (p.Kind) {
    case Art::FontGrid:
        // Two pictures share this kind, 4 and 55, so the number picks the font.
        if (p.Number == 4)
            widget_art::PaintSmallFont(pic, color);
        else
            widget_art::PaintLargeFont(pic, color);
        break;
    case Art::Dialogs:
        widget_art::PaintDialogs(pic, color);
        break;
    case Art::Pergament:
        widget_art::PaintPergament(pic, color);
        break;
    case Art::EditBox:
        widget_art::PaintEditBox(pic, color);
        break;
    case Art::Cursor:
        widget_art::PaintCursor(pic, color);
        break;
    default:
        break;
    }
    // Pictures whose first cell spans several grid cells.
    if (p.Kind == Art::Hud) {
        // Spans five cells and the four lines between them, 5 * 65 + 4 = 329 pixels. It has to
        // come after the loop, since it paints over those lines.
        Cell panel{&pic, &col, 1, 1, 5 * p.CellW + 4, p.CellH};
        panel.Fill(0, 0, panel.w, 52, p.Color);
        panel.Frame(0, 0, panel.w, 52, 0x80A080);
        panel.Fill(64, 6, 200, 18, 0x101810);
        panel.Text(8, 10, "ARMOR", 0xC0E0C0);
    } else if (p.Kind == Art::Board) {
        // The cell loop leaves this kind's one cell empty, as DrawUiCell has no case for it; the
        // frames are drawn here.
        Cell b{&pic, &col, 1, 1, p.CellW, p.CellH};
        b.Fill(0, 0, b.w, b.h, p.Color);
        b.Frame(0, 0, b.w, b.h, 0xC0A060);
        b.Frame(4, 4, b.w - 8, b.h - 8, 0x806030);
    }
    return pic;
}

// A picture as its resource: RLE8 where that is smaller.
Bytes Encode(const Picture8& pic, bool allowRle) {
    // Both forms carry the same header and colour table, so the comparison comes down to the pixel
    // data. Pictures with few repeats can grow under RLE8; on a tie the plain form is kept.
    Bytes plain = WriteDib8(pic, GamePalette(), false);
    if (!allowRle) return plain;
    Bytes rle = WriteDib8(pic, GamePalette(), true);
    return rle.size() < plain.size() ? rle : plain;
}

// ---------------------------------------------------------------------------
// Map sets.

struct MapPic {
    std::string Name;
    int W, H;
};

std::vector<MapPic> MapSet(int set) {
    std::vector<MapPic> v;
    // The table holds the last valid index, not a count, hence the inclusive comparison.
    for (int kind = 0; kind <= MapSetLastIndex[set]; ++kind) {
        const MapObjectInfo o = MapObject(set, kind);
        v.push_back({o.name, o.width, o.height});
    }
    return v;
}

// Scrambles the bits so that neighbouring inputs give unrelated results. The unsigned arithmetic
// wraps by definition, so the same input gives the same picture in every run.
uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    return x ^ (x >> 16);
}

Picture8 DrawMapPicture(int set, const MapPic& m, Colors& col) {
    Picture8 pic(m.W, m.H, kKeyIndex);
    Cell c{&pic, &col, 0, 0, m.W, m.H};
    const uint32_t g = kGround[set];
    std::string lower = m.Name;
    // Words are looked for in the lowered name, while the test for GROUND below uses the name as
    // it stands. The first branch that matches decides, so the order of the tests is part of the
    // result.
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    auto has = [&](const char* s) { return lower.find(s) != std::string::npos; };
    if (m.Name == "GROUND") {
        // Three shades in small patches with a faint 80-pixel grid, so that
        // scrolling and tiling show.
        const uint8_t shades[3] = {col(g), col(Scale(g, 0.85)), col(Scale(g, 1.12))};
        for (int y = 0; y < m.H; ++y)
            for (int x = 0; x < m.W; ++x) {
                // Dividing by 4 gives the pixels of a 4 x 4 patch one hash and so one shade.
                // Adding the set number changes the input from set to set.
                uint32_t h = Hash(uint32_t((x / 4) * 7919 + (y / 4) * 104729 + set));
                uint8_t v = shades[h % 3];
                if (x % 80 == 0 || y % 80 == 0) v = col(Scale(g, 0.75));
                pic.Set(x, y, v);
            }
        c.Text(4, 4, "MAP0" + std::to_string(set), Scale(g, 1.4));
    } else if (has("tree")) {
        // Set 5, the snow, gets lighter trees. The small disc up and to the left is a highlight
        // and has no rim.
        c.Disc(m.W / 2.0, m.H / 2.0, m.W / 2.0 - 1, Scale(0x2E6E28, set == 5 ? 1.6 : 1.0), kBlack);
        c.Disc(m.W / 2.0 - 4, m.H / 2.0 - 4, m.W / 6.0, 0x50A040, 0x50A040);
    } else if (has("river")) {
        uint32_t water = has("dry") ? 0xA08050 : 0x3060C0;
        // The bed takes half the width and sways by at most 0.15 of it, so from its quarter margin
        // it stays inside the picture. One full wave takes about 251 rows.
        for (int y = 0; y < m.H; ++y) {
            int wob = int(std::sin(y / 40.0) * m.W * 0.15);
            c.Fill(m.W / 4 + wob, y, m.W / 2, 1, water);
        }
    } else if (has("mountain") || has("rock")) {
        // Draws a triangle row by row, its tip at the top. Multiplying by y before dividing keeps
        // the integer slope smooth; the other way round would give zero in each row.
        for (int y = 0; y < m.H; ++y) {
            int half = m.W / 2 * y / std::max(1, m.H);
            c.Fill(m.W / 2 - half, y, 2 * half, 1, Scale(0x806850, 0.7 + 0.5 * y / m.H));
        }
    } else if (has("road") || has("rails")) {
        c.Fill(m.W / 4, 0, m.W / 2, m.H, has("rails") ? 0x504030 : 0x606060);
        // Dashes of 10 rows with gaps of 10 along the middle.
        for (int y = 0; y < m.H; y += 20)
            c.Fill(m.W / 2 - 1, y, 2, 10, 0xE0E0E0);
    } else if (lower.rfind("ground", 0) == 0) {
        // Reached by names that begin with ground but are not exactly GROUND: a darker patch of
        // the set's own soil with a border.
        c.Fill(0, 0, m.W, m.H, Scale(g, 0.8));
        c.Frame(0, 0, m.W, m.H, Scale(g, 0.6));
    } else {
        // Houses and the other buildings of the map: a roof with a ridge.
        uint32_t roof = Scale(0xA04030, 0.8 + 0.05 * (m.W % 7));
        // The brightness comes from the width modulo 7, between 0.8 and 1.1, so houses of
        // different widths can differ while one picture keeps its colour.
        c.Fill(2, 2, m.W - 4, m.H - 4, roof);
        c.Frame(2, 2, m.W - 4, m.H - 4, kBlack);
        c.Fill(4, m.H / 2 - 1, m.W - 8, 2, Scale(roof, 0.6));
        // Moved down by a quarter of the height to leave the ridge clear; roofs narrower than 60
        // go without a name.
        if (m.W >= 60) c.CentredText(m.Name, kWhite, 1, m.H / 4);
    }
    return pic;
}

} // namespace

// Built on the first call and shared by reference afterwards. Colors and Encode both read it,
// which is what makes an index drawn by one mean the same colour in the file.
const std::vector<plat::RGBQuad>& GamePalette() {
    static const std::vector<plat::RGBQuad> p = MakePalette();
    return p;
}

std::string MainModuleName(int module) {
    // No range check: the number must be a valid index of the table. WriteGraphics passes 1 to 25.
    return ModuleNames[module];
}

std::string MapModuleName(int set) {
    // Likewise unchecked; the sets run from 1 to 6.
    return MapModuleNames[set];
}

Bytes BuildMainModule(int module) {
    Colors col;
    std::vector<ModuleResource> res;
    for (const PictureArt& p : kMain) {
        // Scans the whole table and keeps this module's pictures, so resources are added in order
        // of picture number.
        if (PictureModule[p.Number] != module) continue;
        // The palette picture stays uncompressed: the palette loader reads
        // its header and colour table directly.
        res.push_back({ResourceNames[p.Number], Encode(DrawSheet(p, col), p.Kind != Art::Palette)});
    }
    return WriteResourceModule(res);
}

Bytes BuildMapModule(int set) {
    Colors col;
    std::vector<ModuleResource> res;
    // Resource names come from the map object table, so the objects of a set and its module stay
    // in step. Compression is allowed for all of them.
    for (const MapPic& m : MapSet(set))
        res.push_back({m.Name, Encode(DrawMapPicture(set, m, col), true)});
    return WriteResourceModule(res);
}

bool WriteGraphics(const fs::path& dir, std::string& error) {
    // Modules count from 1. The first failed write ends the work with error left for the caller,
    // and files already written stay on disk.
    for (int m = 1; m <= 25; ++m)
        if (!WriteFile(dir, "DATA/GFX/" + MainModuleName(m), BuildMainModule(m), error))
            return false;
    for (int s = 1; s <= 6; ++s)
        if (!WriteFile(dir, "DATA/GFX/" + MapModuleName(s), BuildMapModule(s), error)) return false;
    return true;
}

} // namespace sampledata
