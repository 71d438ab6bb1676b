// The engine record: the one record that holds the whole state of the game,
// with the engine's own operations, which only change the engine's state or
// post commands to the window (screen switch, sounds, video request, text).
// The record also declares the operations of the shell that work on it
// (start-up, frame, menus, input); they are defined in shell/ and nothing
// below the shell calls them. Each area below is declared in the record's
// own order; an area whose type has not been written yet holds a comment
// naming what comes there.
#pragma once
#include "display/common.h"
#include "display/font.h"
#include "display/map_layout.h"
#include "display/movie.h"
#include "display/sprite.h"
#include "display/widgets.h"
#include "display/window_commands.h"
#include "engine/mission_objects.h"
#include "engine/net_players.h"
#include "engine/player_records.h"
#include "engine/scene_state.h"
#include "engine/units_data.h"
#include "objects/artillery.h"
#include "objects/collision.h"
#include "objects/lightning.h"
#include "objects/player_tank.h"
#include "objects/powerup.h"
#include "objects/snow.h"
#include "objects/tank.h"
#include "objects/tower.h"
#include "platform/app.h"
#include "platform/clock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
class SoundComponent;
class InputComponent;
} // namespace plat

// One scripted event of a mission.
struct TDMissionEvent {
    bool Done1 = false;    // its one-time action ran
    bool Done2 = false;    // it is over
    int32_t Countdown = 0; // frames its message is still shown
};

// Start-up cannot go on: the settings lack a value it needs. Text names the
// file and the key.
class TDStartupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The screens the screen switch brings up; None takes each of them down.
enum class Screen : uint8_t {
    None,
    MainMenu,
    Mission,
    ExitConfirm,
    Options,
    Results,
    MissionSelect,
    DifficultySelect,
};

// The switch's flags: which of the seven screens it raises.
struct TDScreenFlags {
    bool MainMenu = false;
    bool Mission = false;
    bool ExitConfirm = false;
    bool Options = false;
    bool Results = false;
    bool MissionSelect = false;
    bool DifficultySelect = false;
};
TDScreenFlags ScreenFlags(Screen S);

// The screen a video's return state (0..6) leads to when the video ends;
// nothing for the start-up chain (7) and for a state no screen has.
std::optional<Screen> VideoReturnScreen(int32_t ReturnState);

struct TDGameEngine {
    // view
    int32_t ViewX = 0;
    int32_t ViewY = 0;
    Array<TRect, 0, 2, "PlaneDest"> PlaneDest;
    Array<TRect, 0, 2, "PlaneSource"> PlaneSource;

    // maps: the current level's (MAP01 after the start-up)
    TDMapLayout Map;

    // collision
    TDUnitShapes UnitShapes;
    TDObstacles Obstacles;

    // display state
    uint8_t ColorDepth = 0;
    void* LockedSurface = nullptr;
    int32_t LockedPitch = 0;

    // media: the movie player (made by Init, reached through engine/movie.h)
    std::unique_ptr<TSXMovie> Movie;
    plat::SoundComponent* SoundComponent = nullptr; // the main window's, set before Init

    // folder: the program's folder with its trailing separator
    std::string BaseDir;

    // enemy start table of the current level; its counts are the level's
    // live unit counts
    TDUnitsData UnitsData;

    // key bindings
    TDKeyBindings EditedKeys;
    TDKeyBindings ActiveKeys;

    // player list
    TDPlayerList Players;

    // run control
    bool IdleDone = false;
    Array<bool, 0, 5, "MissionStages"> MissionStages;
    bool ScriptTimerOn = false;
    uint16_t ScriptTimer = 0;
    bool LoopSound6Off = false;
    bool SpecialsDone = false;
    bool TruckArrived = false;
    int32_t BriefingPage = 0;
    plat::HWND WindowHandle = 0;
    int32_t MoveFlags = 0; // 1 forward, 2 back, 4 turn left, 8 turn right
    int32_t PlayerShellKind = 0;
    int32_t CursorX = 0;
    int32_t CursorY = 0;
    plat::InputComponent* Input = nullptr;

    // fonts: 0 small, 1 large
    Array<TBitFont, 0, 1, "Fonts"> Fonts;

    // video request
    std::string VideoName;
    int32_t VideoNext = 0;

    // widgets
    Array<TDWindow, 1, 20, "Windows"> Windows;
    Array<TDButton, 1, 50, "Buttons"> Buttons;
    Array<TDCheckBox, 1, 30, "CheckBoxes"> CheckBoxes;
    Array<TDEditBox, 1, 10, "EditBoxes"> EditBoxes;
    Array<TDProgressBar, 1, 2, "Sliders"> Sliders;

    // pictures
    TDSprite BriefingBoardSprite;
    Array<TDSprite, 0, 36, "HudSprites"> HudSprites;
    TDSprite& CursorSprite() { return HudSprites[36]; }

    // units: the computer units up to the start table's counts; entry 1 of
    // the player tanks is the local player.
    Array<TDTank, 0, 30, "Tanks"> Tanks;
    Array<TDTower, 0, 20, "Towers"> Towers;
    Array<TDArtillery, 0, 6, "Artillery"> Artillery;
    Array<TDPlayerTank, 1, 4, "PlayerTanks"> PlayerTanks;
    Array<TDPowerUp, 0, 40, "Items"> Items;
    Array<TDPowerUp, 0, 25, "Mines"> Mines;
    // The missions' own objects and the mine table.
    TDMissionObjects MissionObjects;

    // profile
    TDPlayerProfile Profile;

    // mission
    uint8_t Mission = 0;
    uint8_t Difficulty = 0;
    Array<TDMissionEvent, 1, 10, "MissionEvents"> MissionEvents;
    int32_t OverlayFrames = 0;

    // screens
    bool MainMenu = false;
    bool GameMenu = false;
    bool MultiplayerMenu = false;
    bool HostSetup = false;
    bool JoinSetup = false;
    bool NetGameRunning = false;
    bool NetGameLoaded = false;
    bool MissionRunning = false;
    bool MissionLoaded = false;
    bool ExitConfirm = false;
    bool Credits = false;
    bool OptionsScreen = false;
    bool OptionsMainPage = false;
    bool ControlsPage = false;
    bool VideoPage = false;
    bool SoundPage = false;
    bool Results = false;
    bool GameOver = false;
    bool PlayerSelect = false;
    bool MissionSelect = false;
    bool DifficultySelect = false;
    bool AuthorScreen = false;
    bool BackgroundShown = false;
    bool Paused = false;
    bool OrdersOverlay = false;
    bool VideoRequested = false;
    bool VideoPlaying = false;
    int32_t VideoReturn = 0;

    // options
    uint8_t BadMode = 0;
    uint8_t SuperBarrel = 0;

    // fades and strips: 0 idle, 1 armed, 2 due
    uint8_t MissionFadeIn = 0;
    uint8_t ResultsFadeIn = 0;
    uint8_t PlayerSelectFadeIn = 0;
    uint8_t GameOverFrame = 0;
    uint32_t GameOverTick = 0;

    // sound options
    bool SoundOn = false;
    bool EngineSoundOn = false;

    // mission counters
    bool NotComplete = false;
    int32_t MissionCountdown = 0;
    uint8_t TanksLeft = 0;
    uint8_t DefencesLeft = 0;
    uint8_t HowitzersLeft = 0;

    // text entry (code page 1251)
    bool NameEntryActive = false;
    std::string NameEntry;
    bool AddressEntryActive = false;
    std::string AddressEntry;
    bool KeysPending = false;

    // menu state
    bool CursorOverWindow = false;

    // effects: the laser bursts and the HUD's last shown values
    TDSceneState Scene;
    int32_t SnowDriftX = 0;
    int32_t SnowDriftY = 0;
    std::unique_ptr<TDLightning> Lightning;
    std::unique_ptr<TDSnowSystem> Snow;

    // level
    uint8_t MapSetLevel = 0;
    int32_t MsgTimer = 0;
    // The running mission's start, as the system time and as the tick count
    // (the shown time is taken from the ticks).
    plat::SystemTime MissionStartTime{};
    uint32_t MissionStartTick = 0;

    // network: the models and maps of the set-up screens, the local tank's
    // look, and the network game's own state.
    TDSprite ModelSelector;
    TDSprite MapSelector;
    int32_t PlayerHullSurface = 0;
    int32_t PlayerTurretSurface = 0;
    TDNetGame Net;

    // templates
    TDTankTemplates TankTemplates;

    // --- The engine's own operations (engine/).
    void Shutdown();
    bool GetIdleDone() const { return IdleDone; }
    void ApplyVolume();
    void StopAllSounds();
    void ResetMissionEvents();
    void ResetMissionStages();
    void SetGameOptions(uint8_t ABadMode, uint8_t ASuperBarrel);
    void PlayVideo(const std::string& Name, int32_t Next, int32_t ReturnState, int32_t Palette);
    // The screen switch (screen_switch.cpp).
    void SetScreen(Screen S);
    void SetOptionsPage(bool MainPage, bool Controls, bool Video, bool Sound);
    // Font 0 is the small font, 1 the large one; another number draws nothing
    // (draw_text.cpp).
    void DrawText(int32_t X, int32_t Y, std::string_view S, int32_t Font);
    void SetInput(plat::InputComponent* AInput) { Input = AInput; }
    TDKeyBindings GetKeyBindings() const { return ActiveKeys; }
    const std::string& GetHostAddress() const { return Net.HostAddress; }
    const std::vector<uint8_t>& GetSendBuffer() const { return Net.SendBuffer; }
    int32_t GetSendLength() const { return Net.SendLength; }

    // --- The shell's operations on the record (shell/).

    // Start-up: brings the record, the display and the menus into the state
    // in which the first frame can run. Raises TDStartupError when the
    // settings lack a value it cannot do without; the steps after it do not
    // run then.
    void Init(plat::HWND Wnd, const std::string& Folder);
    void LoadPlayerList();

    // The player list and the profiles (player_select.cpp).
    void SetPlayerName(const std::string& Name, int32_t Index);
    void SetProfileName(const std::string& Name);
    void SavePlayerList();
    void LoadProfile();
    void SaveProfile();
    // The end of editing name box K (1..6), by a click or by Enter.
    void CommitName(int32_t K, bool ByClick);

    // The menu controller (menu_controller.cpp).
    void UpdateHover(int32_t X, int32_t Y);
    void GoBack();
    void Resume();
    // Starts or ends the host-address entry after a click on its box.
    void AddressBoxClicked();

    // Keyboard and mouse, once a frame (input.cpp).
    void ProcessInput();
    void UpdatePlayer(uint8_t Flags);

    // The menu builders (menus.cpp), run by Init in this order.
    void CreateMenuWindows();
    void CreateMenuButtons();
    void CreateOptionLabels();
    void CreateEditBoxes();
    void CreateVolumeSlider();

    // Widget and text drawing (widget_drawing.cpp).
    void DrawWindow(const TDWindow& W);
    void DrawButton(const TDButton& B);
    void DrawCheckBox(const TDCheckBox& C);
    void DrawEditBox(const TDEditBox& E);
    void DrawProgressBar(const TDProgressBar& P);

    // One frame: the battle, the flagged screens, the video, input, camera,
    // text, cursor and the flip (frame.cpp, screens.cpp).
    void RunFrame();

    // What the main window asks of the engine (window_requests.cpp).
    void SetViewPosition(int32_t X, int32_t Y);
    void MouseClick(int32_t Button);
    void ReleaseRightButton();
    bool IsWaitingForKey() const;
    void AssignKey(int32_t Key);
    // A checked key row keeps waiting until it is clicked again, and the
    // bindings pending for the next frame are not the key capture's to drop:
    // nothing ends here.
    void StopWaitingForKey() {}
    void EditNameKey(char Ch);
    void EditAddressKey(char Ch);
};

// The local player's tank, PlayerTanks[1], while a level is loaded (a
// campaign mission or a network game); nullptr before the level loader has
// set it up, when the record is no tank yet.
TDPlayerTank* LocalTank(TDGameEngine& E);

// The program's one engine; tests point it at a fresh instance.
TDGameEngine& Engine();
void SetEngine(TDGameEngine* engine);

// Watches, by name, the start-up's steps in the order they run and the calls
// of operations whose modules are still to come; for tests. nullptr stops
// watching.
void SetEngineStepObserver(std::function<void(std::string_view)> observer);
void NoteEngineStep(std::string_view name);
