// The positioned, animated rectangle through which everything on the screen is
// drawn. A sprite knows where it stands (BoundsRect) and which cell of its
// sheet it shows (SrcRect); it draws nothing itself and knows no surfaces.
//
// Sheet layout: FramesX by FramesY cells of Width by Height pixels with a
// one-pixel line before, between and after the cells on both axes, so cell
// (c, r) starts at (1 + c*(Width+1), 1 + r*(Height+1)).
#pragma once
#include "display/common.h"

#include <cstdint>

struct TDSprite {
    int32_t X = 0;
    int32_t Y = 0;
    uint32_t Width = 0;
    uint32_t Height = 0;
    TRect BoundsRect{};
    TRect SrcRect{};
    bool Revealed = false; // owners' mark; no sprite operation touches it
    bool Cleared = false;
    bool FollowsView = false;
    uint32_t SheetWidth = 0;
    uint32_t SheetHeight = 0;
    uint32_t Interval = 0;
    bool Animating = false;
    uint32_t LastTick = 0;
    int8_t Direction = 0;
    int32_t FrameX = 0;
    int32_t FrameY = 0;
    uint8_t FramesX = 0;
    uint8_t FramesY = 0;
    int32_t FrameIndex = 0;

    void Init(int32_t AX, int32_t AY, uint32_t AWidth, uint32_t AHeight);
    void Reset(int32_t AX, int32_t AY);
    void Clear();

    void SetX(int32_t Value);
    void SetY(int32_t Value);
    int32_t ShiftedX(int32_t D) const;
    int32_t ShiftedY(int32_t D) const;
    TRect GetBoundsRect() const { return BoundsRect; }
    TRect GetSourceRect() const { return SrcRect; }
    bool InsideRect(const TRect& R) const;

    void SetFramesX(uint8_t N);
    void SetFramesY(uint8_t N);
    void SetInterval(uint32_t Ms) { Interval = Ms; }
    void SetAnimating(bool Value) { Animating = Value; }
    void SetFrame(uint8_t Col, uint8_t Row);
    void SetFrameIndex(int32_t N);
    int32_t GetFrameIndex() const { return FrameIndex; }

    void Animate();
    void AnimatePingPong();

    void ShiftFrameX(int32_t D);
    void ShiftFrameY(int32_t D);
    void NextFrame();

  private:
    void UpdateBounds();
    void FirstCell();
};
