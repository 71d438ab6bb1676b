/*
 * Takes the engine from whatever screen it shows into a playable level. CheckLevel reads the start
 * table into a local variable before anything is reset, so a bad file is refused early;
 * InstallUnits copies that table into the engine later. In between, the old level's state is
 * cleared, pictures and map are loaded and the view is set, because units and items are placed
 * against the view. BeginLevel holds these steps for the next mission and the network map, while
 * StartCampaign runs its own sequence. MissionLoaded stays false during the work and is raised
 * near the end.
 */
#include "battle/level_loading.h"

#include "battle/battle.h"
#include "battle/camera.h"
#include "battle/level_setup.h"
#include "battle/set_pieces.h"
#include "display/dd_service.h"
#include "display/log.h"
#include "display/resource_tables.h"
#include "display/tables.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "engine/engine.h"

#include <string>

namespace {

const std::string kMainResources = "DATA\\GFX\\";
constexpr uint8_t kNetworkResources = 11;
constexpr uint32_t kBlack = 0;

bool IsLevel(int32_t N) {
    return N >= 1 && N <= 10;
}

// A level that cannot be loaded leaves the engine as it was: the player is
// told which file or mission is at fault and finds the main menu.
void RefuseLevel(TDGameEngine& E, const std::string& Why) {
    plat::ShowMessageBox(kMessageCaption, Why);
    // The flags drop as well, so a level that was running before the refused load no longer counts
    // as loaded behind the menu.
    E.MissionLoaded = false;
    E.NetGameRunning = false;
    E.NetGameLoaded = false;
    E.SetScreen(Screen::MainMenu);
}

// Everything the load depends on from outside, checked before anything
// changes: the level exists and its start table can be read.
bool CheckLevel(TDGameEngine& E, int32_t Level, bool Network, TDUnitsData& Table) {
    if (!IsLevel(Level)) {
        const std::string what = (Network ? "map " : "mission ") + std::to_string(Level);
        WriteLog(0, "Нет уровня " + std::to_string(Level), LOG_FAIL);
        RefuseLevel(E, "Cannot load " + what + ": there are only levels 1 to 10");
        return false;
    }
    std::string why;
    if (!ReadUnitsFile(E.BaseDir, Network, static_cast<uint8_t>(Level), Table, why)) {
        RefuseLevel(E, why);
        return false;
    }
    return true;
}

// Must run before InitEnemies, which sets up only as many entries as the table counts. Entries
// beyond them would otherwise still hold live units from a larger level.
void ResetUnits(TDGameEngine& E) {
    for (TDTank& t : E.Tanks)
        t.Destroyed = true;
    for (TDTower& t : E.Towers)
        t.Destroyed = true;
    for (TDArtillery& a : E.Artillery)
        a.Destroyed = true;
}

void ResetItems(TDGameEngine& E) {
    for (TDPowerUp& item : E.Items) EmptyItem(item);
}

// Mission 1's siren and its supply truck's message, as a first play finds
// them.
void ResetMission1Script(TDGameEngine& E) {
    E.ScriptTimerOn = false;
    E.ScriptTimer = 0;
    E.LoopSound6Off = false;
    E.TruckArrived = false;
    E.MissionCountdown = 500;
}

void StartMissionTime(TDGameEngine& E) {
    E.MissionStartTime = plat::GetSystemTime();
    E.MissionStartTick = plat::GetTickCount();
}

void LevelSounds(TDGameEngine& E) {
    // The messages are queued and handled in this order, so sound 5 is stopped before it is
    // started afresh.
    plat::PostMessage(E.WindowHandle, WM_STOPSOUND, 5, 0);
    plat::PostMessage(E.WindowHandle, WM_PLAYSOUND, 12, 1);
    plat::PostMessage(E.WindowHandle, WM_PLAYSOUND, 5, 0);
}

void LoadMainResources(uint8_t Level) {
    TDDService& dd = DDService();
    // The main set is replaced on every load, unlike the map set. Network maps pass 11 here
    // instead of their map number.
    dd.ClearMainResources();
    dd.LoadMainResources(kMainResources, Level);
    dd.PrepareMainResources(Level);
    WriteLog(0, "УСТАНОВКА ОСНОВНЫХ РЕСУРСОВ УРОВНЯ", LOG_OK);
}

// A set is loaded only when the loaded one belongs to another level's set.
void LoadMapSet(TDGameEngine& E, int32_t Level) {
    const uint8_t set = MapSetOfLevel(Level);
    // MapSetLevel still names the previous level here, since the loaders update it only
    // afterwards. While it holds no valid level the set is loaded regardless.
    if (IsLevel(E.MapSetLevel) && MapSetOfLevel(E.MapSetLevel) == set) return;
    TDDService& dd = DDService();
    dd.LoadMapResources(E.BaseDir + kMainResources, set);
    dd.PrepareMapResources(set);
    if (set == 3 || set == 4 || set == 6) WriteLog(0, "ЗАГРУЗКА УРОВНЯ", LOG_OK);
}

void ProgressStrip() {
    TDDService& dd = DDService();
    // A black bar 100 px wide and 5 px high; the flip shows it at once, while loading is still
    // going on.
    dd.FillRect(plat::Rect(270, 460, 370, 465), 0, 0, 0);
    dd.Flip();
}

void LoadMap(TDGameEngine& E, int32_t Level) {
    WriteLog(0, "ЗАГРУЗКА КАРТЫ УРОВНЯ : \\CONFIG\\MAP0" + std::to_string(Level) + ".crd", LOG_OK);
    LoadLevelMap(E.Map, E.BaseDir, Level);
    // Both callers fill the planes with ground and load the map set before this, so the objects
    // are drawn over fresh ground with the right pictures.
    DDService().DrawMapObjects(E.Map, static_cast<uint8_t>(Level));
    WriteLog(0, "УСТАНОВКА КАРТЫ УРОВНЯ", LOG_OK);
}

void ViewAtStart(TDGameEngine& E, int32_t Level) {
    // Level indexes the table directly; CheckLevel has already limited it to 1 to 10. The unit,
    // tank and item placements that follow pass on the view set here.
    const TPoint p = LevelStartPos[Level];
    SetViewPosition(E, p.X, p.Y);
    WriteLog(0, "УСТАНОВКА ПОЗИЦИИ ЭКРАНА", LOG_OK);
}

// The start table read by CheckLevel goes in where the table is read.
void InstallUnits(TDGameEngine& E, const TDUnitsData& Table) {
    E.UnitsData = Table;
}

void PlaceOrdersPicture(TDGameEngine& E, int32_t Level) {
    const TPoint p = LevelStartPos[Level];
    // Slot 38 is emptied by ResetItems like the others, so the picture has to be placed after that
    // call.
    TDPowerUp& item = E.Items[38];
    item.Place(p.X + 10, p.Y + 10, E.ViewX, E.ViewY, 83, 20, 1, 5);
    item.SetKind(38, 0);
    item.Sprite.FollowsView = false;
    item.Sprite.Revealed = true;
    item.Sprite.SetInterval(100);
}

void SuperBarrel(TDGameEngine& E) {
    if (E.SuperBarrel) E.PlayerShellKind = -1;
}

} // namespace

void StartCampaign(TDGameEngine& E) {
    TDUnitsData table;
    // Nothing has been changed yet at this point, so a refusal only shows the message and opens
    // the menu.
    if (!CheckLevel(E, 1, false, table)) return;
    TDDService& dd = DDService();
    SuperBarrel(E);
    E.Mission = 1;
    E.SetScreen(Screen::Mission);
    E.BackgroundShown = false;
    E.NetGameRunning = false;
    E.NetGameLoaded = false;
    E.UnitShapes = TDUnitShapes{};
    E.Obstacles = TDObstacles{};
    LoadMainResources(1);
    LoadMapSet(E, 1);
    ProgressStrip();
    dd.FillPlanesWithGround();
    LoadMap(E, 1);
    dd.ClearTextBuffer();
    ViewAtStart(E, 1);
    InstallUnits(E, table);
    ResetMission1Script(E);
    dd.FadeToColor(500, kBlack);
    // Both resets come before InitEnemies, which builds the new units and the special truck; run
    // later, they would undo its work.
    ResetUnits(E);
    ResetMissionObjects(E);
    E.SpecialsDone = false;
    InitEnemies(E);
    SetupPlayerTank(E, 1);
    ResetItems(E);
    E.StopAllSounds();
    LevelSounds(E);
    E.OrdersOverlay = true;
    E.MissionLoaded = false;
    E.BriefingPage = 1;
    E.ResetMissionStages();
    E.ResetMissionEvents();
    StartMissionTime(E);
    E.MapSetLevel = 1;
    PlaceOrdersPicture(E, 1);
    E.MissionFadeIn = 1;
    E.OverlayFrames = 0;
    E.MissionLoaded = true;
}

// The steps LoadNextLevel and LoadNetworkLevel share, from the level's
// latches to its map and view; Resources is the main resource set to load.
void BeginLevel(TDGameEngine& E, uint8_t Level, uint8_t Resources, bool Network) {
    TDDService& dd = DDService();
    E.Mission = Level;
    SuperBarrel(E);
    // BuildUnitQuads skips a unit kind whose count is zero, so without this reset the previous
    // level's outlines would remain as obstacles.
    E.UnitShapes = TDUnitShapes{};
    E.Obstacles = TDObstacles{};
    ResetMission1Script(E);
    E.OrdersOverlay = true;
    E.MissionLoaded = false;
    // Has to be set before SetupPlayerTank, which reads it to choose the tank model and to decide
    // whether the remote tanks are prepared.
    E.NetGameRunning = Network;
    if (!Network) E.NetGameLoaded = false;
    E.BriefingPage = 1;
    E.ResetMissionStages();
    E.ResetMissionEvents();
    StartMissionTime(E);
    ResetUnits(E);
    ResetMissionObjects(E);
    E.SpecialsDone = false;
    ResetItems(E);
    E.StopAllSounds();
    LevelSounds(E);
    LoadMainResources(Resources);
    LoadMapSet(E, Level);
    dd.FillPlanesWithGround();
    LoadMap(E, Level);
    ProgressStrip();
    dd.ClearTextBuffer();
    ViewAtStart(E, Level);
    E.BackgroundShown = false;
}

void LoadNextLevel(TDGameEngine& E) {
    // Computed in 32 bits and checked before Mission changes: after mission 10 this gives 11,
    // which CheckLevel refuses.
    const int32_t level = int32_t(E.Mission) + 1;
    TDUnitsData table;
    if (!CheckLevel(E, level, false, table)) return;
    TDDService& dd = DDService();
    BeginLevel(E, static_cast<uint8_t>(level), static_cast<uint8_t>(level), false);
    InstallUnits(E, table);
    WriteLog(0, "ИНИЦИАЛИЗАЦИЯ КООРДИНАТ ПРОТИВНИКА", LOG_OK);
    InitEnemies(E);
    SetupBuildings(E);
    WriteLog(0, "ИНИЦИАЛИЗАЦИЯ ИГРОКА", LOG_OK);
    SetupPlayerTank(E, E.Mission);
    dd.FadeToColor(500, kBlack);
    InitMineTable(E, E.Mission);
    PlaceMines(E);
    E.MissionFadeIn = 1;
    E.SetScreen(Screen::Mission);
    PlaceOrdersPicture(E, E.Mission);
    E.MapSetLevel = E.Mission;
    E.OverlayFrames = 0;
    E.MissionLoaded = true;
    E.MsgTimer = 2000;
    WriteLog(0, "ВХОД В РЕЖИМ ВЫЗОВА", LOG_OK);
}

void LoadNetworkLevel(TDGameEngine& E, uint8_t Map, uint8_t) {
    TDUnitsData table;
    if (!CheckLevel(E, Map, true, table)) return;
    BeginLevel(E, Map, kNetworkResources, true);
    InstallUnits(E, table);
    WriteLog(0, "ИНИЦИАЛИЗАЦИЯ КООРДИНАТ ПРОТИВНИКА", LOG_OK);
    InitEnemies(E);
    // No computer unit takes part, and none leaves an invisible obstacle
    // where the table put it.
    E.UnitsData.nt = E.UnitsData.ntow = E.UnitsData.nm = 0;
    E.UnitShapes = TDUnitShapes{};
    SetupBuildings(E);
    WriteLog(0, "ИНИЦИАЛИЗАЦИЯ ИГРОКА", LOG_OK);
    SetupPlayerTank(E, Map);
    InitMineTable(E, Map);
    PlaceMines(E);
    E.MissionFadeIn = 1;
    E.SetScreen(Screen::None);
    E.MapSetLevel = Map;
    E.OverlayFrames = 0;
    E.MissionLoaded = true;
    E.NetGameLoaded = true;
    E.NetGameRunning = true;
}
