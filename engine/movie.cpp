// The movie player that never plays: it keeps no file and is never playing,
// so the frame goes on to the video's return screen in the frame it asked.
#include "engine/movie.h"

void MovieSetFileName(TDGameEngine&, const std::string&) {}
void MoviePlay(TDGameEngine&) {}
void MovieStop(TDGameEngine&) {}
bool MoviePlaying(TDGameEngine&) {
    return false;
}
