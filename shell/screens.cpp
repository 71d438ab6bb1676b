// The menu, set-up, credits, results and game-over screens, each drawn in
// every frame its flag is set.
#include "display/dd_service.h"
#include "display/log.h"
#include "shell/engine.h"
#include "shell/frame.h"
#include "shell/key_names.h"
#include "shell/menus.h"

using namespace plat;

namespace {

const TRect kFullScreen{0, 0, 640, 480};

void StopSound(TDGameEngine& E, WPARAM Item) {
    PostMessage(E.WindowHandle, WM_STOPSOUND, Item, 0);
}

// The menus are quiet: the engine's hum stops while one is up.
void EngineSoundsOff(TDGameEngine& E) {
    if (!E.EngineSoundOn) return;
    StopSound(E, 5);
    StopSound(E, 13);
}

void Background(TDGameEngine& E) {
    TDDService& dd = DDService();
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
    for (int32_t k = First; k <= Last; ++k)
        E.DrawButton(E.Buttons[k]);
}

// A plain menu: its window and its buttons over the background.
void Menu(TDGameEngine& E, int32_t Window, int32_t First, int32_t Last) {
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
    const int32_t left = Minus ? B.X + 8 : B.X;
    const int32_t right = Minus ? B.X + B.Width : B.X + B.Width - 8;
    DDService().DrawFrame(Rect(left, B.Y + 15, right, B.Y + 30), 0, int32_t(kFrameColor));
}

void StepButtons(TDGameEngine& E, int32_t First, int32_t Last) {
    for (int32_t k = First; k <= Last; ++k)
        StepButtonFrame(E.Buttons[k], (k - First) % 2 == 0);
    const int32_t y = E.Buttons[38].CaptionY - 1;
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
    const TDWindow& w = E.Windows[11];
    E.DrawWindow(w);
    Buttons(E, 36, 37);
    Text(E, w.X + 320, w.Y + 5, Title);
    Text(E, w.X + 50, w.Y + 30, "MODEL");
    SelectorFrame(Rect(w.X + 30, w.Y + 50, w.X + 111, w.Y + 131));
    Selector(E.ModelSelector, kModelsSurface);
}

void JoinNetworkGame(TDGameEngine& E) {
    E.JoinSetup = false;
    E.NetGameRunning = true;
    E.Net.ClientConnected = false;
    E.Net.IsHost = false;
    const TDFrameLinks& L = FrameLinks();
    if (L.SetScreen)
        L.SetScreen(E, false, false, false, false, false, false, false);
    else
        E.SetScreen(false, false, false, false, false, false, false);
    if (L.LoadNetworkLevel)
        L.LoadNetworkLevel(E, E.Net.NetMap, E.Net.NetGameType);
    else
        NoteEngineStep("pending: LoadNetworkLevel");
    for (int32_t k = 36; k <= 37; ++k) {
        SetWidgetVisible(E.Buttons[k], false);
        SetWidgetEnabled(E.Buttons[k], true);
    }
    if (E.EditBoxes[7].Editing) E.Net.HostAddress = E.AddressEntry;
    for (int32_t k = 38; k <= 41; ++k)
        SetWidgetVisible(E.Buttons[k], false);
    for (int32_t k = 15; k <= 17; ++k)
        SetWidgetVisible(E.CheckBoxes[k], false);
    SetWidgetVisible(E.EditBoxes[7], false);
}

std::string_view Switch(bool On) {
    return On ? " enabled" : " disabled";
}

} // namespace

void DrawBackgroundPlanes(TDGameEngine& E) {
    TDDService& dd = DDService();
    for (uint8_t i = 0; i <= 2; ++i)
        dd.DrawPlane(i, E.PlaneDest[i], E.PlaneSource[i]);
}

namespace screens {

void MainMenu(TDGameEngine& E) {
    Menu(E, 1, 1, 5);
}
void GameMenu(TDGameEngine& E) {
    Menu(E, 9, 31, 33);
}
void MultiplayerMenu(TDGameEngine& E) {
    Menu(E, 10, 34, 35);
}
void DifficultySelect(TDGameEngine& E) {
    Menu(E, 8, 29, 30);
}

void HostSetup(TDGameEngine& E) {
    SetupCommon(E, " :: SERVER");
    const TDWindow& w = E.Windows[11];
    Text(E, w.X + 165, w.Y + 30, "MAP");
    SelectorFrame(Rect(w.X + 150, w.Y + 50, w.X + 231, w.Y + 131));
    Selector(E.MapSelector, kMapsSurface);
    Text(E, w.X + 30, w.Y + 170, "GAME TYPE");
    E.CheckBoxes[15].SetChecked(true);
    E.DrawCheckBox(E.CheckBoxes[15]);
    StepButtons(E, 38, 41);
    VersionText(E);
}

void JoinSetup(TDGameEngine& E) {
    SetupCommon(E, " :: CLIENT");
    const TDWindow& w = E.Windows[11];
    StepButtons(E, 38, 39);
    E.CheckBoxes[17].SetChecked(true);
    E.DrawCheckBox(E.CheckBoxes[17]);
    Text(E, w.X + 40, w.Y + 202, "HOST :");
    TDEditBox& address = E.EditBoxes[7];
    if (address.Editing) address.SetText(E.AddressEntry.empty() ? "127.0.0.1" : E.AddressEntry);
    E.DrawEditBox(address);
    VersionText(E);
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
    E.DrawWindow(E.Windows[6]);
    for (int32_t k = 1; k <= 6; ++k) {
        TDEditBox& box = E.EditBoxes[k];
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
    E.DrawWindow(E.Windows[7]);
    TDPlayerProfile& p = E.Profile;
    if (p.NoviceProgress > 10) p.NoviceProgress = 10;
    if (p.ExpertProgress > 10) p.ExpertProgress = 10;
    const int32_t progress = E.Difficulty == 0   ? p.NoviceProgress
                             : E.Difficulty == 1 ? p.ExpertProgress
                                                 : 0;
    Buttons(E, 19, 18 + progress);
    VersionText(E);
}

void Options(TDGameEngine& E) {
    if (E.EngineSoundOn) StopSound(E, 5);
    Background(E);
    E.DrawWindow(E.Windows[3]);
    if (E.OptionsMainPage) Buttons(E, 9, 14);
    if (E.ControlsPage) {
        E.DrawButton(E.Buttons[16]);
        const TDKeyBindings& k = E.EditedKeys;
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
        E.DrawButton(E.Buttons[16]);
        TDCheckBox& sound = E.CheckBoxes[11];
        TDCheckBox& engine = E.CheckBoxes[12];
        sound.SetCaption(std::string(OptionLabel(11)).append(Switch(sound.Checked)));
        engine.SetCaption(std::string(OptionLabel(12)).append(Switch(engine.Checked)));
        E.DrawCheckBox(sound);
        E.DrawCheckBox(engine);
        E.DrawProgressBar(E.Sliders[1]);
        Text(E, 115, 269, "-  volume  +");
    }
    if (E.VideoPage) {
        E.DrawButton(E.Buttons[16]);
        Text(E, 120, 190, "Color depth");
        if (E.CheckBoxes[13].Hover || E.CheckBoxes[14].Hover) {
            Text(E, 250, 210, "after change mode, game must");
            Text(E, 250, 225, "restart !");
        }
        E.DrawCheckBox(E.CheckBoxes[13]);
        E.DrawCheckBox(E.CheckBoxes[14]);
    }
    VersionText(E);
}

void Results(TDGameEngine& E) {
    DDService().DrawResource(kStatisticSurface, kFullScreen, kFullScreen, 0);
    const TDFrameLinks& L = FrameLinks();
    if (L.DrawDebriefing)
        L.DrawDebriefing(E, E.Mission, 1);
    else
        NoteEngineStep("pending: DrawDebriefing");
    Text(E, 20, 190, "   Remains  :");
    for (const TDResultsRow& row : ResultsRows(E, ReadBattle(E))) {
        Text(E, 20, row.Y, row.Label);
        Text(E, 450, row.Y, row.Value);
    }
    E.DrawButton(E.Buttons[18]);
    StopSound(E, 13);
    StopSound(E, 5);
    if (E.CursorSprite().GetFrameIndex() != 0) E.CursorSprite().SetFrameIndex(0);
    RunFadeInLatch(E.ResultsFadeIn);
}

void GameOver(TDGameEngine& E) {
    const TDFrameLinks& L = FrameLinks();
    if (L.HaltLocalTank)
        L.HaltLocalTank(E);
    else
        NoteEngineStep("pending: HaltLocalTank");
    DrawBackgroundPlanes(E);
    StopSound(E, 13);
    StopSound(E, 5);
    const int32_t f = E.GameOverFrame;
    DDService().DrawResource(kGameOverSurface, Rect(150, 100, 500, 131),
                             Rect(1, 33 * f + 1, 351, 33 * f + 32), 0);
    // Cells 0 to 11 show 200 ms each; the last cell flashes for one frame.
    if (f != 12) {
        const uint32_t now = GetTickCount();
        if (now - E.GameOverTick >= 200) {
            E.GameOverTick = now;
            E.GameOverFrame = uint8_t(f + 1);
        }
    } else {
        E.GameOverFrame = 0;
    }
    if (!E.MissionEvents[1].Done2) return;
    const auto message = [&](int32_t Msg) {
        if (L.DrawMissionMessage)
            L.DrawMissionMessage(E, E.Mission, Msg);
        else
            NoteEngineStep("pending: DrawMissionMessage");
    };
    if (E.Mission == 1 && ReadBattle(E).SupportHowitzerWreck) message(4);
    if (E.Mission == 8 && ReadBattle(E).LabDestroyed) message(8);
    if (E.Mission == 9 && E.MsgTimer == 0) message(1);
}

void ExitConfirm(TDGameEngine& E) {
    Background(E);
    E.DrawWindow(E.Windows[2]);
    Buttons(E, 7, 8);
}

} // namespace screens
