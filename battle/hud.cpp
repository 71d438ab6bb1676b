#include "battle/hud.h"

#include "battle/battle.h"

#include "display/dd_service.h"
#include "display/geometry.h"
#include "engine/engine.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr uint8_t kHudSurface = 8;
constexpr uint8_t kHudFontSurface = 9;

// A radar pixel in RGB565; at 8 bits its low byte is the palette index.
struct RadarPixel {
    int32_t DX, DY;
    uint8_t R, G, B;
};

// The centre mark; at 8 bits only its last four pixels are drawn.
constexpr RadarPixel kCentreMark[] = {
    {0, -1, 15, 42, 15}, {1, -1, 15, 42, 15}, {0, 2, 0, 25, 0}, {1, 2, 0, 25, 0},
    {-1, 0, 15, 42, 15}, {-1, 1, 15, 42, 15}, {2, 0, 0, 25, 0}, {2, 1, 0, 25, 0},
    {0, 0, 30, 62, 30},  {1, 1, 0, 10, 0},    {0, 1, 0, 50, 0}, {1, 0, 0, 50, 0},
};
constexpr int kCentreMarkInner = 8; // the first pixel drawn at 8 bits

constexpr RadarPixel kTankMark[] = {
    {0, 0, 31, 55, 20}, {1, 1, 10, 5, 5}, {1, 0, 31, 10, 10}, {0, 1, 31, 10, 10}};

// A 2 x 2 core, lighter above and left, darker right and below.
constexpr RadarPixel kTowerMark[] = {
    {0, 0, 10, 60, 31},  {1, 1, 5, 15, 30},   {1, 0, 5, 15, 30},   {0, 1, 5, 15, 30},
    {0, -1, 15, 22, 31}, {1, -1, 15, 22, 31}, {-1, 0, 15, 22, 31}, {-1, 1, 15, 22, 31},
    {2, 0, 10, 15, 20},  {2, 1, 10, 15, 20},  {0, 2, 10, 15, 20},  {1, 2, 10, 15, 20},
};

void DrawHudSprite(TDGameEngine& E, int32_t K) {
    const TDSprite& s = E.HudSprites[K];
    DDService().DrawResource(K >= 22 ? kHudFontSurface : kHudSurface, s.GetBoundsRect(),
                             s.GetSourceRect(), 0);
}

// The "HUDFont" cell of a digit: "1" to "9" are cells 0 to 8, "0" is cell 9.
uint8_t DigitCell(char C) {
    return C == '0' ? 9 : static_cast<uint8_t>(C - '1');
}

// The weapon counter's icon cell by slot; cell 16 belongs to the lives.
uint8_t WeaponIconCell(uint16_t Kind) {
    static constexpr uint8_t cells[] = {0, 12, 13, 14, 15, 17};
    return cells[Kind];
}

struct Radar {
    TDGameEngine& E;
    TDDService& dd;
    TPoint Centre; // the local tank's hull

    void Plot(int32_t X, int32_t Y, const RadarPixel& P) {
        const uint32_t packed = PackRGB565(P.R, P.G, P.B);
        const auto colour = static_cast<uint16_t>(E.ColorDepth == 8 ? packed & 0xFF : packed);
        dd.PutPixel(E.LockedSurface, E.LockedPitch, X, Y, colour);
    }
    template <size_t N> void Mark(int32_t X, int32_t Y, const RadarPixel (&Mark)[N], size_t From = 0) {
        for (size_t i = From; i < N; ++i)
            Plot(X + Mark[i].DX, Y + Mark[i].DY, Mark[i]);
    }
    // Plots the mark of a unit at world point U when it lies within range. A
    // point beyond the lookup tables' reach is far out of range.
    template <size_t N> void Unit(TPoint U, const RadarPixel (&Shape)[N]) {
        const int64_t dx = int64_t(U.X) - Centre.X, dy = int64_t(U.Y) - Centre.Y;
        if (std::llabs(dx) > kRadarRange || std::llabs(dy) > kRadarRange) return;
        if (Distance(Centre, U) > kRadarRange) return;
        // Division truncates toward zero, so -15..15 all land on the centre.
        Mark(int32_t(dx / 16) + kRadarCentreX, int32_t(dy / 16) + kRadarCentreY, Shape);
    }
    static bool OnWorld(const TDTank& T) {
        return T.GetX() >= 0 && T.GetX() <= 2000 && T.GetY() >= 0 && T.GetY() <= 2000;
    }
    // At 16 bits a tank off the world is not shown.
    void Tank(const TDTank& T) {
        if (E.ColorDepth == 16 && !OnWorld(T)) return;
        Unit({T.GetX(), T.GetY()}, kTankMark);
    }

    void Draw() {
        Mark(kRadarCentreX, kRadarCentreY, kCentreMark, E.ColorDepth == 8 ? kCentreMarkInner : 0);
        if (E.NetGameRunning)
            for (int32_t i = 2; i <= 4; ++i)
                if (E.PlayerTanks[i].Solid) Tank(E.PlayerTanks[i]);
        for (int32_t k = 0; k < E.UnitsData.nt; ++k)
            if (!E.Tanks[k].Destroyed) Tank(E.Tanks[k]);
        for (int32_t j = 0; j < E.UnitsData.ntow; ++j)
            if (!E.Towers[j].Destroyed) Unit({E.Towers[j].Body.X, E.Towers[j].Body.Y}, kTowerMark);
    }
};

int32_t CurrentAmmo(const TDPlayerTank& T) {
    const int8_t w = T.CurrentWeapon;
    return w >= 1 && w <= 10 ? T.GetWeaponAmmo(uint8_t(w)) : 0;
}

bool OwnsCurrentWeapon(const TDPlayerTank& T) {
    const int8_t w = T.CurrentWeapon;
    return w >= 1 && w <= 10 && T.HasWeapon(uint8_t(w));
}

} // namespace

void DrawCounter(TDGameEngine& E, uint16_t Kind, uint16_t Number) {
    if (Kind <= 5) {
        // Two places below 100, three from 100 up; the weapon counter has a
        // fourth place for the ammunition a weapon can pile up, the shell
        // counter none (shells stop far below).
        const int32_t places = Kind == 0 ? 3 : 4;
        const uint16_t most = places == 3 ? 999 : 9999;
        const uint16_t shown = std::min(Number, most);
        std::string text = std::to_string(shown);
        if (shown < 10) text = "0" + text;
        const int32_t first = Kind == 0 ? 22 : 27;
        const int32_t fixed = first + 1;
        E.HudSprites[first].SetFrame(Kind == 0 ? 11 : WeaponIconCell(Kind), 0);
        const int32_t last = fixed + int32_t(text.size());
        for (int32_t s = first; s <= last; ++s) {
            if (s > fixed) E.HudSprites[s].SetFrame(DigitCell(text[size_t(s - fixed - 1)]), 0);
            DrawHudSprite(E, s);
        }
    }
    TDPlayerTank& T = E.PlayerTanks[1];
    if (T.Lives != 0) {
        // A negative count has no cell; the first one stands in.
        E.HudSprites[35].SetFrame(static_cast<uint8_t>(std::max<int32_t>(T.Lives - 1, 0)), 0);
        for (int32_t s = 33; s <= 35; ++s)
            DrawHudSprite(E, s);
    }
}

void DrawHud(TDGameEngine& E) {
    // Without a loaded level there is no local tank to show.
    if (!LocalTank(E)) return;
    TDDService& dd = DDService();
    TDPlayerTank& T = E.PlayerTanks[1];
    TDSceneState& S = E.Scene;
    const int32_t ammo = CurrentAmmo(T);
    if (S.HudArmour != T.Health || S.HudShells != T.Shells || S.HudAmmo != ammo ||
        S.HudWeapon != T.CurrentWeapon) {
        S.HudArmour = T.Health;
        S.HudShells = T.Shells;
        S.HudAmmo = ammo;
        S.HudWeapon = T.CurrentWeapon;
    }
    DrawHudSprite(E, 0);
    DrawHudSprite(E, 21);
    if (T.Health > 0) {
        const int32_t n = std::min(S.HudArmour / 10, 20);
        for (int32_t k = 1; k <= n; ++k)
            DrawHudSprite(E, k);
    }
    DrawCounter(E, 0, T.Shells);
    if (OwnsCurrentWeapon(T)) DrawCounter(E, uint16_t(T.CurrentWeapon), T.GetWeaponAmmo(uint8_t(T.CurrentWeapon)));
    if (dd.LockBackBuffer(E.LockedSurface, E.LockedPitch) &&
        (E.ColorDepth == 8 || E.ColorDepth == 16))
        Radar{E, dd, {T.GetX(), T.GetY()}}.Draw();
    dd.UnlockBackBuffer();
}
