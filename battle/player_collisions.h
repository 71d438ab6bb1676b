// What the local tank touches before it moves: the input step asks right
// before the tank drives.
#pragma once

struct TDGameEngine;

// Clears the local tank's collision flag and probes it against everything
// it must not drive through on the current mission; moves nothing.
void CheckPlayerCollisions(TDGameEngine& E);
