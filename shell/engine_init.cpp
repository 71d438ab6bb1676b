// The engine's start-up, step by step. It runs once while the main window is
// created, and again from the start after a change of colour depth.
//
// A step whose work belongs to a module not written yet is a named pending
// step: it does nothing but let a watching test see where it stands.
#include "display/dd_service.h"
#include "display/log.h"
#include "platform/clock.h"
#include "shell/config.h"
#include "shell/engine.h"

using namespace plat;

namespace {

void Pending(std::string_view step) {
    NoteEngineStep(std::string("pending: ") + std::string(step));
}

struct Steps {
    TDGameEngine& E;
    HWND Wnd;
    const std::string& Folder;
    TDSettings Settings;

    void Begin() {
        E.Mission = 1;
        E.NameEntry.clear();
        E.BaseDir = Folder;
        E.KeysPending = false;
    }
    void Fonts() { Pending("fonts"); }
    void MissionScriptState() {
        E.SpecialsDone = false;
        E.TruckArrived = false;
        E.MissionCountdown = 500;
        E.TanksLeft = 0;
        E.DefencesLeft = 0;
        E.HowitzersLeft = 0;
    }
    void Cursor() {
        Pending("cursor sprite");
        E.CursorOverWindow = false;
    }
    void PlayerList() {
        E.LoadPlayerList();
        E.Profile.Name.Assign(E.Players[1].Name.Get());
    }
    void Menus() { Pending("menus"); }
    void HudSprites() { Pending("HUD sprites"); }
    void ScreenFlags() {
        E.PlayerSelect = E.MainMenu = E.GameMenu = E.MultiplayerMenu = false;
        E.HostSetup = E.JoinSetup = E.NetGameRunning = E.MissionRunning = false;
        E.ExitConfirm = E.OptionsScreen = false;
        E.ControlsPage = E.VideoPage = E.SoundPage = false;
        E.Results = E.OrdersOverlay = E.GameOver = false;
        E.BackgroundShown = true;
        E.OptionsMainPage = true;
        E.MissionFadeIn = E.ResultsFadeIn = E.PlayerSelectFadeIn = 1;
    }
    void ScriptLatches() {
        E.ScriptTimerOn = false;
        E.ScriptTimer = 0;
        E.LoopSound6Off = false;
        E.ResetMissionStages();
        E.ResetMissionEvents();
        E.BriefingPage = 1;
    }
    void FirstMap() { Pending("map"); }
    void GameOverStrip() {
        E.GameOverFrame = 0;
        E.GameOverTick = GetTickCount();
    }
    void Window() { E.WindowHandle = Wnd; }
    void StartTable() { Pending("start table"); }
    void ReadSettings() {
        TDSettingsError error;
        if (!LoadSettings(Folder, ConfigList, Settings, error)) throw TDStartupError(error.Text());
        E.SoundOn = Settings.SoundOn;
        E.EngineSoundOn = Settings.EngineSoundOn;
        Pending("sound check boxes");
        E.VolumePosition = Settings.Volume;
        E.ColorDepth = Settings.ColorDepth;
        Pending("colour depth check boxes");
    }
    void Display() {
        // A failed stage has released the display, shown its message and
        // posted the quit; the stages after it return at once.
        TDDService& dd = DDService();
        dd.Init(Wnd, 640, 480, E.ColorDepth);
        dd.SetBasePath(E.BaseDir);
        dd.CreatePrimarySurfaces(1);
        dd.CreateWorkSurfaces(640, 2000);
        Pending("main resources");
    }
    void StartSound() { plat::PostMessage(E.WindowHandle, WM_PLAYSOUND, 9, 0); }
    void UnitCounts() { Pending("start table counts"); }
    void PlayerTank() { Pending("player tank"); }
    void NotDone() { E.IdleDone = false; }
    void ClearScreen() {
        Pending("fade to black");
        DDService().ClearTextBuffer();
        Pending("clear pixel buffer");
        DDService().SetActive(true);
    }
    void Keys() {
        E.ActiveKeys.Up = 38;
        E.ActiveKeys.Down = 40;
        E.ActiveKeys.Left = 37;
        E.ActiveKeys.Right = 39;
        E.ActiveKeys.Fire = 17;
        E.EditedKeys = E.ActiveKeys;
    }
    void NoMission() { E.MissionLoaded = false; }
    void BlackPalette() {
        Pending("black palette");
        WriteLog(0, "Стартовая инициализация ", LOG_OK);
    }
    void CursorAndLevel() {
        E.CursorX = 320;
        E.CursorY = 240;
        E.MapSetLevel = 0;
        E.BadMode = 0;
        E.PlayerShellKind = 0;
    }
    void Effects() {
        E.Snow = std::make_unique<TDSnowSystem>();
        E.Snow->Init();
        E.Lightning = std::make_unique<TDLightning>();
    }
    void BriefingBoard() { Pending("briefing board sprite"); }
    void Shapes() { Pending("unit shapes and obstacles"); }
    void NoCredits() {
        E.Credits = false;
        E.AuthorScreen = false;
    }
    void GameOptions() {
        E.SetGameOptions(Settings.BadMode ? 1 : 0, Settings.SuperBarrel ? 1 : 0);
    }
    void Movie() { Pending("movie player"); }
    void LogoVideo() { E.PlayVideo("vormis.dat", 0, 7, 1); }
    void NetPlayers() { Pending("network players"); }
    void Selectors() {
        Pending("model and map selectors");
        E.ModelIndex = 0;
        E.MapIndex = 0;
    }
    void TankTemplates() { Pending("tank templates"); }
    void PlayerSurfaces() {
        E.PlayerHullSurface = 19;
        E.PlayerTurretSurface = 20;
    }
    void NetModels() {
        E.ModelIndex = Settings.Tank;
        E.MapIndex = Settings.Map;
        E.NetMap = static_cast<uint8_t>(E.MapIndex + 1);
        E.NetGameType = 0;
        E.NetModels[1] = static_cast<uint8_t>(E.ModelIndex);
        for (int32_t i = 2; i <= 4; ++i)
            E.NetModels[i] = 0;
    }
    void Address() {
        E.HostAddress = Settings.HostAddress;
        E.AddressEntry = E.HostAddress;
        Pending("address edit box");
    }
    void SendBuffer() {
        E.SendBuffer.assign(9, 0);
        E.ClientConnected = false;
    }
};

struct NamedStep {
    const char* Name;
    void (Steps::*Run)();
};

// The start-up's steps in the order they run.
constexpr NamedStep kSteps[] = {
    {"begin", &Steps::Begin},
    {"fonts", &Steps::Fonts},
    {"mission script state", &Steps::MissionScriptState},
    {"cursor", &Steps::Cursor},
    {"player list", &Steps::PlayerList},
    {"menus", &Steps::Menus},
    {"HUD sprites", &Steps::HudSprites},
    {"screen flags", &Steps::ScreenFlags},
    {"script latches", &Steps::ScriptLatches},
    {"first map", &Steps::FirstMap},
    {"game-over strip", &Steps::GameOverStrip},
    {"window", &Steps::Window},
    {"start table", &Steps::StartTable},
    {"settings", &Steps::ReadSettings},
    {"display", &Steps::Display},
    {"start-up sound", &Steps::StartSound},
    {"unit counts", &Steps::UnitCounts},
    {"player tank", &Steps::PlayerTank},
    {"idle not done", &Steps::NotDone},
    {"clear screen", &Steps::ClearScreen},
    {"key bindings", &Steps::Keys},
    {"no mission", &Steps::NoMission},
    {"black palette", &Steps::BlackPalette},
    {"cursor and level", &Steps::CursorAndLevel},
    {"snow and lightning", &Steps::Effects},
    {"briefing board", &Steps::BriefingBoard},
    {"shapes", &Steps::Shapes},
    {"no credits", &Steps::NoCredits},
    {"game options", &Steps::GameOptions},
    {"movie", &Steps::Movie},
    {"logo video", &Steps::LogoVideo},
    {"network players", &Steps::NetPlayers},
    {"selectors", &Steps::Selectors},
    {"tank templates", &Steps::TankTemplates},
    {"player surfaces", &Steps::PlayerSurfaces},
    {"network models", &Steps::NetModels},
    {"address", &Steps::Address},
    {"send buffer", &Steps::SendBuffer},
};

} // namespace

void TDGameEngine::Init(HWND Wnd, const std::string& Folder) {
    Steps steps{*this, Wnd, Folder, {}};
    for (const NamedStep& step : kSteps) {
        NoteEngineStep(step.Name);
        (steps.*step.Run)();
    }
}
