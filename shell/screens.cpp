// The menu, set-up, credits, results and game-over screens, each drawn in
// every frame its flag is set.
#include "battle/battle.h"
#include "display/dd_service.h"
#include "display/log.h"
#include "display/sound_items.h"
#include "engine/engine.h"
#include "engine/menus.h"
#include "engine/sound_posting.h"
#include "shell/frame.h"
#include "shell/key_names.h"

using namespace plat;

namespace {

const TRect kFullScreen{0, 0, 640, 480};

// The menus are quiet: the engine's hum stops while one is up.
void EngineSoundsOff(TDGameEngine& E) {
    // Both stops are posted again in each frame a menu is drawn, not just in the first. With the
    // engine sound switched off nothing is posted.
    if (!E.EngineSoundOn) return;
    PostStopSound(E, sound::EngineIdle);
    PostStopSound(E, sound::EngineRun);
}

void Background(TDGameEngine& E) {
    TDDService& dd = DDService();
    // The title picture fills the whole screen, so neither the planes nor the logo is drawn with
    // it. Otherwise the planes go down first and the logo over them, unscaled: 355 by 138 pixels,
    // from x 150 to 505.
    if (E.BackgroundShown) {
        dd.DrawResource(kTitleSurface, kFullScreen, kFullScreen, 0);
        return;
    }
    DrawBackgroundPlanes(E);
    dd.DrawResource(kLogoSurface, Rect(150, 0, 505, 138), Rect(0, 0, 355, 138), 0);
}

void VersionText(TDGameEngine& E) {
    E.DrawText(480, 460, kVersionText, 0);
}

void Text(TDGameEngine& E, int32_t X, int32_t Y, std::string_view S) {
    E.DrawText(X, Y, S, 0);
}

void Buttons(TDGameEngine& E, int32_t First, int32_t Last) {
    // Last is included. A range whose Last lies below First draws nothing, which MissionSelect
    // depends on when no mission is open.
    for (int32_t k = First; k <= Last; ++k)
        E.DrawButton(E.Buttons[k]);
}

// A plain menu: its window and its buttons over the background.
void Menu(TDGameEngine& E, int32_t Window, int32_t First, int32_t Last) {
    // The order matters: the background covers the whole screen, so the window has to follow it
    // and the buttons have to follow the window. DrawWindow may also change the mouse pointer's
    // frame.
    EngineSoundsOff(E);
    Background(E);
    E.DrawWindow(E.Windows[Window]);
    Buttons(E, First, Last);
    VersionText(E);
}

const uint32_t kFrameColor = RGB(20, 20, 40);

// The sunken frame round a selector's picture.
void SelectorFrame(const TRect& R) {
    DDService().DrawFrame(R, int32_t(kFrameColor), 255);
}

// The raised frame round a small "-" or "+" button.
void StepButtonFrame(const TDButton& B, bool Minus) {
    // A "-" frame starts 8 pixels in from the button's left edge and a "+" frame ends 8 pixels
    // short of its right edge. For X 100 and width 30 they span 108 to 130 and 100 to 122.
    const int32_t left = Minus ? B.X + 8 : B.X;
    const int32_t right = Minus ? B.X + B.Width : B.X + B.Width - 8;
    DDService().DrawFrame(Rect(left, B.Y + 15, right, B.Y + 30), 0, int32_t(kFrameColor));
}

void StepButtons(TDGameEngine& E, int32_t First, int32_t Last) {
    // An even distance from First means "-" and an odd one "+", so a range has to begin with a "-"
    // button and go on in pairs.
    for (int32_t k = First; k <= Last; ++k)
        StepButtonFrame(E.Buttons[k], (k - First) % 2 == 0);
    // The height comes from the ModelPrev button for the whole range, which puts all the signs on
    // one line; only x is each button's own.
    const int32_t y = E.Buttons[button::ModelPrev].CaptionY - 1;
    for (int32_t k = First; k <= Last; ++k)
        Text(E, E.Buttons[k].CaptionX, y, (k - First) % 2 == 0 ? "-" : "+");
}

void Selector(const TDSprite& S, uint8_t Surface) {
    DDService().DrawResource(Surface, S.GetBoundsRect(), S.GetSourceRect(), 0);
}

// The part the host and the join set-up share: window, buttons and the
// tank model.
void SetupCommon(TDGameEngine& E, std::string_view Title) {
    EngineSoundsOff(E);
    Background(E);
    const TDWindow& w = E.Windows[window::MultiplayerSetup];
    E.DrawWindow(w);
    Buttons(E, button::Start, button::SetupCancel);
    // The labels and the picture's frame are placed from the window's corner, while the buttons
    // and the selector sprite keep coordinates of their own. Moving the window alone would pull
    // them apart.
    Text(E, w.X + 320, w.Y + 5, Title);
    Text(E, w.X + 50, w.Y + 30, "MODEL");
    SelectorFrame(Rect(w.X + 30, w.Y + 50, w.X + 111, w.Y + 131));
    Selector(E.ModelSelector, kModelsSurface);
}

// Called by JoinSetup once the client is connected. Net.NetMap and Net.NetGameType have to be
// filled in by then, since they choose the level loaded here.
void JoinNetworkGame(TDGameEngine& E) {
    E.JoinSetup = false;
    E.NetGameRunning = true;
    // JoinSetup tests this flag in each frame it draws; left set, it would load the level again at
    // the next draw.
    E.Net.ClientConnected = false;
    E.Net.IsHost = false;
    E.SetScreen(Screen::None);
    LoadNetworkLevel(E, E.Net.NetMap, E.Net.NetGameType);
    for (int32_t k = button::Start; k <= button::SetupCancel; ++k) {
        // These buttons are hidden and enabled together. The step buttons below are only hidden
        // and keep whatever enabled state they had.
        SetWidgetVisible(E.Buttons[k], false);
        SetWidgetEnabled(E.Buttons[k], true);
    }
    // The typed address is taken over only while the box is still being edited; otherwise
    // Net.HostAddress keeps its value.
    if (E.EditBoxes[edit_box::HostAddress].Editing) E.Net.HostAddress = E.AddressEntry;
    for (int32_t k = button::ModelPrev; k <= button::MapNext; ++k)
        SetWidgetVisible(E.Buttons[k], false);
    for (int32_t k = check_box::AllVsAll; k <= check_box::DirectConnect; ++k)
        SetWidgetVisible(E.CheckBoxes[k], false);
    SetWidgetVisible(E.EditBoxes[edit_box::HostAddress], false);
}

std::string_view Switch(bool On) {
    // The leading space is part of the result, so Options can append it straight to a label.
    return On ? " enabled" : " disabled";
}

} // namespace

void DrawBackgroundPlanes(TDGameEngine& E) {
    TDDService& dd = DDService();
    // Plane 0 goes down first and plane 2 last, each with its own source and destination. GameOver
    // calls this directly because it wants no logo or title picture.
    for (uint8_t i = 0; i <= 2; ++i)
        dd.DrawPlane(i, E.PlaneDest[i], E.PlaneSource[i]);
}

namespace screens {

void MainMenu(TDGameEngine& E) {
    Menu(E, window::MainMenu, button::MainMenuFirst, button::MainMenuLast);
}
void GameMenu(TDGameEngine& E) {
    Menu(E, window::GameMenu, button::New, button::Multiplayer);
}
void MultiplayerMenu(TDGameEngine& E) {
    Menu(E, window::MultiplayerMenu, button::Host, button::Join);
}
void DifficultySelect(TDGameEngine& E) {
    Menu(E, window::Difficulty, button::Novice, button::Expert);
}

void HostSetup(TDGameEngine& E) {
    SetupCommon(E, " :: SERVER");
    const TDWindow& w = E.Windows[window::MultiplayerSetup];
    Text(E, w.X + 165, w.Y + 30, "MAP");
    SelectorFrame(Rect(w.X + 150, w.Y + 50, w.X + 231, w.Y + 131));
    Selector(E.MapSelector, kMapsSurface);
    Text(E, w.X + 30, w.Y + 170, "GAME TYPE");
    // The box is checked again just before each draw, so clearing it cannot last while this screen
    // is up.
    E.CheckBoxes[check_box::AllVsAll].SetChecked(true);
    E.DrawCheckBox(E.CheckBoxes[check_box::AllVsAll]);
    // The range runs on to the map's buttons here; JoinSetup stops at ModelNext and offers no map.
    StepButtons(E, button::ModelPrev, button::MapNext);
    VersionText(E);
}

void JoinSetup(TDGameEngine& E) {
    SetupCommon(E, " :: CLIENT");
    const TDWindow& w = E.Windows[window::MultiplayerSetup];
    StepButtons(E, button::ModelPrev, button::ModelNext);
    E.CheckBoxes[check_box::DirectConnect].SetChecked(true);
    E.DrawCheckBox(E.CheckBoxes[check_box::DirectConnect]);
    Text(E, w.X + 40, w.Y + 202, "HOST :");
    TDEditBox& address = E.EditBoxes[edit_box::HostAddress];
    // While the box is edited it shows the typed entry, or the loopback address as long as nothing
    // is typed. Outside editing its caption is left alone.
    if (address.Editing) address.SetText(E.AddressEntry.empty() ? "127.0.0.1" : E.AddressEntry);
    E.DrawEditBox(address);
    VersionText(E);
    // Tested after all the drawing, so the frame that notices the connection is still a complete
    // set-up screen; the widgets are hidden from the next one on.
    if (E.Net.ClientConnected) JoinNetworkGame(E);
}

void Credits(TDGameEngine& E) {
    EngineSoundsOff(E);
    Background(E);
    const std::string indent(14, ' ');
    Text(E, 100, 150, "Conception, programming, art - ");
    Text(E, 100, 180, indent + "the Halvorn studio");
    Text(E, 100, 240, "Service functions - ");
    Text(E, 100, 270, indent + "the Halvorn studio");
    Text(E, 100, 330, "Test pilots - ");
    Text(E, 100, 360, indent + "our first players");
    Text(E, 100, 390, indent + "and their reports");
    VersionText(E);
}

void AuthorScreen(TDGameEngine& E) {
    EngineSoundsOff(E);
    Background(E);
    Text(E, 100, 150, "\xC0\xE2\xF2\xEE\xF0 - "); // "Автор - " in code page 1251
    Text(E, 100, 180, "    the Halvorn studio");
    Text(E, 480, 400, kVersionText);
}

void PlayerSelect(TDGameEngine& E) {
    EngineSoundsOff(E);
    Background(E);
    E.DrawWindow(E.Windows[window::PlayerSelect]);
    // Box k belongs to player k, both counted from 1.
    for (int32_t k = 1; k <= 6; ++k) {
        TDEditBox& box = E.EditBoxes[k];
        // Only the box being edited is refreshed. It shows the slot's own text until a character
        // is typed, and again if the entry is erased back to empty.
        if (box.Editing)
            box.SetText(E.NameEntry.empty() ? PlayerSlotText(E.Players[k]) : E.NameEntry);
        E.DrawEditBox(box);
    }
    VersionText(E);
    if (RunFadeInLatch(E.PlayerSelectFadeIn)) WriteLog(0, "Player select screen ", LOG_OK);
}

void MissionSelect(TDGameEngine& E) {
    EngineSoundsOff(E);
    Background(E);
    E.DrawWindow(E.Windows[window::LevelSelect]);
    TDPlayerProfile& p = E.Profile;
    // The limit is written back into the profile, not just applied to the display. A stored 12
    // becomes 10, so the buttons never run past the tenth.
    if (p.NoviceProgress > 10) p.NoviceProgress = 10;
    if (p.ExpertProgress > 10) p.ExpertProgress = 10;
    const int32_t progress = E.Difficulty == 0   ? p.NoviceProgress
                             : E.Difficulty == 1 ? p.ExpertProgress
                                                 : 0;
    // Progress 3 draws FirstMission to FirstMission + 2. Progress 0, which also stands for any
    // difficulty other than 0 and 1, gives an empty range.
    Buttons(E, button::FirstMission, button::FirstMission - 1 + progress);
    VersionText(E);
}

void Options(TDGameEngine& E) {
    if (E.EngineSoundOn) PostStopSound(E, sound::EngineIdle);
    Background(E);
    E.DrawWindow(E.Windows[window::Options]);
    if (E.OptionsMainPage) Buttons(E, button::OptionsFirst, button::OptionsLast);
    if (E.ControlsPage) {
        E.DrawButton(E.Buttons[button::PageBack]);
        const TDKeyBindings& k = E.EditedKeys;
        // The order has to match check boxes 1 to 7, their option labels and the rows AssignKey
        // writes. Captions are rebuilt from EditedKeys at each draw, so a newly bound key shows in
        // the next frame.
        const int32_t keys[7] = {k.Up, k.Down, k.Left, k.Right, k.Fire, k.ChangeWeapon, k.Briefing};
        for (int32_t row = 1; row <= 7; ++row) {
            std::string caption = std::string(OptionLabel(row)) + KeyName(keys[row - 1]);
            if (row == 5) caption += ", L-Mouse";
            E.CheckBoxes[row].SetCaption(caption);
        }
        for (int32_t row = 1; row <= 7; ++row)
            E.DrawCheckBox(E.CheckBoxes[row]);
    }
    if (E.SoundPage) {
        E.DrawButton(E.Buttons[button::PageBack]);
        TDCheckBox& sound = E.CheckBoxes[check_box::Sound];
        TDCheckBox& engine = E.CheckBoxes[check_box::EngineSound];
        sound.SetCaption(std::string(OptionLabel(11)).append(Switch(sound.Checked)));
        engine.SetCaption(std::string(OptionLabel(12)).append(Switch(engine.Checked)));
        E.DrawCheckBox(sound);
        E.DrawCheckBox(engine);
        E.DrawProgressBar(E.Sliders[slider::Volume]);
        Text(E, 115, 269, "-  volume  +");
    }
    if (E.VideoPage) {
        E.DrawButton(E.Buttons[button::PageBack]);
        Text(E, 120, 190, "Color depth");
        // The restart notice appears only while the mouse is over one of the two depth boxes.
        if (E.CheckBoxes[check_box::Depth8].Hover || E.CheckBoxes[check_box::Depth16].Hover) {
            Text(E, 250, 210, "after change mode, game must");
            Text(E, 250, 225, "restart !");
        }
        E.DrawCheckBox(E.CheckBoxes[check_box::Depth8]);
        E.DrawCheckBox(E.CheckBoxes[check_box::Depth16]);
    }
    VersionText(E);
}

void Results(TDGameEngine& E) {
    DDService().DrawResource(kStatisticSurface, kFullScreen, kFullScreen, 0);
    DrawDebriefing(E, E.Mission, 1);
    Text(E, 20, 190, "   Remains  :");
    for (const TDResultsRow& row : ResultsRows(E, ReadBattle(E))) {
        Text(E, 20, row.Y, row.Label);
        Text(E, 450, row.Y, row.Value);
    }
    E.DrawButton(E.Buttons[button::Next]);
    PostStopSound(E, sound::EngineRun);
    PostStopSound(E, sound::EngineIdle);
    // Frame 0 is the visible pointer. A mission can leave frame 1 behind, and this screen draws no
    // window of its own that would bring the pointer back.
    if (E.CursorSprite().GetFrameIndex() != 0) E.CursorSprite().SetFrameIndex(0);
    RunFadeInLatch(E.ResultsFadeIn);
}

void GameOver(TDGameEngine& E) {
    // The tank is held still anew in each frame; without a local tank the step is skipped.
    if (TDPlayerTank* tank = LocalTank(E)) {
        tank->SetMoveDirection(0);
        tank->SetStepDX(0);
        tank->SetStepDY(0);
    }
    DrawBackgroundPlanes(E);
    PostStopSound(E, sound::EngineRun);
    PostStopSound(E, sound::EngineIdle);
    const int32_t f = E.GameOverFrame;
    // Cells lie 33 rows apart with a one-pixel margin and are 350 by 31 pixels. For f = 2 the
    // source rows run from 67 to 98.
    DDService().DrawResource(kGameOverSurface, Rect(150, 100, 500, 131),
                             Rect(1, 33 * f + 1, 351, 33 * f + 32), 0);
    // Cells 0 to 11 show 200 ms each; the last cell flashes for one frame.
    if (f != 12) {
        const uint32_t now = GetTickCount();
        // At most one cell is stepped per frame, and the next wait counts from now, so a late
        // frame is not made up for. The step shows from the next draw, as f was read earlier.
        if (now - E.GameOverTick >= 200) {
            E.GameOverTick = now;
            E.GameOverFrame = uint8_t(f + 1);
        }
    } else {
        E.GameOverFrame = 0;
    }
    if (!E.MissionEvents[1].Done2) return;
    // The battle is read only once the event above is done. Each message belongs to one mission,
    // and mission 9 also waits for MsgTimer to reach 0.
    const TDBattleTally tally = ReadBattleTally(E);
    if (E.Mission == 1 && tally.SupportHowitzerWreck) DrawMissionMessage(E, E.Mission, 4);
    if (E.Mission == 8 && tally.LabDestroyed) DrawMissionMessage(E, E.Mission, 8);
    if (E.Mission == 9 && E.MsgTimer == 0) DrawMissionMessage(E, E.Mission, 1);
}

void ExitConfirm(TDGameEngine& E) {
    Background(E);
    E.DrawWindow(E.Windows[window::QuitToSystem]);
    Buttons(E, button::Yes, button::No);
}

} // namespace screens
