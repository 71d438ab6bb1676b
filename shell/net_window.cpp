// The main window's sockets: hosting, joining, sending what the engine built,
// and the socket events. The host owns the players' identities: it gives
// each new connection its number, stamps that number on every state the
// connection sends before applying and relaying it, and tells everyone who
// joins and who leaves. Every connection's bytes go through its own
// reassembler, since TCP keeps no message bounds.
#include "shell/main_window.h"

#include "display/dd_service.h"
#include "display/log.h"
#include "engine/net_game.h"
#include "platform/form.h"
#include "platform/msgbox.h"
#include "engine/engine.h"

#include <cstring>

using namespace plat;

namespace {

void Report(const std::string& Text) {
    WriteLog(0, Text, LOG_OK);
}

std::string CodeText(int32_t Code) {
    if (Code == kNetErrorTimedOut) return "no answer";
    if (Code == kNetErrorHostNotFound) return "no such host";
    if (Code == kNetErrorSendQueueFull) return "it takes nothing";
    return std::strerror(Code);
}

// The lowest of the clients' numbers 3, 4 and 5 that nobody has; 0 when the
// game is full.
uint8_t FreeClientNumber(const TDGameEngine& E) {
    for (uint8_t n = 3; n <= 5; ++n)
        if (FindNetPlayer(E, n) < 0) return n;
    return 0;
}

} // namespace

bool THalvorn::SocketMessage(MSG& Msg) {
    if (Msg.hwnd != Handle_ || Msg.message < WM_SOCKETCONNECT || Msg.message > WM_SOCKETERROR)
        return false;
    const SocketId id = static_cast<SocketId>(Msg.wParam);
    const bool server = id != ClientSocket1;
    try {
        switch (Msg.message) {
        case WM_SOCKETCONNECT:
            if (server)
                ServerSocket1ClientConnect(id);
            else
                ClientSocket1Connect();
            return true;
        case WM_SOCKETREAD:
            if (server)
                ServerSocket1ClientRead(id);
            else
                ClientSocket1Read();
            return true;
        case WM_SOCKETDISCONNECT:
            if (server)
                ServerSocket1ClientDisconnect(id);
            else
                ClientSocket1Disconnect();
            return true;
        case WM_SOCKETERROR:
            if (server)
                ServerSocket1ClientError(id, static_cast<int32_t>(Msg.lParam));
            else
                ClientSocket1Error(static_cast<int32_t>(Msg.lParam));
            return true;
        default:
            return false;
        }
    } catch (const TDNetGameError& e) {
        // As the application's own handling of an event's error: shown, and
        // the game goes on.
        ShowMessageBox(kMessageCaption, e.what());
        return true;
    } catch (const std::exception& e) {
        // A fault of our own on a peer's message: said and logged once per
        // event, and the other players' game goes on.
        WriteLog(0, std::string("network event: ") + e.what(), LOG_FAIL);
        ShowMessageBox(kMessageCaption, e.what());
        return true;
    }
}

void THalvorn::StartServer() {
    if (ServerSocket1 && Sockets.IsListening(ServerSocket1)) return;
    std::string error;
    ServerSocket1 = Sockets.Listen(Handle_, NetPort, &error);
    if (!ServerSocket1) {
        // Nobody can join this game: say so where a maintainer looks.
        WriteLog(0, "cannot host the network game on " + error, LOG_FAIL);
        return;
    }
    MainForm().Caption = std::string(Caption) + "::Server";
}

void THalvorn::StopServer() {
    Sockets.Close(ServerSocket1);
    ServerSocket1 = 0;
    Peers.clear();
}

void THalvorn::StartClient(const std::string& Address) {
    if (Address.empty()) return;
    StopClient();
    JoinAddress = Address;
    ClientSocket1 = Sockets.Connect(Handle_, Address, NetPort);
    if (!ClientSocket1) return;
    WelcomeAwaited = true;
    JoinAnnounced = false;
    MainForm().Caption = std::string(Caption) + "::Client";
}

void THalvorn::StopClient() {
    Sockets.Close(ClientSocket1);
    ClientSocket1 = 0;
    HostIn.Clear();
    WelcomeAwaited = false;
}

void THalvorn::SendToOthers(const uint8_t* Buffer, int32_t Length, SocketId Except) {
    if (!ServerSocket1 || !Buffer || Length <= 0) return;
    int32_t reached = 0;
    for (SocketId c : Sockets.Connections(ServerSocket1)) {
        if (++reached > 256) break;
        auto peer = Peers.find(c);
        // Only players: a refused connection is on its way out.
        if (c == Except || peer == Peers.end() || peer->second.Place < 0) continue;
        Sockets.Send(c, Buffer, static_cast<size_t>(Length));
    }
}

void THalvorn::SendToConnection(const uint8_t* Buffer, int32_t Length, SocketId Connection) {
    if (!Buffer || Length <= 0) return;
    Sockets.Send(Connection, Buffer, static_cast<size_t>(Length));
}

void THalvorn::SendToServer(const uint8_t* Buffer, int32_t Length) {
    if (!ClientSocket1 || WelcomeAwaited || !Buffer || Length <= 0) return;
    Sockets.Send(ClientSocket1, Buffer, static_cast<size_t>(Length));
}

void THalvorn::SendHostState(SocketId Connection) {
    const std::vector<uint8_t> s = EncodeNetState(LocalNetState(Engine()));
    SendToConnection(s.data(), int32_t(s.size()), Connection);
}

void THalvorn::ServerSocket1ClientConnect(SocketId Connection) {
    TDGameEngine& E = Engine();
    const std::string address = Sockets.RemoteAddress(Connection);
    const std::string host = Sockets.RemoteHost(Connection);
    TNetPeer& peer = Peers[Connection];
    try {
        const uint8_t number = FreeClientNumber(E);
        TDMPlayerData player;
        player.Address = address;
        player.HostName = host;
        const int32_t place = number ? AddPlayer(E, player) : -1;
        if (place < 0) {
            WriteLog(0, "player [" + address + "] refused: the game has four players", LOG_FAIL);
            Sockets.Close(Connection);
            Peers.erase(Connection);
            return;
        }
        SetPlayerNumber(E, place, number);
        peer.Place = place;
        peer.Number = number;

        // The welcome, then who else plays and where, then the host's tank;
        // a state ends each number in the byte stream.
        const std::vector<uint8_t> welcome = EncodeWelcome(E.Net.NetMap, uint8_t(number - 2), E.Net);
        SendToConnection(welcome.data(), int32_t(welcome.size()), Connection);
        for (const auto& [other, p] : Peers) {
            if (other == Connection || p.Place < 0) continue;
            const std::vector<uint8_t> known = EncodeTextMessage(kNetNewPlayerKind, std::to_string(p.Number));
            SendToConnection(known.data(), int32_t(known.size()), Connection);
            if (E.Net.NetPlayers[p.Place].TankActive == 1) {
                const std::vector<uint8_t> s = EncodeNetState(PlayerNetState(E, p.Place));
                SendToConnection(s.data(), int32_t(s.size()), Connection);
            }
            const std::vector<uint8_t> joined = EncodeTextMessage(kNetNewPlayerKind, std::to_string(number));
            SendToConnection(joined.data(), int32_t(joined.size()), other);
            SendHostState(other);
        }
        SendHostState(Connection);
        Report("player [" + address + "/" + host + "] connected");
    } catch (const std::exception& e) {
        throw TDNetGameError(std::string("fucking troublezzzzzzzzz with connect to MEEEE - ") + e.what());
    }
}

void THalvorn::ServePeer(SocketId Connection, TNetPeer& Peer) {
    TDGameEngine& E = Engine();
    std::vector<uint8_t> m;
    for (int32_t served = 0; served < kServedPerFrame && Peer.In.Next(m); ++served) {
        if (Peer.Place < 0) return;
        const uint8_t kind = m.size() == 1 ? 0 : m[0];
        if (kind == kNetNewPlayerKind || kind == kNetPlayerLeftKind) continue; // the host's to say
        if (kind == kNetStateKind) {
            // Whatever number it names, a state moves its sender's tank.
            StampNetPlayerNumber(m, Peer.Number);
            if (!DecodeNetState(m.data(), int32_t(m.size()))) continue;
            SendToOthers(m.data(), int32_t(m.size()), Connection);
        }
        // The remote tanks are on the field only once the level is loaded.
        if (E.NetGameLoaded) ReceiveMessage(E, m.data(), int32_t(m.size()));
    }
}

void THalvorn::ServerSocket1ClientRead(SocketId Connection) {
    auto it = Peers.find(Connection);
    if (it == Peers.end()) return;
    std::vector<uint8_t> bytes;
    Sockets.Receive(Connection, bytes);
    if (!it->second.In.Feed(bytes.data(), bytes.size())) {
        WriteLog(0, "player [" + Sockets.RemoteAddress(Connection) + "] dropped: it sends more than the game can take",
                 LOG_FAIL);
        PlayerGone(Connection);
        return;
    }
    ServePeer(Connection, it->second);
}

void THalvorn::PlayerGone(SocketId Connection) {
    TDGameEngine& E = Engine();
    auto it = Peers.find(Connection);
    if (it != Peers.end() && it->second.Place >= 0) {
        const TNetPeer& peer = it->second;
        // The player-left message, and the leaver's tank taken off the field
        // by a state, whose first byte also ends the address.
        const std::vector<uint8_t> left =
            EncodeTextMessage(kNetPlayerLeftKind, Sockets.RemoteAddress(Connection));
        TDNetState gone = PlayerNetState(E, peer.Place);
        gone.TankActive = 0;
        const std::vector<uint8_t> state = EncodeNetState(gone);
        Peers.erase(it);
        SendToOthers(left.data(), int32_t(left.size()), Connection);
        SendToOthers(state.data(), int32_t(state.size()), Connection);
        if (E.NetGameLoaded) ReceiveMessage(E, state.data(), int32_t(state.size()));
        RemovePlayer(E, FindNetPlayer(E, gone.PlayerNumber));
    } else if (it != Peers.end()) {
        Peers.erase(it);
    }
    Sockets.Close(Connection);
}

void THalvorn::ServerSocket1ClientDisconnect(SocketId Connection) {
    // What it sent before it left still counts.
    ServerSocket1ClientRead(Connection);
    PlayerGone(Connection);
}

void THalvorn::ServerSocket1ClientError(SocketId Connection, int32_t ErrorCode) {
    Report("some troublez with ServerSocket:" + std::to_string(ErrorCode));
    if (Connection == ServerSocket1) return;
    PlayerGone(Connection);
}

bool THalvorn::TakeWelcome() {
    TDGameEngine& E = Engine();
    std::vector<uint8_t> bytes;
    Sockets.Receive(ClientSocket1, bytes);
    if (!HostIn.Feed(bytes.data(), bytes.size())) {
        EndJoin("the host at " + JoinAddress + " sent no welcome");
        return false;
    }
    std::vector<uint8_t> w;
    if (!HostIn.Next(w)) return false; // not all of it yet
    const bool valid = w.size() == size_t(kNetWelcomeLength) && w[0] == kNetWelcomeKind &&
                       w[1] >= 1 && w[1] <= 10 && w[2] >= 1 && w[2] <= 3;
    if (!valid) {
        EndJoin("the host at " + JoinAddress + " sent no valid welcome");
        return false;
    }
    try {
        WelcomeAwaited = false;
        // Nothing of an earlier game: this machine, then the host.
        for (int32_t i = 1; i < kNetPlaces; ++i)
            RemovePlayer(E, i);
        const uint8_t number = uint8_t(w[2] + 2);
        SetPlayerNumber(E, 0, number);
        Report("number has been setted:" + std::to_string(number));
        SetMapNumber(E, w[1]);
        for (int32_t p = 1; p <= 4; ++p)
            SetPlayerModel(E, p, w[2 + p]);
        TDMPlayerData host;
        host.Address = Sockets.RemoteHost(ClientSocket1);
        host.HostName = Sockets.RemoteHost(ClientSocket1);
        const int32_t place = AddPlayer(E, host);
        SetPlayerNumber(E, place, kHostPlayerNumber);
        SetConnected(E, true);
    } catch (const std::exception& e) {
        throw TDNetGameError(std::string("fucking troublezzzzzzzzz with set number to MEEEE - ") + e.what());
    }
    return true;
}

void THalvorn::EndJoin(const std::string& Why) {
    WriteLog(0, "join ended: " + Why, LOG_FAIL);
    StopClient();
    MainForm().Caption = Caption;
    ShowMessageBox(kMessageCaption, "Cannot join the game: " + Why + ".");
}

void THalvorn::ClientSocket1Connect() {
    // The welcome may come in pieces: it is taken once all of it is here.
    if (WelcomeAwaited) TakeWelcome();
}

void THalvorn::ServeHost() {
    TDGameEngine& E = Engine();
    // Until the level is loaded the remote tanks are not on the field yet:
    // what the host sends waits for them.
    if (!E.NetGameLoaded) return;
    std::vector<uint8_t> m;
    for (int32_t served = 0; served < kClientServedPerFrame && HostIn.Next(m); ++served)
        ReceiveMessage(E, m.data(), int32_t(m.size()));
}

void THalvorn::ClientSocket1Read() {
    if (!ClientSocket1) return;
    if (WelcomeAwaited) {
        if (!TakeWelcome()) return;
    } else {
        std::vector<uint8_t> bytes;
        Sockets.Receive(ClientSocket1, bytes);
        if (!HostIn.Feed(bytes.data(), bytes.size())) {
            WriteLog(0, "the host at " + JoinAddress + " sends more than the game can take",
                     LOG_FAIL);
            StopClient();
            return;
        }
    }
    ServeHost();
}

void THalvorn::ClientSocket1Disconnect() {
    // The host has gone: this machine plays on alone.
    if (WelcomeAwaited) {
        EndJoin("the host at " + JoinAddress + " closed the connection");
        return;
    }
    ServeHost();
}

void THalvorn::ClientSocket1Error(int32_t ErrorCode) {
    Report("some troublez with ClientSocket:" + std::to_string(ErrorCode));
    if (WelcomeAwaited) {
        EndJoin(JoinAddress + ": " + CodeText(ErrorCode));
        return;
    }
    StopClient();
}

void THalvorn::SendLastStep() {
    TDGameEngine& E = Engine();
    const std::vector<uint8_t> built = E.Net.SendBuffer;
    const bool frameBuiltOne = built != LastBuiltState;
    LastBuiltState = built;
    // A frame builds its state before the tank takes that frame's step, and
    // the next frame, the tank at rest, builds none: without one more state
    // the others would keep it a step short, or its turret a notch off. Never
    // while a shot waits to be told: the next frame's state carries it, and
    // a state built here could be replaced by that one before it is sent.
    if (!E.NetGameLoaded || !E.NetGameRunning || frameBuiltOne || E.Net.NetFired) return;
    if (E.Net.IsHost ? !ServerSocket1 : (!ClientSocket1 || WelcomeAwaited)) return;
    // Both as the wire has them, where what does not fit is clamped alike.
    const std::optional<TDNetState> told = DecodeNetState(built.data(), int32_t(built.size()));
    const std::vector<uint8_t> nowBytes = EncodeNetState(LocalNetState(E));
    const std::optional<TDNetState> now = DecodeNetState(nowBytes.data(), int32_t(nowBytes.size()));
    if (told && now && told->X == now->X && told->Y == now->Y && told->HullAngle == now->HullAngle &&
        told->TurretAngle == now->TurretAngle && told->AimPointX == now->AimPointX &&
        told->AimPointY == now->AimPointY && told->PlayerNumber == now->PlayerNumber)
        return;
    SendNetMessage(E, kNetStateKind);
    LastBuiltState = E.Net.SendBuffer;
}

void THalvorn::ServiceNetwork() {
    TDGameEngine& E = Engine();
    for (auto it = Peers.begin(); it != Peers.end();) {
        const SocketId c = it->first;
        TNetPeer& peer = it->second;
        ++it; // serving cannot remove this peer, but stay safe
        if (peer.In.Unread() > 0) ServePeer(c, peer);
    }
    SendLastStep();
    if (!ClientSocket1) return;
    if (WelcomeAwaited) {
        if (Sockets.IsConnected(ClientSocket1) && Sockets.OpenFor(ClientSocket1) >= WelcomeTimeoutMs)
            EndJoin("no welcome from the host at " + JoinAddress + " within 10 s");
        return;
    }
    ServeHost();
    if (E.NetGameLoaded && !JoinAnnounced) {
        // The others see the newcomer where it stands, not only once it moves.
        JoinAnnounced = true;
        SendNetMessage(E, kNetStateKind);
    }
}
