// The display service: the one record that owns the display, the flip chain,
// the work buffers, the background planes, the picture surfaces, the clipper
// and the 8-bit palette, with its start, recovery and shutdown.
#pragma once
#include "display/common.h"
#include "platform/app.h"
#include "platform/display.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace plat {
struct DecodedBitmap;
class ResourceModule;
} // namespace plat
struct TDMapLayout;

using TDPaletteTable = Array<plat::PaletteEntry, 0, 255, "Palettes[]">;

struct TDDService {
    plat::DisplayPtr DDraw;
    plat::DisplayPtr DDraw4; // video-memory queries only
    plat::SurfacePtr Primary;
    plat::SurfacePtr BackBuffer;
    plat::SurfacePtr TextBuffer;
    plat::SurfacePtr AlphaBuffer;
    plat::SurfacePtr PixelBuffer;
    plat::GammaControlPtr GammaControl; // 16 bpp only
    Array<plat::SurfacePtr, 0, 2, "Planes"> Planes;
    Array<plat::SurfacePtr, 0, 100, "MainSurfaces"> MainSurfaces;
    Array<plat::SurfacePtr, 0, 40, "MapSurfaces"> MapSurfaces;
    plat::ClipperPtr Clipper;
    plat::PalettePtr Palette;
    plat::ColorKey ColorKeyDesc;
    Array<TDPaletteTable, 0, 16, "Palettes"> Palettes;
    uint8_t Bpp = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Level = 0;
    std::string BasePath;
    std::shared_ptr<TDMapLayout> MapLayout; // kept to redraw the planes after a loss
    Array<std::shared_ptr<plat::DecodedBitmap>, 0, 100, "MainBitmaps"> MainBitmaps;
    Array<int32_t, 0, 100, "MainWidths"> MainWidths;
    Array<int32_t, 0, 100, "MainHeights"> MainHeights;
    Array<std::shared_ptr<plat::ResourceModule>, 1, 25, "Modules"> Modules;
    Array<std::shared_ptr<plat::DecodedBitmap>, 0, 40, "MapBitmaps"> MapBitmaps;
    Array<int32_t, 0, 40, "MapWidths"> MapWidths;
    Array<int32_t, 0, 40, "MapHeights"> MapHeights;
    std::shared_ptr<plat::ResourceModule> MapModule;
    plat::BltFx BltFx;
    plat::HWND Window = 0;
    bool Active = false;
    int32_t MapCount = 0;
    uint32_t ColorKey = 0;
    bool FadeDone = false;

    // Set while RestoreSurfaces runs, so that a loss met by the recovery's own
    // drawing does not start a recovery inside the recovery.
    bool Restoring = false;

    bool Init(plat::HWND Wnd, int32_t Width, int32_t Height, int32_t Bpp);
    void SetBasePath(const std::string& Path) { BasePath = Path; }
    bool CreatePrimarySurfaces(int32_t BackBuffers);
    bool CreateWorkSurfaces(int32_t PlaneWidth, int32_t PlaneHeight);
    bool CreateResourceSurface(uint8_t N, int32_t Width, int32_t Height, uint8_t Kind);
    void ReleaseResourceSurfaces();
    bool RestoreSurfaces();
    bool BlitDone(plat::HRESULT Result);
    void BlitKeyed(const plat::SurfacePtr& Src, const plat::SurfacePtr& Dst, int32_t X, int32_t Y,
                   int32_t W, int32_t H);
    void Flip();
    void SetActive(bool Value) { Active = Value; }
    bool LockBackBuffer(void*& Surface, int32_t& Pitch);
    void UnlockBackBuffer();
    void ClearTextBuffer();
    void Done();

  private:
    bool StageFailed(const char* prefix, const std::string& message);
};

// The clear images copied into the text buffer to clear it.
extern Array<uint16_t, 0, 620000, "ClearBuffer16"> ClearBuffer16;
extern Array<uint8_t, 0, 310000, "ClearBuffer8"> ClearBuffer8;

// The loaders the recovery runs to rebuild the pictures of the current level
// (map set, planes, main pictures). They belong to the graphics loading; until
// it sets them, a recovery restores and clears the surfaces but leaves the
// pictures as the loss left them.
struct TDDRecoveryLoaders {
    std::function<void(TDDService&, uint8_t MapSet)> ReloadMapSet; // load and prepare it
    std::function<void(TDDService&)> RedrawPlanes;                 // ground, then the map's objects
    std::function<void(TDDService&)> ReloadMainResources; // clear, load and prepare `Level`
};
TDDRecoveryLoaders& RecoveryLoaders();

// The program's one service; tests point it at a fresh instance.
TDDService& DDService();
void SetDDService(TDDService* service);

// The caption of the service's message boxes.
extern const char* const kMessageCaption;
