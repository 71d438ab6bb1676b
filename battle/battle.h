// The battle as the shell sees it: the operations of the level loaders, the
// game logic, the scene, the HUD, the camera, the mission scripts and the
// briefings that the frame, the start-up and the menus call. Each is an
// ordinary function resolved at link time, so the shell's tests can link a
// recording battle in its place. The battle's own inner operations are
// declared in the headers of their modules.
#pragma once
#include <cstdint>

struct TDGameEngine;

// The frame's battlefield, in the order the frame runs it.
void ProcessGameLogic(TDGameEngine& E);
void UpdateScreenPositions(TDGameEngine& E);
void DrawScene(TDGameEngine& E);
void DrawHud(TDGameEngine& E);
// The camera follows the local tank; the background rectangles follow the
// view.
void FollowCamera(TDGameEngine& E);
void CalcBackgroundRects(TDGameEngine& E);
// Sets the view origin and the background rectangles that go with it.
void SetViewPosition(TDGameEngine& E, int32_t X, int32_t Y);

// Briefings, orders and the mission scripts.
void DrawBriefingPage(TDGameEngine& E, int32_t Mission, int32_t Page);
void DrawOrdersOverlay(TDGameEngine& E);
void RunMissionScript(TDGameEngine& E, int32_t Mission);
void DrawDebriefing(TDGameEngine& E, int32_t Mission, int32_t Page);
void DrawMissionMessage(TDGameEngine& E, int32_t Mission, int32_t Msg);

// The level loaders and the start tables.
void StartCampaign(TDGameEngine& E);
void LoadNextLevel(TDGameEngine& E);
void LoadNetworkLevel(TDGameEngine& E, uint8_t Map, uint8_t GameType);
// Reads the enemy start table of level N (the network table while a network
// game runs).
void LoadUnitsFile(TDGameEngine& E, uint8_t N);
// Places and arms the local tank for mission Level.
void SetupPlayerTank(TDGameEngine& E, uint8_t Level);
// Howitzer entries 1 to 6 wait a full interval before their next shot.
void ResetHowitzerTimers(TDGameEngine& E);

// The local tank against the battlefield, from the input step.
void CheckPlayerCollisions(TDGameEngine& E);
// Mines of the mine table entry of a mission.
int32_t MineCount(TDGameEngine& E, int32_t Mission);

// What the results and game-over screens read of the battle besides the
// local tank: the start table's counts and the wrecks some failure messages
// wait for.
struct TDBattleTally {
    int32_t TankCount = 0;  // computer tanks of the start table
    int32_t TowerCount = 0; // gun towers of the start table
    bool SupportHowitzerWreck = false;
    bool LabDestroyed = false;
};
TDBattleTally ReadBattleTally(TDGameEngine& E);
