/*
 * Opens the DirectDraw display, creates its surfaces, rebuilds them after a loss and closes
 * everything down. Init comes first, then CreatePrimarySurfaces, then CreateWorkSurfaces, since
 * each builds on what the one before stored: the display object, the screen size, the clipper. A
 * non-null DDraw means the service is open, and Done clears it last. Blits and flips pass their
 * result to BlitDone, which calls RestoreSurfaces on a loss; that in turn reloads the level's
 * pictures through the recovery steps. A required step that fails throws, and the stage's handler
 * ends in StageFailed.
 */
#include "display/dd_service.h"

#include "display/dd_recovery.h"

#include "display/log.h"
#include "display/map_layout.h"
#include "display/resource_tables.h"
#include "platform/msgbox.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

using namespace plat;

// The screen-sized fills also write index Width * Height, so that product may not exceed 620000
// here or 310000 in the 8-bit image.
Array<uint16_t, 0, 620000, "ClearBuffer16"> ClearBuffer16;
Array<uint8_t, 0, 310000, "ClearBuffer8"> ClearBuffer8;

const char* const kMessageCaption = "Halvorn";

namespace {

TDDService g_service;
TDDService* g_current = &g_service;

const char* const kStartPrefix = "Стартовая инициализация остановлена с сообщением : ";
const char* const kSurfacePrefix = "Создание поверхностей остановлено с сообщением : ";
const char* const kRestorePrefix = "Попытка восстановить поверхности остановлена с сообщением : ";

// Carries the text for the message box from a failed Step to the handler of its stage, which
// catches it as std::exception.
class StageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reports a step; a step with a failure text stops its stage when it failed.
void Step(HRESULT hr, const std::string& logText, const std::string* failText = nullptr) {
    // Logged before a possible throw. Without a failure text the step is optional and the stage
    // goes on.
    WriteLog(hr, logText, hr == DD_OK ? LOG_OK : LOG_FAIL);
    if (hr != DD_OK && failText) throw StageError(*failText);
}

// Lets callers pass a plain literal or a string as the failure text, neither of which converts to
// the pointer the other overload takes.
void Step(HRESULT hr, const std::string& logText, const std::string& failText) {
    Step(hr, logText, &failText);
}

// Names no pixel format, so DirectDraw gives the surface that of the current display mode.
SurfaceDesc PlainDesc(int32_t width, int32_t height, uint32_t caps) {
    SurfaceDesc d;
    d.Flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    d.Caps = caps;
    // A negative size reaches the display as a huge one, which it refuses.
    d.Width = static_cast<uint32_t>(width);
    d.Height = static_cast<uint32_t>(height);
    return d;
}

HRESULT SetClipperOn(const SurfacePtr& surface, const ClipperPtr& clipper) {
    if (!surface) return DDERR_INVALIDOBJECT;
    return surface->SetClipper(clipper);
}

} // namespace

TDDService& DDService() {
    return *g_current;
}
void SetDDService(TDDService* service) {
    // The pointer is only borrowed, so a service set here must outlive its use; null goes back to
    // the built-in one.
    g_current = service ? service : &g_service;
}

// Done runs first so that the message box appears on the normal desktop. Window survives Done,
// which lets the quit message still be posted. The constant false lets a stage return this call
// directly.
bool TDDService::StageFailed(const char* prefix, const std::string& message) {
    Done();
    ShowMessageBox(kMessageCaption, prefix + message);
    plat::PostMessage(Window, WM_QUIT, 0, 0);
    return false;
}

bool TDDService::Init(HWND Wnd, int32_t Width_, int32_t Height_, int32_t Bpp_) {
    bool ok = true;
    try {
        Step(CreateDisplay(DDraw), "Создание объекта DirectDraw",
             "Невозможно стартовать DirectDraw ");
        Step(DDraw->QueryVideoMemoryInterface(DDraw4), "Запрос интерфейса IDirectDraw4",
             "Невозможно стартовать DirectDraw");
        uint32_t total = 0, free = 0;
        // The memory figures only go to the log, so a failed query counts as zero and does not
        // stop the start.
        if (DDraw4->GetAvailableVidMem(DDSCAPS_TEXTURE, total, free) != DD_OK) total = free = 0;
        WriteLog(DD_OK, "memtotal=" + std::to_string(total) + " memfree=" + std::to_string(free),
                 LOG_FAIL);
        Window = Wnd;
        Step(DDraw->SetCooperativeLevel(Wnd, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE),
             "Установка полноэкранного режима", "Невозможно установить эксклюзивный режим ");
        const std::string mode =
            std::to_string(Width_) + "x" + std::to_string(Height_) + "x" + std::to_string(Bpp_);
        Step(DDraw->SetDisplayMode(Width_, Height_, Bpp_), "Установка режима экрана " + mode,
             "Невозможно установить режим экрана " + mode);
        // Flip does nothing and BlitDone ignores errors while this is false. The size and depth
        // below are stored only once the mode is really set.
        Active = false;
        Bpp = static_cast<uint8_t>(Bpp_);
        Width = Width_;
        Height = Height_;
    } catch (const std::exception& e) {
        ok = StageFailed(kStartPrefix, e.what());
    }
    FadeDone = true;
    return ok;
}

bool TDDService::CreatePrimarySurfaces(int32_t) {
    if (!DDraw) return false;
    try {
        SurfaceDesc desc;
        desc.Flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        desc.Caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        desc.BackBufferCount = 1;
        HRESULT hr = DDraw->CreateSurface(desc, Primary);
        // Has to stop the stage on failure, because the next step goes through Primary.
        Step(hr, "Создание первичной поверхности ",
             "Невозможно создать главную поверхность" + DDResultName(hr));
        Step(Primary->GetAttachedSurface(DDSCAPS_BACKBUFFER | DDSCAPS_VIDEOMEMORY, BackBuffer),
             "Создание вторичного буфера ", "Невозможно создать вторичный буфер ");
        // Only the 16-bit mode asks for gamma control, and there its absence is fatal; at 8 bits
        // the fades work through the palette.
        if (Bpp == 16)
            Step(Primary->QueryGammaControl(GammaControl), "Установка гамма-контроля ",
                 "Невозможно установить  гамма-контроль");
        BltFx.Size = 100;
        // The clipper steps carry no failure text: without a clipper the game still starts, and
        // the steps after it log an error.
        Step(DDraw->CreateClipper(0, Clipper), "Создание объекта отсечения ");
        Step(Clipper ? Clipper->SetHWnd(0, Window) : DDERR_INVALIDOBJECT,
             "Создание общей области отсечения ");
        Step(SetClipperOn(Primary, Clipper), "Назначение области отсечения первичной поверхности ");
        Step(SetClipperOn(BackBuffer, Clipper), "Назначение области отсечения вторичному буферу ");
    } catch (const std::exception& e) {
        return StageFailed(kSurfacePrefix, e.what());
    }
    return true;
}

bool TDDService::CreateWorkSurfaces(int32_t PlaneWidth, int32_t PlaneHeight) {
    if (!DDraw) return false;
    bool ok = true;
    try {
        Step(DDraw->CreateSurface(PlainDesc(Width, Height, DDSCAPS_OFFSCREENPLAIN), TextBuffer),
             "Создание текстового буфера", "Ошибка при создании текстового буфера");
        Step(SetClipperOn(TextBuffer, Clipper), "Назначение области отсечения текстовому буферу ");
        // The checked array refuses a screen larger than the clear image.
        const int64_t last = static_cast<int64_t>(Width) * Height;
        // Writing the highest index first makes that check happen before the unchecked fill; 640 x
        // 480 writes index 307200.
        ClearBuffer16[last] = 0xF81F;
        std::fill_n(&ClearBuffer16[0], last, uint16_t{0xF81F});
        ++ClearImagesVersion;
        Step(DDraw->CreateSurface(PlainDesc(Width, Height, DDSCAPS_OFFSCREENPLAIN), AlphaBuffer),
             "Создание alpha буфера", "Ошибка при создании alpha буфера");
        Step(SetClipperOn(AlphaBuffer, Clipper), "Назначение области отсечения alpha буферу ");
        Step(DDraw->CreateSurface(
                 PlainDesc(Width, Height, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY),
                 PixelBuffer),
             "Создание pixel буфера", "Ошибка при создании pixel буфера");
        Step(SetClipperOn(PixelBuffer, Clipper), "Назначение области отсечения pixel буферу ");
        for (int i = 0; i <= 2; ++i)
            Step(DDraw->CreateSurface(PlainDesc(PlaneWidth, PlaneHeight, DDSCAPS_OFFSCREENPLAIN),
                                      Planes[i]),
                 "Создание общей игровой плоскости №" + std::to_string(i),
                 "Ошибка при создании общей игровой плоскости");
    } catch (const std::exception& e) {
        ok = StageFailed(kSurfacePrefix, e.what());
    }
    // With no map pictures loaded, DrawMapObjects skips every object, as no kind is below zero.
    MapCount = 0;
    return ok;
}

bool TDDService::CreateResourceSurface(uint8_t N, int32_t Width_, int32_t Height_, uint8_t Kind) {
    if (!DDraw) return false;
    if (Kind != 0 && Kind != 1) return true;
    try {
        const std::string n = std::to_string(N);
        if (Kind == 0) {
            // The old surface is let go before the new one is requested, so the slot is empty if
            // creation fails.
            MainSurfaces[N] = nullptr;
            Step(DDraw->CreateSurface(PlainDesc(Width_, Height_, DDSCAPS_OFFSCREENPLAIN),
                                      MainSurfaces[N]),
                 "Создание поверхности главного ресурса №" + n,
                 "Ошибка при создании поверхности главного ресурса " + n);
        } else {
            MapSurfaces[N] = nullptr;
            Step(DDraw->CreateSurface(
                     PlainDesc(Width_, Height_, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY),
                     MapSurfaces[N]),
                 "Создание поверхности ресурса карты №" + n,
                 "Ошибка при создании поверхности ресурса карты" + n);
        }
    } catch (const std::exception& e) {
        return StageFailed(kSurfacePrefix, e.what());
    }
    return true;
}

void TDDService::ReleaseResourceSurfaces() {
    MainSurfaces.Fill(nullptr);
    MapSurfaces.Fill(nullptr);
}

// False means the blitter was busy and the same call should be tried again. Other errors, a loss
// included, count as done: that one blit is dropped. While the service is inactive the answer is
// true, so retry loops end.
bool TDDService::BlitDone(HRESULT Result) {
    if (!Active) return true;
    if (Result == DD_OK) return true;
    if (Result == DDERR_WASSTILLDRAWING) return false;
    if (Result == DDERR_SURFACELOST) RestoreSurfaces();
    return true;
}

void TDDService::BlitKeyed(const SurfacePtr& Src, const SurfacePtr& Dst, int32_t X, int32_t Y,
                           int32_t W, int32_t H) {
    if (!DDraw || !Dst) return;
    const TRect dst{X, Y, X + W, Y + H};
    const TRect src{0, 0, W, H};
    // There is no DDBLT_WAIT here, so the loop itself waits for a busy blitter.
    while (!BlitDone(Dst->Blt(&dst, Src.get(), &src, DDBLT_KEYSRC, &BltFx))) {
    }
}

void TDDService::Flip() {
    if (!Active || !Primary) return;
    BlitDone(Primary->Flip(nullptr, DDFLIP_WAIT | (Loading ? DDFLIP_NOVSYNC : 0)));
}

// Surface and Pitch are written only when the result is true, and each true needs a matching
// UnlockBackBuffer.
bool TDDService::LockBackBuffer(void*& Surface, int32_t& Pitch) {
    if (!DDraw || !BackBuffer) return false;
    SurfaceLock lock;
    HRESULT hr = BackBuffer->Lock(lock, DDLOCK_WAIT);
    if (hr == DD_OK) {
        Surface = lock.Bits;
        Pitch = lock.Pitch;
        return true;
    }
    if (hr == DDERR_SURFACELOST) RestoreSurfaces();
    return false;
}

void TDDService::UnlockBackBuffer() {
    if (BackBuffer) BackBuffer->Unlock();
}

void TDDService::ReloadMapSetPictures(uint8_t MapSet) {
    LoadMapResources(BasePath + "DATA\\GFX\\", MapSet);
    // If the load shut the service down, this returns at once on the null DDraw.
    PrepareMapResources(MapSet);
}

void TDDService::RedrawLevelPlanes() {
    FillPlanesWithGround();
    // Before DrawMapObjects has run there is no stored layout, and the planes get the ground
    // alone.
    if (MapLayout) DrawMapObjects(*MapLayout, static_cast<uint8_t>(Level));
}

void TDDService::ReloadMainPictures() {
    const auto level = static_cast<uint8_t>(Level);
    // Frees the old surfaces before new ones are made. Level survives this call, but the modules
    // do not, so the loading starts from the files again.
    ClearMainResources();
    LoadMainResources("DATA\\GFX\\", level);
    PrepareMainResources(level);
}

bool TDDService::RestoreSurfaces() {
    // The loaders called below flip and blit themselves, and a new loss there would lead back here
    // through BlitDone; the flag ends that recursion.
    if (!DDraw || Restoring) return false;
    TDScopedFlag restoring(Restoring);
    try {
        // The primary surface comes first. While it cannot be restored, nothing else is touched,
        // and a later blit that reports a loss tries again.
        if (!Primary || Primary->Restore() != DD_OK) return false;
        HRESULT hr = BackBuffer ? BackBuffer->Restore() : DDERR_INVALIDOBJECT;
        if (hr != DD_OK) {
            WriteLog(hr, "Восстановление поверхностей ", LOG_FAIL);
            return false;
        }
        // Restoring returns the memory but not the picture, so the planes are only made usable
        // here and redrawn further down.
        for (int i = 0; i <= 2; ++i)
            if (Planes[i]) Planes[i]->Restore();
        if (TextBuffer) TextBuffer->Restore();
        if (PixelBuffer) PixelBuffer->Restore();
        ClearTextBuffer();
        if (AlphaBuffer) AlphaBuffer->Restore();
        WriteLog(DD_OK, "Восстановление главных поверхностей ", LOG_OK);
        if (Level != 0) {
            // Only levels 1 to 10 reload a map set; any other level except 0 just has its planes
            // redrawn from the map surfaces at hand.
            if (Level >= 1 && Level <= 10) RecoveryReloadMapSet(*this, MapSetOfLevel(Level));
            // Checked again because a failed map picture calls Done in the step before.
            if (DDraw) RecoveryRedrawPlanes(*this);
        }
        if (DDraw) RecoveryReloadMainResources(*this);
        if (!DDraw) return false; // a loader's own failure has shut the service down
        WriteLog(DD_OK, "Восстановление поверхностей " + std::to_string(Level), LOG_OK);
    } catch (const std::exception& e) {
        return StageFailed(kRestorePrefix, e.what());
    }
    return true;
}

// A second call returns at once, so a failure inside a stage that already shut down does no harm.
// Window is kept for the message that StageFailed posts.
void TDDService::Done() {
    if (!DDraw) return;
    Active = false;
    MainBitmaps.Fill(nullptr);
    MapBitmaps.Fill(nullptr);
    // The window surface is brought forward and the desktop mode restored while DDraw still
    // exists.
    DDraw->FlipToGDISurface();
    DDraw->SetCooperativeLevel(Window, DDSCL_NORMAL);
    DDraw->RestoreDisplayMode();
    ColorKeyDesc = {};
    Palette = nullptr;
    Clipper = nullptr;
    ReleaseResourceSurfaces();
    Planes.Fill(nullptr);
    PixelBuffer = nullptr;
    AlphaBuffer = nullptr;
    TextBuffer = nullptr;
    BackBuffer = nullptr;
    Primary = nullptr;
    GammaControl = nullptr;
    DDraw4 = nullptr;
    // Last, after the surfaces and other objects it created have been let go; from here on the
    // null pointer makes the other methods return early.
    DDraw = nullptr;
}
