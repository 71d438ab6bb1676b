/*
 * Puts a picture on the map, takes it away and keeps it in step with the view. MapX and MapY hold
 * the world point and the sprite holds that point less the camera, so Place has to run before
 * FollowScroll.
 */
#include "objects/powerup.h"

#include "display/checked.h"

#include <string>

namespace {

constexpr uint32_t kFrameMs = 30;

uint32_t PictureSize(int32_t N, const char* what) {
    if (N < 0)
        throw RangeError(std::string("TDPowerUp.Place: negative ") + what + " " +
                         std::to_string(N));
    return uint32_t(N);
}

} // namespace

void TDPowerUp::Place(int32_t X, int32_t Y, int32_t CamX, int32_t CamY, int32_t W, int32_t H,
                      int32_t FramesX, int32_t FramesY) {
    // Everything is checked before anything changes, so a refused call
    // leaves the slot as it was.
    const uint32_t w = PictureSize(W, "width"), h = PictureSize(H, "height");
    const uint8_t cols = CheckedGridCount(FramesX, "TDPowerUp.Place columns"),
                  rows = CheckedGridCount(FramesY, "TDPowerUp.Place rows");
    // Subtracted in 64 bits, so a difference beyond int32 reaches the check instead of overflowing
    // first. X 700 with CamX 500 gives 200.
    const int32_t sx = CheckedInt32(int64_t(X) - CamX, "TDPowerUp sprite X");
    const int32_t sy = CheckedInt32(int64_t(Y) - CamY, "TDPowerUp sprite Y");
    MapX = X;
    MapY = Y;
    Sprite.Init(sx, sy, w, h);
    Sprite.SetFramesX(cols);
    Sprite.SetFramesY(rows);
    Sprite.SetInterval(kFrameMs);
    Sprite.SetAnimating(true);
    Placed = true;
}

void TDPowerUp::Clear() {
    Sprite.Clear();
    Amount = 0;
    Empty = true;
}

void TDPowerUp::FollowScroll(int32_t CamX, int32_t CamY) {
    if (!Sprite.FollowsView) return;
    // Worked out afresh from the world point, not added to the last position, so scrolling builds
    // up no error.
    Sprite.SetX(CheckedInt32(int64_t(MapX) - CamX, "TDPowerUp sprite X"));
    Sprite.SetY(CheckedInt32(int64_t(MapY) - CamY, "TDPowerUp sprite Y"));
}
