// The input component's states as the game binds and reads them: the four
// movement states, and the buttons by what they do.
#pragma once
#include "platform/input.h"

#include <cstdint>

namespace input_state {

using plat::InputButton;
using plat::InputState;

// The weapon keys "1" to "5" select weapons 1 to 5.
constexpr InputState Weapon(int32_t W) {
    return InputButton(W + 2);
}
constexpr InputState NextWeapon = InputButton(11);
// The credits chord: three fixed keys held together.
constexpr InputState Chord1 = InputButton(21);
constexpr InputState Fire = InputButton(22);
constexpr InputState Chord2 = InputButton(23);
constexpr InputState Chord3 = InputButton(24);
constexpr InputState Enter = InputButton(28);
constexpr InputState Tab = InputButton(29);
constexpr InputState Alt = InputButton(30);
constexpr InputState Pause = InputButton(31);
constexpr InputState Esc = InputButton(32);

} // namespace input_state
