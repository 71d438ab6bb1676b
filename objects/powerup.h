// A picture lying at a fixed world point that the player's tank can drive
// over: a bonus item, a mine, or a mission picture or marker that nobody
// takes. What taking one does belongs to the player's tank (player_tank.h).
#pragma once
#include "display/sprite.h"

#include <cstdint>

// Item kinds the player's tank takes; every other kind is a mission picture
// or marker and stays where it lies.
enum TDPowerUpKind : uint8_t {
    ITEM_HEALTH = 0,
    ITEM_SHELLS = 1,
    ITEM_WEAPON1_AMMO = 2,
    ITEM_WEAPON1 = 11,
    ITEM_RADAR = 12,
    ITEM_WEAPON2 = 13,
    ITEM_WEAPON3 = 14,
    ITEM_FAST_RELOAD = 15,
    ITEM_WEAPON3_AMMO = 16,
    ITEM_LIFE = 17,
    ITEM_WEAPON5_AMMO = 18,
    ITEM_WEAPON5 = 19,
    ITEM_MINE = 21,
};

struct TDPowerUp {
    // Revealed marks a mine the radar found, Cleared an item taken or
    // removed, FollowsView whether the picture keeps to its world point as
    // the view moves.
    TDSprite Sprite;
    int32_t MapX = 0; // world point of the picture's top-left corner
    int32_t MapY = 0;
    uint8_t Kind = 0;
    bool Empty = false;
    bool Placed = false;
    int32_t Amount = 0; // negative for a mine: its damage

    // Puts the picture at world (X, Y) for the view (CamX, CamY), W by H
    // pixels on a FramesX by FramesY sheet, animating every 30 ms. A
    // negative size or a grid beyond 255 is a RangeError.
    void Place(int32_t X, int32_t Y, int32_t CamX, int32_t CamY, int32_t W, int32_t H,
               int32_t FramesX, int32_t FramesY);
    void SetKind(uint8_t AKind, int32_t AAmount) {
        Kind = AKind;
        Amount = AAmount;
        Empty = false;
    }
    // Takes the item away; its kind and placed flag stay as they were.
    void Clear();
    void FollowScroll(int32_t CamX, int32_t CamY);
};
