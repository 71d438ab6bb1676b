// The platform names every game module uses, brought into the game's scope.
#pragma once
#include "platform/array.h"
#include "platform/types.h"

using plat::Array;
using plat::RangeError;
using plat::TPoint;
using plat::TRect;

// Round half to even, the rounding of the run-time library (never std::round).
long long Round(long double value);
