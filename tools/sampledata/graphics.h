// The sample graphics: the 25 main resource modules with their 101 pictures,
// the six map-set modules, and the palette bitmap "SystemPalette", as real
// resource modules under DATA/GFX/.
#pragma once
#include "platform/bitmap.h"
#include "tools/sampledata/sampledata.h"

#include <filesystem>
#include <string>
#include <vector>

namespace sampledata {

// The palette index of the key colour magenta (255, 0, 255) in the game
// palette; no other entry is exactly magenta.
constexpr uint8_t kKeyIndex = 253;

// The game palette, the colour table of "SystemPalette".
const std::vector<plat::RGBQuad>& GamePalette();

// The module files as the game names them (main 1..25, map sets 1..6).
std::string MainModuleName(int module);
std::string MapModuleName(int set);

// One module's image (for fuzz seeds and tests that need a single module).
Bytes BuildMainModule(int module);
Bytes BuildMapModule(int set);

// Writes every module under dir/DATA/GFX/.
bool WriteGraphics(const std::filesystem::path& dir, std::string& error);

} // namespace sampledata
