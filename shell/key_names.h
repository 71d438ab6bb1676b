// The names the controls page shows for the keys a player binds.
#pragma once
#include <cstdint>
#include <string>

// The display name of a virtual-key code; "[none]" for a key without one.
std::string KeyName(int32_t Key);
