// The network game's engine operations: building the state message of the
// local tank, applying a received message to the players' table and the
// remote tanks, and keeping that table. They change the engine's state and
// post window commands only; the window's sockets carry the bytes.
#pragma once
#include "engine/net_players.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TDGameEngine;

constexpr uint8_t kNetStateKind = 2;
constexpr uint8_t kNetNewPlayerKind = 3;
constexpr uint8_t kNetWelcomeKind = 4;
constexpr uint8_t kNetPlayerLeftKind = 5;
constexpr int32_t kNetStateLength = 9;
constexpr int32_t kNetWelcomeLength = 7;
constexpr uint8_t kHostPlayerNumber = 2;

// One tank's state as the 9-byte message carries it.
struct TDNetState {
    int32_t X = 0, Y = 0;
    int32_t AimPointX = 0, AimPointY = 0;
    int32_t HullAngle = 0, TurretAngle = 0;
    uint8_t TankActive = 1;
    uint8_t StateBits = 1;
    uint8_t ShotFired = 0;
    uint8_t PlayerNumber = 0;
};

// Packs a state into its two words; what does not fit a field is clamped to
// the field (positions to 0..2047, aim distances to 1023 and 511).
void PackNetState(const TDNetState& S, uint32_t& Word1, uint32_t& Word2);
std::vector<uint8_t> EncodeNetState(const TDNetState& S);
// The state in a 9-byte kind-2 message, or nothing when it is not one or
// names an angle past 71 steps.
std::optional<TDNetState> DecodeNetState(const uint8_t* Data, int32_t Length);
// The player number a state message carries (bits 29-31 of word 2) replaced.
void StampNetPlayerNumber(std::vector<uint8_t>& State, uint8_t Number);
// The local tank's present state, as this machine's number sends it; the
// shot bit is clear.
TDNetState LocalNetState(const TDGameEngine& E);
// The state last known of entry Index.
TDNetState PlayerNetState(const TDGameEngine& E, int32_t Index);

std::vector<uint8_t> EncodeWelcome(uint8_t Map, uint8_t N, const TDNetGame& Net);
std::vector<uint8_t> EncodeTextMessage(uint8_t Kind, const std::string& Text);

// Builds the message of Kind (only 2, the local tank's state, is built) into
// the send buffer and posts WM_SERVERSEND on the host, WM_CLIENTSEND on a
// client.
void SendNetMessage(TDGameEngine& E, uint8_t Kind);
// Applies one whole message (as the connection's reassembler cut it).
void ReceiveMessage(TDGameEngine& E, const uint8_t* Data, int32_t Length);

// Puts Player into the lowest free place of the table, counts it and makes
// its tank take part; the place's index, or -1 when all four are taken.
int32_t AddPlayer(TDGameEngine& E, const TDMPlayerData& Player);
// Frees place Index and its tank (which leaves the field); the others stay
// where they are. A free or unknown place changes nothing.
void RemovePlayer(TDGameEngine& E, int32_t Index);
void SetPlayerNumber(TDGameEngine& E, int32_t Index, uint8_t Number);
// The place in use whose player has Number, searched from entry 1 (entry 0
// is this machine, which no message drives); -1 when none.
int32_t FindNetPlayer(const TDGameEngine& E, uint8_t Number);
uint8_t GetMapNumber(const TDGameEngine& E);
void SetMapNumber(TDGameEngine& E, uint8_t Map);
uint8_t GetPlayerModel(const TDGameEngine& E, int32_t Player);
void SetPlayerModel(TDGameEngine& E, int32_t Player, uint8_t Model);
void SetConnected(TDGameEngine& E, bool Value);

// The network game as this machine sees it, as plain text for whole-program
// tests to read: "game 0|1" (a network level is loaded), then a line per
// place of the players' table, this machine's first:
//   place I number N used 0|1 active 0|1 x X y Y hull H turret T shells S
// with the place's tank: whether it takes part, its world position, its hull
// and turret headings as drawn, and its main shells left (a remote tank spends one on each shot of
// its player that this machine saw).
std::string NetGameReport(const TDGameEngine& E);

// The start-up's table: this machine alone, as player 2.
void ResetNetPlayers(TDGameEngine& E);
// Takes the remote tanks off the field (before the engine starts again).
void ResetRemoteTanks(TDGameEngine& E);
