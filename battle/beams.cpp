/*
 * Draws the player tanks and the two beam effects, the laser and the lightning bolt. A solid tank
 * is layered as hull, muzzle flash, turret, weapon-5 gun and wreck, so later pictures cover
 * earlier ones, and its Update comes last. The drawing also uses up the fired marks: showing a
 * flash clears its mark, so game logic that reads the mark must run earlier in the frame. A remote
 * tank's main shot is even resolved against PlayerTanks[1] while it is drawn. The laser keeps its
 * state between calls in the tank's BeamStarted and the caller's burst.
 */
#include "battle/beams.h"

#include "display/dd_service.h"
#include "objects/tank.h"
#include "platform/random.h"
#include "engine/engine.h"

namespace {

void Draw(uint8_t N, const TRect& Screen, const TRect& Frame) {
    DDService().DrawResource(N, Screen, Frame, 0);
}

// The turret pictures by mission: the campaign's last two missions give
// every player tank the eagle turret; a mission number outside 1..10 none.
int32_t TurretSurface(uint8_t Mission, int32_t Usual) {
    if (Mission >= 1 && Mission <= 8) return Usual;
    if (Mission == 9 || Mission == 10) return kEagleTowerExSurface;
    // Callers test for a negative number before the cast to uint8_t, which would turn -1 into
    // picture 255.
    return -1;
}

// Flash and gun are decided apart: the fired mark alone brings the flash, HasWeapon(5) the gun.
// Clearing the mark here limits the flash to one drawing per shot.
void DrawWeapon5(TDPlayerTank& T) {
    if (T.NetWeapon5Fired) {
        Draw(kMuzzleSurface, T.FlashScreenRect(), T.FlashFrameRect());
        T.NetWeapon5Fired = false;
    }
    if (T.HasWeapon(5)) Draw(kWeapon5GunSurface, T.GunScreenRect(), T.GunFrameRect());
}

// Where remote tank I's player aimed his last main shell: network player
// entry I - 1 drives PlayerTanks[I].
TPoint RemoteAim(const TDGameEngine& E, int32_t I) {
    const TDMPlayerData& P = E.Net.NetPlayers[I - 1];
    return {P.AimPointX, P.AimPointY};
}

} // namespace

void DrawRemoteTank(TDGameEngine& E, int32_t I, TPoint Aim) {
    TDPlayerTank& T = E.PlayerTanks[I];
    if (!T.Solid) return;
    Draw(kRemoteHullSurface, T.HullScreenRect(), T.HullFrameRect());
    if (T.NetMainFired) {
        Draw(kMuzzleSurface, T.MuzzleScreenRect(), T.MuzzleFrameRect());
        T.Fired = false;
        // Cleared in the same step as the flash, so that the hit below is judged once per shot and
        // not again on later drawings.
        T.NetMainFired = false;
        // Each machine judges by itself whether a remote shot hits its tank.
        E.PlayerTanks[1].TakeHit(Aim.X, Aim.Y, 0);
    }
    if (T.BlastRunning) Draw(kBlastSurface, T.BlastScreenRect(), T.BlastFrameRect());
    const int32_t turret = TurretSurface(E.Mission, kRemoteTurretSurface);
    if (turret >= 0) Draw(uint8_t(turret), T.TurretScreenRect(), T.TurretFrameRect());
    DrawWeapon5(T);
    if (T.WreckSoundPosted) Draw(kWreckSurface, T.WreckScreenRect(), T.WreckFrameRect());
    T.Update(E.ViewX, E.ViewY);
}

void DrawPlayerTanks(TDGameEngine& E) {
    TDPlayerTank& T = E.PlayerTanks[1];
    if (T.Solid) {
        Draw(uint8_t(E.PlayerHullSurface), T.HullScreenRect(), T.HullFrameRect());
        // The flash shows for one frame per shot, over the hull, under the turret.
        if (T.NetMainFired) {
            Draw(kMuzzleSurface, T.MuzzleScreenRect(), T.MuzzleFrameRect());
            T.Fired = false;
            T.NetMainFired = false;
        }
        const int32_t turret = TurretSurface(E.Mission, E.PlayerTurretSurface);
        if (turret >= 0) Draw(uint8_t(turret), T.TurretScreenRect(), T.TurretFrameRect());
        DrawWeapon5(T);
    }
    // Outside the Solid test, unlike a remote tank: the wreck must still show, and Update still
    // run, once the local tank is no longer solid.
    if (T.WreckSoundPosted) Draw(kWreckSurface, T.WreckScreenRect(), T.WreckFrameRect());
    T.Update(E.ViewX, E.ViewY);
    if (!E.NetGameRunning) return;
    for (int32_t i = 2; i <= 4; ++i)
        if (E.PlayerTanks[i].Solid) DrawRemoteTank(E, i, RemoteAim(E, i));
}

void DrawLaserBeam(TDGameEngine& E, TDBurst& Burst, TDTank& Tank, TPoint Target) {
    if (Tank.GetX() < E.ViewX || Tank.GetY() < E.ViewY) {
        Tank.BeamStarted = false;
        Burst = TDBurst{};
        return;
    }
    TDDService& dd = DDService();
    const TPoint B = Tank.GetProjectilePos();
    const TPoint G{Target.X - E.ViewX, Target.Y - E.ViewY};
    if (E.ColorDepth == 8 || E.ColorDepth == 16) {
        const bool deep = E.ColorDepth == 16;
        const auto core = static_cast<uint16_t>(deep ? PackRGB565(31, 0, 0) : 240);
        const auto glow = static_cast<uint16_t>(deep ? PackRGB565(31, 55, 20) : 234);
        // The four lines start from the corners of a two-pixel square and meet at G, so the beam
        // narrows toward the target; the core colour takes one diagonal and the glow the other.
        dd.DrawLine(B.X, B.Y, G.X, G.Y, core);
        dd.DrawLine(B.X + 1, B.Y + 1, G.X, G.Y, core);
        dd.DrawLine(B.X + 1, B.Y, G.X, G.Y, glow);
        dd.DrawLine(B.X, B.Y + 1, G.X, G.Y, glow);
    }
    if (!Tank.BeamStarted) {
        InitBurst(G.X, G.Y, 30, Burst);
        Tank.BeamStarted = true;
    }
    UpdateBurst(G.X, G.Y, 30, Burst);
    if (dd.LockBackBuffer(E.LockedSurface, E.LockedPitch)) {
        for (int32_t p = 0; p <= 35; ++p) {
            uint16_t colour = 234;
            if (E.ColorDepth == 16) {
                // The blue term is drawn before the green one.
                const int32_t blue = 20 + plat::Random(11);
                const int32_t green = 50 + plat::Random(11);
                colour = static_cast<uint16_t>(PackRGB565(31, uint8_t(green), uint8_t(blue)));
            }
            dd.PutPixel(E.LockedSurface, E.LockedPitch, Burst.Pos[p].X, Burst.Pos[p].Y, colour);
        }
    }
    dd.UnlockBackBuffer();
}

void DrawLightningBolt(TDGameEngine& E, TPoint Start, TPoint Finish, bool Double) {
    if (!E.Lightning) return;
    TDLightning& L = *E.Lightning;
    L.Build(Start, Finish);
    L.Jitter();
    // Points count from 1, so n is the number of segments: with PointCount 5, n is 4 and the last
    // segment joins points 4 and 5. A single point leaves nothing to draw.
    const int32_t n = L.PointCount - 1;
    if (n <= 0 || (E.ColorDepth != 8 && E.ColorDepth != 16)) return;
    TDDService& dd = DDService();
    const bool deep = E.ColorDepth == 16;
    const auto upper = static_cast<uint16_t>(deep ? PackRGB565(31, 63, 31) : 65);
    const auto lower = static_cast<uint16_t>(deep ? PackRGB565(31, 63, 31) : 1);
    for (int32_t i = 1; i <= n; ++i) {
        const TPoint a = L.GetPoint(uint8_t(i)), b = L.GetPoint(uint8_t(i + 1));
        if (Double) dd.DrawLine(a.X, a.Y, b.X, b.Y, upper);
        dd.DrawLine(a.X, a.Y + 1, b.X, b.Y + 1, lower);
    }
}
