// What every button, check box, edit box and the slider do, and which screen
// follows which.
#include "shell/menu_controller.h"

#include "display/dd_service.h"
#include "display/log.h"
#include "platform/msgbox.h"
#include "shell/config.h"
#include "shell/engine.h"
#include "shell/frame.h"
#include "shell/menus.h"

#include <algorithm>
#include <string>

using namespace plat;

namespace {

TDControllerLinks g_links;

// A weapon number as the tank's slot accessors take it; a number outside the
// slots is a RangeError rather than a byte that wraps onto another slot.
uint8_t WeaponSlot(int32_t W) {
    if (W < 1 || W > 10) plat::ThrowRangeError("weapon slot", W, 1, 10);
    return static_cast<uint8_t>(W);
}

void Show(TDWidget& W) {
    SetWidgetVisible(W, true);
    SetWidgetEnabled(W, true);
}
void Hide(TDWidget& W) {
    SetWidgetVisible(W, false);
    SetWidgetEnabled(W, true);
}

void ShowButtons(TDGameEngine& E, int32_t First, int32_t Last, bool Shown) {
    for (int32_t b = First; b <= Last; ++b) {
        if (Shown)
            Show(E.Buttons[b]);
        else
            Hide(E.Buttons[b]);
    }
}

void PlaySound(TDGameEngine& E, WPARAM Item) {
    PostMessage(E.WindowHandle, WM_PLAYSOUND, Item, 0);
}
void StopSound(TDGameEngine& E, WPARAM Item) {
    PostMessage(E.WindowHandle, WM_STOPSOUND, Item, 0);
}

void SaveSetting(TDGameEngine& E, const char* Name, const std::string& Value) {
    ConfigList.SetValue(Name, Value);
    SaveConfig(ConfigList, E.BaseDir);
}

void SetScreenNone(TDGameEngine& E) {
    E.SetScreen(false, false, false, false, false, false, false);
}
void SetScreenMainMenu(TDGameEngine& E) {
    E.SetScreen(true, false, false, false, false, false, false);
}

// The set-up widgets shared by the host and the join screens.
void HideSetupWidgets(TDGameEngine& E) {
    for (int32_t b = 38; b <= 41; ++b)
        SetWidgetVisible(E.Buttons[b], false);
    for (int32_t c = 15; c <= 17; ++c)
        SetWidgetVisible(E.CheckBoxes[c], false);
    SetWidgetVisible(E.EditBoxes[7], false);
}

void BackToMultiplayerMenu(TDGameEngine& E) {
    E.HostSetup = false;
    E.JoinSetup = false;
    ShowButtons(E, 36, 37, false);
    ShowButtons(E, 34, 35, true);
    E.MultiplayerMenu = true;
    HideSetupWidgets(E);
}

// The name boxes drop what was typed and show the players' names again.
void RestoreNameBoxes(TDGameEngine& E) {
    for (int32_t k = 1; k <= 6; ++k) {
        E.EditBoxes[k].SetEditing(false);
        E.EditBoxes[k].SetText(PlayerSlotText(E.Players[k]));
    }
    E.NameEntry.clear();
    E.NameEntryActive = false;
}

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
    AskLink<void>(g_links.ResetRemoteTanks, "ResetRemoteTanks", E);
    const HWND wnd = E.WindowHandle;
    const std::string folder = E.BaseDir;
    try {
        E.Init(wnd, folder);
    } catch (const TDStartupError& e) {
        // As at the first start-up: said, logged, and the program ends.
        WriteLog(0, e.what(), LOG_FAIL);
        ShowMessageBox(kMessageCaption, e.what());
        PostMessage(0, WM_QUIT, 0, 0);
        return;
    }
    E.SetViewPosition(0, 0);
}

void StartSteps(TDGameEngine& E) {
    if (E.HostSetup) {
        PostMessage(E.WindowHandle, WM_STARTSERVER, 0, 0);
        E.Net.IsHost = true;
        SetScreenNone(E);
        E.HostSetup = false;
        ShowButtons(E, 36, 37, false);
        E.NetGameRunning = true;
        if (FrameLinks().LoadNetworkLevel)
            FrameLinks().LoadNetworkLevel(E, E.Net.NetMap, E.Net.NetGameType);
        else
            NotePendingStep("LoadNetworkLevel");
        HideSetupWidgets(E);
    }
    if (E.JoinSetup) {
        if (E.AddressEntryActive && !E.AddressEntry.empty()) {
            E.AddressEntryActive = false;
            E.Net.HostAddress = E.AddressEntry;
            SaveSetting(E, "addr", E.AddressEntry);
        }
        PostMessage(E.WindowHandle, WM_STARTCLIENT, 0, 0);
    }
}

void NextSteps(TDGameEngine& E) {
    if (E.Mission >= 10) {
        SetScreenMainMenu(E);
        return;
    }
    // The mission just won, before the loader moves on to the next one.
    const int32_t won = E.Mission;
    AskLink<void>(g_links.LoadNextLevel, "LoadNextLevel", E);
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
    auto clicked = [&E](int32_t b) { return E.Buttons[b].Clicked(); };
    if (clicked(1)) {
        SetScreenNone(E);
        E.GameMenu = true;
        ShowButtons(E, 31, 33, true);
    } else if (clicked(2)) {
        E.SetScreen(false, false, false, true, false, false, false);
    } else if (clicked(3)) {
        if (!E.NetGameLoaded && E.MissionLoaded && !E.GameOver)
            E.SetScreen(false, true, false, false, false, false, false);
        if (E.NetGameLoaded && !E.GameOver) {
            SetScreenNone(E);
            E.NetGameRunning = true;
        }
    } else if (clicked(4)) {
        SetScreenNone(E);
        E.Credits = true;
    } else if (clicked(5)) {
        E.SetScreen(false, false, true, false, false, false, false);
    } else if (clicked(31)) {
        SetScreenMainMenu(E);
        E.GameMenu = false;
        ShowButtons(E, 31, 33, false);
        AskLink<void>(g_links.StartCampaign, "StartCampaign", E);
    } else if (clicked(32)) {
        E.SetScreen(false, false, false, false, false, true, false);
        E.GameMenu = false;
        ShowButtons(E, 31, 33, false);
    } else if (clicked(33)) {
        SetScreenNone(E);
        E.GameMenu = false;
        E.MultiplayerMenu = true;
        ShowButtons(E, 34, 35, true);
        ShowButtons(E, 31, 33, false);
    } else if (clicked(34)) {
        SetScreenNone(E);
        E.MultiplayerMenu = false;
        ShowButtons(E, 34, 35, false);
        E.HostSetup = true;
        ShowButtons(E, 36, 37, true);
        for (int32_t b = 38; b <= 41; ++b)
            SetWidgetVisible(E.Buttons[b], true);
        SetWidgetVisible(E.CheckBoxes[15], true);
        SetWidgetVisible(E.CheckBoxes[16], true);
    } else if (clicked(35)) {
        SetScreenNone(E);
        E.MultiplayerMenu = false;
        ShowButtons(E, 34, 35, false);
        E.JoinSetup = true;
        ShowButtons(E, 36, 37, true);
        SetWidgetVisible(E.Buttons[38], true);
        SetWidgetVisible(E.Buttons[39], true);
        SetWidgetVisible(E.CheckBoxes[17], true);
        SetWidgetVisible(E.EditBoxes[7], true);
    } else if (clicked(36)) {
        StartSteps(E);
    } else if (clicked(37)) {
        SetScreenNone(E);
        BackToMultiplayerMenu(E);
    } else if (clicked(38)) {
        StepOptionValue(E, E.ModelSelector, -1, 4, "tank");
    } else if (clicked(39)) {
        StepOptionValue(E, E.ModelSelector, +1, 4, "tank");
    } else if (clicked(40)) {
        StepOptionValue(E, E.MapSelector, -1, 9, "map");
        E.Net.NetMap = static_cast<uint8_t>(E.MapSelector.GetFrameIndex() + 1);
    } else if (clicked(41)) {
        StepOptionValue(E, E.MapSelector, +1, 9, "map");
        E.Net.NetMap = static_cast<uint8_t>(E.MapSelector.GetFrameIndex() + 1);
    } else if (clicked(7)) {
        E.IdleDone = true;
        DDService().FadeToColor(500, 0);
        E.Shutdown();
    } else if (clicked(8)) {
        SetScreenMainMenu(E);
    } else if (clicked(9) || clicked(10)) {
        const bool save = clicked(10);
        E.ActiveKeys = E.EditedKeys;
        E.Profile.Keys = E.ActiveKeys;
        E.KeysPending = true;
        SetScreenMainMenu(E);
        if (save) {
            E.SaveProfile();
            SetScreenMainMenu(E);
        }
    } else if (clicked(11)) {
        SetScreenMainMenu(E);
    } else if (clicked(12)) {
        E.SetOptionsPage(false, true, false, false);
    } else if (clicked(13)) {
        E.SetOptionsPage(false, false, true, false);
    } else if (clicked(14)) {
        E.SetOptionsPage(false, false, false, true);
    } else if (clicked(16)) {
        E.SetOptionsPage(true, false, false, false);
    } else if (E.Paused) {
        E.Resume();
    } else if (clicked(18)) {
        NextSteps(E);
    } else if (E.MissionSelect) {
        for (int32_t k = 19; k <= 28; ++k) {
            if (!clicked(k)) continue;
            if (E.Mission == 2) StopSound(E, 22);
            E.Mission = static_cast<uint8_t>(k - 19);
            AskLink<void>(g_links.LoadNextLevel, "LoadNextLevel", E);
        }
    }
    if (E.DifficultySelect) {
        if (clicked(29) || clicked(30)) {
            E.Difficulty = clicked(29) ? 0 : 1;
            SetScreenMainMenu(E);
        }
    }
}

void LeftClick(TDGameEngine& E) {
    if (!(E.MissionRunning && !E.Paused)) LeftClickButtons(E);

    // Key rows: one at a time waits for a key.
    for (int32_t k = 1; k <= 7; ++k) {
        TDCheckBox& row = E.CheckBoxes[k];
        if (!row.Clicked()) continue;
        if (row.Checked) {
            row.SetChecked(false);
        } else {
            for (int32_t j = 1; j <= 7; ++j)
                E.CheckBoxes[j].SetChecked(false);
            row.SetChecked(true);
        }
    }

    for (int32_t k = 11; k <= 12; ++k) {
        TDCheckBox& box = E.CheckBoxes[k];
        if (!box.Clicked()) continue;
        box.SetChecked(!box.Checked);
        E.SoundOn = E.CheckBoxes[11].Checked;
        E.EngineSoundOn = E.CheckBoxes[12].Checked;
        ConfigList.SetValue("sound", E.SoundOn ? "1" : "0");
        ConfigList.SetValue("esound", E.EngineSoundOn ? "1" : "0");
        SaveConfig(ConfigList, E.BaseDir);
        if (!E.EngineSoundOn) {
            for (WPARAM item : {4, 12, 5, 13})
                StopSound(E, item);
        }
    }

    struct Depth {
        int32_t Box;
        const char* Bpp;
    };
    for (const Depth d : {Depth{13, "8"}, Depth{14, "16"}}) {
        if (!E.CheckBoxes[d.Box].Clicked()) continue;
        E.CheckBoxes[13].SetChecked(!E.CheckBoxes[13].Checked);
        E.CheckBoxes[14].SetChecked(!E.CheckBoxes[14].Checked);
        if (E.CheckBoxes[d.Box].Checked) ChangeColorDepth(E, d.Bpp);
    }

    if (E.GameOver) {
        SetScreenMainMenu(E);
        E.GameOver = false;
    }

    if (E.JoinSetup && E.EditBoxes[7].Click()) E.AddressBoxClicked();

    if (E.PlayerSelect) {
        for (int32_t k = 1; k <= 6; ++k) {
            if (!E.EditBoxes[k].Click()) continue;
            if (E.EditBoxes[k].Editing)
                E.NameEntryActive = true;
            else
                E.CommitName(k, true);
        }
    }
}

void RightClick(TDGameEngine& E) {
    if (E.GameOver) {
        SetScreenMainMenu(E);
        E.GameOver = false;
    }
    if (E.MissionRunning && !E.Paused) {
        if (TDPlayerTank* tank = LocalTank(E)) {
            const int32_t w = tank->CurrentWeapon;
            if (AskLink<bool, int32_t>(g_links.HasWeapon, "HasWeapon", E, w) &&
                !tank->WreckSoundPosted &&
                AskLink<int32_t, int32_t>(g_links.GetWeaponAmmo, "GetWeaponAmmo", E, w) != 0) {
                TDSprite& cursor = E.CursorSprite();
                AskLink<void, int32_t, int32_t, int32_t>(
                    g_links.Fire, "Fire", E, cursor.X + E.ViewX + 5, cursor.Y + E.ViewY + 5, 1);
                if (AskLink<bool>(g_links.WeaponFiring, "WeaponFiring", E)) {
                    if (const int32_t sound = WeaponSound(w)) PlaySound(E, WPARAM(sound));
                    if (w == 5) tank->Weapon5Held = true;
                }
            }
        }
    }
    if (E.PlayerSelect) RestoreNameBoxes(E);
    if (E.JoinSetup) {
        E.EditBoxes[7].SetEditing(false);
        E.EditBoxes[7].SetText("127.0.0.1");
        E.AddressEntry = "127.0.0.1";
        E.AddressEntryActive = false;
    }
    if (E.Credits) {
        E.Credits = false;
        SetScreenMainMenu(E);
    }
}

} // namespace

TDControllerLinks::TDControllerLinks() {
    // Until its set-up has chosen a weapon the record is no tank yet (a
    // mission can be entered while the level loader is still to come): every
    // call that reads the current weapon's slot would fault on it.
    LocalTank = [](TDGameEngine& E) -> TDPlayerTank* {
        TDPlayerTank& t = E.PlayerTanks[1];
        return t.CurrentWeapon >= 1 && t.CurrentWeapon <= 10 ? &t : nullptr;
    };
    AimAt = [](TDGameEngine& E, int32_t X, int32_t Y) {
        if (TDPlayerTank* t = ::LocalTank(E)) t->AimAt(X, Y);
    };
    Fire = [](TDGameEngine& E, int32_t X, int32_t Y, int32_t Which) {
        TDPlayerTank* t = ::LocalTank(E);
        if (!t) return;
        if (Which == 0)
            t->Fire(X, Y, E.ViewX, E.ViewY, FIRE_MAIN_GUN);
        else if (Which == 1)
            t->Fire(X, Y, E.ViewX, E.ViewY, FIRE_CURRENT_WEAPON);
    };
    HasWeapon = [](TDGameEngine& E, int32_t W) {
        TDPlayerTank* t = ::LocalTank(E);
        return t && t->HasWeapon(WeaponSlot(W));
    };
    GetWeaponAmmo = [](TDGameEngine& E, int32_t W) -> int32_t {
        TDPlayerTank* t = ::LocalTank(E);
        return t ? t->GetWeaponAmmo(WeaponSlot(W)) : 0;
    };
    SelectWeapon = [](TDGameEngine& E, int32_t W) {
        if (TDPlayerTank* t = ::LocalTank(E)) t->SelectWeapon(W);
    };
    WeaponProjectileActive = [](TDGameEngine& E) {
        TDPlayerTank* t = ::LocalTank(E);
        return t && t->WeaponProjectileActive();
    };
    TakeFired = [](TDGameEngine& E) {
        TDPlayerTank* t = ::LocalTank(E);
        return t && t->TakeFired();
    };
    WeaponFiring = [](TDGameEngine& E) {
        TDPlayerTank* t = ::LocalTank(E);
        return t && t->WeaponFiring();
    };
    TankInMotion = [](TDGameEngine& E) {
        TDPlayerTank* t = ::LocalTank(E);
        return t &&
               (t->GetMoveDirection() != 0 || t->GetTurnDirection() != 0 || t->TurretNeedsTurn());
    };
    Drive = [](TDGameEngine& E, uint8_t Flags) {
        if (TDPlayerTank* t = ::LocalTank(E))
            t->Drive(E.ViewX, E.ViewY, static_cast<int8_t>(Flags), E.Map, E.UnitShapes,
                     E.Obstacles);
    };
    PickUpItem = [](TDGameEngine& E, int32_t Item) {
        if (TDPlayerTank* t = ::LocalTank(E)) t->PickUp(E.Items[Item], E.ViewX, E.ViewY);
    };
    RadarCheck = [](TDGameEngine& E, int32_t Mine) {
        if (TDPlayerTank* t = ::LocalTank(E)) t->RadarCheck(E.Mines[Mine], E.ViewX, E.ViewY);
    };
    PickUpMine = [](TDGameEngine& E, int32_t Mine) {
        if (TDPlayerTank* t = ::LocalTank(E)) t->PickUp(E.Mines[Mine], E.ViewX, E.ViewY);
    };
}

TDControllerLinks& ControllerLinks() {
    return g_links;
}

TDPlayerTank* LocalTank(TDGameEngine& E) {
    if (!g_links.LocalTank) {
        NoteEngineStep("pending: LocalTank");
        return nullptr;
    }
    return g_links.LocalTank(E);
}

int32_t NextWeapon(int32_t Current, const std::function<bool(int32_t)>& Owns) {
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
    const int64_t next = std::clamp<int64_t>(int64_t(Won) + 1, 1, 10);
    return static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(Progress, 10), next));
}

int32_t WeaponSound(int32_t W) {
    switch (W) {
    case 1:
        return 18;
    case 2:
        return 28;
    case 3:
        return 24;
    case 4:
        return 26;
    case 5:
        return 37;
    default:
        return 0;
    }
}

void TDGameEngine::UpdateHover(int32_t X, int32_t Y) {
    CursorSprite().SetX(X);
    CursorSprite().SetY(Y);
    if (!Paused) {
        // Twice: the turret may take two timed turn steps in one frame.
        for (int i = 0; i < 2; ++i)
            AskLink<void, int32_t, int32_t>(g_links.AimAt, "AimAt", *this, X + ViewX + 5,
                                            Y + ViewY + 5);
    }
    for (int32_t b = 1; b <= 50; ++b) {
        TDButton& button = Buttons[b];
        if (!button.Visible) continue;
        if (button.HitTest(X, Y)) {
            if (!button.Hover) {
                SetWidgetHover(button, true);
                PlaySound(*this, 2);
            }
        } else {
            SetWidgetHover(button, false);
        }
    }
    for (int32_t c = 1; c <= 30; ++c) {
        TDCheckBox& box = CheckBoxes[c];
        if (box.Visible) SetWidgetHover(box, box.HitTest(X, Y));
    }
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
    if (OptionsScreen) Sliders[1].HitTest(X, Y);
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

void TDGameEngine::AddressBoxClicked() {
    if (EditBoxes[7].Editing) {
        AddressEntryActive = true;
        return;
    }
    AddressEntryActive = false;
    Net.HostAddress = AddressEntry;
    SaveSetting(*this, "addr", AddressEntry);
}

void TDGameEngine::Resume() {
    Paused = false;
    MissionLoaded = true;
    BriefingPage = BriefingPage + 1;
    AskLink<void>(g_links.ResetHowitzerTimers, "ResetHowitzerTimers", *this);
}

void TDGameEngine::SetScreen(bool AMainMenu, bool AMission, bool AExitConfirm, bool AOptions,
                             bool AResults, bool AMissionSelect, bool ADifficultySelect) {
    MainMenu = AMainMenu;
    MissionRunning = AMission;
    ExitConfirm = AExitConfirm;
    Results = AResults;
    OptionsScreen = AOptions;
    SetOptionsPage(AOptions, false, false, false);
    MissionSelect = AMissionSelect;
    DifficultySelect = ADifficultySelect;
    for (int32_t b = 1; b <= 5; ++b) {
        SetWidgetVisible(Buttons[b], AMainMenu);
        SetWidgetEnabled(Buttons[b], true);
    }
    SetWidgetVisible(Buttons[7], AExitConfirm);
    SetWidgetVisible(Buttons[8], AExitConfirm);
    for (int32_t b = 9; b <= 14; ++b)
        SetWidgetVisible(Buttons[b], AOptions);
    SetWidgetVisible(Buttons[18], AResults);
    if (Profile.NoviceProgress > 10) Profile.NoviceProgress = 10;
    if (Profile.ExpertProgress > 10) Profile.ExpertProgress = 10;
    if (Difficulty == 0 || Difficulty == 1) {
        // A negative progress read from a profile opens nothing.
        const int32_t p = std::max<int32_t>(0, Difficulty == 0 ? int32_t(Profile.NoviceProgress)
                                                               : Profile.ExpertProgress);
        for (int32_t b = 19; b <= 28; ++b) {
            const bool open = b <= 18 + p && AMissionSelect;
            SetWidgetVisible(Buttons[b], open);
            SetWidgetEnabled(Buttons[b], open);
        }
    }
    SetWidgetVisible(Buttons[29], ADifficultySelect);
    SetWidgetVisible(Buttons[30], ADifficultySelect);
    if (EngineSoundOn && MissionRunning && MissionLoaded) PlaySound(*this, 5);
    if (AResults) {
        StopAllSounds();
        SetWidgetVisible(Buttons[18], true);
        DDService().FadeToColor(500, 0);
        ResultsFadeIn = 1;
    }
}

void TDGameEngine::SetOptionsPage(bool MainPage, bool Controls, bool Video, bool Sound) {
    OptionsMainPage = MainPage;
    ControlsPage = Controls;
    VideoPage = Video;
    SoundPage = Sound;
    for (int32_t b = 9; b <= 14; ++b)
        SetWidgetVisible(Buttons[b], MainPage);
    SetWidgetVisible(Buttons[15], Controls || Sound || Video);
    SetWidgetVisible(Buttons[16], Controls || Sound || Video);
    for (int32_t c = 1; c <= 7; ++c) {
        CheckBoxes[c].SetChecked(false);
        SetWidgetVisible(CheckBoxes[c], Controls);
    }
    SetWidgetVisible(CheckBoxes[11], Sound);
    SetWidgetVisible(CheckBoxes[12], Sound);
    SetWidgetVisible(CheckBoxes[13], Video);
    SetWidgetVisible(CheckBoxes[14], Video);
    SetWidgetVisible(Sliders[1], Sound);
    SetWidgetEnabled(Sliders[1], Sound);
}

void TDGameEngine::GoBack() {
    TDGameEngine& E = *this;
    bool skip2 = false;
    if ((MissionRunning || GameOver) && !Paused) {
        SetScreenMainMenu(E);
        GameOver = false;
        skip2 = true;
    }
    if (!skip2 && MainMenu && MissionLoaded && !Paused && !NetGameRunning && !NetGameLoaded)
        SetScreen(false, true, false, false, false, false, false);
    if (MainMenu && NetGameLoaded && !NetGameRunning && !Paused) {
        SetScreenNone(E);
        NetGameRunning = true;
        return;
    }
    if (NetGameRunning && NetGameLoaded) {
        // The main menu of a running network game: going on would take the
        // same key press on to the exit confirmation.
        SetScreenMainMenu(E);
        NetGameRunning = false;
        return;
    }
    if (MainMenu && !MissionLoaded && !NetGameRunning)
        SetScreen(false, false, true, false, false, false, false);
    if (OptionsScreen) SetScreenMainMenu(E);
    if (GameMenu) {
        SetScreenMainMenu(E);
        ShowButtons(E, 31, 33, false);
        GameMenu = false;
    }
    if (MultiplayerMenu) {
        SetScreenNone(E);
        ShowButtons(E, 31, 33, true);
        GameMenu = true;
        ShowButtons(E, 34, 35, false);
        MultiplayerMenu = false;
    }
    if (!NetGameRunning && (HostSetup || JoinSetup)) BackToMultiplayerMenu(E);
    if (MissionSelect) {
        SetScreenNone(E);
        ShowButtons(E, 31, 33, true);
        GameMenu = true;
    }
    if (Paused) Resume();
    if (Credits) {
        Credits = false;
        SetScreenMainMenu(E);
    }
    if (VideoPlaying) {
        VideoPlaying = false;
        if (ColorDepth == 8) DDService().RestorePalette();
        switch (VideoReturn) {
        case 0:
            SetScreen(true, false, false, false, false, false, false);
            break;
        case 1:
            SetScreen(false, true, false, false, false, false, false);
            break;
        case 2:
            SetScreen(false, false, true, false, false, false, false);
            break;
        case 3:
            SetScreen(false, false, false, true, false, false, false);
            break;
        case 4:
            SetScreen(false, false, false, false, true, false, false);
            break;
        case 5:
            SetScreen(false, false, false, false, false, true, false);
            break;
        case 6:
            SetScreen(false, false, false, false, false, false, true);
            break;
        case 7:
            PlayerSelect = true;
            break;
        default:
            break;
        }
        if (FrameLinks().MovieStop)
            FrameLinks().MovieStop();
        else
            NotePendingStep("MovieStop");
    }
    if (PlayerSelect) RestoreNameBoxes(E);
}
