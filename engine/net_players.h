// The network game's part of the engine record: the players this machine
// knows, the map and models the welcome carries, and the message being sent.
#pragma once
#include "display/common.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// One network player.
struct TDMPlayerData {
    std::string Address;  // dotted text (a client's entry for the host: the host's name)
    std::string HostName; // as its connection reports it
    int32_t X = 0, Y = 0; // its tank's hull centre, world pixels
    int16_t RemoteMove = 0, RemoteTurn = 0; // -1..1, from the one-byte messages
    int32_t HullAngle = 0, TurretAngle = 0; // degrees, multiples of 5
    uint8_t TankActive = 0;
    uint8_t StateBits = 0;
    int32_t AimPointX = 0, AimPointY = 0; // where its last main shell lands
    uint8_t ShotFired = 0;
    uint8_t PlayerNumber = 0; // 2 the host, 3..5 the clients
};

// The players' table keeps four places, one per player tank: entry i drives
// PlayerTanks[i + 1] for as long as it is in use, so a player who leaves
// frees his place and tank without moving anyone else onto another tank.
constexpr int32_t kNetPlaces = 4;

struct TDNetGame {
    Array<TDMPlayerData, 0, kNetPlaces - 1, "NetPlayers"> NetPlayers;
    Array<bool, 0, kNetPlaces - 1, "NetPlayerInUse"> InUse;
    uint8_t NetMap = 0;      // 1..10
    uint8_t NetGameType = 0; // always 0
    uint8_t NetPlayerCount = 0;
    Array<uint8_t, 1, 4, "NetModels"> NetModels;
    std::string HostAddress; // code page 1251, as in the settings
    bool IsHost = false;
    bool NetFired = false; // the fire input was used since the last state
    Array<uint32_t, 1, 2, "StateWords"> StateWords;
    int32_t SendLength = 0;
    int32_t LastReadLength = 0;
    std::vector<uint8_t> SendBuffer;
    bool ClientConnected = false; // the welcome has been read
};

// A failure the network game reports to the player and plays on after: the
// window shows it and the next frame runs as usual.
class TDNetGameError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
