// Where a whole-program run's script clicks: a point inside each widget's
// hit band, from the positions the menus are built with. The cursor starts
// at an even point and moves in steps of two, so every point is taken at
// even coordinates.
#pragma once

namespace menu_points {

struct Point {
    int x, y;
};

constexpr Point Even(int x, int y) {
    return {x & ~1, y & ~1};
}
// A wide button answers from X + 15 to X + 143 and from Y + 16 to Y + 34.
constexpr Point WideButton(int x, int y) {
    return Even(x + 79, y + 25);
}
// A check box answers on its 17 by 17 box.
constexpr Point CheckBox(int x, int y) {
    return Even(x + 8, y + 8);
}

// Player selection and difficulty.
constexpr Point NameBox1 = Even(250, 180);
constexpr Point Novice = WideButton(247, 195);
// Main menu.
constexpr Point GameButton = WideButton(247, 195);
constexpr Point OptionsButton = WideButton(247, 220);
constexpr Point AuthorsButton = WideButton(247, 270);
constexpr Point QuitButton = WideButton(247, 295);
constexpr Point YesButton = Even(260 + 23, 175 + 25);
// Game and multiplayer menus.
constexpr Point NewButton = WideButton(247, 195);
constexpr Point LoadButton = WideButton(247, 220);
constexpr Point MultiplayerButton = WideButton(247, 245);
constexpr Point HostButton = WideButton(247, 195);
constexpr Point JoinButton = WideButton(247, 220);
// The level select, one button a mission from the top.
constexpr Point MissionButton(int m) {
    return WideButton(247, 155 + 25 * (m - 1));
}

} // namespace menu_points
