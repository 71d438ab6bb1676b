// What the local tank touches before it moves: the input step asks
// CheckPlayerCollisions (battle.h) right before the tank drives. It clears
// the tank's collision flag and probes it against everything it must not
// drive through on the current mission; it moves nothing.
#pragma once
#include "battle/battle.h"
