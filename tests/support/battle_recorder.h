// A battle for the shell's tests: every battle operation the shell calls, and
// the movie player's, is recorded by name with its arguments, in the order
// called; the reads answer what the test set; an operation can be given an
// action (to throw, or to change the engine as the real one would). Linked
// into a test in place of the real battle.
#pragma once
#include "battle/battle.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace battle_testing {

struct Recorder {
    // "DrawBriefingPage 7 2", "FollowCamera", "MovieSetFileName <path>", ...
    // The reads (ReadBattleTally, MineCount, MoviePlaying) are not recorded.
    std::vector<std::string> Calls;
    // What the reads answer.
    TDBattleTally Tally;
    int32_t Mines = 0;
    // A started movie keeps playing until it is stopped (or the test says
    // otherwise); when false a movie ends at once, as a missing file does.
    bool MovieRuns = false;
    bool MoviePlaying = false;
    // Run after the call is recorded, by operation name.
    std::map<std::string, std::function<void(TDGameEngine&)>> Actions;
};

// The one recorder; Reset gives a fresh one.
Recorder& Battle();
void Reset();

} // namespace battle_testing
