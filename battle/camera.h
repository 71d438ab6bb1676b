// The view over the battlefield: the view origin follows the local tank
// inside a band of the screen, and the origin becomes the rectangles with
// which the frame copies the three 640-pixel background planes.
#pragma once
#include <cstdint>

struct TDGameEngine;

// Moves the view with the local tank's last step, held inside the map, and
// records the move's direction for the snow.
void FollowCamera(TDGameEngine& E);
// The destination and source rectangles of the planes for the view origin.
void CalcBackgroundRects(TDGameEngine& E);
// Sets the view origin and the background rectangles that go with it.
void SetViewPosition(TDGameEngine& E, int32_t X, int32_t Y);
