// What the frame asks of the movie player, which the engine owns: the file
// to play, play, stop, and whether it is still playing. Until the player is
// built, engine/movie.cpp gives one that never plays, so a requested video
// ends at once, as a missing file does.
#pragma once
#include <string>

struct TDGameEngine;

void MovieSetFileName(TDGameEngine& E, const std::string& Name);
void MoviePlay(TDGameEngine& E);
void MovieStop(TDGameEngine& E);
bool MoviePlaying(TDGameEngine& E);
