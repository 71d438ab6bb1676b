// The sample settings file, player list and default profile.
#pragma once
#include "tools/sampledata/sampledata.h"

namespace sampledata {

Bytes ConfigIni();
Bytes PlayerList();
Bytes DefaultProfile();

// "\CONFIG\config.ini", "\CONFIG\PLAYER\players.nme", "\CONFIG\PLAYER\default.ppf".
bool WriteConfig(const std::filesystem::path& dir, std::string& error);

} // namespace sampledata
