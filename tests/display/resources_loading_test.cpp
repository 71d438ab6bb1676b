// The graphics of each level from the sample data: modules, pictures and
// surfaces against the tables, the map sets, the progress bars, the planes
// and their map objects, the failures of missing data, and the recovery of
// lost surfaces to the very same frame.
#include "display/map_layout.h"
#include "display/resource_tables.h"
#include "platform/bitmap.h"
#include "platform/modules.h"
#include "tests/display/dd_fixture.h"
#include "tools/sampledata/pe_writer.h"

#include <set>
#include <sstream>

namespace {

using namespace plat;
using dd_test::Frame;
using dd_test::Paint;
using dd_test::PixelOf;

// The per-level table as written down for the game, not as the code holds it.
const char* const kModulesOfLevel[12] = {"1-3",
                                         "1-10",
                                         "1-6, 8, 12, 13",
                                         "1-7, 14, 24",
                                         "1-6, 13-17, 24",
                                         "1-11, 13, 16, 22",
                                         "1-4, 11, 17, 22, 23, 25",
                                         "1-8, 11, 13, 14, 16, 19",
                                         "1-7, 11, 13, 14, 16, 20",
                                         "1-4, 11, 13-16",
                                         "1-4, 7, 14, 17, 18, 21",
                                         "1-10, 13, 16"};
// Row n lists the pictures that must have a surface after level n is prepared, in the form that
// Numbers reads. Together with the module lists it lets the test work out which pictures can be
// found at all.
const char* const kPicturesOfLevel[12] = {
    "0, 1, 4-7, 62, 87-100",
    "0-28, 55, 56, 62, 63, 70, 78, 87-100",
    "0-16, 18-24, 26, 31-36, 55-57, 62, 63, 70, 78, 87-100",
    "0-16, 18-25, 31, 37-44, 55, 56, 62, 63, 68, 70, 78, 80, 81, 87-100",
    "0-16, 18-24, 31, 36, 45-56, 58, 59, 62-65, 70, 78, 80, 81, 87-100",
    "0-16, 18-31, 35, 36, 51-56, 59, 62, 63, 70, 75, 78, 79, 82, 83, 87-100",
    "0-16, 18-20, 29, 30, 52-56, 59, 62-65, 70, 75-79, 83-100",
    "0-16, 18-26, 29-31, 35, 36, 51-56, 59, 62, 63, 70, 71, 78, 79, 83, 87-100",
    "0-16, 18-20, 25, 29-31, 35, 36, 51-56, 59, 62, 63, 70, 72, 78, 79, 83, 87-100",
    "0-16, 18, 19, 29-31, 35, 36, 50-56, 59, 60, 62, 63, 69, 70, 78, 79, 83, 87-100",
    "0-16, 18, 19, 25, 31, 33, 52-56, 59, 61-67, 69, 70, 73, 74, 78, 79, 83, 87-100",
    "0-28, 35, 36, 51, 55, 56, 62, 63, 70, 78, 87-100"};
// The module of each picture: "module: pictures".
const char* const kModuleOfPictures[] = {"1: 0-5, 55, 56, 62, 70, 87-98",
                                         "2: 6-9, 99, 100",
                                         "3: 10-18, 31-33, 52-54, 57-61, 63, 68, 78, 79, 82, 83",
                                         "4: 19, 20, 69",
                                         "5: 21, 22",
                                         "6: 23, 24",
                                         "7: 25",
                                         "8: 26",
                                         "9: 27",
                                         "10: 28",
                                         "11: 29, 30",
                                         "12: 34",
                                         "13: 35, 36",
                                         "14: 37-49",
                                         "15: 50",
                                         "16: 51",
                                         "17: 64, 65",
                                         "18: 66, 67",
                                         "19: 71",
                                         "20: 72",
                                         "21: 73, 74",
                                         "22: 75",
                                         "23: 76, 77",
                                         "24: 80, 81",
                                         "25: 84, 85, 86"};

// Reads lists such as "1-6, 8" into {1, 2, 3, 4, 5, 6, 8}. Ranges include both ends, the blank
// after a comma is skipped by sscanf and stoi, and an empty text gives an empty set. A part
// without a number makes stoi throw.
std::set<int> Numbers(const std::string& text) {
    std::set<int> out;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        int from = 0, to = 0;
        // Both numbers must be read for a range. A single "8" gives a count of 1 and goes to the
        // other branch.
        if (std::sscanf(part.c_str(), "%d-%d", &from, &to) == 2) {
            for (int i = from; i <= to; ++i)
                out.insert(i);
        } else {
            out.insert(std::stoi(part));
        }
    }
    return out;
}

// Searches the rows in order and returns the number before the colon: picture 34 is found in "12:
// 34" and gives 12. The answer 0 for an unlisted picture is no module of any level, so the caller
// takes such a picture as absent.
int ModuleOf(int picture) {
    for (const char* row : kModuleOfPictures) {
        const std::string s = row;
        const size_t colon = s.find(':');
        if (Numbers(s.substr(colon + 1)).count(picture)) return std::stoi(s.substr(0, colon));
    }
    return 0;
}

// A copy of the sample data whose module `file` lacks the named pictures,
// or is missing when `without` is empty.
std::unique_ptr<testing_support::TempDir> DataWithout(const std::string& file,
                                                      const std::set<std::string>& without) {
    // The caller must keep the returned pointer for as long as the service reads from the folder,
    // since the copy belongs to this TempDir.
    auto dir = std::make_unique<testing_support::TempDir>();
    std::filesystem::copy(testing_support::SampleData(), dir->path(),
                          std::filesystem::copy_options::recursive);
    const std::string path = (dir->path() / "DATA" / "GFX" / file).string();
    if (without.empty()) {
        std::filesystem::remove(path);
        return dir;
    }
    ResourceModule module;
    std::string error;
    EXPECT_TRUE(module.Load(path, error)) << error;
    // The module is rebuilt from its list of bitmap names, so resources of other kinds do not
    // reach the copy. That matters when choosing a module for a new case.
    std::vector<std::string> names;
    EXPECT_TRUE(module.ResourceNames(RT_BITMAP, names, error));
    std::vector<sampledata::ModuleResource> kept;
    for (const std::string& name : names) {
        bool drop = false;
        // Names are compared without regard to case, so a test may spell a picture differently
        // from the module.
        for (const std::string& w : without)
            drop = drop || strcasecmp(w.c_str(), name.c_str()) == 0;
        if (drop) continue;
        std::span<const uint8_t> data;
        EXPECT_TRUE(module.FindBitmap(name, data, error));
        // The span only views the data, so the bytes are copied into the new resource before the
        // module is written again.
        kept.push_back({name, sampledata::Bytes(data.begin(), data.end())});
    }
    EXPECT_TRUE(sampledata::WriteFile(dir->path(), "DATA/GFX/" + file,
                                      sampledata::WriteResourceModule(kept), error));
    return dir;
}

using ResourcesTest = dd_test::ServiceTest;

TEST_F(ResourcesTest, EveryLevelHasSurfacesForThePicturesOfItsRow) {
    Start(16);
    // Indexed by level; the 0 for level 0 is a filler, as the menus have no map set and the loop
    // below starts at level 1.
    const int mapSetOf[11] = {0, 1, 1, 2, 2, 3, 4, 5, 5, 6, 6};
    // Indexed by set, giving the number of the last picture. Picture 0 is the ground, so set 1
    // with last picture 24 has 25 pictures.
    const int lastOfSet[7] = {0, 24, 14, 33, 38, 20, 23};
    for (int level = 0; level <= 11; ++level) {
        SCOPED_TRACE(level);
        RecreateLog();
        const std::set<int> modules = Numbers(kModulesOfLevel[level]);
        const std::set<int> pictures = Numbers(kPicturesOfLevel[level]);
        // The pictures of the level before are dropped first; a surface left over from it would
        // show up as one that this level's row does not allow.
        dd.ClearMainResources();
        dd.LoadMainResources("DATA\\GFX\\", static_cast<uint8_t>(level));
        EXPECT_EQ(dd.Level, level);
        for (int m = 1; m <= 25; ++m)
            EXPECT_EQ(bool(dd.Modules[m]), modules.count(m) == 1) << "module " << m;
        // The modules are checked before this call because preparing the pictures frees them, as
        // the end of the loop verifies.
        dd.PrepareMainResources(static_cast<uint8_t>(level));
        std::vector<std::string> expectedFailures;
        for (int n = 0; n <= 100; ++n) {
            const bool wanted = pictures.count(n) == 1;
            // A picture is expected only if the level asks for it and also loads the module it
            // lies in.
            const bool present = wanted && modules.count(ModuleOf(n)) == 1;
            ASSERT_EQ(bool(dd.MainSurfaces[n]), present) << "picture " << n;
            ASSERT_EQ(bool(dd.MainBitmaps[n]), present) << "picture " << n;
            if (wanted && !present) {
                // Loading reports all its failures before the making of surfaces reports its own.
                // Inserting at the middle keeps the two halves apart: after pictures a and b the
                // list reads load a, load b, surface a, surface b.
                expectedFailures.insert(
                    expectedFailures.begin() + expectedFailures.size() / 2,
                    Line("Загрузка рисунка из файла " + std::string(ResourceNames[n])));
                expectedFailures.push_back(
                    Line("Адрес поверхности или указатель на изображение " + std::to_string(n)));
            }
            if (present) {
                EXPECT_EQ(dd.MainSurfaces[n]->Width(), dd.MainBitmaps[n]->Width);
                EXPECT_EQ(dd.MainWidths[n], dd.MainBitmaps[n]->Width);
                EXPECT_EQ(dd.MainHeights[n], dd.MainBitmaps[n]->Height);
                ColorKey key;
                ASSERT_EQ(dd.MainSurfaces[n]->GetColorKey(DDCKEY_SRCBLT, key), DD_OK);
                // 0xF81F is magenta in 5-6-5 bits: red 31, green 0, blue 31. Low and high bound
                // are equal, so exactly one colour is transparent.
                EXPECT_EQ(key, (ColorKey{0xF81F, 0xF81F}));
            }
        }
        // Every level loads the modules of all the pictures it asks for.
        EXPECT_EQ(Failures(), expectedFailures);
        // Together with the comparison above this demands that the tables agree: no level may ask
        // for a picture whose module it does not load.
        EXPECT_TRUE(expectedFailures.empty());
        for (int m = 1; m <= 25; ++m)
            EXPECT_FALSE(dd.Modules[m]) << "module " << m << " is freed";

        if (level >= 1 && level <= 10) {
            const uint8_t set = MapSetOfLevel(level);
            ASSERT_EQ(set, mapSetOf[level]);
            LoadMapSet(set);
            // MapCount is a count and lastOfSet an index, hence the 1 added.
            EXPECT_EQ(dd.MapCount, lastOfSet[set] + 1);
            EXPECT_FALSE(dd.MapModule);
            ASSERT_TRUE(dd.MapSurfaces[0]);
            EXPECT_EQ(dd.MapWidths[0], 640);
            EXPECT_EQ(dd.MapHeights[0], 480);
            // Slots past the set may still hold an earlier set's pictures;
            // the map objects never draw from them.
            for (int i = 0; i <= lastOfSet[set]; ++i) {
                ASSERT_TRUE(dd.MapSurfaces[i]) << "map picture " << i;
                // Map pictures must stay in system memory, where a loss of the video surfaces does
                // not reach them.
                EXPECT_FALSE(dd.MapSurfaces[i]->InVideoMemory());
                ColorKey key;
                ASSERT_EQ(dd.MapSurfaces[i]->GetColorKey(DDCKEY_SRCBLT, key), DD_OK);
            }
        }
        EXPECT_TRUE(RecordedMessageBoxes().empty());
    }
}

// At this depth the key is an index of the system palette, and the same index must reach the
// surfaces, the key description and the clear buffer alike.
TEST_F(ResourcesTest, AtEightBitsThePicturesTakeTheSystemPaletteAndItsKey) {
    Start(8);
    LoadLevel(1);
    LoadMapSet(1);
    EXPECT_TRUE(Failures().empty());
    EXPECT_EQ(dd.ColorKey, 253u);
    EXPECT_EQ(dd.ColorKeyDesc, (ColorKey{253, 253}));
    EXPECT_EQ(ClearBuffer8[0], 253);
    // This is the byte just after a full 640 by 480 screen, so the buffer must be larger than the
    // screen and filled beyond it.
    EXPECT_EQ(ClearBuffer8[640 * 480], 253);
    for (const SurfacePtr* s :
         {&dd.Primary, &dd.TextBuffer, &dd.AlphaBuffer, &dd.MainSurfaces[20], &dd.MapSurfaces[3]}) {
        ColorKey key;
        ASSERT_EQ((*s)->GetColorKey(DDCKEY_SRCBLT, key), DD_OK);
        EXPECT_EQ(key, (ColorKey{253, 253}));
        // The primary and the two buffers carry a palette object; the picture surfaces carry none,
        // and their pixels are plain indexes.
        EXPECT_EQ((*s)->GetPalette() != nullptr,
                  s == &dd.Primary || s == &dd.TextBuffer || s == &dd.AlphaBuffer);
    }
    for (int i = 0; i <= 255; ++i)
        ASSERT_EQ(dd.Palettes[15][i], dd.Palettes[0][i]);
    // The sample pictures are drawn in the system palette, so the copy keeps
    // their indexes.
    const DecodedBitmap& title = *dd.MainBitmaps[0];
    // The pixel is found at row * Width + column, 100 rows down and 100 across, and must be the
    // same index in the bitmap and on the surface.
    EXPECT_EQ(PixelOf(*dd.MainSurfaces[0], 100, 100), title.Pixels[100 * title.Width + 100]);
}

TEST_F(ResourcesTest, ProgressBarsGrowAsThePicturesLoad) {
    Start(16, true);
    dd.SetActive(true);
    dd.ClearTextBuffer();
    // The bar is drawn in colour 0, so it needs a background that differs from it. The display
    // alternates between two buffers, and if only one were white every second frame would fail.
    for (int i = 0; i < 2; ++i) { // both buffers of the chain white
        dd.FillRect(TRect{0, 0, 639, 479}, 0xFFFF, 0, 0);
        dd.Flip();
    }
    // Recording starts after the two white flips, so that frame i belongs to picture index i.
    presenter->recording = true;
    // On a display that holds every flip to its refresh, a load's flips do
    // not wait for it.
    presenter->SetPaced(true);
    dd.ClearMainResources();
    dd.LoadMainResources("DATA\\GFX\\", 0);
    EXPECT_EQ(presenter->stats.pacedPresents, 0u);
    // One flip per picture index; the bar gains a pixel every second index.
    ASSERT_EQ(presenter->frames.size(), 101u);
    for (int i = 0; i <= 100; ++i) {
        const Frame& f = presenter->frames[i];
        // At index 60 the bar covers x 270 to 300 and x 301 is still white. It is six rows high,
        // 460 to 465, so row 466 stays white.
        ASSERT_EQ(f.At(270 + i / 2, 460), 0u) << i;
        ASSERT_EQ(f.At(270 + i / 2, 465), 0u) << i;
        ASSERT_EQ(f.At(271 + i / 2, 462), 0xFFFFu) << i;
        ASSERT_EQ(f.At(270, 466), 0xFFFFu) << i;
    }
    dd.PrepareMainResources(0);

    presenter->frames.clear();
    LoadMapSet(2);
    ASSERT_EQ(presenter->frames.size(), 15u);
    for (int i = 0; i <= 14; ++i) {
        // The map bar starts at x 320, where the main bar ended, and spreads 50 pixels over the
        // set's last index. For set 2, index 7 ends at 320 + 25 = 345 and index 14 at 370. The
        // fraction is rounded, so index 1 (3.57) ends at 324.
        const int end = 320 + static_cast<int>(Round(50.0L / 14 * i));
        const Frame& f = presenter->frames[i];
        ASSERT_EQ(f.At(end, 463), 0u) << i;
        ASSERT_EQ(f.At(end + 1, 463), 0xFFFFu) << i;
    }
    EXPECT_EQ(320 + Round(50.0L / 14 * 14), 370);
    EXPECT_EQ(presenter->stats.pacedPresents, 0u);
    // Checks that the exemption from the refresh covers the loads alone and does not stay switched
    // on after them.
    dd.Flip(); // a frame's own flip keeps to the refresh
    EXPECT_EQ(presenter->stats.pacedPresents, 1u);
}

// A lost picture leaves two lines, one from loading and one from making its surface, while a lost
// module that level 0 takes nothing from leaves one. In both cases start-up goes on without a
// message box.
TEST_F(ResourcesTest, AMissingPictureOrModuleIsReportedAndTheLevelStillStarts) {
    const struct {
        const char* name;
        std::string file;
        std::set<std::string> without;
        std::vector<std::string> failures;
        int lost; // the picture that gets no surface, or -1
    } cases[] = {
        {"picture",
         "CONTROLS.DAT",
         {"iMOUSE"},
         {Line("Загрузка рисунка из файла iMOUSE"),
          Line("Адрес поверхности или указатель на изображение 7")},
         7},
        // Level 0 takes no picture from GE.DAT: only the module is reported.
        {"module", "GE.DAT", {}, {Line("Загрузка главного ресурса GE.DAT")}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = DataWithout(c.file, c.without);
        // The folder is chosen before Start, because Start with true already loads the graphics of
        // level 0.
        UseDataFolder(data->path());
        RecreateLog();
        Start(16, true);
        EXPECT_EQ(Failures(), c.failures);
        EXPECT_TRUE(RecordedMessageBoxes().empty());
        EXPECT_TRUE(dd.DDraw);
        // These are a sample of level 0's pictures. A lost value of -1 equals none of them, so in
        // the module case all must have surfaces.
        for (int n : {0, 1, 4, 5, 6, 7, 62, 87, 100})
            EXPECT_EQ(bool(dd.MainSurfaces[n]), n != c.lost) << n;
        // Drawing the missing picture draws nothing and breaks nothing.
        dd.SetActive(true);
        // In the picture case there is no surface to draw from, and the call must still return
        // true, so a caller does not take the gap for a lost display.
        EXPECT_TRUE(dd.DrawResource(7, TRect{0, 0, 32, 32}, TRect{0, 0, 32, 32}, 0));
        dd.Done();
    }
}

// A gap in a map set is fatal, unlike one in the main pictures: a message box names the picture, a
// quit is posted and the service shuts down.
TEST_F(ResourcesTest, AMissingMapPictureEndsTheProgram) {
    const struct {
        const char* name;
        std::string file;
        std::set<std::string> without;
        uint8_t set;
        std::string picture;
        int count;
    } cases[] = {
        {"picture", "MAP02.DAT", {"Oasis"}, 2, "Oasis", 9},
        {"module", "MAP03.DAT", {}, 3, "GROUND", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = DataWithout(c.file, c.without);
        UseDataFolder(data->path());
        RecreateLog();
        ClearRecordedMessageBoxes();
        // The case before has ended its program, so each case gets an Application of its own.
        // SetApp must follow the assignment, before Start, as the old object has just been let go.
        app = std::make_unique<Application>();
        SetApp(app.get());
        Start(16, true);
        dd.LoadMapResources(base + "DATA\\GFX\\", c.set);
        ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
        EXPECT_EQ(RecordedMessageBoxes()[0].caption, "Геморой");
        EXPECT_EQ(RecordedMessageBoxes()[0].text,
                  "Загрузка ресурса остановлена с сообщением : Невозможно загрузить рисунок из "
                  "файла" +
                      c.picture);
        EXPECT_TRUE(OneQuitPending());
        EXPECT_FALSE(dd.DDraw);
        // The count stays where loading stopped: 9 for the lost "Oasis", although set 2 has 15
        // pictures.
        EXPECT_EQ(dd.MapCount, c.count);
        EXPECT_FALSE(dd.MapBitmaps[c.count]); // the rest were not loaded
        EXPECT_NE(Log().find(Line("Загрузка рисунка из файла " + c.picture)), std::string::npos);
        // A caller may go on to this step without checking whether the load ended the program, so
        // it must do nothing once the service is down.
        dd.PrepareMapResources(c.set); // the service is down: nothing happens
        EXPECT_FALSE(dd.MapSurfaces[0]);
    }
}

// Fills a layout from (x, y, kind) entries. Objects are numbered from 1, so b grows before it is
// used and entry 0 stays untouched; three objects fill 1 to 3 and give a count of 3.
TDMapLayout LayoutWith(std::initializer_list<std::tuple<int, int, int>> objects) {
    TDMapLayout map;
    int b = 0;
    for (auto [x, y, kind] : objects) {
        ++b;
        map.Buildings[b] = TPoint{x, y};
        map.Kinds[b] = static_cast<uint8_t>(kind);
    }
    map.FBuildingCount = static_cast<uint8_t>(b);
    return map;
}

TEST_F(ResourcesTest, PlanesAreTiledWithTheGroundAndStampedWithTheMapObjects) {
    Start(16);
    LoadLevel(1);
    LoadMapSet(1);
    // The ground must be laid before the objects: it covers the planes completely and would wipe
    // out anything stamped earlier.
    dd.FillPlanesWithGround();
    const Surface& ground = *dd.MapSurfaces[0];
    for (int p = 0; p <= 2; ++p)
        for (auto [x, y] : {std::pair{0, 0}, {639, 479}, {17, 480 + 33}, {600, 1919}, {5, 1999}})
            ASSERT_EQ(PixelOf(*dd.Planes[p], x, y), PixelOf(ground, x, y % 480))
                << p << ": " << x << "," << y;

    RecreateLog();
    // House 1 (kind 1) at three places: whole on plane 0, on plane 1, and
    // reaching past plane 0's right edge, which the plane refuses.
    const Surface& house = *dd.MapSurfaces[1];
    const int w = house.Width(), h = house.Height();
    const int cx = w / 2, cy = h / 2; // the middle of the sample house is opaque
    // The chosen pixel must be neither transparent nor equal to the ground beneath it; otherwise
    // the checks that follow could pass without any house drawn.
    ASSERT_NE(PixelOf(house, cx, cy), 0xF81Fu);
    ASSERT_NE(PixelOf(house, cx, cy), PixelOf(ground, 100 + cx, 100 + cy));
    TDMapLayout map =
        LayoutWith({{100, 100, 1}, {700, 50, 1}, {640 - w / 2, 300, 1}, {200, 200, 30}});
    dd.DrawMapObjects(map, 1);
    EXPECT_EQ(PixelOf(*dd.Planes[0], 100 + cx, 100 + cy), PixelOf(house, cx, cy));
    // Planes lie side by side, 640 pixels wide each, so map x 700 is x 60 on plane 1.
    EXPECT_EQ(PixelOf(*dd.Planes[1], 60 + cx, 50 + cy), PixelOf(house, cx, cy));
    // As cx is w / 2, the tested column is 639, the last of plane 0, where half a house would show
    // if it were cut off at the edge. The ground is found there instead: an object that does not
    // fit is left out whole, and without a line in the log.
    EXPECT_EQ(PixelOf(*dd.Planes[0], 640 - w / 2 + cx - 1, 300 + cy),
              PixelOf(ground, (640 - w / 2 + cx - 1) % 640, (300 + cy) % 480));
    // Kind 30 is past set 1's last picture: skipped, logged.
    EXPECT_EQ(Failures(),
              std::vector<std::string>{Line("Объект карты №4: рисунка 30 нет в наборе карты")});
    ASSERT_TRUE(dd.MapLayout);
    // The skipped object still counts; the layout is kept as it was given.
    EXPECT_EQ(dd.MapLayout->BuildingCount(), 4);

    // A count past the hundred entries: the hundred are drawn, the rest logged.
    RecreateLog();
    // The count is a field of its own and can exceed the table of a hundred entries, so
    // DrawMapObjects must limit its loop itself.
    map.FBuildingCount = 200;
    dd.DrawMapObjects(map, 1);
    std::vector<std::string> f = Failures();
    // Other lines may follow, as the entries after the fourth were never filled in; only the first
    // line is fixed.
    ASSERT_GE(f.size(), 1u);
    EXPECT_EQ(f[0], Line("Число объектов карты 200 больше 100"));
}

// One frame of a level: the planes (or the title), pictures and text.
void DrawLevelFrame(TDDService& dd, int level) {
    // Level 0 has no planes, so the title fills the screen in their place.
    if (level == 0) {
        dd.DrawResource(0, TRect{0, 0, 640, 480}, TRect{0, 0, 640, 480}, 0);
        dd.DrawResource(6, TRect{100, 100, 300, 200}, TRect{0, 0, 200, 100}, 0);
    } else {
        // The left half of the screen shows the right half of plane 0 and the right half shows the
        // left half of plane 1. Together they are map x 320 to 960 and y 700 to 1180, a view
        // across the seam.
        dd.DrawPlane(0, TRect{0, 0, 320, 480}, TRect{320, 700, 640, 1180});
        dd.DrawPlane(1, TRect{320, 0, 640, 480}, TRect{0, 700, 320, 1180});
        dd.DrawResource(19, TRect{200, 200, 278, 279}, TRect{0, 0, 78, 79}, 0);
        dd.DrawResource(8, TRect{0, 400, 200, 480}, TRect{0, 0, 200, 80}, 0);
    }
    dd.ClearTextBuffer();
    // The glyph goes into the cleared text buffer, which is then laid over the picture. Picture 7
    // is drawn after it and so lies above the text.
    dd.DrawGlyph(TRect{20, 20, 39, 38}, TRect{0, 0, 19, 18}, 1);
    dd.DrawTextBuffer();
    dd.DrawResource(7, TRect{320, 240, 352, 272}, TRect{0, 0, 32, 32}, 0);
    dd.Flip();
}

// A frame is drawn, the video surfaces are lost, and the next Flip has to rebuild everything from
// the level and layout the service remembers. Drawing the same frame again must then give
// identical pixels at both depths.
TEST_F(ResourcesTest, ARecoveryBringsBackTheSameFrame) {
    for (int32_t bpp : {16, 8})
        for (int level : {0, 1, 11}) {
            SCOPED_TRACE(testing::Message() << bpp << " bits, level " << level);
            RecreateLog();
            // With true, Start loads level 0 by itself; the other levels are loaded by hand below.
            Start(bpp, level == 0);
            if (level != 0) {
                LoadLevel(static_cast<uint8_t>(level));
                LoadMapSet(level == 1 ? 1 : 3);
                dd.FillPlanesWithGround();
                // The objects stand inside the view of DrawLevelFrame, the first on plane 0 and
                // the others on plane 1: (400, 800) appears at screen (80, 100). If a recovery
                // laid the ground but forgot the objects, the pixels would differ.
                dd.DrawMapObjects(LayoutWith({{400, 800, 1}, {700, 760, 8}, {900, 900, 12}}),
                                  static_cast<uint8_t>(level));
            }
            dd.SetActive(true);
            presenter->recording = true;
            presenter->frames.clear();
            DrawLevelFrame(dd, level);
            // This has to be a copy, since the list of frames is cleared before the comparison.
            const Frame before = presenter->frames.back();

            // A fade has left the screen black when the player switches away.
            dd.SetBlackPalette();
            presenter->LoseVideoSurfaces();
            // The flip is what notices the loss and starts the recovery; its own picture is not
            // compared.
            dd.Flip();
            EXPECT_EQ(dd.Primary->IsLost(), DD_OK);
            EXPECT_EQ(dd.Planes[1]->IsLost(), DD_OK);
            EXPECT_EQ(dd.Level, level);
            // The black palette was set on purpose before the loss, so the system palette has to
            // be brought back before the frames can match.
            dd.RestorePalette();
            presenter->frames.clear();
            DrawLevelFrame(dd, level);
            ASSERT_EQ(presenter->frames.size(), 1u);
            const Frame& after = presenter->frames.back();
            EXPECT_TRUE(after.Pixels == before.Pixels);
            // At 16 bits no palette takes part, so the pixels alone decide.
            if (bpp == 8) {
                EXPECT_TRUE(after.Palette == before.Palette);
            }
            EXPECT_TRUE(Failures().empty()) << Log();
            EXPECT_TRUE(RecordedMessageBoxes().empty());
            presenter->recording = false;
            dd.Done();
        }
}

TEST_F(ResourcesTest, StartUpLoadsTheMenusWithTheProgressBarOnScreen) {
    for (int32_t bpp : {16, 8}) {
        SCOPED_TRACE(bpp);
        RecreateLog();
        presenter->recording = true;
        presenter->frames.clear();
        Start(bpp, true);
        // Not active yet: the load flips nothing onto the screen.
        // Not a flip: at 8 bits only the palette's arrival on the primary.
        EXPECT_EQ(presenter->frames.size(), bpp == 8 ? 1u : 0u);
        EXPECT_TRUE(Failures().empty()) << Log();
        EXPECT_NE(Log().find("memtotal="), std::string::npos);
        EXPECT_TRUE(RecordedMessageBoxes().empty());

        // On screen: the title, then the menus' graphics loaded again as a
        // recovery at level 0 does, each step flipped.
        dd.SetActive(true);
        // The title is drawn twice so that both buffers of the chain hold it. The load flips
        // between them after each step, and with one drawing every second frame would lack the
        // title behind the bar.
        DrawLevelFrame(dd, 0);
        DrawLevelFrame(dd, 0);
        const Frame title = presenter->frames.back();
        presenter->frames.clear();
        LoadLevel(0);
        // One flip for each of the 101 picture indexes, and at 8 bits one more frame when the
        // palette is set again.
        ASSERT_EQ(presenter->frames.size(), bpp == 8 ? 102u : 101u);
        // Frame 60 belongs to picture index 60, so the bar ends at 270 + 60 / 2 = 300, and from
        // 301 on the title must show through unchanged.
        const Frame& mid = presenter->frames[60];
        for (int x = 270; x <= 300; ++x)
            for (int y = 460; y <= 465; ++y)
                ASSERT_EQ(mid.At(x, y), 0u) << x << "," << y;
        for (int x = 301; x < 640; x += 13)
            ASSERT_EQ(mid.At(x, 462), title.At(x, 462)) << x;
        testing_support::TempDir out;
        const std::string png = (out.path() / "loading.png").string();
        EXPECT_TRUE(CapturePresentedFrame(png));
        // A size above 1000 bytes tells a real picture from an empty or broken file without fixing
        // the exact output of the PNG writer.
        EXPECT_GT(std::filesystem::file_size(png), 1000u);
        EXPECT_TRUE(Failures().empty()) << Log();
        // Recording stops before Done, so the shutdown adds no frames; the next depth clears the
        // list and records from its own start.
        presenter->recording = false;
        dd.Done();
    }
}

} // namespace
