// The palette from "SystemPalette" (resource or file), the colour key, the
// fades between the system palette and black, and the videos' palettes.
#include "display/resource_tables.h"
#include "platform/modules.h"
#include "tests/display/dd_fixture.h"
#include "tools/sampledata/dib_writer.h"
#include "tools/sampledata/graphics.h"
#include "tools/sampledata/pe_writer.h"

#include <unistd.h>

namespace {

using namespace plat;
using sampledata::Bytes;

// A palette bitmap's resource data: the info header, then `stored` RGBQUADs,
// colour i being (i, 255 - i, i / 2).
Bytes PaletteDib(uint32_t headerSize, uint16_t bitCount, uint32_t clrUsed, int stored) {
    // The header fields are written one by one as little-endian numbers: size, width 16, height
    // 16, one plane, the bit count, four zero fields, the colours used and a last zero, 40 bytes
    // in all.
    Bytes b;
    sampledata::PutU32(b, headerSize);
    sampledata::PutI32(b, 16);
    sampledata::PutI32(b, 16);
    sampledata::PutU16(b, 1);
    sampledata::PutU16(b, bitCount);
    for (int i = 0; i < 4; ++i)
        sampledata::PutU32(b, 0);
    sampledata::PutU32(b, clrUsed);
    sampledata::PutU32(b, 0);
    // The table starts after headerSize bytes, but not before byte 40. A size of 108 pads with
    // zeros up to the table, while a size of 12 leaves the 40 written bytes as they are and merely
    // claims a short header.
    b.resize(std::max<size_t>(b.size(), headerSize), 0);
    // An RGBQUAD lies in memory as blue, green, red, reserved, so colour 2 is stored as 1, 253, 2,
    // 0. Past i = 255 the casts wrap, which the case with 300 stored colours relies on only for
    // bulk.
    for (int i = 0; i < stored; ++i) {
        b.push_back(static_cast<uint8_t>(i / 2));
        b.push_back(static_cast<uint8_t>(255 - i));
        b.push_back(static_cast<uint8_t>(i));
        b.push_back(0);
    }
    return b;
}

// Cuts the data after the header was built, so that biSize can promise more bytes than there are:
// 4000 claimed, 40 left.
Bytes Truncated(Bytes b, size_t size) {
    b.resize(size);
    return b;
}

// The entry that colour i of PaletteDib must become once its blue and red have changed places. The
// flags are 0, and they are compared too.
PaletteEntry Colour(int i) {
    return PaletteEntry{uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 0};
}

// The expected built-in palette: three bits of red, three of green and two of blue, each stretched
// to 0..255 by integer division. Index 74 is 010 010 10 in binary, so red and green are 2 * 255 /
// 7 = 72 and blue is 2 * 255 / 3 = 170.
PaletteEntry Ramp(int i) {
    return PaletteEntry{uint8_t(((i >> 5) & 7) * 255 / 7), uint8_t(((i >> 2) & 7) * 255 / 7),
                        uint8_t((i & 3) * 255 / 3), 0};
}

// Builds a module in memory with the one resource "SystemPalette", so a test can put it into
// dd.Modules without any file. A failed load is reported, but the module is still returned.
std::shared_ptr<ResourceModule> ModuleWith(const Bytes& dib) {
    auto m = std::make_shared<ResourceModule>();
    std::string error;
    EXPECT_TRUE(m->LoadImage(sampledata::WriteResourceModule({{"SystemPalette", dib}}),
                             "SYSTEM.DAT", error))
        << error;
    return m;
}

// Makes a folder the working folder for the length of a scope. The destructor puts the old one
// back even when a failed ASSERT leaves the test early. Declare it after the TempDir it enters, so
// that it is destroyed first and the process has left the folder by then.
class InFolder {
public:
    explicit InFolder(const std::filesystem::path& dir)
        : previous_(std::filesystem::current_path()) {
        // The working folder belongs to the whole process, and previous_ has already been read in
        // the initialiser list; reading it after this call would give the new folder.
        std::filesystem::current_path(dir);
    }
    ~InFolder() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

using PaletteTest = dd_test::ServiceTest;

// An empty name asks for no resource and no file. Index 224 is 111 000 00 in binary and so pure
// red; index 255 has all its bits set and is white.
TEST_F(PaletteTest, WithoutANameThePaletteIsTheRamp) {
    // A stray value is put into table 16 first, so that the check at the end shows the load
    // clearing it and not merely finding it clear.
    dd.Palettes[16][3] = PaletteEntry{1, 2, 3, 4};
    TDPaletteTable out;
    dd.LoadPalette("", out);
    EXPECT_EQ(out[0], (PaletteEntry{0, 0, 0, 0}));
    EXPECT_EQ(out[255], (PaletteEntry{255, 255, 255, 0}));
    EXPECT_EQ(out[224], (PaletteEntry{255, 0, 0, 0}));
    EXPECT_EQ(out[0b01001010], (PaletteEntry{72, 72, 170, 0}));
    EXPECT_EQ(dd.Palettes[16][3], PaletteEntry{}); // black is made anew
}

// Each case feeds LoadPalette one damaged or unusual resource. The count comes from the colours
// used, or from the bit depth when that is 0 (8 bits give 256, 4 bits give 16), and is then held
// to 256 and to what is stored: 200 claimed with 10 present gives 10.
TEST_F(PaletteTest, ColoursOfThePaletteResource) {
    const struct {
        const char* name;
        Bytes dib;
        int taken; // colours taken from the resource; the ramp after them
        std::string failure;
    } cases[] = {
        {"whole table", PaletteDib(40, 8, 0, 256), 256, ""},
        {"colours used", PaletteDib(40, 8, 4, 256), 4, ""},
        {"4 bits", PaletteDib(40, 4, 0, 256), 16, ""},
        {"V4 header", PaletteDib(108, 8, 0, 256), 256, ""},
        // More colours than a table holds, or than the resource holds.
        {"count past 256", PaletteDib(40, 8, 1000, 300), 256, ""},
        {"count past the data", PaletteDib(40, 8, 200, 10), 10, ""},
        {"short header", PaletteDib(12, 8, 0, 256), 0,
         "Доступ к заголовку ресурса палитры biSize<SizeOf(TBITMAPINFOHEADER)"},
        {"header past the data", Truncated(PaletteDib(4000, 8, 0, 0), 40), 0,
         "Доступ к заголовку ресурса палитры biSize<SizeOf(TBITMAPINFOHEADER)"},
        {"24 bits", PaletteDib(40, 24, 0, 256), 0, "biBitCount>8 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Failures are read from the log, so each case starts a new one; otherwise the lines of
        // the case before would be counted again.
        RecreateLog();
        dd.Modules[1] = ModuleWith(c.dib);
        TDPaletteTable out;
        // The name is asked for in lower case although the module spells it "SystemPalette": the
        // lookup must not depend on case.
        dd.LoadPalette("systempalette", out);
        for (int i = 0; i <= 255; ++i) {
            // Entries past the taken colours must hold the ramp and not zeros. With 4 taken, entry
            // 4 is Ramp(4) = (0, 36, 0).
            ASSERT_EQ(out[i], i < c.taken ? Colour(i) : Ramp(i)) << i;
            // LoadPalette also leaves its result in table 0, the one DetectColorKey searches.
            ASSERT_EQ(dd.Palettes[0][i], out[i]);
        }
        if (c.failure.empty()) {
            EXPECT_TRUE(Failures().empty());
        } else {
            EXPECT_EQ(Failures(), std::vector<std::string>{Line(c.failure)});
        }
    }
}

TEST_F(PaletteTest, WithoutTheResourceThePaletteFileIsRead) {
    testing_support::TempDir dir;
    InFolder in(dir.path());
    // The ASSERT inside leaves only this lambda, not the test, so after a failed write the test
    // goes on with whatever file is there.
    auto write = [&](const Bytes& bytes) {
        std::string error;
        ASSERT_TRUE(sampledata::WriteFile(dir.path(), "SystemPalette", bytes, error)) << error;
    };
    // Two colours used: they are turned to red, green, blue; the rest keep
    // the file's bytes as they lie.
    write(sampledata::BmpFile(PaletteDib(40, 8, 2, 256)));
    TDPaletteTable out;
    dd.LoadPalette("SystemPalette", out);
    EXPECT_EQ(out[0], Colour(0));
    EXPECT_EQ(out[1], Colour(1));
    // Colour 2 lies in the file as 1, 253, 2, 0 and is past the two colours used, so blue still
    // stands in the red field. Turned round it would be (2, 253, 1).
    EXPECT_EQ(out[2], (PaletteEntry{1, 253, 2, 0}));
    // The file stands in for the resource successfully, yet the missing resource still leaves one
    // line in the log.
    EXPECT_EQ(Failures(), std::vector<std::string>{Line("Загрузка палитры из ресурса ")});

    // A file too short for its table, or none at all, is an error.
    write(Bytes(100, 0));
    // Unlike a bad resource, which falls back to the ramp, a bad file throws. Callers of
    // LoadPalette must be ready for std::runtime_error.
    EXPECT_THROW(dd.LoadPalette("SystemPalette", out), std::runtime_error);
    std::filesystem::remove(dir.path() / "SystemPalette");
    try {
        dd.LoadPalette("SystemPalette", out);
        ADD_FAILURE() << "a missing palette file loaded";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("SystemPalette"), std::string::npos);
    }
}

TEST_F(PaletteTest, AMissingPaletteEndsTheResourcePreparation) {
    // SYSTEM.DAT without "SystemPalette", and no file of that name.
    testing_support::TempDir data, cwd;
    std::filesystem::copy(testing_support::SampleData(), data.path(),
                          std::filesystem::copy_options::recursive);
    std::string error;
    // The module stays valid but holds no resources, so the search for the palette fails and not
    // the loading of the module. The empty working folder then makes the fallback to the file fail
    // as well.
    ASSERT_TRUE(sampledata::WriteFile(data.path(), "DATA/GFX/SYSTEM.DAT",
                                      sampledata::WriteResourceModule({}), error));
    UseDataFolder(data.path());
    InFolder in(cwd.path());
    Start(8);
    LoadLevel(0);
    ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(RecordedMessageBoxes()[0].text,
              "Загрузка ресурса остановлена с сообщением : Невозможно открыть файл палитры "
              "SystemPalette");
    EXPECT_TRUE(OneQuitPending());
    EXPECT_FALSE(dd.DDraw);
    EXPECT_FALSE(dd.MainSurfaces[6]); // the steps after it did nothing
}

TEST_F(PaletteTest, TheKeyIsMagenta) {
    Start(8);
    // Loading the ramp into table 15 fills table 0 too, and it is table 0 that the test then
    // alters.
    dd.LoadPalette("", dd.Palettes[15]);
    dd.Palettes[0][200] = PaletteEntry{255, 0, 255, 0};
    dd.Palettes[0][230] = PaletteEntry{255, 0, 255, 0};
    dd.DetectColorKey();
    // Entry 227 of the ramp is magenta as well, so three entries match exactly and the lowest
    // index wins.
    EXPECT_EQ(dd.ColorKey, 200u); // the first one
    EXPECT_TRUE(Failures().empty());

    // No exact magenta: the nearest entry, and the log says so.
    dd.LoadPalette("", dd.Palettes[15]);
    dd.DetectColorKey();
    EXPECT_EQ(dd.ColorKey, 227u); // (255, 0, 255) in the ramp
    // With 227 made black, the planted entry 99 differs from magenta by only 5, 10 and 15. Its
    // nearest rivals in the ramp, 231 (255, 36, 255) and 195 (218, 0, 255), are off by 36 and 37
    // in one channel.
    dd.Palettes[0][227] = PaletteEntry{0, 0, 0, 0};
    dd.Palettes[0][99] = PaletteEntry{250, 10, 240, 0};
    RecreateLog();
    dd.DetectColorKey();
    EXPECT_EQ(dd.ColorKey, 99u);
    EXPECT_EQ(Failures(), std::vector<std::string>{Line(
                              "В палитре нет пурпурного цвета, прозрачный цвет - ближайший №99")});
    dd.Done();

    Start(16);
    dd.DetectColorKey();
    // At 16 bits the key is a colour value and not a palette index, and no palette is searched for
    // it.
    EXPECT_EQ(dd.ColorKey, 0xFF00FFu);
}

// The expected blends follow B + (A - B) * level / 256 for each channel, with flags 0 whatever the
// inputs carry. Black over grey at level 3 gives 100 - 300 / 256 = 99 for red and 50 - 150 / 256 =
// 50 for green; rounding down instead of toward zero would give 98 and 49.
TEST_F(PaletteTest, EntryHelpers) {
    EXPECT_EQ(MakePaletteEntry(1, 2, 3), (PaletteEntry{1, 2, 3, 1}));
    const PaletteEntry black{0, 0, 0, 0}, white{255, 255, 255, 9}, grey{100, 50, 200, 7};
    const struct {
        PaletteEntry a, b;
        int32_t level;
        PaletteEntry out;
    } cases[] = {
        {black, white, 0, {255, 255, 255, 0}},
        {black, white, 255, {1, 1, 1, 0}}, // stops just short of A
        {white, black, 255, {254, 254, 254, 0}},
        {black, grey, 128, {50, 25, 100, 0}},
        {black, grey, 3, {99, 50, 198, 0}}, // truncated toward zero
    };
    for (const auto& c : cases)
        EXPECT_EQ(BlendPaletteEntry(c.a, c.b, c.level), c.out) << c.level;
}

class FadeTest : public dd_test::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        Start(8, true);
        dd.SetActive(true);
        system = dd.Palettes[15];
        // Entry 255 is read from the palette object itself, because the fades leave that entry
        // alone and it need not equal the one in table 15.
        entry255 = dd.Palette->Entries()[255];
        presenter->frames.clear();
        presenter->recording = true;
    }
    // Whether the shown palette is the blend of `from` and the system
    // palette at `level`, entry 255 aside.
    bool ShowsLevel(const std::vector<PaletteEntry>& shown, PaletteEntry from, int level) const {
        // Flags are left out of the comparison, since BlendPaletteEntry gives 0 there and the
        // shown palette may differ.
        for (int i = 0; i < 255; ++i) {
            const PaletteEntry want = BlendPaletteEntry(from, system[i], level);
            if (shown[i].Red != want.Red || shown[i].Green != want.Green ||
                shown[i].Blue != want.Blue)
                return false;
        }
        return true;
    }
    TDPaletteTable system;
    PaletteEntry entry255;
};

TEST_F(FadeTest, AFadeToBlackShowsEveryStepAndEndsBlack) {
    const uint32_t start = platform.clock.Ticks();
    dd.FadeToColor(500, RGB(0, 0, 0));
    EXPECT_GE(platform.clock.Ticks() - start, 500u);
    EXPECT_TRUE(dd.FadeDone);
    // 254 steps (level 0 changes nothing), then black.
    ASSERT_EQ(presenter->frames.size(), 255u);
    const PaletteEntry black = MakePaletteEntry(0, 0, 0);
    // Frame 0 shows level 1 and frame 253 level 254. The last of the 255 frames is no blend: a
    // blend stops short of its colour, so exact black has to be set separately.
    for (int step = 0; step < 254; ++step)
        ASSERT_TRUE(ShowsLevel(presenter->frames[step].Palette, black, step + 1)) << step;
    const auto& last = presenter->frames.back().Palette;
    for (int i = 0; i < 255; ++i)
        ASSERT_EQ(last[i], PaletteEntry{}) << i;
    EXPECT_EQ(last[255], entry255); // never set after the palette was made
}

TEST_F(FadeTest, AFadeFromBlackStartsAtOnceAndEndsOnTheSystemPalette) {
    dd.SetBlackPalette();
    // SetBlackPalette puts a frame of its own on the display, which must not be counted as part of
    // the fade.
    presenter->frames.clear();
    dd.FadeFromColor(500, RGB(0, 0, 0));
    EXPECT_TRUE(dd.FadeDone);
    // Levels 255 down to 1, then the system palette exactly.
    ASSERT_EQ(presenter->frames.size(), 256u);
    const PaletteEntry black = MakePaletteEntry(0, 0, 0);
    // Frame 0 is level 255, almost black, and frame 254 is level 1, almost the system palette. The
    // 256th frame sets the exact entries.
    for (int step = 0; step < 255; ++step)
        ASSERT_TRUE(ShowsLevel(presenter->frames[step].Palette, black, 255 - step)) << step;
    const auto& last = presenter->frames.back().Palette;
    for (int i = 0; i < 255; ++i)
        ASSERT_EQ(last[i], system[i]) << i;
}

TEST_F(FadeTest, AFadeOfNoTimeIsBlackAtOnce) {
    const uint32_t start = platform.clock.Ticks();
    dd.FadeToColor(0, RGB(0, 0, 0));
    EXPECT_EQ(platform.clock.Ticks() - start, 1u); // one look at the clock
    ASSERT_EQ(presenter->frames.size(), 1u);
    EXPECT_EQ(presenter->frames[0].Palette[17], PaletteEntry{});
}

TEST_F(FadeTest, ThePicturePaletteOfAVideo) {
    // "pend" with colours of its own.
    auto pend = std::make_shared<DecodedBitmap>(*dd.MainBitmaps[98]);
    pend->Colors.assign(256, RGBQuad{10, 20, 30, 0});
    dd.MainBitmaps[98] = pend;
    dd.SetPicturePalette(12);
    ASSERT_EQ(presenter->frames.size(), 1u);
    // RGBQuad lists blue first: 10, 20, 30 becomes red 30, green 20, blue 10.
    EXPECT_EQ(presenter->frames[0].Palette[0], (PaletteEntry{30, 20, 10, 0}));
    EXPECT_EQ(presenter->frames[0].Palette[254], (PaletteEntry{30, 20, 10, 0}));
    EXPECT_EQ(presenter->frames[0].Palette[255], entry255);
    dd.RestorePalette();
    EXPECT_EQ(presenter->frames.back().Palette[0], system[0]);
    EXPECT_EQ(dd.GetPalette(), dd.Palette);
}

TEST_F(PaletteTest, AtSixteenBitsFadesOnlyMarkThemselvesDone) {
    Start(16, true);
    dd.SetActive(true);
    presenter->recording = true;
    const uint32_t start = platform.clock.Ticks();
    // FadeDone is cleared before each fade, so a true afterwards can only come from the call. Code
    // waiting for the end of a fade would otherwise hang at 16 bits.
    dd.FadeDone = false;
    dd.FadeToColor(500, RGB(0, 0, 0));
    EXPECT_TRUE(dd.FadeDone);
    dd.FadeDone = false;
    dd.FadeFromColor(500, RGB(0, 0, 0));
    EXPECT_TRUE(dd.FadeDone);
    dd.SetBlackPalette();
    dd.RestorePalette();
    dd.SetPicturePalette(1);
    // The fade of 500 ms does not look at the clock even once; a single look would have moved it
    // by a tick.
    EXPECT_EQ(platform.clock.Ticks(), start);
    EXPECT_TRUE(presenter->frames.empty());
    EXPECT_FALSE(dd.Palette);
}

} // namespace
