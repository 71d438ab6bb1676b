/*
 * Turns tank states into compact messages and applies incoming messages to the network players and
 * their tanks. Place i in NetPlayers belongs to PlayerTanks[i + 1], and place 0 is this machine.
 * SendNetMessage packs the local tank into the send buffer and posts a command to the window;
 * ReceiveMessage sorts incoming messages by kind and updates the places. ResetNetPlayers has to
 * run before other players are added, because it claims place 0 for this machine.
 */
#include "engine/net_game.h"

#include "display/log.h"
#include "engine/engine.h"
#include "platform/little_endian.h"

#include <algorithm>
#include <cstdlib>

using namespace plat;

namespace {

// Angles travel in steps of five degrees, so the last step is 71 * 5 = 355.
constexpr int32_t kMaxAngleStep = 71;

void Report(const std::string& Text) {
    WriteLog(0, Text, LOG_OK);
}

// Clamping keeps a value from spilling into the neighbouring bits: with a maximum of 2047, -3
// becomes 0 and 2100 becomes 2047.
uint32_t Field(int64_t Value, int64_t Max) {
    return static_cast<uint32_t>(std::clamp<int64_t>(Value, 0, Max));
}

// A decimal number 0..255 written as text of digits only, or nothing.
std::optional<uint8_t> ParseNumber(const uint8_t* Text, int32_t Length) {
    // Three digits at most keep n below 1000, so it cannot overflow; "007" gives 7 and "256" is
    // refused by the last check.
    if (Length < 1 || Length > 3) return std::nullopt;
    int32_t n = 0;
    for (int32_t i = 0; i < Length; ++i) {
        if (Text[i] < '0' || Text[i] > '9') return std::nullopt;
        n = n * 10 + (Text[i] - '0');
    }
    if (n > 255) return std::nullopt;
    return static_cast<uint8_t>(n);
}

// Copies a received state into its player's place and then onto the tank. The search skips place
// 0, so a state is never applied to this machine's own tank.
void ApplyState(TDGameEngine& E, const TDNetState& S) {
    const int32_t index = FindNetPlayer(E, S.PlayerNumber);
    if (index < 0) {
        Report("pdbnumber not found in db");
        return;
    }
    Report("pdbnumber:" + std::to_string(index));
    TDMPlayerData& p = E.Net.NetPlayers[index];
    p.X = S.X;
    p.Y = S.Y;
    p.HullAngle = S.HullAngle;
    p.TurretAngle = S.TurretAngle;
    p.TankActive = S.TankActive;
    p.StateBits = S.StateBits;
    p.ShotFired = S.ShotFired;
    p.AimPointX = S.AimPointX;
    p.AimPointY = S.AimPointY;

    TDPlayerTank& tank = E.PlayerTanks[index + 1];
    tank.SetX(p.X);
    tank.SetY(p.Y);
    tank.PlaceTurret(E.ViewX, E.ViewY);
    tank.SetHullFrame(static_cast<uint16_t>(p.HullAngle));
    // The heading too, not only the picture: the corners the local tank
    // collides with turn with it.
    tank.Hull.SetAngle(static_cast<uint16_t>(p.HullAngle));
    tank.SetTurretAngle(static_cast<uint16_t>(p.TurretAngle));
    // Solid marks a network tank as present; AddPlayer and RemovePlayer switch the same flag.
    tank.Solid = p.TankActive == 1;
    // The shot comes after the position and angles are set, so the tank already stands as the
    // message says when it fires.
    if (p.ShotFired == 1) {
        // The shooter counts his own shells: here his tank never runs out, or
        // his shots would stop showing after the fiftieth.
        if (tank.Shells == 0) tank.Shells = 1;
        tank.Fire(p.AimPointX, p.AimPointY, E.ViewX, E.ViewY, FIRE_MAIN_GUN);
    }
    // Players always send their tank as active; only the host's notice of a
    // player who left says otherwise, and a client then frees his place.
    if (!E.Net.IsHost && p.TankActive == 0 && p.PlayerNumber != kHostPlayerNumber)
        RemovePlayer(E, index);
}

// Text is the player's number in decimal digits. Anything else throws TDNetGameError, which passes
// out through ReceiveMessage to its caller.
void NewPlayer(TDGameEngine& E, const uint8_t* Text, int32_t Length) {
    const std::optional<uint8_t> n = ParseNumber(Text, Length);
    if (!n) {
        throw TDNetGameError("fucking troublezzzzzzzzz with add new player to MEEEE - '" +
                             std::string(reinterpret_cast<const char*>(Text), size_t(Length)) +
                             "' is not a player number");
    }
    // A number already known, this machine's own among them, is not added twice.
    if (*n == E.Net.NetPlayers[0].PlayerNumber || FindNetPlayer(E, *n) >= 0) return;
    // The place is taken with an empty record and numbered afterwards. When all places are in use
    // the newcomer is dropped without an error.
    const int32_t index = AddPlayer(E, TDMPlayerData{});
    if (index < 0) return;
    SetPlayerNumber(E, index, *n);
    Report("new player #" + std::to_string(*n) + " connected");
}

void PlayerLeft(TDGameEngine& E, const uint8_t* Text, int32_t Length) {
    const std::string address(reinterpret_cast<const char*>(Text), size_t(Length));
    // Never this machine nor the host: several players may share one address
    // (every machine behind one router), and the host names only clients.
    for (int32_t i = 1; i < kNetPlaces; ++i) {
        const TDMPlayerData& p = E.Net.NetPlayers[i];
        if (E.Net.InUse[i] && p.PlayerNumber != kHostPlayerNumber && !p.Address.empty() &&
            p.Address == address) {
            // One message frees one place, the first that matches; other players with the same
            // address stay.
            RemovePlayer(E, i);
            return;
        }
    }
}

} // namespace

// Word1 holds X in bits 0-10, Y in 11-21 and the aim's X distance in 22-31. Word2 holds the aim's
// Y distance in bits 0-8, hull step in 9-15, turret step in 16-22, active in 23, state bits in
// 24-25, shot in 26, the aim's directions in 27 and 28, and the player number in 29-31.
// DecodeNetState must change together with this layout.
void PackNetState(const TDNetState& S, uint32_t& Word1, uint32_t& Word2) {
    const uint32_t x = Field(S.X, 2047);
    const uint32_t y = Field(S.Y, 2047);
    // The aim point is sent as a distance from the tank, with its direction in a separate bit. A
    // distance over the limit is cut: X 100 aiming at 2000 sends 1023 and arrives as 1123. The
    // subtraction is done in 64 bits so that it cannot overflow.
    const uint32_t dx = Field(std::llabs(int64_t(S.X) - S.AimPointX), 1023);
    const uint32_t dy = Field(std::llabs(int64_t(S.Y) - S.AimPointY), 511);
    Word1 = x | y << 11 | dx << 22;
    // Division drops the remainder, so a hull angle of 47 is sent as step 9 and arrives as 45.
    Word2 = dy | Field(S.HullAngle / 5, kMaxAngleStep) << 9 |
            Field(S.TurretAngle / 5, kMaxAngleStep) << 16 | uint32_t(S.TankActive & 1) << 23 |
            uint32_t(S.StateBits & 3) << 24 | uint32_t(S.ShotFired & 1) << 26 |
            uint32_t(S.AimPointX > S.X) << 27 | uint32_t(S.AimPointY > S.Y) << 28 |
            uint32_t(S.PlayerNumber & 7) << 29;
}

std::vector<uint8_t> EncodeNetState(const TDNetState& S) {
    uint32_t w1, w2;
    PackNetState(S, w1, w2);
    std::vector<uint8_t> m(kNetStateLength);
    m[0] = kNetStateKind;
    // The words are written in a fixed byte order, so the message does not depend on the machine's
    // own.
    WriteLE32(&m[1], w1);
    WriteLE32(&m[5], w2);
    return m;
}

std::optional<TDNetState> DecodeNetState(const uint8_t* Data, int32_t Length) {
    if (!Data || Length != kNetStateLength || Data[0] != kNetStateKind) return std::nullopt;
    const uint32_t w1 = ReadLE32(Data + 1);
    const uint32_t w2 = ReadLE32(Data + 5);
    const int32_t hull = int32_t(w2 >> 9 & 0x7F);
    const int32_t turret = int32_t(w2 >> 16 & 0x7F);
    // Seven bits can hold 72..127, which PackNetState never writes; such a message is refused
    // whole.
    if (hull > kMaxAngleStep || turret > kMaxAngleStep) return std::nullopt;
    TDNetState s;
    s.X = int32_t(w1 & 0x7FF);
    s.Y = int32_t(w1 >> 11 & 0x7FF);
    const int32_t dx = int32_t(w1 >> 22 & 0x3FF);
    const int32_t dy = int32_t(w2 & 0x1FF);
    s.HullAngle = hull * 5;
    s.TurretAngle = turret * 5;
    s.TankActive = uint8_t(w2 >> 23 & 1);
    s.StateBits = uint8_t(w2 >> 24 & 3);
    s.ShotFired = uint8_t(w2 >> 26 & 1);
    // A clear bit means left of the tank or level with it; when level, the distance is 0 and the
    // result is X itself.
    s.AimPointX = (w2 >> 27 & 1) ? s.X + dx : s.X - dx;
    s.AimPointY = (w2 >> 28 & 1) ? s.Y + dy : s.Y - dy;
    s.PlayerNumber = uint8_t(w2 >> 29 & 7);
    return s;
}

void StampNetPlayerNumber(std::vector<uint8_t>& State, uint8_t Number) {
    if (State.size() != size_t(kNetStateLength)) return;
    uint32_t w2 = ReadLE32(&State[5]);
    // The mask keeps the lower 29 bits, so only the number changes. Just three bits of it fit: 9
    // would be written as 1.
    w2 = (w2 & 0x1FFFFFFFu) | uint32_t(Number & 7) << 29;
    WriteLE32(&State[5], w2);
}

// TankActive, StateBits and ShotFired keep the defaults of TDNetState; SendNetMessage fills in the
// shot.
TDNetState LocalNetState(const TDGameEngine& E) {
    const TDPlayerTank& tank = E.PlayerTanks[1];
    TDNetState s;
    s.X = tank.GetX();
    s.Y = tank.GetY();
    s.AimPointX = tank.GetShellTargetX();
    s.AimPointY = tank.GetShellTargetY();
    s.HullAngle = tank.GetHullAngle();
    s.TurretAngle = tank.GetTurretAngle();
    s.PlayerNumber = E.Net.NetPlayers[0].PlayerNumber;
    return s;
}

// Reads the stored record, not the tank, and takes TankActive from whether the place is in use.
// RemovePlayer resets the record, so a freed place no longer carries the number of the player who
// left.
TDNetState PlayerNetState(const TDGameEngine& E, int32_t Index) {
    const TDMPlayerData& p = E.Net.NetPlayers[Index];
    TDNetState s;
    s.X = p.X;
    s.Y = p.Y;
    s.AimPointX = p.AimPointX;
    s.AimPointY = p.AimPointY;
    s.HullAngle = p.HullAngle;
    s.TurretAngle = p.TurretAngle;
    s.TankActive = E.Net.InUse[Index] ? 1 : 0;
    s.PlayerNumber = p.PlayerNumber;
    return s;
}

std::vector<uint8_t> EncodeWelcome(uint8_t Map, uint8_t N, const TDNetGame& Net) {
    return {kNetWelcomeKind, Map, N, Net.NetModels[1], Net.NetModels[2], Net.NetModels[3],
            Net.NetModels[4]};
}

std::vector<uint8_t> EncodeTextMessage(uint8_t Kind, const std::string& Text) {
    // Text past 255 bytes is cut, so a message is at most 256 bytes with its kind.
    const size_t n = std::min<size_t>(Text.size(), 255);
    std::vector<uint8_t> m(1 + n, Kind);
    for (size_t i = 0; i < n; ++i)
        m[1 + i] = static_cast<uint8_t>(Text[i]);
    return m;
}

void SendNetMessage(TDGameEngine& E, uint8_t Kind) {
    if (Kind != kNetStateKind) return;
    TDNetState s = LocalNetState(E);
    // The flag is cleared as soon as it is read, so one shot goes out in one state only.
    s.ShotFired = E.Net.NetFired ? 1 : 0;
    E.Net.NetFired = false;
    PackNetState(s, E.Net.StateWords[1], E.Net.StateWords[2]);
    E.Net.SendBuffer = EncodeNetState(s);
    E.Net.SendLength = kNetStateLength;
    // The posted command carries no data, so the buffer and its length have to be set before it.
    PostMessage(E.WindowHandle, E.Net.IsHost ? WM_SERVERSEND : WM_CLIENTSEND, 0, 0);
}

void ReceiveMessage(TDGameEngine& E, const uint8_t* Data, int32_t Length) {
    if (!Data || Length <= 0) return;
    // The reassembler hands over whole messages, so a longer message's kind
    // is its first byte, whatever its length.
    uint8_t kind = Data[0];
    if (Length == 1) {
        // A one-byte message packs kind and value together. 26 shifted right by two is 6, a move,
        // and its low bits 2 give +1. 146 is neither 6 nor 7 after the shift, so its top bit makes
        // it kind 1, and the low bits 18 give a turret angle of 90.
        const uint8_t b = Data[0];
        kind = (b >> 2 == 6 || b >> 2 == 7) ? uint8_t(b >> 2) : uint8_t(b >> 7);
    }
    TDMPlayerData& self = E.Net.NetPlayers[0];
    // The short kinds' bits come from a one-byte message only.
    const uint8_t bits = Length == 1 ? Data[0] : 0;
    switch (kind) {
    case kNetStateKind: {
        // The length check has to come before the two reads, which reach to byte 8. The raw words
        // are kept even if decoding then refuses the message.
        if (Length != kNetStateLength) return;
        E.Net.StateWords[1] = ReadLE32(Data + 1);
        E.Net.StateWords[2] = ReadLE32(Data + 5);
        if (const std::optional<TDNetState> s = DecodeNetState(Data, Length)) ApplyState(E, *s);
        break;
    }
    case kNetNewPlayerKind:
        NewPlayer(E, Data + 1, Length - 1);
        break;
    case kNetPlayerLeftKind:
        PlayerLeft(E, Data + 1, Length - 1);
        break;
    case 1:
        self.TurretAngle = (bits & 0x7F) * 5;
        Report("ta:" + std::to_string(self.TurretAngle));
        break;
    case 6:
        // Two bits hold the direction shifted up by one: 0 is -1, 1 is 0 and 2 is 1.
        self.RemoteMove = int16_t((bits & 3) - 1);
        Report("mv:" + std::to_string(self.RemoteMove));
        break;
    case 7:
        self.RemoteTurn = int16_t((bits & 3) - 1);
        Report("rt:" + std::to_string(self.RemoteTurn));
        break;
    default: // 0, the welcome (read by the join alone) and unknown kinds
        break;
    }
}

// Takes the lowest free place and returns its index, or -1 when none is free. The flag, the count
// and the tank's Solid change together here and in RemovePlayer.
int32_t AddPlayer(TDGameEngine& E, const TDMPlayerData& Player) {
    for (int32_t i = 0; i < kNetPlaces; ++i) {
        if (E.Net.InUse[i]) continue;
        E.Net.NetPlayers[i] = Player;
        E.Net.InUse[i] = true;
        if (E.Net.NetPlayerCount < kNetPlaces) ++E.Net.NetPlayerCount;
        E.PlayerTanks[i + 1].Solid = true;
        return i;
    }
    return -1;
}

void RemovePlayer(TDGameEngine& E, int32_t Index) {
    // A free place is ignored, so removing a player twice lowers the count once.
    if (Index < 0 || Index >= kNetPlaces || !E.Net.InUse[Index]) return;
    E.Net.NetPlayers[Index] = TDMPlayerData{};
    E.Net.InUse[Index] = false;
    if (E.Net.NetPlayerCount > 0) --E.Net.NetPlayerCount;
    E.PlayerTanks[Index + 1].Solid = false;
}

void SetPlayerNumber(TDGameEngine& E, int32_t Index, uint8_t Number) {
    E.Net.NetPlayers[Index].PlayerNumber = Number;
}

// Starts at 1 because place 0 is this machine; a caller that cares about its own number has to
// compare it separately, as NewPlayer does.
int32_t FindNetPlayer(const TDGameEngine& E, uint8_t Number) {
    for (int32_t i = 1; i < kNetPlaces; ++i)
        if (E.Net.InUse[i] && E.Net.NetPlayers[i].PlayerNumber == Number) return i;
    return -1;
}

uint8_t GetMapNumber(const TDGameEngine& E) {
    return E.Net.NetMap;
}
void SetMapNumber(TDGameEngine& E, uint8_t Map) {
    E.Net.NetMap = Map;
}
// Models are numbered from 1, as in EncodeWelcome, while places count from 0. The index is passed
// on unchecked.
uint8_t GetPlayerModel(const TDGameEngine& E, int32_t Player) {
    return E.Net.NetModels[Player];
}
void SetPlayerModel(TDGameEngine& E, int32_t Player, uint8_t Model) {
    E.Net.NetModels[Player] = Model;
}
void SetConnected(TDGameEngine& E, bool Value) {
    E.Net.ClientConnected = Value;
}

// Writes a line for every place, free ones included. The angles come from the picture frames, so
// they show what is drawn, not the stored heading.
std::string NetGameReport(const TDGameEngine& E) {
    std::string out = "game " + std::to_string(E.NetGameLoaded ? 1 : 0) + "\n";
    for (int32_t i = 0; i < kNetPlaces; ++i) {
        const TDPlayerTank& tank = E.PlayerTanks[i + 1];
        out += "place " + std::to_string(i) + " number " +
               std::to_string(E.Net.NetPlayers[i].PlayerNumber) + " used " +
               std::to_string(E.Net.InUse[i] ? 1 : 0) + " active " +
               std::to_string(tank.Solid ? 1 : 0) + " x " + std::to_string(tank.GetX()) + " y " +
               std::to_string(tank.GetY()) + " hull " + std::to_string(tank.Hull.Sprite.GetFrameIndex() * 5) +
               " turret " + std::to_string(tank.Turret.Sprite.GetFrameIndex() * 5) + " shells " +
               std::to_string(tank.Shells) + "\n";
    }
    return out;
}

void ResetNetPlayers(TDGameEngine& E) {
    for (int32_t i = 0; i < kNetPlaces; ++i) {
        E.Net.NetPlayers[i] = TDMPlayerData{};
        E.Net.InUse[i] = false;
    }
    E.Net.NetPlayerCount = 0;
    // With every place just freed, this is sure to take place 0 and brings the count to 1. The
    // other tanks' Solid flags are not touched; ResetRemoteTanks clears those.
    AddPlayer(E, TDMPlayerData{});
    SetPlayerNumber(E, 0, kHostPlayerNumber);
}

void ResetRemoteTanks(TDGameEngine& E) {
    // Tank 1 is left out because it is the local player's.
    for (int32_t k = 2; k <= 4; ++k)
        E.PlayerTanks[k].Solid = false;
}
