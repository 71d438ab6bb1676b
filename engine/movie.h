// What the frame asks of the movie player, which the engine owns: the file
// to play, play, stop, whether it is still playing, and its frame. Without a
// player (before Init made one) a video is never playing, so the frame goes
// on to the video's return screen at once, as with a missing file.
#pragma once
#include <string>

struct TDGameEngine;

void MovieSetFileName(TDGameEngine& E, const std::string& Name);
void MoviePlay(TDGameEngine& E);
void MovieStop(TDGameEngine& E);
bool MoviePlaying(TDGameEngine& E);
// Draws and flips the picture that is due and feeds the sound; the frame
// calls it once while a video plays.
void MovieUpdateFrame(TDGameEngine& E);
