// The engine's start-up, step by step. It runs once while the main window is
// created, and again from the start after a change of colour depth.
#include "battle/battle.h"
#include "battle/level_setup.h"
#include "display/dd_service.h"
#include "display/log.h"
#include "display/sound_items.h"
#include "engine/engine.h"
#include "engine/menus.h"
#include "engine/network.h"
#include "engine/sound_posting.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "shell/config.h"

using namespace plat;

namespace {

// No sprite of the start-up animates.
void SetUpSprite(TDSprite& S, int32_t X, int32_t Y, uint32_t W, uint32_t H, uint8_t FramesX,
                 uint8_t FramesY, uint8_t Col, uint8_t Row) {
    S.Init(X, Y, W, H);
    S.SetFramesX(FramesX);
    S.SetFramesY(FramesY);
    S.SetFrame(Col, Row);
    S.SetAnimating(false);
}

// The model and map selectors show the settings' choice as a cell of their
// sheets: ten maps, and the five tank models of the first cells. A value
// that names no choice is refused with the key named, before anything has
// started.
constexpr int32_t kMapChoices = 10;
constexpr int32_t kTankModels = 5;

// A missing "tank" or "map" arrives here as 0 and passes. With five tank models, 5 is refused with
// "not a choice from 0 to 4".
void CheckChoice(int32_t Value, const char* Key, int32_t Choices, const std::string& Folder) {
    if (Value < 0 || Value >= Choices)
        throw TDStartupError("Settings file " + ResolvePath(ConfigReadName(Folder)).string() +
                             ": \"" + Key + "\" is " + std::to_string(Value) +
                             ", not a choice from 0 to " + std::to_string(Choices - 1));
}

// The state shared by the steps of one Init call. Settings stays at its defaults until the
// settings step fills it, so a step that uses it must come later in kSteps. Folder is a reference
// and is used only while Init runs.
struct Steps {
    TDGameEngine& E;
    HWND Wnd;
    const std::string& Folder;
    TDSettings Settings;

    void Begin() {
        E.Mission = 1;
        E.NameEntry.clear();
        // Later steps build their file paths from BaseDir, so it is set in the first step.
        E.BaseDir = Folder;
        E.KeysPending = false;
    }
    void Fonts() {
        E.Fonts[0].InitSmall();
        E.Fonts[1].InitLarge();
    }
    void MissionScriptState() {
        E.SpecialsDone = false;
        E.TruckArrived = false;
        E.MissionCountdown = 500;
        E.TanksLeft = 0;
        E.DefencesLeft = 0;
        E.HowitzersLeft = 0;
    }
    void Cursor() {
        SetUpSprite(E.CursorSprite(), 100, 100, 26, 26, 3, 3, 0, 0);
        E.CursorOverWindow = false;
    }
    void PlayerList() {
        E.LoadPlayerList();
        // The current profile takes its name from entry 1 of the list just loaded, so the load
        // must come first.
        E.Profile.Name.Assign(E.Players[1].Name.Get());
    }
    void Menus() {
        E.CreateMenuWindows();
        E.CreateMenuButtons();
        E.CreateOptionLabels();
        E.CreateEditBoxes();
        E.CreateVolumeSlider();
    }
    void HudSprites() {
        auto& hud = E.HudSprites;
        SetUpSprite(hud[0], 160, 0, 329, 70, 1, 1, 0, 0);
        SetUpSprite(hud[21], 570, 5, 65, 70, 5, 2, 0, 1);
        // The twenty sprites stand 9 pixels apart, from x = 235 for k = 1 to x = 406 for k = 20.
        // They overlap, as each is 65 pixels wide.
        for (int32_t k = 1; k <= 20; ++k)
            SetUpSprite(hud[k], 226 + 9 * k, 7, 65, 70, 5, 2, 3, 1);
        SetUpSprite(hud[22], 10, 425, 39, 39, 18, 1, 11, 0);
        // A row at a pitch of 18 pixels, from x = 50 to x = 104. Its first sprite starts at column
        // 10 of the sheet and the others at column 0; the loop from 28 to 32 lays out its row the
        // same way from x = 175.
        for (int32_t i = 23; i <= 26; ++i)
            SetUpSprite(hud[i], 50 + 18 * (i - 23), 435, 39, 39, 18, 1, i == 23 ? 10 : 0, 0);
        SetUpSprite(hud[27], 135, 425, 39, 39, 18, 1, 12, 0);
        for (int32_t i = 28; i <= 32; ++i)
            SetUpSprite(hud[i], 175 + 18 * (i - 28), 435, 39, 39, 18, 1, i == 28 ? 10 : 0, 0);
        SetUpSprite(hud[33], 550, 430, 39, 39, 17, 1, 16, 0);
        SetUpSprite(hud[34], 595, 435, 39, 39, 17, 1, 10, 0);
        SetUpSprite(hud[35], 613, 435, 39, 39, 17, 1, 2, 0);
    }
    void ScreenFlags() {
        E.PlayerSelect = E.MainMenu = E.GameMenu = E.MultiplayerMenu = false;
        E.HostSetup = E.JoinSetup = E.NetGameRunning = E.MissionRunning = false;
        E.ExitConfirm = E.OptionsScreen = false;
        E.ControlsPage = E.VideoPage = E.SoundPage = false;
        E.Results = E.OrdersOverlay = E.GameOver = false;
        E.BackgroundShown = true;
        E.OptionsMainPage = true;
        // 1 arms a fade-in latch: RunFadeInLatch moves it to 2 on its first call and starts the
        // fade on a later one.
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
    void FirstMap() { LoadLevelMap(E.Map, E.BaseDir, 1); }
    void GameOverStrip() {
        E.GameOverFrame = 0;
        E.GameOverTick = GetTickCount();
    }
    // Engine methods such as ApplyVolume and StopAllSounds post their messages to this handle, so
    // it is set before the steps that deal with sound.
    void Window() { E.WindowHandle = Wnd; }
    // A start table that cannot be read ends the start-up as a bad setting
    // does.
    void StartTable() {
        try {
            LoadUnitsFile(E, 9);
        } catch (const TDUnitsFileError& e) {
            // Turned into the start-up's own error type, so the caller of Init handles a bad table
            // and a bad setting in the same way.
            throw TDStartupError(e.what());
        }
    }
    void ReadSettings() {
        TDSettingsError error;
        // Loads into the global ConfigList, so later changes and saves work on the same lines. The
        // settings step comes after the menus step, because it sets check boxes and the slider,
        // and before the display step, which needs ColorDepth.
        if (!LoadSettings(Folder, ConfigList, Settings, error)) throw TDStartupError(error.Text());
        // Both choices are checked before any engine field is set from the file, so a refused
        // value leaves sound, volume and colour depth as they were.
        CheckChoice(Settings.Tank, "tank", kTankModels, Folder);
        CheckChoice(Settings.Map, "map", kMapChoices, Folder);
        E.SoundOn = Settings.SoundOn;
        E.EngineSoundOn = Settings.EngineSoundOn;
        E.CheckBoxes[check_box::Sound].SetChecked(E.SoundOn);
        E.CheckBoxes[check_box::EngineSound].SetChecked(E.EngineSoundOn);
        E.Sliders[slider::Volume].Position = Settings.Volume;
        E.ColorDepth = Settings.ColorDepth;
        // Every depth other than 8 ticks the 16-bit box, while ColorDepth itself keeps the number
        // from the file.
        if (E.ColorDepth == 8)
            E.CheckBoxes[check_box::Depth8].SetChecked(true);
        else
            E.CheckBoxes[check_box::Depth16].SetChecked(true);
    }
    void MenuModules() {
        // Without these the menus have nothing to draw: a black screen with
        // no way on. Said before the display starts, like a bad setting.
        for (const char* name : {"SYSTEM.DAT", "CONTROLS.DAT", "GE.DAT"}) {
            const std::string file = E.BaseDir + "\\DATA\\GFX\\" + name;
            if (!FileExists(file))
                throw TDStartupError("The menus' resource module " + ResolvePath(file).string() +
                                     " is missing");
        }
    }
    void Display() {
        // A failed stage has released the display, shown its message and
        // posted the quit; the stages after it return at once.
        TDDService& dd = DDService();
        // The order matters: the depth passed here comes from the settings step, the base path is
        // set before resources are loaded by a relative folder, and the old main resources are
        // cleared before the load, since this step runs again after a change of colour depth.
        dd.Init(Wnd, 640, 480, E.ColorDepth);
        dd.SetBasePath(E.BaseDir);
        dd.CreatePrimarySurfaces(1);
        dd.CreateWorkSurfaces(640, 2000);
        dd.ClearMainResources();
        dd.LoadMainResources("DATA\\GFX\\", 0);
        dd.PrepareMainResources(0);
    }
    void StartSound() { PostPlaySound(E, sound::StartUp); }
    // The start table's counts go to the log as a success entry, which the
    // log does not record.
    void UnitCounts() {
        const TDUnitsData& d = E.UnitsData;
        WriteLog(0,
                 "nt:" + std::to_string(d.nt) + " ntow:" + std::to_string(d.ntow) +
                     " nm:" + std::to_string(d.nm),
                 LOG_OK);
    }
    void PlayerTank() { SetupPlayerTank(E, 1); }
    void NotDone() { E.IdleDone = false; }
    void ClearScreen() {
        TDDService& dd = DDService();
        dd.FadeToColor(10, 0);
        dd.ClearTextBuffer();
        dd.ClearPixelBuffer();
        dd.SetActive(true);
    }
    void Keys() {
        E.ActiveKeys.Up = 38;
        E.ActiveKeys.Down = 40;
        E.ActiveKeys.Left = 37;
        E.ActiveKeys.Right = 39;
        E.ActiveKeys.Fire = 17;
        // The edited set starts equal to the active one, and AssignKey changes only the edited
        // set. ChangeWeapon and Briefing are not assigned in this step, so the copy carries over
        // whatever the active set holds for them.
        E.EditedKeys = E.ActiveKeys;
    }
    void NoMission() { E.MissionLoaded = false; }
    void BlackPalette() {
        DDService().SetBlackPalette();
        WriteLog(0, "Стартовая инициализация ", LOG_OK);
    }
    void CursorAndLevel() {
        E.CursorX = 320;
        E.CursorY = 240;
        E.MapSetLevel = 0;
        // Only a starting value; the game options step later replaces it with the choice from the
        // settings file.
        E.BadMode = 0;
        E.PlayerShellKind = 0;
    }
    void Effects() {
        // On a repeated start-up the assignment destroys the old effect objects, so no pointer to
        // them may be kept across Init.
        E.Snow = std::make_unique<TDSnowSystem>();
        E.Snow->Init();
        E.Lightning = std::make_unique<TDLightning>();
    }
    void BriefingBoard() { SetUpSprite(E.BriefingBoardSprite, 20, -10, 604, 346, 1, 1, 0, 0); }
    void Shapes() {
        E.UnitShapes = TDUnitShapes{};
        E.Obstacles = TDObstacles{};
    }
    void NoCredits() {
        E.Credits = false;
        E.AuthorScreen = false;
    }
    void GameOptions() { E.SetGameOptions(Settings.BadMode ? 1 : 0, Settings.SuperBarrel ? 1 : 0); }
    // A new player on every start, so a change of colour depth gets one for
    // the new display; the old one is stopped as it goes.
    void Movie() {
        E.Movie = std::make_unique<TSXMovie>(DDService());
        E.Movie->DXSound = E.SoundComponent;
    }
    // Only records the request; the first RunFrame starts the video. Next = 0 and ReturnState = 7
    // lead AfterVideo on to the introduction. At 8 bits PlayVideo also sets the picture's palette
    // at once, so this step must come after the display and black palette steps.
    void LogoVideo() { E.PlayVideo("vormis.dat", 0, 7, 1); }
    void NetPlayers() { ResetNetPlayers(E); }
    void Selectors() {
        // The selectors are placed relative to the multiplayer setup window, so the menus step
        // must have run. Their position is taken once here and does not follow the window if it
        // moves later.
        const TDWindow& host = E.Windows[window::MultiplayerSetup];
        SetUpSprite(E.ModelSelector, host.X + 31, host.Y + 51, 80, 80, 10, 1, 0, 0);
        E.ModelSelector.SetFrameIndex(0);
        SetUpSprite(E.MapSelector, host.X + 151, host.Y + 51, 80, 80, 10, 1, 0, 0);
        E.MapSelector.SetFrameIndex(0);
    }
    void TankTemplates() { InitTankTemplates(E.TankTemplates, E.ViewX, E.ViewY, E.Difficulty); }
    void PlayerSurfaces() {
        E.PlayerHullSurface = 19;
        E.PlayerTurretSurface = 20;
    }
    void NetModels() {
        // Replaces the cell 0 set by the selectors step, so it must run after it. CheckChoice has
        // already limited both values to cells that exist.
        E.ModelSelector.SetFrameIndex(Settings.Tank);
        E.MapSelector.SetFrameIndex(Settings.Map);
        // Selector cells count from 0 but NetMap from 1: "map" = 3 in the settings selects cell 3
        // and gives NetMap 4. The model number stays zero-based.
        E.Net.NetMap = static_cast<uint8_t>(E.MapSelector.GetFrameIndex() + 1);
        E.Net.NetGameType = 0;
        E.Net.NetModels[1] = static_cast<uint8_t>(E.ModelSelector.GetFrameIndex());
        for (int32_t i = 2; i <= 4; ++i)
            E.Net.NetModels[i] = 0;
    }
    void Address() {
        E.Net.HostAddress = Settings.HostAddress;
        E.AddressEntry = E.Net.HostAddress;
        E.EditBoxes[edit_box::HostAddress].SetText(E.Net.HostAddress);
    }
    void SendBuffer() {
        // assign sets both size and contents, so the buffer is nine zero bytes whether it was
        // never used, filled by a game or released by Shutdown.
        E.Net.SendBuffer.assign(9, 0);
        E.Net.ClientConnected = false;
    }
};

// Pairs a name for the step observer with the member function to run. The order of the table is
// the order of the start-up, and steps depend on earlier ones, so a new step belongs after those
// whose results it reads.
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
    {"menu modules", &Steps::MenuModules},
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
        // Noted before the step runs, so if a step throws, the last name noted is the one that
        // failed. The exception leaves Init at once and the remaining steps do not run.
        NoteEngineStep(step.Name);
        (steps.*step.Run)();
    }
}
