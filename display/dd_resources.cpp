// The graphics of a level: its main modules and pictures, turned into
// surfaces with their colour key, the map set's pictures, and the three
// background planes tiled with the ground and stamped with the map's objects.
#include "display/dd_service.h"
#include "display/log.h"
#include "display/map_layout.h"
#include "display/resource_tables.h"
#include "display/surface_lock.h"
#include "platform/bitmap.h"
#include "platform/files.h"
#include "platform/modules.h"
#include "platform/msgbox.h"

#include <algorithm>
#include <array>
#include <stdexcept>

using namespace plat;

namespace {

const char* const kResourcePrefix = "Загрузка ресурса остановлена с сообщением : ";
const char* const kMapPictureCaption = "Геморой";

// The result is logged before the throw, so the log names the failed step even though the stage
// stops there. Any result other than DD_OK counts as failure.
void Step(HRESULT hr, const std::string& logText, const std::string& failText) {
    WriteLog(hr, logText, hr == DD_OK ? LOG_OK : LOG_FAIL);
    if (hr != DD_OK) throw std::runtime_error(failText);
}

// A missing surface becomes an error code, so Step reports it like a refused palette instead of
// the call going through a null pointer.
HRESULT SetPaletteOn(const SurfacePtr& surface, const PalettePtr& palette) {
    return surface ? surface->SetPalette(palette) : DDERR_INVALIDOBJECT;
}

// Either slash counts, since the game writes its own paths with backslashes. An empty path is
// relative.
bool IsAbsolute(const std::string& path) {
    return !path.empty() && (path[0] == '/' || path[0] == '\\');
}

// A relative module name is looked for in the program's folder first, then
// in the current folder, as the system's library search does.
std::shared_ptr<ResourceModule> LoadModule(const std::string& name) {
    // The name as given is the fallback; it is replaced only when the file exists in the program's
    // folder. A failed load returns null and drops the error text, so callers log just the
    // failure.
    std::string file = name;
    if (!IsAbsolute(name) && FileExists(ProgramFolder() + name)) file = ProgramFolder() + name;
    auto module = std::make_shared<ResourceModule>();
    std::string error;
    if (!module->Load(file, error)) return nullptr;
    return module;
}

// A missing module, a missing bitmap and undecodable data all give null. The result must not
// depend on data staying alive, because the callers drop the module before the picture is copied
// to its surface.
std::shared_ptr<DecodedBitmap> LoadBitmap(const ResourceModule* module, const std::string& name) {
    if (!module) return nullptr;
    std::span<const uint8_t> data;
    std::string error;
    if (!module->FindBitmap(name, data, error)) return nullptr;
    auto bitmap = std::make_shared<DecodedBitmap>();
    if (!DecodeDib(data.data(), data.size(), *bitmap, error)) return nullptr;
    return bitmap;
}

// The colour map of the system palette, kept while that palette stays the
// same, so that a level's pictures share its answers.
NearestColorMap& SystemColorMap(const TDPaletteTable& system) {
    static std::array<PaletteEntry, 256> colours{};
    static std::unique_ptr<NearestColorMap> map;
    // The colours are compared by value, not by address, because LoadPalette refills the same
    // table in place. A reference returned earlier dies when a changed palette makes a new map
    // here.
    if (!map || !std::equal(colours.begin(), colours.end(), system.begin())) {
        std::copy(system.begin(), system.end(), colours.begin());
        map = std::make_unique<NearestColorMap>(colours.data());
    }
    return *map;
}

} // namespace

// Drops the main pictures, their sizes, the modules and the stored key. The map pictures, the
// planes and Level stay, so a reload can follow directly.
void TDDService::ClearMainResources() {
    if (!DDraw) return;
    for (int n = 0; n <= 100; ++n) {
        MainSurfaces[n] = nullptr;
        MainBitmaps[n] = nullptr;
        MainWidths[n] = 0;
        MainHeights[n] = 0;
    }
    Modules.Fill(nullptr);
    ColorKeyDesc = {};
}

void TDDService::LoadResourceModules(const std::string& Path, uint8_t Level_) {
    if (!DDraw) return;
    for (int i = 1; i <= 25; ++i) {
        // A slot the level does not need keeps whatever it held. A module that fails to load is
        // only logged and left null, and LoadBitmap then gives null for each of its pictures.
        if (!ModuleNeeds[Level_][i]) continue;
        Modules[i] = LoadModule(Path + ModuleNames[i]);
        WriteLog(0, std::string("Загрузка главного ресурса ") + ModuleNames[i],
                 Modules[i] ? LOG_OK : LOG_FAIL);
    }
}

void TDDService::LoadMainPicture(const std::string& Name, uint8_t N) {
    if (!DDraw) return;
    // PictureModule tells which module holds picture N, so LoadResourceModules must have run
    // first. A null result is not fatal: the picture merely gets no surface later.
    MainBitmaps[N] = LoadBitmap(Modules[PictureModule[N]].get(), Name);
    WriteLog(0, "Загрузка рисунка из файла " + Name, MainBitmaps[N] ? LOG_OK : LOG_FAIL);
}

void TDDService::LoadMainResources(const std::string& Path, uint8_t Level_) {
    if (!DDraw) return;
    // While the flag is set, Flip does not wait for the vertical blank; otherwise each of the 101
    // flips of the progress bar could cost a whole screen refresh.
    TDScopedFlag loading(Loading);
    LoadResourceModules(Path, Level_);
    // Set before the loop because a flip inside it may find the surfaces lost, and RestoreSurfaces
    // rebuilds for the level stored here.
    Level = Level_;
    for (int i = 0; i <= 100; ++i) {
        if (ResourceNeeds[Level_][i]) LoadMainPicture(ResourceNames[i], static_cast<uint8_t>(i));
        // The bar advances for skipped pictures too. At i = 100 its right edge is 270 + 50 = 320,
        // where the bar of LoadMapResources begins.
        FillRect(TRect{270, 460, 270 + i / 2, 465}, 0, 0, 0);
        DrawTextBuffer();
        Flip();
    }
}

// Kind 0 stores into the main slots and kind 1 into the map slots; another kind makes nothing and
// returns true. A false result may mean just this picture failed or that the whole service went
// down, so callers test DDraw to tell the two apart.
bool TDDService::CopyBitmapToSurface(uint8_t N, const std::shared_ptr<DecodedBitmap>& Bitmap,
                                     int32_t Width_, int32_t Height_, uint8_t Kind) {
    if (!DDraw) return false;
    if (!Bitmap) {
        WriteLog(0, "Адрес поверхности или указатель на изображение " + std::to_string(N),
                 LOG_FAIL);
        return false;
    }
    // Zero stands for the picture's own size, each side by itself: a 64 x 32 picture with Width_
    // 128 and Height_ 0 gets a surface of 128 x 32.
    const int32_t w = Width_ != 0 ? Width_ : Bitmap->Width;
    const int32_t h = Height_ != 0 ? Height_ : Bitmap->Height;
    if (Kind == 0) {
        MainWidths[N] = w;
        MainHeights[N] = h;
    } else if (Kind == 1) {
        // DrawMapObjects takes the object sizes from here when it checks that a picture fits its
        // plane.
        MapWidths[N] = w;
        MapHeights[N] = h;
    }
    if (!CreateResourceSurface(N, w, h, Kind)) return false;
    if (Kind != 0 && Kind != 1) return true;
    const SurfacePtr& surface = Kind == 0 ? MainSurfaces[N] : MapSurfaces[N];
    TDSurfaceLock lock(surface);
    if (!lock.ok()) {
        WriteLog(lock.result(),
                 Kind == 0 ? "Взятие контекста поверхности главного ресурса №" + std::to_string(N)
                           : std::string("Взятие контекста поверхности ресурса карты №"),
                 LOG_FAIL);
        return false;
    }
    // At 8 bits the pictures take the colours of the system palette, never
    // those the screen shows at the moment (a fade or a video may hold it).
    const plat::PixelBuffer buffer{lock.bits(), lock.pitch(), surface->Width(), surface->Height(),
                                   surface->Bpp()};
    std::string error;
    // Only 8-bit surfaces need colours matched to palette indices; at other depths the copy gets
    // no map. Palettes[15] must already be loaded at this point.
    NearestColorMap* map8 = surface->Bpp() == 8 ? &SystemColorMap(Palettes[15]) : nullptr;
    const bool copied = CopyBitmapToBuffer(*Bitmap, buffer, w, h, map8, error);
    lock.Unlock();
    if (!copied) {
        WriteLog(0, "Копирование рисунка №" + std::to_string(N) + " : " + error, LOG_FAIL);
        return false;
    }
    return true;
}

// With Needs given, the shared buffers and the needed main pictures get the key and MapSet is
// ignored. With null, only the surfaces of that map set do.
void TDDService::GiveColorKeys(const Array<bool, 0, 100, "ResourceNeeds[]">* Needs,
                               uint8_t MapSet) {
    // At 16 bits each surface keys on its own pixel value for the colour
    // reference in ColorKey; at 8 bits every surface takes the palette index.
    auto give = [this](const SurfacePtr& surface) {
        // A needed picture that failed to load has no surface, so null is normal here.
        if (!surface) return;
        plat::ColorKey key = ColorKeyDesc;
        if (Bpp == 16) {
            // ColorKey holds red in its low byte. Magenta 255, 0, 255 becomes 0xF81F, the very
            // word ClearBuffer16 is filled with, which is why a cleared text buffer is transparent
            // when it is drawn over the frame.
            const uint32_t v =
                RGBTo565(ColorKey & 0xFF, (ColorKey >> 8) & 0xFF, (ColorKey >> 16) & 0xFF);
            key = plat::ColorKey{v, v};
        }
        surface->SetColorKey(DDCKEY_SRCBLT, &key);
    };
    if (Needs) {
        for (const SurfacePtr* s : {&Primary, &BackBuffer, &TextBuffer, &PixelBuffer, &AlphaBuffer})
            give(*s);
        for (int n = 0; n <= 100; ++n)
            if ((*Needs)[n]) give(MainSurfaces[n]);
    } else {
        for (int i = 0; i <= MapSetLastIndex[MapSet]; ++i)
            give(MapSurfaces[i]);
    }
}

// Runs after LoadMainResources. The order inside matters: the palette first, as 8-bit pictures are
// matched to it, then the surfaces, then the key they are given.
void TDDService::PrepareMainResources(uint8_t Level_) {
    if (!DDraw) return;
    try {
        if (Bpp == 8) {
            // Fills Palettes[0] and Palettes[15] alike. It reads from module 1, so the modules may
            // be dropped only after it.
            LoadPalette(ResourceNames[62], Palettes[15]);
            Step(DDraw->CreatePalette(DDPCAPS_8BIT, Palettes[0].begin(), Palette),
                 "Создание палитры ", "Невозможно создать палитру");
            const std::string cannot = "Невозможно установить палитру";
            Step(SetPaletteOn(Primary, Palette), "Установка палитры первичной поверхности ",
                 cannot);
            Step(SetPaletteOn(BackBuffer, Palette), "Установка палитры вторичного буфера ", cannot);
            Step(SetPaletteOn(TextBuffer, Palette), "Установка палитры text буфера ", cannot);
            Step(SetPaletteOn(PixelBuffer, Palette), "Установка палитры pixel буфера ", cannot);
            Step(SetPaletteOn(AlphaBuffer, Palette), "Установка палитры alpha буфера ", cannot);
        }
        // The pictures are already decoded in MainBitmaps, so the modules are no longer needed.
        Modules.Fill(nullptr);
    } catch (const std::exception& e) {
        StageFailed(kResourcePrefix, e.what());
        return;
    }
    const auto& needs = ResourceNeeds[Level_];
    for (int n = 0; n <= 100; ++n) {
        if (!needs[n]) continue;
        CopyBitmapToSurface(static_cast<uint8_t>(n), MainBitmaps[n], 0, 0, 0);
        if (!DDraw) return; // a surface could not be made: the service is down
    }
    // Must come before GiveColorKeys, which reads both ColorKey and ColorKeyDesc.
    DetectColorKey();
    ColorKeyDesc = plat::ColorKey{ColorKey, ColorKey};
    GiveColorKeys(&needs, 0);
    if (Bpp == 8) {
        const int64_t last = static_cast<int64_t>(Width) * Height;
        // The highest index is written first, so the array's range check meets an oversized screen
        // before fill_n, which checks nothing. For 640 x 480 the index is 307200, within the limit
        // of 310000.
        ClearBuffer8[last] = static_cast<uint8_t>(ColorKey);
        std::fill_n(&ClearBuffer8[0], last, static_cast<uint8_t>(ColorKey));
        // ClearWithKey passes this number to the surface; without a new one, a buffer cleared with
        // the former key could be taken as still clean.
        ++ClearImagesVersion;
    }
}

void TDDService::LoadMapModule(const std::string& Path, uint8_t MapSet) {
    if (!DDraw) return;
    // A failed load is only logged here; the first LoadMapPicture then finds no module and ends
    // the program.
    MapModule = LoadModule(Path + MapModuleNames[MapSet]);
    WriteLog(0, std::string("Загрузка ресурса карты ") + MapModuleNames[MapSet],
             MapModule ? LOG_OK : LOG_FAIL);
}

bool TDDService::LoadMapPicture(const std::string& Name) {
    if (!DDraw) return false;
    // MapCount is the slot to fill, so LoadMapResources resets it to 0 before the first picture.
    // After a full set it is one past the last slot, the bound DrawMapObjects checks against.
    MapBitmaps[MapCount] = LoadBitmap(MapModule.get(), Name);
    const bool loaded = MapBitmaps[MapCount] != nullptr;
    WriteLog(0, "Загрузка рисунка из файла " + Name, loaded ? LOG_OK : LOG_FAIL);
    ++MapCount;
    // Unlike a main picture, a missing map picture is fatal. Done comes before the message box so
    // that the display has left full screen when the box appears.
    if (!loaded) {
        Done();
        ShowMessageBox(kMapPictureCaption,
                       kResourcePrefix + ("Невозможно загрузить рисунок из файла" + Name));
        plat::PostMessage(Window, WM_QUIT, 0, 0);
    }
    return loaded;
}

void TDDService::LoadMapResources(const std::string& Path, uint8_t MapSet) {
    if (!DDraw) return;
    TDScopedFlag loading(Loading);
    try {
        LoadMapModule(Path, MapSet);
        MapCount = 0;
        const int32_t last = MapSetLastIndex[MapSet];
        for (int32_t i = 0; i <= last; ++i) {
            if (!LoadMapPicture(MapSetName(MapSet, i))) return; // the program ends
            // The bar grows to 50 pixels at i = last. Halves go to the even number: with last =
            // 20, i = 1 gives 2.5 and a bar of 2, while i = 3 gives 7.5 and a bar of 8.
            const auto bar = static_cast<int32_t>(Round(50.0L / last * i));
            FillRect(TRect{320, 460, 320 + bar, 465}, 0, 0, 0);
            DrawTextBuffer();
            Flip();
        }
        // The decoded pictures stay in MapBitmaps for PrepareMapResources.
        MapModule = nullptr;
    } catch (const std::exception& e) {
        // The service stays open; the player sees the message and the
        // program ends with the quit message.
        Active = false;
        // Brings the surface that windows are drawn on to the front, or the message box could stay
        // hidden behind the game's picture.
        if (DDraw) DDraw->FlipToGDISurface();
        ShowMessageBox(kMessageCaption, kResourcePrefix + std::string(e.what()));
        plat::PostMessage(Window, WM_QUIT, 0, 0);
    }
}

// Needs the bitmaps of LoadMapResources and the key found by PrepareMainResources. Slots past the
// set's last index are left alone and may still hold an earlier, longer set.
void TDDService::PrepareMapResources(uint8_t MapSet) {
    if (!DDraw) return;
    const int32_t last = MapSetLastIndex[MapSet];
    for (int32_t i = 0; i <= last; ++i)
        MapSurfaces[i] = nullptr;
    for (int32_t i = 0; i <= last; ++i) {
        CopyBitmapToSurface(static_cast<uint8_t>(i), MapBitmaps[i], 0, 0, 1);
        if (!DDraw) return;
    }
    GiveColorKeys(nullptr, MapSet);
}

void TDDService::FillPlanesWithGround() {
    if (!DDraw) return;
    for (int p = 0; p <= 2; ++p) {
        // Four full tiles start at 0, 480, 960 and 1440; the blit after the loop adds the top 80
        // rows of the tile, which makes 2000 rows in all.
        for (int32_t y = 0; y < 1920; y += 480)
            BlitKeyed(MapSurfaces[0], Planes[p], 0, y, 640, 480);
        BlitKeyed(MapSurfaces[0], Planes[p], 0, 1920, 640, 80);
    }
}

void TDDService::DrawMapObjects(const TDMapLayout& Map, uint8_t) {
    const uint8_t count = Map.BuildingCount();
    WriteLog(0, "Bnum:" + std::to_string(count), LOG_OK);
    if (DDraw) {
        if (count > 100)
            WriteLog(0, "Число объектов карты " + std::to_string(count) + " больше 100", LOG_FAIL);
        // Objects are numbered from 1, and those past 100 are reported but not drawn.
        const int last = std::min<int>(count, 100);
        for (int b = 1; b <= last; ++b) {
            const uint8_t kind = Map.BuildingKind(static_cast<uint8_t>(b));
            // Only the pictures of the loaded set have surfaces of their own;
            // a slot past them may hold a picture of another set.
            if (kind >= MapCount) {
                WriteLog(0,
                         "Объект карты №" + std::to_string(b) + ": рисунка " +
                             std::to_string(kind) + " нет в наборе карты",
                         LOG_FAIL);
                continue;
            }
            const int64_t X = Map.BuildingX(static_cast<uint8_t>(b));
            const int64_t Y = Map.BuildingY(static_cast<uint8_t>(b));
            // The planes lie side by side, 640 pixels each. An object at X = 700 goes to plane 1
            // at x = 60; a negative X picks plane 0 and is refused below.
            const int plane = X < 640 ? 0 : X < 1280 ? 1 : 2;
            const SurfacePtr& target = Planes[plane];
            const int64_t x = X - 640 * plane;
            // A picture that does not fit whole on its plane is refused, as
            // the plane's blit would refuse it; far-off positions from the
            // map file never reach the 32-bit rectangle.
            if (!target || x < 0 || Y < 0 || x + MapWidths[kind] > target->Width() ||
                Y + MapHeights[kind] > target->Height())
                continue;
            BlitKeyed(MapSurfaces[kind], target, static_cast<int32_t>(x), static_cast<int32_t>(Y),
                      MapWidths[kind], MapHeights[kind]);
        }
    }
    // Kept so that RedrawLevelPlanes can stamp the objects again after a loss. From there Map
    // refers to the stored layout itself: the copy is finished before the assignment frees the old
    // one, so nothing may read Map after this line.
    MapLayout = std::make_shared<TDMapLayout>(Map);
}
