// One screen named, one flag raised; the video return states name screens.
#include "engine/engine.h"

#include <gtest/gtest.h>

namespace {

TEST(ScreenFlags, EachScreenRaisesItsOwnFlagOnly) {
    using F = bool TDScreenFlags::*;
    // None pairs with a null member pointer, which equals no entry of the list below, so its row
    // expects each of the seven flags to be clear.
    const struct {
        Screen S;
        F Flag;
    } cases[] = {
        {Screen::None, nullptr},
        {Screen::MainMenu, &TDScreenFlags::MainMenu},
        {Screen::Mission, &TDScreenFlags::Mission},
        {Screen::ExitConfirm, &TDScreenFlags::ExitConfirm},
        {Screen::Options, &TDScreenFlags::Options},
        {Screen::Results, &TDScreenFlags::Results},
        {Screen::MissionSelect, &TDScreenFlags::MissionSelect},
        {Screen::DifficultySelect, &TDScreenFlags::DifficultySelect},
    };
    // Every row is checked against this whole list, so an extra flag raised by mistake fails too;
    // a flag left out here would go unchecked.
    const F all[] = {&TDScreenFlags::MainMenu,      &TDScreenFlags::Mission,
                     &TDScreenFlags::ExitConfirm,   &TDScreenFlags::Options,
                     &TDScreenFlags::Results,       &TDScreenFlags::MissionSelect,
                     &TDScreenFlags::DifficultySelect};
    for (const auto& c : cases) {
        const TDScreenFlags f = ScreenFlags(c.S);
        for (F flag : all)
            EXPECT_EQ(f.*flag, flag == c.Flag) << int(c.S);
    }
}

TEST(VideoReturnScreen, StatesZeroToSixNameTheScreensInOrder) {
    // The index is the state, so the order matters: state 4 must give Results.
    const Screen order[] = {Screen::MainMenu,    Screen::Mission,       Screen::ExitConfirm,
                            Screen::Options,     Screen::Results,       Screen::MissionSelect,
                            Screen::DifficultySelect};
    for (int32_t r = 0; r <= 6; ++r)
        EXPECT_EQ(VideoReturnScreen(r), order[r]) << r;
    // Numbers on both sides of 0 to 6 give no screen at all, rather than Screen::None.
    for (int32_t r : {7, 8, -1, 1000})
        EXPECT_EQ(VideoReturnScreen(r), std::nullopt) << r;
}

} // namespace
