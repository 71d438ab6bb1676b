// The command line for players and for tests, and the input script format.
#pragma once
#include "platform/app.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plat {

struct Options {
    std::string dataFolder; // empty: the executable's folder
    bool window = false;
    bool headless = false;
    uint64_t frames = 0; // 0: no limit
    uint32_t fixedStep = 0;
    bool seeded = false;
    uint32_t seed = 0;
    std::string scriptFile;
    std::string captureFile;
    uint16_t port = 8765; // the network game's TCP port
    bool paced = false;   // a headless run keeps to the display's 60 frames a second
    std::string dumpStateFile; // headless: the network game's state, written as it goes
};

// Parses argv; on error returns nullopt with `error` saying what is wrong.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error);

// Parses an input script; on error returns nullopt with `error` naming the
// line. `origin` names the script in messages.
std::optional<std::vector<InputEvent>> ParseScript(const std::string& text,
                                                   const std::string& origin, std::string& error);

// The options of this run (set once by the program at start).
const Options& RunOptions();
void SetRunOptions(const Options& options);

} // namespace plat
