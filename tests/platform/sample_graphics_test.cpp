// The sample data's graphics against the game's own tables: every module the
// game loads exists under DATA/GFX with every picture it asks for, at the
// size and frame grid the drawing code addresses.
#include "display/resource_tables.h"
#include "platform/bitmap.h"
#include "platform/modules.h"
#include "tests/support/fixtures.h"
#include "tools/sampledata/graphics.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {



// The cells each picture is drawn with (sprite set-ups of the widgets, the
// fonts, the HUD, the units, items and effects); grid 0 x 0 is a picture
// drawn whole.
struct Size {
    // The size of one cell without the lines around it, or of the whole picture when cols and rows
    // are 0.
    int w, h, cols, rows;
};
// Keyed by the picture's index in ResourceNames. Numbers without an entry (10, 62 and 87 to 98)
// are still looked up and decoded, but their size is not checked.
const std::map<int, Size> kSizes = {
    {0, {640, 480, 0, 0}},   {1, {355, 138, 0, 0}},   {2, {640, 480, 0, 0}},
    {3, {350, 32, 1, 13}},   {4, {15, 17, 18, 10}},   {5, {7, 21, 9, 1}},
    {6, {47, 49, 3, 8}},     {7, {26, 26, 3, 3}},     {8, {65, 70, 5, 2}},
    {9, {39, 39, 18, 1}},    {11, {37, 37, 5, 5}},    {12, {77, 98, 6, 6}},
    {13, {87, 92, 2, 11}},   {14, {42, 42, 5, 5}},    {15, {30, 32, 8, 9}},
    {16, {59, 58, 8, 9}},    {17, {27, 28, 5, 5}},    {18, {32, 32, 5, 5}},
    {19, {76, 76, 8, 9}},    {20, {113, 113, 4, 18}}, {21, {124, 124, 3, 24}},
    {22, {124, 124, 3, 24}}, {23, {78, 78, 8, 9}},    {24, {112, 111, 4, 18}},
    {25, {56, 104, 8, 2}},   {26, {99, 98, 6, 12}},   {27, {85, 115, 2, 1}},
    {28, {114, 114, 4, 18}}, {29, {116, 116, 3, 24}}, {30, {116, 116, 3, 24}},
    {31, {24, 24, 5, 5}},    {32, {46, 46, 5, 5}},    {33, {119, 150, 1, 1}},
    {34, {87, 87, 6, 12}},   {35, {103, 112, 6, 12}}, {36, {78, 79, 8, 9}},
    {37, {192, 226, 1, 2}},  {38, {221, 195, 1, 2}},  {39, {208, 177, 1, 2}},
    {40, {208, 177, 1, 2}},  {41, {133, 118, 1, 2}},  {42, {133, 118, 1, 2}},
    {43, {133, 118, 1, 2}},  {44, {133, 118, 1, 2}},  {45, {438, 313, 1, 2}},
    {46, {360, 304, 1, 2}},  {47, {235, 190, 1, 2}},  {48, {175, 243, 1, 2}},
    {49, {100, 102, 1, 2}},  {50, {115, 115, 4, 18}}, {51, {94, 97, 6, 12}},
    {52, {74, 74, 11, 2}},   {53, {20, 20, 11, 2}},   {54, {29, 29, 9, 8}},
    {55, {19, 18, 13, 14}},  {56, {22, 22, 8, 9}},    {57, {49, 49, 5, 5}},
    {58, {38, 38, 5, 5}},    {59, {30, 30, 5, 5}},    {60, {77, 103, 7, 3}},
    {61, {225, 43, 1, 11}},  {63, {83, 20, 1, 5}},    {64, {77, 77, 3, 24}},
    {65, {77, 77, 3, 24}},   {66, {94, 97, 6, 12}},   {67, {78, 79, 8, 9}},
    {68, {46, 46, 5, 5}},    {69, {113, 113, 4, 18}}, {70, {604, 346, 1, 1}},
    {71, {229, 643, 4, 18}}, {72, {484, 272, 1, 2}},  {73, {249, 249, 2, 36}},
    {74, {119, 119, 4, 18}}, {75, {156, 154, 4, 18}}, {76, {95, 95, 6, 12}},
    {77, {119, 119, 4, 18}}, {78, {34, 39, 5, 5}},    {79, {41, 41, 6, 12}},
    {80, {80, 80, 6, 12}},   {81, {80, 80, 6, 12}},   {82, {29, 39, 5, 5}},
    {83, {29, 29, 5, 5}},    {84, {177, 178, 2, 5}},  {85, {55, 81, 1, 2}},
    {86, {104, 72, 1, 2}},   {99, {80, 80, 10, 1}},   {100, {80, 80, 10, 1}},
};

// Both ends are included: HOUSE from 1 to 3 gives HOUSE1, HOUSE2 and HOUSE3. If from is greater
// than to, the list is empty.
std::vector<std::string> Expand(const std::string& stem, int from, int to) {
    std::vector<std::string> v;
    for (int i = from; i <= to; ++i)
        v.push_back(stem + std::to_string(i));
    return v;
}

// The pictures expected in one map module, starting with the ground that all sets share. A set
// outside 1 to 6 yields the ground alone. A name added here also changes the total that the map
// test compares with its counts table.
std::vector<std::string> MapSetNames(int set) {
    std::vector<std::string> v{"GROUND"};
    // Takes its list by value, so a braced list and the result of Expand can both be passed.
    auto add = [&](std::vector<std::string> more) { v.insert(v.end(), more.begin(), more.end()); };
    switch (set) {
    case 1:
        add(Expand("HOUSE", 1, 6));
        add({"SecretFabC", "SecretFabO"});
        add(Expand("Tree", 1, 11));
        add({"MOUNTAINlow", "MOUNTAINup", "RIVERleft", "RIVERcenter", "RIVERright"});
        break;
    case 2:
        add(Expand("HOUSE", 1, 5));
        add({"AirField", "AirAngar", "Oasis"});
        add(Expand("Tree", 1, 3));
        add({"Rocks", "Rocks2", "DryRiver"});
        break;
    case 3:
        add(Expand("GROUND", 1, 9));
        add(Expand("HOUSE", 1, 4));
        add(Expand("ROAD", 1, 8));
        add(Expand("TREE", 1, 12));
        break;
    case 4:
        add(Expand("GROUND", 1, 17));
        add(Expand("HOUSE", 1, 4));
        add({"DOCK", "EPS"});
        add(Expand("SHIP", 1, 3));
        add(Expand("Tree", 1, 12));
        break;
    case 5:
        add(Expand("HOUSE", 1, 8));
        add(Expand("ETREE", 1, 4));
        add({"TREE1", "TREE2", "TRAINSTATION", "MountainUp", "RightRiver", "Rails", "CenterRiver1",
             "CenterRiver2"});
        break;
    case 6:
        add(Expand("HOUSE", 1, 8));
        // This set numbers its trees 1 to 11 under two spellings, fTREE up to 7 and FTree from 8
        // on.
        add(Expand("fTREE", 1, 7));
        add({"FRock1", "FRock2", "MountainCave", "AirCrashSite"});
        add(Expand("FTree", 8, 11));
        break;
    }
    return v;
}

std::string Upper(std::string s) {
    // toupper is undefined for negative values other than EOF, and a plain char may be negative,
    // hence the cast to unsigned char first.
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Looks up and decodes one picture. A failure is recorded but does not stop the test, so the
// caller may get an empty bitmap back and its own checks will then fail as well.
plat::DecodedBitmap Picture(const plat::ResourceModule& m, const std::string& name) {
    std::span<const uint8_t> data;
    std::string error;
    plat::DecodedBitmap bmp;
    EXPECT_TRUE(m.FindBitmap(name, data, error)) << error;
    EXPECT_TRUE(plat::DecodeDib(data.data(), data.size(), bmp, error)) << name << ": " << error;
    return bmp;
}

// Loads one module from the sample data. The existence check is separate from Load because on a
// case-sensitive file system it fails for a name that differs only in case.
plat::ResourceModule Module(const std::string& file) {
    plat::ResourceModule m;
    std::string error;
    // The exact name on disk, as the game spells it.
    EXPECT_TRUE(std::filesystem::exists(testing_support::SampleData() / "DATA" / "GFX" / file))
        << file;
    EXPECT_TRUE(m.Load((testing_support::SampleData() / "DATA" / "GFX" / file).string(), error))
        << error;
    return m;
}

TEST(SampleGraphics, MainModulesHoldEveryPictureAtItsDocumentedSize) {
    std::set<int> seen;
    // Modules are numbered from 1, and PictureModule gives the module each picture belongs to.
    for (int module = 1; module <= kMainModules; ++module) {
        const std::string file = ModuleNames[module];
        plat::ResourceModule m = Module(file);
        // Both sets hold upper-case names, so the comparison below ignores spelling but catches a
        // missing picture as well as an extra one.
        std::set<std::string> want, have;
        for (int n = 0; n < kMainPictures; ++n) {
            if (PictureModule[n] != module) continue;
            want.insert(Upper(ResourceNames[n]));
            EXPECT_TRUE(seen.insert(n).second) << n << " in two modules";
            plat::DecodedBitmap bmp = Picture(m, ResourceNames[n]);
            auto it = kSizes.find(n);
            // Without a documented size the format check further down is skipped too.
            if (it == kSizes.end()) continue;
            const Size s = it->second;
            // A sheet has a one-pixel line before each cell and one after the last. Picture 3,
            // with 1 x 13 cells of 350 x 32, is 1 * 351 + 1 = 352 wide and 13 * 33 + 1 = 430 high.
            const int w = s.cols ? s.cols * (s.w + 1) + 1 : s.w;
            const int h = s.rows ? s.rows * (s.h + 1) + 1 : s.h;
            EXPECT_EQ(bmp.Width, w) << ResourceNames[n];
            EXPECT_EQ(bmp.Height, h) << ResourceNames[n];
            // 8-bit pictures in the game palette, so that the key is one index.
            EXPECT_TRUE(bmp.Indexed) << ResourceNames[n];
        }
        std::vector<std::string> names;
        std::string error;
        ASSERT_TRUE(m.ResourceNames(plat::RT_BITMAP, names, error)) << error;
        for (const std::string& n : names)
            have.insert(Upper(n));
        EXPECT_EQ(have, want) << file;
    }
    // Catches a picture whose module number lies outside the loop: no module would ask for it, so
    // the comparisons above would not miss it.
    EXPECT_EQ(seen.size(), 101u);
}

TEST(SampleGraphics, MapSetsHoldTheirPicturesWithTheGroundFirst) {
    // Indexed by set number; entry 0 only fills the place before set 1.
    const size_t counts[7] = {0, 25, 15, 34, 39, 21, 24};
    for (int set = 1; set <= 6; ++set) {
        const std::string file = "MAP0" + std::to_string(set) + ".DAT";
        plat::ResourceModule m = Module(file);
        std::vector<std::string> want = MapSetNames(set);
        // Tests the list above rather than the module: set 1 is 1 ground, 6 houses, 2 factory
        // pictures, 11 trees and 5 others, 25 in all.
        ASSERT_EQ(want.size(), counts[set]);
        for (const std::string& name : want) {
            plat::DecodedBitmap bmp = Picture(m, name);
            // Objects are never split between the 640-pixel planes.
            EXPECT_LE(bmp.Width, 640) << file << " " << name;
            EXPECT_GT(bmp.Width, 0) << file << " " << name;
        }
        // Exactly one screen of 640 x 480, that is 307200 pixels. The loop below asserts, so a bad
        // ground reports its first keyed pixel only.
        plat::DecodedBitmap ground = Picture(m, "GROUND");
        EXPECT_EQ(ground.Width, 640);
        EXPECT_EQ(ground.Height, 480);
        // The ground tiles the planes: no key colour may show the plane through.
        for (uint8_t i : ground.Pixels)
            ASSERT_NE(i, sampledata::kKeyIndex) << file;
        std::vector<std::string> names;
        std::string error;
        ASSERT_TRUE(m.ResourceNames(plat::RT_BITMAP, names, error));
        // Each wanted name was found above, so an equal count means that the module holds nothing
        // else.
        EXPECT_EQ(names.size(), want.size()) << file;
    }
}

TEST(SampleGraphics, SystemPaletteCarriesTheGamePaletteWithOneMagenta) {
    plat::ResourceModule m = Module("SYSTEM.DAT");
    std::span<const uint8_t> data;
    std::string error;
    ASSERT_TRUE(m.FindBitmap("SystemPalette", data, error)) << error;
    plat::DibHeader hd;
    ASSERT_TRUE(plat::ReadDibHeader(data.data(), data.size(), hd, error));
    EXPECT_EQ(hd.Size, 40u);
    EXPECT_LE(hd.BitCount, 8);
    // A 40-byte header followed by 256 colours of 4 bytes each, 1064 bytes in all. The loop below
    // reads all of them without further checks.
    ASSERT_GE(data.size(), 40u + 1024u);
    int magenta = 0, first = -1;
    for (int i = 0; i < 256; ++i) {
        // Entry 1, for example, starts at byte 44.
        const uint8_t* q = data.data() + 40 + 4 * i; // blue, green, red, reserved
        if (q[0] == 255 && q[1] == 0 && q[2] == 255) {
            ++magenta;
            if (first < 0) first = i;
        }
    }
    // With a second magenta entry the key colour would no longer stand for a single index, and
    // pixels using the other one would not count as key.
    EXPECT_EQ(magenta, 1);
    EXPECT_EQ(first, sampledata::kKeyIndex);
    // The radar and the snow plot these indexes at 8 bits; they must not be
    // the key, or the marks would vanish.
    for (int i : {1, 49, 64, 74, 159, 165, 222, 223, 244, 254})
        EXPECT_NE(i, first);
}

TEST(SampleGraphics, FramesOfAnimatedAndTurningSheetsDiffer) {
    // n must have an entry in kSizes with a real grid: at throws for a missing number, and cols is
    // used as a divisor.
    struct Sheet {
        const char* file;
        int n;
        int a, b; // two frame indexes that must not look alike
    };
    const Sheet sheets[] = {{"GO01.DAT", 19, 0, 9},    {"GO01.DAT", 20, 0, 18},
                            {"GE.DAT", 12, 0, 20},     {"GE.DAT", 13, 2, 12},
                            {"GO02.DAT", 21, 4, 11},   {"GE.DAT", 54, 0, 36},
                            {"CONTROLS.DAT", 7, 0, 1}, {"SYSTEM.DAT", 3, 0, 5}};
    for (const Sheet& s : sheets) {
        plat::ResourceModule m = Module(s.file);
        plat::DecodedBitmap bmp = Picture(m, ResourceNames[s.n]);
        const Size z = kSizes.at(s.n);
        auto cell = [&](int f) {
            std::vector<uint8_t> px;
            // Frames run row by row. For picture 19, with 8 columns of 76-pixel cells, frame 9 is
            // column 1 of row 1, so both x0 and y0 are 1 + 77 = 78, just past the grid lines.
            int x0 = 1 + (f % z.cols) * (z.w + 1), y0 = 1 + (f / z.cols) * (z.h + 1);
            // Copies the cell without its grid lines; the index takes Pixels as one byte per
            // pixel, in rows of exactly Width bytes.
            for (int y = 0; y < z.h; ++y)
                for (int x = 0; x < z.w; ++x)
                    px.push_back(bmp.Pixels[size_t(y0 + y) * bmp.Width + x0 + x]);
            return px;
        };
        std::vector<uint8_t> a = cell(s.a), b = cell(s.b);
        EXPECT_NE(a, b) << ResourceNames[s.n];
        // Every cell keys its background, and none is keyed throughout.
        EXPECT_NE(std::count(a.begin(), a.end(), sampledata::kKeyIndex), 0) << ResourceNames[s.n];
        // count returns a signed number, so the size is converted to match it.
        EXPECT_LT(std::count(a.begin(), a.end(), sampledata::kKeyIndex), long(a.size()))
            << ResourceNames[s.n];
    }
}

} // namespace
