// The switch between screens: which flags are up and which widgets show.
#include "display/dd_service.h"
#include "display/sound_items.h"
#include "engine/engine.h"
#include "engine/menus.h"
#include "engine/sound_posting.h"

#include <algorithm>

using namespace plat;

// Screen::None raises nothing, so SetScreen then gets the default flags.
TDScreenFlags ScreenFlags(Screen S) {
    TDScreenFlags f;
    switch (S) {
    case Screen::None:
        break;
    case Screen::MainMenu:
        f.MainMenu = true;
        break;
    case Screen::Mission:
        f.Mission = true;
        break;
    case Screen::ExitConfirm:
        f.ExitConfirm = true;
        break;
    case Screen::Options:
        f.Options = true;
        break;
    case Screen::Results:
        f.Results = true;
        break;
    case Screen::MissionSelect:
        f.MissionSelect = true;
        break;
    case Screen::DifficultySelect:
        f.DifficultySelect = true;
        break;
    }
    return f;
}

// The array's order is the meaning of the number: 2 gives ExitConfirm, 6 DifficultySelect. A
// number outside 0..6 gives nullopt and never reaches the array.
std::optional<Screen> VideoReturnScreen(int32_t ReturnState) {
    static constexpr Screen kScreens[] = {
        Screen::MainMenu, Screen::Mission,       Screen::ExitConfirm,     Screen::Options,
        Screen::Results,  Screen::MissionSelect, Screen::DifficultySelect};
    if (ReturnState < 0 || ReturnState > 6) return std::nullopt;
    return kScreens[ReturnState];
}

// Works out the flags once, then sets both the engine's state and the widgets from them. Most
// widgets are set either way, shown or hidden, so a caller needn't first hide those of the screen
// being left.
void TDGameEngine::SetScreen(Screen S) {
    const TDScreenFlags f = ScreenFlags(S);
    const bool AMainMenu = f.MainMenu, AMission = f.Mission, AExitConfirm = f.ExitConfirm,
               AOptions = f.Options, AResults = f.Results, AMissionSelect = f.MissionSelect,
               ADifficultySelect = f.DifficultySelect;
    MainMenu = AMainMenu;
    MissionRunning = AMission;
    ExitConfirm = AExitConfirm;
    Results = AResults;
    OptionsScreen = AOptions;
    // The three false values close whatever options sub-page was open, so the options screen
    // starts on its main page and leaving it hides the sub-page widgets.
    SetOptionsPage(AOptions, false, false, false);
    MissionSelect = AMissionSelect;
    DifficultySelect = ADifficultySelect;
    for (int32_t b = button::MainMenuFirst; b <= button::MainMenuLast; ++b) {
        SetWidgetVisible(Buttons[b], AMainMenu);
        SetWidgetEnabled(Buttons[b], true);
    }
    SetWidgetVisible(Buttons[button::Yes], AExitConfirm);
    SetWidgetVisible(Buttons[button::No], AExitConfirm);
    for (int32_t b = button::OptionsFirst; b <= button::OptionsLast; ++b)
        SetWidgetVisible(Buttons[b], AOptions);
    SetWidgetVisible(Buttons[button::Next], AResults);
    // The cap is written back to the profile itself, not just to the count used below.
    if (Profile.NoviceProgress > 10) Profile.NoviceProgress = 10;
    if (Profile.ExpertProgress > 10) Profile.ExpertProgress = 10;
    // With any other Difficulty the mission buttons keep the state they had.
    if (Difficulty == 0 || Difficulty == 1) {
        // A negative progress read from a profile opens nothing.
        const int32_t p = std::max<int32_t>(0, Difficulty == 0 ? int32_t(Profile.NoviceProgress)
                                                               : Profile.ExpertProgress);
        for (int32_t b = button::FirstMission; b <= button::LastMission; ++b) {
            // Progress counts the missions open from the first: with p = 3, the buttons
            // FirstMission to FirstMission + 2 open, and with p = 0 none does. Off the mission
            // selection every button is both hidden and disabled.
            const bool open = b < button::FirstMission + p && AMissionSelect;
            SetWidgetVisible(Buttons[b], open);
            SetWidgetEnabled(Buttons[b], open);
        }
    }
    SetWidgetVisible(Buttons[button::Novice], ADifficultySelect);
    SetWidgetVisible(Buttons[button::Expert], ADifficultySelect);
    // This reads MissionRunning as set above, so it must stay after the flag assignments. The
    // sound is only posted to the window, which plays it when it handles the message.
    if (EngineSoundOn && MissionRunning && MissionLoaded) PostPlaySound(*this, sound::EngineIdle);
    if (AResults) {
        StopAllSounds();
        SetWidgetVisible(Buttons[button::Next], true);
        DDService().FadeToColor(500, 0);
        ResultsFadeIn = 1;
    }
}

// Shows the widgets of the pages whose arguments are true and hides the rest. The arguments are
// not checked against each other, so a caller must raise at most one.
void TDGameEngine::SetOptionsPage(bool MainPage, bool Controls, bool Video, bool Sound) {
    OptionsMainPage = MainPage;
    ControlsPage = Controls;
    VideoPage = Video;
    SoundPage = Sound;
    for (int32_t b = button::OptionsFirst; b <= button::OptionsLast; ++b)
        SetWidgetVisible(Buttons[b], MainPage);
    // The three sub-pages share these two buttons; the main page has neither.
    SetWidgetVisible(Buttons[button::PageSpare], Controls || Sound || Video);
    SetWidgetVisible(Buttons[button::PageBack], Controls || Sound || Video);
    for (int32_t c = check_box::FirstKeyRow; c <= check_box::LastKeyRow; ++c) {
        // Every call clears the key rows, even one that keeps the controls page open, so a row's
        // check doesn't outlast a page switch.
        CheckBoxes[c].SetChecked(false);
        SetWidgetVisible(CheckBoxes[c], Controls);
    }
    SetWidgetVisible(CheckBoxes[check_box::Sound], Sound);
    SetWidgetVisible(CheckBoxes[check_box::EngineSound], Sound);
    SetWidgetVisible(CheckBoxes[check_box::Depth8], Video);
    SetWidgetVisible(CheckBoxes[check_box::Depth16], Video);
    SetWidgetVisible(Sliders[slider::Volume], Sound);
    SetWidgetEnabled(Sliders[slider::Volume], Sound);
}
