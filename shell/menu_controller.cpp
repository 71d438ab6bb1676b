// What every button, check box, edit box and the slider do, and which screen
// follows which.
#include "shell/menu_controller.h"

#include "battle/battle.h"
#include "display/dd_service.h"
#include "display/log.h"
#include "display/sound_items.h"
#include "engine/engine.h"
#include "engine/menus.h"
#include "engine/movie.h"
#include "engine/network.h"
#include "engine/sound_posting.h"
#include "platform/msgbox.h"
#include "shell/config.h"
#include "shell/frame.h"

#include <algorithm>
#include <string>

using namespace plat;

namespace {

// A weapon number as the tank's slot accessors take it; a number outside the
// slots is a RangeError rather than a byte that wraps onto another slot.
uint8_t WeaponSlot(int32_t W) {
    // The test has to come before the cast: 257, for instance, would turn into 1 and pass as a
    // real slot.
    if (W < 1 || W > 10) plat::ThrowRangeError("weapon slot", W, 1, 10);
    return static_cast<uint8_t>(W);
}

void Show(TDWidget& W) {
    SetWidgetVisible(W, true);
    SetWidgetEnabled(W, true);
}
// Hiding also enables the widget, so one that was disabled does not carry that state into its next
// showing, even where a caller later sets nothing but its visibility.
void Hide(TDWidget& W) {
    SetWidgetVisible(W, false);
    SetWidgetEnabled(W, true);
}

// Both ends of the range are included, so callers depend on the button numbers between First and
// Last belonging to one group. With First above Last nothing happens.
void ShowButtons(TDGameEngine& E, int32_t First, int32_t Last, bool Shown) {
    for (int32_t b = First; b <= Last; ++b) {
        if (Shown)
            Show(E.Buttons[b]);
        else
            Hide(E.Buttons[b]);
    }
}

// The value goes into the shared ConfigList first because SaveConfig takes the whole list, so
// other settings changed in it are handed over as well.
void SaveSetting(TDGameEngine& E, const char* Name, const std::string& Value) {
    ConfigList.SetValue(Name, Value);
    SaveConfig(ConfigList, E.BaseDir);
}

// The set-up widgets shared by the host and the join screens.
void HideSetupWidgets(TDGameEngine& E) {
    for (int32_t b = button::ModelPrev; b <= button::MapNext; ++b)
        SetWidgetVisible(E.Buttons[b], false);
    for (int32_t c = check_box::AllVsAll; c <= check_box::DirectConnect; ++c)
        SetWidgetVisible(E.CheckBoxes[c], false);
    SetWidgetVisible(E.EditBoxes[edit_box::HostAddress], false);
}

// Clears both set-up flags before raising MultiplayerMenu, so one menu state is left. It does not
// touch the current screen: the Cancel button's row sets that itself before calling here.
void BackToMultiplayerMenu(TDGameEngine& E) {
    E.HostSetup = false;
    E.JoinSetup = false;
    ShowButtons(E, button::Start, button::SetupCancel, false);
    ShowButtons(E, button::Host, button::Join, true);
    E.MultiplayerMenu = true;
    HideSetupWidgets(E);
}

// The name boxes drop what was typed and show the players' names again.
void RestoreNameBoxes(TDGameEngine& E) {
    // Boxes 1 to 6 stand for the player slots of the same numbers. Editing ends before the text is
    // replaced.
    for (int32_t k = 1; k <= 6; ++k) {
        E.EditBoxes[k].SetEditing(false);
        E.EditBoxes[k].SetText(PlayerSlotText(E.Players[k]));
    }
    E.NameEntry.clear();
    E.NameEntryActive = false;
}

// Steps the selector's frame, wraps it within 0..Last and saves the zero-based result under Key.
// With Last 4, stepping back from 0 gives -1 and so 4, and stepping on from 4 gives 5 and so 0.
void StepOptionValue(TDGameEngine& E, TDSprite& Selector, int32_t Delta, int32_t Last,
                     const char* Key) {
    int32_t v = Selector.GetFrameIndex() + Delta;
    if (v < 0) v = Last;
    if (v > Last) v = 0;
    Selector.SetFrameIndex(v);
    SaveSetting(E, Key, std::to_string(v));
}

// A change of colour depth restarts the engine at the new depth. Nothing of
// an earlier network game may outlive it.
void ChangeColorDepth(TDGameEngine& E, const char* Bpp) {
    SaveSetting(E, "bpp", Bpp);
    DDService().Done();
    E.Net.NetPlayerCount = 0;
    E.Net.IsHost = false;
    E.NetGameLoaded = false;
    E.NetGameRunning = false;
    ResetRemoteTanks(E);
    // Copies, so that whatever Init does to the engine's own members cannot change the arguments
    // it is working from.
    const HWND wnd = E.WindowHandle;
    const std::string folder = E.BaseDir;
    try {
        E.Init(wnd, folder);
    } catch (const TDStartupError& e) {
        // As at the first start-up: said, logged, and the program ends.
        WriteLog(0, e.what(), LOG_FAIL);
        ShowMessageBox(kMessageCaption, e.what());
        // The quit message is only queued, so the return below is needed to keep the view from
        // being set on an engine that did not start.
        PostMessage(0, WM_QUIT, 0, 0);
        return;
    }
    E.SetViewPosition(0, 0);
}

// Hosting loads the level at once from the map and game type chosen here. Joining only asks for
// the connection and leaves JoinSetup set, since the map number arrives with the host's welcome.
void StartSteps(TDGameEngine& E) {
    if (E.HostSetup) {
        // This queues the request for the window rather than opening the socket here;
        // THalvorn::StartServer does that work.
        PostMessage(E.WindowHandle, WM_STARTSERVER, 0, 0);
        E.Net.IsHost = true;
        E.SetScreen(Screen::None);
        E.HostSetup = false;
        ShowButtons(E, button::Start, button::SetupCancel, false);
        E.NetGameRunning = true;
        LoadNetworkLevel(E, E.Net.NetMap, E.Net.NetGameType);
        HideSetupWidgets(E);
    }
    if (E.JoinSetup) {
        // Start accepts an address that is still being typed, as if the box had been clicked to
        // finish it. An empty entry leaves Net.HostAddress as it was.
        if (E.AddressEntryActive && !E.AddressEntry.empty()) {
            E.AddressEntryActive = false;
            E.Net.HostAddress = E.AddressEntry;
            SaveSetting(E, "addr", E.AddressEntry);
        }
        PostMessage(E.WindowHandle, WM_STARTCLIENT, 0, 0);
    }
}

void NextSteps(TDGameEngine& E) {
    // Mission 10 is the last one: there is nothing to load after it, and the progress is already
    // at its upper bound.
    if (E.Mission >= 10) {
        E.SetScreen(Screen::MainMenu);
        return;
    }
    // The mission just won, before the loader moves on to the next one.
    const int32_t won = E.Mission;
    LoadNextLevel(E);
    // Only the progress of the difficulty being played moves. ProgressAfterWin returns 1 to 10, so
    // the cast to a byte loses nothing.
    if (E.Difficulty == 0) {
        E.Profile.NoviceProgress =
            static_cast<uint8_t>(ProgressAfterWin(E.Profile.NoviceProgress, won));
    } else {
        E.Profile.ExpertProgress = ProgressAfterWin(E.Profile.ExpertProgress, won);
    }
    E.SaveProfile();
}

// The table of the left button: the first row that holds is carried out.
void LeftClickButtons(TDGameEngine& E) {
    // The rows below form one else-if chain, so their order is their priority, and a row placed
    // after the Paused test cannot be reached while the game is paused.
    auto clicked = [&E](int32_t b) { return E.Buttons[b].Clicked(); };
    if (clicked(button::Game)) {
        E.SetScreen(Screen::None);
        E.GameMenu = true;
        ShowButtons(E, button::New, button::Multiplayer, true);
    } else if (clicked(button::Options)) {
        E.SetScreen(Screen::Options);
    } else if (clicked(button::Continue)) {
        // A loaded local mission and a loaded network game are continued in different ways, told
        // apart by NetGameLoaded. With neither loaded, or with the game over, the click changes
        // nothing here.
        if (!E.NetGameLoaded && E.MissionLoaded && !E.GameOver) E.SetScreen(Screen::Mission);
        if (E.NetGameLoaded && !E.GameOver) {
            E.SetScreen(Screen::None);
            E.NetGameRunning = true;
        }
    } else if (clicked(button::Authors)) {
        E.SetScreen(Screen::None);
        E.Credits = true;
    } else if (clicked(button::Quit)) {
        E.SetScreen(Screen::ExitConfirm);
    } else if (clicked(button::New)) {
        E.SetScreen(Screen::MainMenu);
        E.GameMenu = false;
        ShowButtons(E, button::New, button::Multiplayer, false);
        StartCampaign(E);
    } else if (clicked(button::Load)) {
        E.SetScreen(Screen::MissionSelect);
        E.GameMenu = false;
        ShowButtons(E, button::New, button::Multiplayer, false);
    } else if (clicked(button::Multiplayer)) {
        E.SetScreen(Screen::None);
        E.GameMenu = false;
        E.MultiplayerMenu = true;
        ShowButtons(E, button::Host, button::Join, true);
        ShowButtons(E, button::New, button::Multiplayer, false);
    } else if (clicked(button::Host)) {
        E.SetScreen(Screen::None);
        E.MultiplayerMenu = false;
        ShowButtons(E, button::Host, button::Join, false);
        E.HostSetup = true;
        ShowButtons(E, button::Start, button::SetupCancel, true);
        for (int32_t b = button::ModelPrev; b <= button::MapNext; ++b)
            SetWidgetVisible(E.Buttons[b], true);
        SetWidgetVisible(E.CheckBoxes[check_box::AllVsAll], true);
        SetWidgetVisible(E.CheckBoxes[check_box::TeamVsTeam], true);
    } else if (clicked(button::Join)) {
        E.SetScreen(Screen::None);
        E.MultiplayerMenu = false;
        ShowButtons(E, button::Host, button::Join, false);
        E.JoinSetup = true;
        ShowButtons(E, button::Start, button::SetupCancel, true);
        // A joining player picks a tank model but no map, so the map buttons stay hidden: the
        // host's choice comes with its welcome.
        SetWidgetVisible(E.Buttons[button::ModelPrev], true);
        SetWidgetVisible(E.Buttons[button::ModelNext], true);
        SetWidgetVisible(E.CheckBoxes[check_box::DirectConnect], true);
        SetWidgetVisible(E.EditBoxes[edit_box::HostAddress], true);
    } else if (clicked(button::Start)) {
        StartSteps(E);
    } else if (clicked(button::SetupCancel)) {
        E.SetScreen(Screen::None);
        BackToMultiplayerMenu(E);
    } else if (clicked(button::ModelPrev)) {
        StepOptionValue(E, E.ModelSelector, -1, 4, "tank");
    } else if (clicked(button::ModelNext)) {
        StepOptionValue(E, E.ModelSelector, +1, 4, "tank");
    } else if (clicked(button::MapPrev)) {
        StepOptionValue(E, E.MapSelector, -1, 9, "map");
        // The selector's frames count from 0 and NetMap from 1, so frames 0..9 become maps 1..10,
        // the range TakeWelcome accepts on the client's side.
        E.Net.NetMap = static_cast<uint8_t>(E.MapSelector.GetFrameIndex() + 1);
    } else if (clicked(button::MapNext)) {
        StepOptionValue(E, E.MapSelector, +1, 9, "map");
        E.Net.NetMap = static_cast<uint8_t>(E.MapSelector.GetFrameIndex() + 1);
    } else if (clicked(button::Yes)) {
        E.IdleDone = true;
        DDService().FadeToColor(500, 0);
        E.Shutdown();
    } else if (clicked(button::No)) {
        E.SetScreen(Screen::MainMenu);
    } else if (clicked(button::Apply) || clicked(button::Save)) {
        // Read before the screen changes, so that SetScreen cannot influence whether the profile
        // gets saved.
        const bool save = clicked(button::Save);
        E.ActiveKeys = E.EditedKeys;
        // Apply and Save both put the edited keys into use and into the profile in memory; of the
        // two, Save alone goes on to SaveProfile.
        E.Profile.Keys = E.ActiveKeys;
        E.KeysPending = true;
        E.SetScreen(Screen::MainMenu);
        if (save) {
            E.SaveProfile();
            E.SetScreen(Screen::MainMenu);
        }
    } else if (clicked(button::Cancel)) {
        E.SetScreen(Screen::MainMenu);
    } else if (clicked(button::Control)) {
        // The four flags stand for the main options page, controls, video and sound, in that
        // order; each call from this table sets exactly one.
        E.SetOptionsPage(false, true, false, false);
    } else if (clicked(button::Video)) {
        E.SetOptionsPage(false, false, true, false);
    } else if (clicked(button::Sound)) {
        E.SetOptionsPage(false, false, false, true);
    } else if (clicked(button::PageBack)) {
        E.SetOptionsPage(true, false, false, false);
    } else if (E.Paused) {
        // While paused, a click that hit none of the buttons tested above resumes play, wherever
        // it landed.
        E.Resume();
    } else if (clicked(button::Next)) {
        NextSteps(E);
    } else if (E.MissionSelect) {
        for (int32_t k = button::FirstMission; k <= button::LastMission; ++k) {
            if (!clicked(k)) continue;
            // Must be asked before Mission is overwritten below, because the old number tells
            // whether the plane's sound may still be playing.
            if (E.Mission == 2) PostStopSound(E, sound::Plane);
            // The loader moves on from Mission to the one after it, so the number stored is one
            // lower than the mission wanted: the first button stores 0 and mission 1 is loaded.
            E.Mission = static_cast<uint8_t>(k - button::FirstMission);
            LoadNextLevel(E);
        }
    }
    // Outside the chain, so it is tested whichever row ran above.
    if (E.DifficultySelect) {
        if (clicked(button::Novice) || clicked(button::Expert)) {
            E.Difficulty = clicked(button::Novice) ? 0 : 1;
            E.SetScreen(Screen::MainMenu);
        }
    }
}

void LeftClick(TDGameEngine& E) {
    // During unpaused play the button table is skipped, but the tests that follow it still run for
    // each left click and rely on their own conditions.
    if (!(E.MissionRunning && !E.Paused)) LeftClickButtons(E);

    // Key rows: one at a time waits for a key.
    for (int32_t k = check_box::FirstKeyRow; k <= check_box::LastKeyRow; ++k) {
        TDCheckBox& row = E.CheckBoxes[k];
        if (!row.Clicked()) continue;
        // A click on the row that is already waiting cancels the wait. Otherwise all rows are
        // cleared before this one is set, which keeps at most one checked.
        if (row.Checked) {
            row.SetChecked(false);
        } else {
            for (int32_t j = check_box::FirstKeyRow; j <= check_box::LastKeyRow; ++j)
                E.CheckBoxes[j].SetChecked(false);
            row.SetChecked(true);
        }
    }

    for (int32_t k = check_box::Sound; k <= check_box::EngineSound; ++k) {
        TDCheckBox& box = E.CheckBoxes[k];
        if (!box.Clicked()) continue;
        box.SetChecked(!box.Checked);
        // Both flags are read back from the boxes whichever was clicked, and both values are
        // stored before a single SaveConfig.
        E.SoundOn = E.CheckBoxes[check_box::Sound].Checked;
        E.EngineSoundOn = E.CheckBoxes[check_box::EngineSound].Checked;
        ConfigList.SetValue("sound", E.SoundOn ? "1" : "0");
        ConfigList.SetValue("esound", E.EngineSoundOn ? "1" : "0");
        SaveConfig(ConfigList, E.BaseDir);
        // Clearing the flag does not silence a sound that is already playing, so the four engine
        // sounds are stopped explicitly.
        if (!E.EngineSoundOn) {
            for (int32_t item :
                 {sound::Engine4, sound::EngineStart, sound::EngineIdle, sound::EngineRun})
                PostStopSound(E, item);
        }
    }

    struct Depth {
        int32_t Box;
        const char* Bpp;
    };
    for (const Depth d : {Depth{check_box::Depth8, "8"}, Depth{check_box::Depth16, "16"}}) {
        if (!E.CheckBoxes[d.Box].Clicked()) continue;
        E.CheckBoxes[check_box::Depth8].SetChecked(!E.CheckBoxes[check_box::Depth8].Checked);
        E.CheckBoxes[check_box::Depth16].SetChecked(!E.CheckBoxes[check_box::Depth16].Checked);
        if (E.CheckBoxes[d.Box].Checked) ChangeColorDepth(E, d.Bpp);
    }

    // Comes after the button table, so a Continue click during game over still finds GameOver set,
    // starts nothing, and ends up at the main menu through this step.
    if (E.GameOver) {
        E.SetScreen(Screen::MainMenu);
        E.GameOver = false;
    }

    // Testing JoinSetup first means the box receives Click() only on the join screen.
    if (E.JoinSetup && E.EditBoxes[edit_box::HostAddress].Click()) E.AddressBoxClicked();

    if (E.PlayerSelect) {
        for (int32_t k = 1; k <= 6; ++k) {
            if (!E.EditBoxes[k].Click()) continue;
            // Editing is read after Click(), so it tells what the click led to: the box now takes
            // typing, or the typing has ended and the name is committed.
            if (E.EditBoxes[k].Editing)
                E.NameEntryActive = true;
            else
                E.CommitName(k, true);
        }
    }
}

// Fires the current weapon during play; elsewhere it acts as a way out, dismissing game over and
// the credits and dropping half-typed names or addresses.
void RightClick(TDGameEngine& E) {
    if (E.GameOver) {
        E.SetScreen(Screen::MainMenu);
        E.GameOver = false;
    }
    if (E.MissionRunning && !E.Paused) {
        if (TDPlayerTank* tank = LocalTank(E)) {
            const int32_t w = tank->CurrentWeapon;
            // WeaponSlot throws a RangeError when the current weapon lies outside 1..10, before
            // the tank is asked anything.
            if (tank->HasWeapon(WeaponSlot(w)) && !tank->WreckSoundPosted &&
                tank->GetWeaponAmmo(WeaponSlot(w)) != 0) {
                TDSprite& cursor = E.CursorSprite();
                // The cursor is in screen coordinates and the shot in field coordinates, so the
                // view's offset is added: cursor 100 with ViewX 300 gives 405. The extra 5 matches
                // the one in UpdateHover, so shot and turret aim at the same point.
                tank->Fire(cursor.X + E.ViewX + 5, cursor.Y + E.ViewY + 5, E.ViewX, E.ViewY,
                           FIRE_CURRENT_WEAPON);
                // Fire may not lead to a shot, so the sound and the held flag depend on what the
                // tank reports afterwards.
                if (tank->WeaponFiring()) {
                    if (const int32_t shot = WeaponSound(w)) PostPlaySound(E, shot);
                    // Stays set until ReleaseRightButton clears it.
                    if (w == 5) tank->Weapon5Held = true;
                }
            }
        }
    }
    if (E.PlayerSelect) RestoreNameBoxes(E);
    if (E.JoinSetup) {
        E.EditBoxes[edit_box::HostAddress].SetEditing(false);
        // The box falls back to the loopback address, which is this machine itself.
        E.EditBoxes[edit_box::HostAddress].SetText("127.0.0.1");
        E.AddressEntry = "127.0.0.1";
        E.AddressEntryActive = false;
    }
    if (E.Credits) {
        E.Credits = false;
        E.SetScreen(Screen::MainMenu);
    }
}

} // namespace

int32_t NextWeapon(int32_t Current, const std::function<bool(int32_t)>& Owns) {
    // Returns the first owned weapon in order of preference, or the current one when none is
    // owned. From 3, a tank that owns 1 and 5 but not 4 gets 5. Weapons outside 1..5 are not part
    // of the cycle and stay selected.
    auto first = [&Owns](std::initializer_list<int32_t> choices, int32_t otherwise) {
        for (int32_t w : choices)
            if (Owns(w)) return w;
        return otherwise;
    };
    switch (Current) {
    case 1:
        return first({2}, 1);
    case 2:
        return first({3, 1}, 2);
    case 3:
        return first({4, 5, 1}, 3);
    case 4:
        return first({5, 1}, 4);
    case 5:
        return first({1}, 5);
    default:
        return Current;
    }
}

int32_t ProgressAfterWin(int32_t Progress, int32_t Won) {
    // Worked out in 64 bits so that Won + 1 cannot overflow. Winning mission 3 with 3 open gives
    // 4; winning it again with 7 open keeps 7; winning mission 10 gives 11, held to 10.
    const int64_t next = std::clamp<int64_t>(int64_t(Won) + 1, 1, 10);
    return static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(Progress, 10), next));
}

int32_t WeaponSound(int32_t W) {
    switch (W) {
    case 1:
        return sound::ArtilleryShot;
    case 2:
        return sound::Weapon2Shot;
    case 3:
        return sound::Weapon3Shot;
    case 4:
        return sound::Lightning;
    case 5:
        return sound::Weapon5Shot;
    default:
        return 0;
    }
}

void TDGameEngine::UpdateHover(int32_t X, int32_t Y) {
    // The sprite's position is stored first because RightClick later takes the target of a shot
    // from it.
    CursorSprite().SetX(X);
    CursorSprite().SetY(Y);
    if (!Paused) {
        // Twice: the turret may take two timed turn steps in one frame.
        if (TDPlayerTank* tank = LocalTank(*this))
            for (int i = 0; i < 2; ++i)
                tank->AimAt(X + ViewX + 5, Y + ViewY + 5);
    }
    for (int32_t b = 1; b <= 50; ++b) {
        TDButton& button = Buttons[b];
        if (!button.Visible) continue;
        if (button.HitTest(X, Y)) {
            // The sound belongs to the moment the pointer enters: once the hover flag is set,
            // later calls over the same button stay silent.
            if (!button.Hover) {
                SetWidgetHover(button, true);
                PostPlaySound(*this, sound::Hover);
            }
        } else {
            SetWidgetHover(button, false);
        }
    }
    for (int32_t c = 1; c <= 30; ++c) {
        TDCheckBox& box = CheckBoxes[c];
        if (box.Visible) SetWidgetHover(box, box.HitTest(X, Y));
    }
    // While a box is being edited it alone may show hover. All boxes are cleared in this pass
    // first, so no other keeps an old highlight; with none in editing, each is tested by itself.
    int32_t editing = 0;
    for (int32_t k = 1; k <= 10; ++k) {
        if (EditBoxes[k].Editing) editing = k;
        SetWidgetHover(EditBoxes[k], false);
    }
    if (editing != 0) {
        if (EditBoxes[editing].HitTest(X, Y)) SetWidgetHover(EditBoxes[editing], true);
    } else {
        for (int32_t k = 1; k <= 10; ++k)
            SetWidgetHover(EditBoxes[k], EditBoxes[k].HitTest(X, Y));
    }
    if (OptionsScreen) Sliders[slider::Volume].HitTest(X, Y);
}

void TDGameEngine::MouseClick(int32_t Button) {
    if (Button == 0)
        LeftClick(*this);
    else if (Button == 1)
        RightClick(*this);
}

void TDGameEngine::ReleaseRightButton() {
    if (TDPlayerTank* tank = LocalTank(*this)) tank->Weapon5Held = false;
}

// Expects the box's Click() to have run already. If the box is now in editing, typing begins; if
// not, the typed address is taken over for the next join and saved.
void TDGameEngine::AddressBoxClicked() {
    if (EditBoxes[edit_box::HostAddress].Editing) {
        AddressEntryActive = true;
        return;
    }
    AddressEntryActive = false;
    Net.HostAddress = AddressEntry;
    SaveSetting(*this, "addr", AddressEntry);
}

// Reached from a left click and from GoBack. Setting MissionLoaded is what lets Continue and
// GoBack return to this mission later, and the briefing page moves on by one for each resume.
void TDGameEngine::Resume() {
    Paused = false;
    MissionLoaded = true;
    BriefingPage = BriefingPage + 1;
    ResetHowitzerTimers(*this);
}

// One key press should go back one step, yet these tests run one after another and see the flags
// changed by earlier ones. Their order, the early returns and skip2 keep a press from falling
// through several levels.
void TDGameEngine::GoBack() {
    TDGameEngine& E = *this;
    bool skip2 = false;
    if ((MissionRunning || GameOver) && !Paused) {
        E.SetScreen(Screen::MainMenu);
        GameOver = false;
        // Without this, the main menu just opened over a loaded mission would meet the next
        // condition and the same press would return to the mission.
        skip2 = true;
    }
    if (!skip2 && MainMenu && MissionLoaded && !Paused && !NetGameRunning && !NetGameLoaded)
        SetScreen(Screen::Mission);
    if (MainMenu && NetGameLoaded && !NetGameRunning && !Paused) {
        E.SetScreen(Screen::None);
        NetGameRunning = true;
        // Going on would meet the next condition, now that the network game runs again, and reopen
        // the main menu at once.
        return;
    }
    if (NetGameRunning && NetGameLoaded) {
        // The main menu of a running network game: going on would take the
        // same key press on to the exit confirmation.
        E.SetScreen(Screen::MainMenu);
        NetGameRunning = false;
        return;
    }
    if (MainMenu && !MissionLoaded && !NetGameRunning) SetScreen(Screen::ExitConfirm);
    if (OptionsScreen) E.SetScreen(Screen::MainMenu);
    // Tested before the multiplayer and mission-select steps because both of those set GameMenu;
    // tested after them, it would close the game menu they had just opened.
    if (GameMenu) {
        E.SetScreen(Screen::MainMenu);
        ShowButtons(E, button::New, button::Multiplayer, false);
        GameMenu = false;
    }
    if (MultiplayerMenu) {
        E.SetScreen(Screen::None);
        ShowButtons(E, button::New, button::Multiplayer, true);
        GameMenu = true;
        ShowButtons(E, button::Host, button::Join, false);
        MultiplayerMenu = false;
    }
    // Follows the MultiplayerMenu step for the same reason: it raises that flag, which must wait
    // for the next press.
    if (!NetGameRunning && (HostSetup || JoinSetup)) BackToMultiplayerMenu(E);
    if (MissionSelect) {
        E.SetScreen(Screen::None);
        ShowButtons(E, button::New, button::Multiplayer, true);
        GameMenu = true;
    }
    if (Paused) Resume();
    if (Credits) {
        Credits = false;
        E.SetScreen(Screen::MainMenu);
    }
    if (VideoPlaying) {
        VideoPlaying = false;
        if (ColorDepth == 8) DDService().RestorePalette();
        // Some values of VideoReturn name a screen to open; 7 opens the player selection by its
        // flag instead, and the last step of this function then fills the name boxes.
        if (const std::optional<Screen> next = VideoReturnScreen(VideoReturn))
            SetScreen(*next);
        else if (VideoReturn == 7)
            PlayerSelect = true;
        MovieStop(E);
    }
    if (PlayerSelect) RestoreNameBoxes(E);
}
