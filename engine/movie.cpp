/*
 * Passes each request on to the engine's movie player; without one, requests do nothing and no
 * video counts as playing.
 */
#include "engine/movie.h"

#include "engine/engine.h"

void MovieSetFileName(TDGameEngine& E, const std::string& Name) {
    if (E.Movie) E.Movie->SetFileName(Name);
}

void MoviePlay(TDGameEngine& E) {
    if (E.Movie) E.Movie->Play();
}

void MovieStop(TDGameEngine& E) {
    if (E.Movie) E.Movie->Stop();
}

bool MoviePlaying(TDGameEngine& E) {
    return E.Movie && E.Movie->Playing;
}

void MovieUpdateFrame(TDGameEngine& E) {
    if (E.Movie) E.Movie->UpdateFrame();
}
