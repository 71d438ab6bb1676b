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

// Sets a flag for a scope and gives it back its value after.
struct TDScopedFlag {
    explicit TDScopedFlag(bool& Flag) : flag(Flag), was(Flag) { flag = true; }
    ~TDScopedFlag() { flag = was; }
    TDScopedFlag(const TDScopedFlag&) = delete;
    TDScopedFlag& operator=(const TDScopedFlag&) = delete;
    bool& flag;
    bool was;
};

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
    // Set while a level's pictures load: the progress strip's flips do not
    // wait for the display.
    bool Loading = false;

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

    // Drawing (dd_draw.cpp). The blitting ones yield the verdict of BlitDone.
    bool DrawResource(uint8_t N, const TRect& Dst, const TRect& Src, int32_t Alpha);
    bool DrawResourceAlpha(uint8_t N, const TRect& Dst, const TRect& Src, uint16_t Alpha);
    bool DrawGlyph(const TRect& Dst, const TRect& Src, uint8_t Font);
    void ClearPixelBuffer();
    bool DrawTextBuffer();
    bool DrawPlane(uint8_t Index, const TRect& Dst, const TRect& Src);
    void DrawLine(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint16_t Color);
    void PutPixel(void* Surface, int32_t Pitch, int32_t X, int32_t Y, uint16_t Color);
    uint32_t GetPixel(const void* Surface, int32_t Pitch, int32_t X, int32_t Y) const;
    void BlendPixel(void* Dest, int32_t DestPitch, const void* Back, int32_t BackPitch, int32_t X,
                    int32_t Y, uint16_t Color, uint8_t Alpha);
    void DrawFrame(const TRect& R, int32_t ColorA, int32_t ColorB);
    // Right and Bottom are inclusive here.
    void FillRect(const TRect& R, uint16_t Color, int32_t, int32_t);
    // A video's picture stretched over the whole back buffer (movie.cpp).
    bool DrawMovieFrame(const plat::SurfacePtr& Frame);

    // Graphics resources (dd_resources.cpp). Paths are Windows-style names;
    // a relative one is taken from the program's folder.
    void ClearMainResources();
    void LoadMainResources(const std::string& Path, uint8_t Level);
    void LoadResourceModules(const std::string& Path, uint8_t Level);
    void LoadMainPicture(const std::string& Name, uint8_t N);
    void PrepareMainResources(uint8_t Level);
    void LoadMapResources(const std::string& Path, uint8_t MapSet);
    void LoadMapModule(const std::string& Path, uint8_t MapSet);
    bool LoadMapPicture(const std::string& Name);
    void PrepareMapResources(uint8_t MapSet);
    bool CopyBitmapToSurface(uint8_t N, const std::shared_ptr<plat::DecodedBitmap>& Bitmap,
                             int32_t Width, int32_t Height, uint8_t Kind);
    void FillPlanesWithGround();
    // The recovery's steps for the current level's pictures, which it takes
    // through display/dd_recovery.h.
    void ReloadMapSetPictures(uint8_t MapSet); // load and prepare it
    void RedrawLevelPlanes();                  // ground, then the map's objects
    void ReloadMainPictures();                 // clear, load and prepare `Level`
    void DrawMapObjects(const TDMapLayout& Map, uint8_t Level);

    // Palettes, fades and the colour key (dd_palette.cpp). Colours are
    // colour references: red in the low byte.
    void LoadPalette(const std::string& Name, TDPaletteTable& Entries);
    void DetectColorKey();
    void FadeToColor(int32_t TimeMs, uint32_t Color);
    void FadeFromColor(int32_t TimeMs, uint32_t Color);
    void RestorePalette();
    void SetBlackPalette();
    void SetPicturePalette(int32_t Index);
    plat::PalettePtr GetPalette() const { return Palette; }

private:
    // The timed palette blend both fades share: toward the colour or from it.
    void RunFade(int32_t TimeMs, uint32_t Color, bool TowardColor);
    bool StageFailed(const char* prefix, const std::string& message);
    // Fills Buffer with the clear image (the surface knows which version it
    // was last filled with).
    plat::HRESULT ClearWithKey(const plat::SurfacePtr& Buffer);
    void SetPaletteEntries(const TDPaletteTable& Table);
    void GiveColorKeys(const Array<bool, 0, 100, "ResourceNeeds[]">* Needs, uint8_t MapSet);
};

plat::PaletteEntry MakePaletteEntry(uint8_t R, uint8_t G, uint8_t B);
plat::PaletteEntry BlendPaletteEntry(plat::PaletteEntry A, plat::PaletteEntry B, int32_t Level);
// A colour reference from its parts, red in the low byte.
constexpr uint32_t RGB(uint8_t R, uint8_t G, uint8_t B) {
    return uint32_t(R) | uint32_t(G) << 8 | uint32_t(B) << 16;
}

// The clear images copied into the text buffer to clear it.
extern Array<uint16_t, 0, 620000, "ClearBuffer16"> ClearBuffer16;
extern Array<uint8_t, 0, 310000, "ClearBuffer8"> ClearBuffer8;
// Counts the fillings of the clear images; whoever fills one counts it, so a
// buffer cleared with an older image is cleared whole the next time.
extern uint32_t ClearImagesVersion;

// The program's one service; tests point it at a fresh instance.
TDDService& DDService();
void SetDDService(TDDService* service);

// The caption of the service's message boxes.
extern const char* const kMessageCaption;
