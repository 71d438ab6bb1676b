// The switch between screens: which flags are up and which widgets show.
#include "display/dd_service.h"
#include "engine/engine.h"
#include "engine/sound_posting.h"

#include <algorithm>

using namespace plat;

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
    if (EngineSoundOn && MissionRunning && MissionLoaded) PostPlaySound(*this, 5);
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
