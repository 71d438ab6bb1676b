/*
 * Runs one frame of the game and works out the figures the cursor and the results screen show.
 * RunFrame lets each screen whose flag is set draw, then handles video, input, the camera,
 * buffered text and the cursor, and flips last. The battle screens advance the game logic as well
 * as drawing it. Screens, input and finished videos steer the game by changing the engine's flags,
 * so a flag set after its test in RunFrame takes effect in the next frame.
 */
#include "shell/frame.h"

#include "battle/battle.h"
#include "display/dd_service.h"
#include "display/log.h"
#include "display/sound_items.h"
#include "engine/engine.h"
#include "engine/movie.h"
#include "engine/sound_posting.h"

#include <stdexcept>

using namespace plat;

plat::SystemTime MissionClock{};
uint32_t MissionClockTick = 0;

namespace {

// Called only by battle frames, so the clock stands still once they end; ResultsRows relies on
// this to show a mission time that no longer grows.
void TakeMissionClock() {
    MissionClock = GetSystemTime();
    MissionClockTick = GetTickCount();
}

// The cursor shows the local tank's guns, and the ready signal sounds once
// each time the main gun is loaded again; the latch is the local tank's.
void BattleCursor(TDGameEngine& E) {
    const TDBattleReadout battle = ReadLocalTank(E);
    // The latch limits the signal to one per loading: it is set when the sound is posted and
    // cleared only while the gun is not loaded. Without it the sound would be posted every frame.
    if (battle.MainGunLoaded && !E.PlayerTanks[1].ReadySoundDone) {
        PostPlaySound(E, sound::Ready);
        E.PlayerTanks[1].ReadySoundDone = true;
    }
    if (!battle.MainGunLoaded) E.PlayerTanks[1].ReadySoundDone = false;
    E.CursorSprite().SetFrameIndex(BattleCursorFrame(battle));
}

void Battlefield(TDGameEngine& E) {
    ProcessGameLogic(E);
    UpdateScreenPositions(E);
    DrawScene(E);
    DrawHud(E);
}

void CampaignMission(TDGameEngine& E) {
    TakeMissionClock();
    BattleCursor(E);
    DrawBackgroundPlanes(E);
    // A pause replaces the whole battlefield, logic included, with the briefing page. The clock,
    // the fade-in latch and the mission script still run.
    if (E.Paused)
        DrawBriefingPage(E, E.Mission, E.BriefingPage);
    else
        Battlefield(E);
    RunFadeInLatch(E.MissionFadeIn);
    RunMissionScript(E, E.Mission);
    if (E.OrdersOverlay) DrawOrdersOverlay(E);
}

void NetworkGame(TDGameEngine& E) {
    TakeMissionClock();
    BattleCursor(E);
    DrawBackgroundPlanes(E);
    // Only the battlefield is covered: its errors are rethrown as TDNetGameError, so the caller
    // can tell a fault in a network game from others.
    try {
        Battlefield(E);
    } catch (const std::exception& e) {
        throw TDNetGameError(std::string(kNetGameFault) + e.what());
    }
}

void AfterVideo(TDGameEngine& E) {
    if (const std::optional<Screen> next = VideoReturnScreen(E.VideoReturn)) {
        E.SetScreen(*next);
        return;
    }
    if (E.VideoReturn != 7) return;
    // The start-up chain: the logo, the introduction, then the players.
    if (E.VideoNext == 0) {
        // VideoNext tells the two videos of the chain apart. The logo was requested with 0, so the
        // introduction is requested with 50, and its end takes the other branch to the player
        // list.
        E.PlayVideo("start.dat", 50, 7, 2);
    } else {
        E.PlayerSelect = true;
        WriteLog(0, "playerselect", LOG_OK);
    }
}

void Video(TDGameEngine& E) {
    if (E.VideoRequested) {
        MovieSetFileName(E, E.BaseDir + "data\\gfx\\vf\\" + E.VideoName);
        E.VideoRequested = false;
        E.VideoPlaying = true;
        if (!MoviePlaying(E)) MoviePlay(E);
    }
    // The picture due now goes onto the screen with its own flip; the
    // frame's flip is left out while a video plays.
    if (E.VideoPlaying && MoviePlaying(E)) MovieUpdateFrame(E);
    // Asked again because the update may just have reached the end. A movie that did not start
    // also ends up here, so the chain goes on instead of hanging.
    if (E.VideoPlaying && !MoviePlaying(E)) {
        E.VideoPlaying = false;
        // Must come before AfterVideo, which may request the next video and set that one's
        // palette; restoring afterwards would undo it.
        if (E.ColorDepth == 8) DDService().RestorePalette();
        AfterVideo(E);
        MovieStop(E);
    }
}

} // namespace

TDBattleReadout ReadBattle(TDGameEngine& E) {
    TDBattleReadout r = ReadLocalTank(E);
    const TDBattleTally tally = ReadBattleTally(E);
    r.TankCount = tally.TankCount;
    r.TowerCount = tally.TowerCount;
    r.SupportHowitzerWreck = tally.SupportHowitzerWreck;
    r.LabDestroyed = tally.LabDestroyed;
    return r;
}

// Without a local tank the readout keeps its initial values. The tank and tower counts, the wreck
// and the laboratory are filled in only by ReadBattle.
TDBattleReadout ReadLocalTank(TDGameEngine& E) {
    TDBattleReadout r;
    if (const TDPlayerTank* tank = LocalTank(E)) {
        r.MainGunLoaded = tank->MainGunReady && tank->Shells > 0;
        r.HasWeapon1 = tank->HasWeapon(1);
        r.WeaponReady = tank->WeaponFiring();
        r.CurrentWeaponAmmo = tank->GetWeaponAmmo(static_cast<uint8_t>(tank->CurrentWeapon));
        for (uint8_t w = 1; w <= 9; ++w)
            r.WeaponAmmo[w] = tank->GetWeaponAmmo(w);
        r.Shells = tank->Shells;
        r.Health = tank->Health;
    }
    return r;
}

// Parts are not padded with zeros: 3725000 ms is 3725 s and gives "1:2:5".
std::string ElapsedText(uint32_t Ms) {
    const uint32_t seconds = Ms / 1000;
    return std::to_string(seconds / 3600) + ":" + std::to_string(seconds / 60 % 60) + ":" +
           std::to_string(seconds % 60);
}

// The mean of two percentages destroyed, where a kind with no units counts as 100. With 3 of 12
// tanks and 1 of 3 defences left, 100 - 25 = 75 and 100 - 33 = 67 give (75 + 67) / 2 = 71.
int32_t MissionRating(int32_t TanksLeft, int32_t DefencesLeft, int32_t TankCount,
                      int32_t TowerCount) {
    const auto half = [](int64_t left, int64_t count) -> int64_t {
        return count == 0 ? 100 : 100 - left * 100 / count;
    };
    return int32_t((half(TanksLeft, TankCount) + half(DefencesLeft, TowerCount)) / 2);
}

std::vector<TDResultsRow> ResultsRows(const TDGameEngine& E, const TDBattleReadout& Battle) {
    const auto value = [](int64_t n) { return "  : " + std::to_string(n); };
    std::vector<TDResultsRow> rows = {
        {210, "              Enemy tanks", value(E.TanksLeft)},
        {230, "              Enemy ground defence system", value(E.DefencesLeft)},
        {260, "              Ammo for primary cannon", value(Battle.Shells)},
        {280, "              Ammo for long range artillery", value(Battle.WeaponAmmo[1])},
    };
    // The leading number of each row is fixed, so a skipped row leaves a gap: in mission 3 the
    // numbers go from 280 straight to 340.
    if (E.Mission >= 4)
        rows.push_back({300, "              Rockets for MVP", value(Battle.WeaponAmmo[3])});
    if (E.Mission >= 5)
        rows.push_back(
            {320, "              Ammo for rapid autocannon ", value(Battle.WeaponAmmo[5])});
    rows.push_back({340, "              Armor ", value(Battle.Health) + "%"});
    rows.push_back({370, "              Time in mission ",
                    "  : " + ElapsedText(MissionClockTick - E.MissionStartTick)});
    rows.push_back(
        {400, "              Overall mission rating ",
         value(MissionRating(E.TanksLeft, E.DefencesLeft, Battle.TankCount, Battle.TowerCount)) +
             "%"});
    return rows;
}

int32_t BattleCursorFrame(const TDBattleReadout& Battle) {
    const bool weaponUsable = Battle.WeaponReady && Battle.CurrentWeaponAmmo > 0;
    if (!Battle.HasWeapon1) return Battle.MainGunLoaded ? 1 : 2;
    if (Battle.MainGunLoaded) return weaponUsable ? 3 : 4;
    return weaponUsable ? 5 : 6;
}

bool RunFadeInLatch(uint8_t& Latch) {
    TDDService& dd = DDService();
    bool faded = false;
    // This test stands before the step from 1 to 2, so the fade cannot start in the call that arms
    // it. It then waits, call after call, for any running fade to finish.
    if (Latch == 2 && dd.FadeDone) {
        dd.FadeFromColor(500, RGB(0, 0, 0));
        Latch = 0;
        faded = true;
    }
    if (Latch == 1) Latch = 2;
    return faded;
}

void TDGameEngine::RunFrame() {
    TDDService& dd = DDService();
    CursorOverWindow = false;
    if (MissionRunning) CampaignMission(*this);
    if (NetGameRunning) NetworkGame(*this);
    if (MainMenu) screens::MainMenu(*this);
    if (GameMenu) screens::GameMenu(*this);
    if (MultiplayerMenu) screens::MultiplayerMenu(*this);
    if (HostSetup) screens::HostSetup(*this);
    if (JoinSetup) screens::JoinSetup(*this);
    if (Credits) screens::Credits(*this);
    if (AuthorScreen) screens::AuthorScreen(*this);
    if (PlayerSelect) screens::PlayerSelect(*this);
    if (DifficultySelect) screens::DifficultySelect(*this);
    if (MissionSelect) screens::MissionSelect(*this);
    if (OptionsScreen) screens::Options(*this);
    if (Results) screens::Results(*this);
    if (GameOver) screens::GameOver(*this);
    if (ExitConfirm) screens::ExitConfirm(*this);
    Video(*this);
    ProcessInput();
    if (!GameOver && ReadLocalTank(*this).Health > 0 && dd.FadeDone) FollowCamera(*this);
    dd.DrawTextBuffer();
    // Cleared right after drawing, so each frame shows only the texts added since the last one.
    dd.ClearTextBuffer();
    // Drawn after the screens and their texts so that it lies on top. A video requested but not
    // yet started hides it too.
    if (!VideoPlaying && !VideoRequested) {
        const TDSprite& cursor = CursorSprite();
        dd.DrawResource(kCursorSurface, cursor.GetBoundsRect(), cursor.GetSourceRect(), 0);
    }
    // While a video plays, the movie player flips each of its frames itself.
    if (!VideoPlaying) dd.Flip();
}
