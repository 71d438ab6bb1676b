#include "shell/frame.h"

#include "display/dd_service.h"
#include "display/log.h"
#include "shell/engine.h"

#include <stdexcept>

using namespace plat;

plat::SystemTime MissionStartTime{};
plat::SystemTime MissionClock{};
uint32_t MissionStartTick = 0;
uint32_t MissionClockTick = 0;

namespace {

TDFrameLinks g_links;

// Runs a link, or notes that its module is still to come.
template <class Fn, class... Args>
void Call(const Fn& link, std::string_view name, Args&&... args) {
    if (link)
        link(std::forward<Args>(args)...);
    else
        NotePendingStep(name);
}

void TakeMissionClock() {
    MissionClock = GetSystemTime();
    MissionClockTick = GetTickCount();
}

// The cursor shows the local tank's guns, and the ready signal sounds once
// each time the main gun is loaded again; the latch is the local tank's.
void BattleCursor(TDGameEngine& E) {
    const TDBattleReadout battle = ReadBattle(E);
    if (battle.MainGunLoaded && !E.PlayerTanks[1].ReadySoundDone) {
        PostMessage(E.WindowHandle, WM_PLAYSOUND, 23, 0);
        E.PlayerTanks[1].ReadySoundDone = true;
    }
    if (!battle.MainGunLoaded) E.PlayerTanks[1].ReadySoundDone = false;
    E.CursorSprite().SetFrameIndex(BattleCursorFrame(battle));
}

void Battlefield(TDGameEngine& E) {
    const TDFrameLinks& L = FrameLinks();
    Call(L.ProcessGameLogic, "ProcessGameLogic", E);
    Call(L.UpdateScreenPositions, "UpdateScreenPositions", E);
    Call(L.DrawScene, "DrawScene", E);
    Call(L.DrawHud, "DrawHud", E);
}

void CampaignMission(TDGameEngine& E) {
    const TDFrameLinks& L = FrameLinks();
    TakeMissionClock();
    BattleCursor(E);
    DrawBackgroundPlanes(E);
    if (E.Paused)
        Call(L.DrawBriefingPage, "DrawBriefingPage", E, int32_t(E.Mission), E.BriefingPage);
    else
        Battlefield(E);
    RunFadeInLatch(E.MissionFadeIn);
    Call(L.RunMissionScript, "RunMissionScript", E, int32_t(E.Mission));
    if (E.OrdersOverlay) Call(L.DrawOrdersOverlay, "DrawOrdersOverlay", E);
}

void NetworkGame(TDGameEngine& E) {
    TakeMissionClock();
    BattleCursor(E);
    DrawBackgroundPlanes(E);
    try {
        Battlefield(E);
    } catch (const std::exception& e) {
        throw TDNetGameError(std::string(kNetGameFault) + e.what());
    }
}

bool MoviePlaying() {
    const TDFrameLinks& L = FrameLinks();
    return L.MoviePlaying ? L.MoviePlaying() : false;
}

void SetScreen(TDGameEngine& E, bool MainMenu, bool Mission, bool ExitConfirm, bool Options,
               bool Results, bool MissionSelect, bool DifficultySelect) {
    const TDFrameLinks& L = FrameLinks();
    if (L.SetScreen)
        L.SetScreen(E, MainMenu, Mission, ExitConfirm, Options, Results, MissionSelect,
                    DifficultySelect);
    else
        E.SetScreen(MainMenu, Mission, ExitConfirm, Options, Results, MissionSelect,
                    DifficultySelect);
}

void AfterVideo(TDGameEngine& E) {
    switch (E.VideoReturn) {
    case 0:
        SetScreen(E, true, false, false, false, false, false, false);
        break;
    case 1:
        SetScreen(E, false, true, false, false, false, false, false);
        break;
    case 2:
        SetScreen(E, false, false, true, false, false, false, false);
        break;
    case 3:
        SetScreen(E, false, false, false, true, false, false, false);
        break;
    case 4:
        SetScreen(E, false, false, false, false, true, false, false);
        break;
    case 5:
        SetScreen(E, false, false, false, false, false, true, false);
        break;
    case 6:
        SetScreen(E, false, false, false, false, false, false, true);
        break;
    case 7:
        // The start-up chain: the logo, the introduction, then the players.
        if (E.VideoNext == 0) {
            E.PlayVideo("start.dat", 50, 7, 2);
        } else {
            E.PlayerSelect = true;
            WriteLog(0, "playerselect", LOG_OK);
        }
        break;
    default:
        break;
    }
}

void Video(TDGameEngine& E) {
    const TDFrameLinks& L = FrameLinks();
    if (E.VideoRequested) {
        Call(L.MovieSetFileName, "MovieSetFileName", E.BaseDir + "data\\gfx\\vf\\" + E.VideoName);
        E.VideoRequested = false;
        E.VideoPlaying = true;
        if (!MoviePlaying()) Call(L.MoviePlay, "MoviePlay");
    }
    if (E.VideoPlaying && !MoviePlaying()) {
        E.VideoPlaying = false;
        if (E.ColorDepth == 8) DDService().RestorePalette();
        AfterVideo(E);
        Call(L.MovieStop, "MovieStop");
    }
}

} // namespace

TDFrameLinks& FrameLinks() {
    return g_links;
}

void StartMissionClock() {
    MissionStartTime = GetSystemTime();
    MissionStartTick = GetTickCount();
}

TDBattleReadout ReadBattle(TDGameEngine& E) {
    const TDFrameLinks& L = FrameLinks();
    if (L.ReadBattle) return L.ReadBattle(E);
    NotePendingStep("ReadBattle");
    return {};
}

std::string ElapsedText(uint32_t Ms) {
    const uint32_t seconds = Ms / 1000;
    return std::to_string(seconds / 3600) + ":" + std::to_string(seconds / 60 % 60) + ":" +
           std::to_string(seconds % 60);
}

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
    if (E.Mission >= 4)
        rows.push_back({300, "              Rockets for MVP", value(Battle.WeaponAmmo[3])});
    if (E.Mission >= 5)
        rows.push_back(
            {320, "              Ammo for rapid autocannon ", value(Battle.WeaponAmmo[5])});
    rows.push_back({340, "              Armor ", value(Battle.Health) + "%"});
    rows.push_back({370, "              Time in mission ",
                    "  : " + ElapsedText(MissionClockTick - MissionStartTick)});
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
    const TDFrameLinks& L = FrameLinks();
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
    if (L.ProcessInput)
        L.ProcessInput(*this);
    else
        ProcessInput();
    if (!GameOver && ReadBattle(*this).Health > 0 && dd.FadeDone)
        Call(L.FollowCamera, "FollowCamera", *this);
    dd.DrawTextBuffer();
    dd.ClearTextBuffer();
    if (!VideoPlaying && !VideoRequested) {
        const TDSprite& cursor = CursorSprite();
        dd.DrawResource(kCursorSurface, cursor.GetBoundsRect(), cursor.GetSourceRect(), 0);
    }
    // While a video plays, the movie player flips each of its frames itself.
    if (!VideoPlaying) dd.Flip();
}
