// The main window: it owns the components that talk to the platform for the
// engine (sound, wave list, input), starts the engine, turns the
// application's idle time into the game loop and carries out the commands
// the engine and the units post to the main thread.
#pragma once
#include "platform/app.h"
#include "platform/input.h"
#include "platform/net.h"
#include "platform/sound.h"
#include "platform/types.h"
#include "shell/net_framing.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace plat {
class EventPump;
}
struct TDKeyBindings;

// The three fixed keys that, held together, open the hidden credits screen:
// Insert, Home and End, which have no name on the controls page and so are
// not offered for any binding.
constexpr int32_t kCreditsChordKeys[3] = {45, 36, 35};

class THalvorn {
public:
    static constexpr const char* Caption = "halvorn v1.xx";

    // The sound component plays through `backend` (none: the platform's
    // default). The event pump, when given, feeds this window's input
    // component and addresses its messages to this window.
    explicit THalvorn(plat::Application& App, std::unique_ptr<plat::SoundBackend> Backend = nullptr,
                      plat::EventPump* Pump = nullptr);
    ~THalvorn();
    THalvorn(const THalvorn&) = delete;
    THalvorn& operator=(const THalvorn&) = delete;

    // The window's creation: the whole start-up.
    void FormCreate();
    void InitGame();
    void AppIdle(bool& Done);
    bool AppMessage(plat::MSG& Msg);
    void SyncSound();
    void ApplyKeyConfig(TDKeyBindings Keys);
    void FormKeyDown(uint16_t Key, bool AltDown);
    void FormKeyPress(char Ch);
    void FormKeyUp() {}
    void FormMouseUp(int32_t Button);
    void ApplicationEvents1Deactivate();
    void FormDestroy();

    // The socket operations (net_window.cpp). A relay leaves out only the
    // connection it came from, and the welcome goes to the new connection
    // itself: several players may share one address.
    void StartServer();
    void StopServer();
    void StartClient(const std::string& Address);
    void StopClient();
    void SendToOthers(const uint8_t* Buffer, int32_t Length, plat::SocketId Except = 0);
    void SendToConnection(const uint8_t* Buffer, int32_t Length, plat::SocketId Connection);
    void SendToServer(const uint8_t* Buffer, int32_t Length);
    // The socket events: the server's for one client connection, the client's.
    void ServerSocket1ClientConnect(plat::SocketId Connection);
    void ServerSocket1ClientDisconnect(plat::SocketId Connection);
    void ServerSocket1ClientRead(plat::SocketId Connection);
    void ServerSocket1ClientError(plat::SocketId Connection, int32_t ErrorCode);
    void ClientSocket1Connect();
    void ClientSocket1Disconnect();
    void ClientSocket1Read();
    void ClientSocket1Error(int32_t ErrorCode);
    // Once a frame, before it: the messages still waiting, the welcome's
    // time limit.
    void ServiceNetwork();
    // Part of it: the local tank's state once more when it has come to rest
    // since the last one.
    void SendLastStep();
    // The TCP port the game hosts on and joins (the command line's, 8765 by
    // default).
    void SetNetPort(uint16_t Port) { NetPort = Port; }
    uint16_t GetNetPort() const { return NetPort; }

    plat::HWND Handle() const { return Handle_; }
    // 0, or 1 once the start-up has failed and the program must end.
    int ExitStatus() const { return ExitStatus_; }

    plat::SoundComponent GDXSound;
    plat::WaveList GDXWave;
    plat::InputComponent GDXInput;
    // The socket components.
    plat::Network Sockets;
    plat::SocketId ServerSocket1 = 0;
    plat::SocketId ClientSocket1 = 0;

    // Messages a host serves per client connection and frame, and a client
    // from its host: more wait for the next frame, and a peer whose waiting
    // bytes pass the reassembler's bound is dropped.
    static constexpr int32_t kServedPerFrame = 32;
    static constexpr int32_t kClientServedPerFrame = 128;
    // How long a join waits for the host's welcome.
    uint32_t WelcomeTimeoutMs = 10000;

private:
    void WndProc(plat::MSG& Msg);
    // A fault met in a frame or a handler: logged, shown the first time its
    // text is met, and the program goes on. A fault that comes back frame
    // after frame is logged once more, with its count, when its run ends.
    // `Failure`: the run then ends with a failing status.
    void ReportFault(const std::string& Where, const std::string& What, bool Failure = true);
    void EndFaultRun();
    // The sound device is tried again at most this often while it will not open.
    static constexpr uint32_t kSoundRetryMs = 5000;
    bool SocketMessage(plat::MSG& Msg);
    // The host's side of one client connection.
    struct TNetPeer {
        TDNetReassembler In;
        int32_t Place = -1; // in the players' table; -1: refused or gone
        uint8_t Number = 0;
    };
    void ServePeer(plat::SocketId Connection, TNetPeer& Peer);
    void PlayerGone(plat::SocketId Connection);
    void ServeHost();
    bool TakeWelcome();
    void EndJoin(const std::string& Why);
    void SendHostState(plat::SocketId Connection);

    std::map<plat::SocketId, TNetPeer> Peers;
    TDNetReassembler HostIn;
    bool WelcomeAwaited = false;
    std::string JoinAddress; // the host being joined, as the player typed it
    bool JoinAnnounced = false; // our tank's first state after the level loaded
    // The state message built last as of the previous frame's service: it
    // tells whether that frame built one.
    std::vector<uint8_t> LastBuiltState;
    uint16_t NetPort = 8765;

    plat::Application& App_;
    plat::EventPump* Pump_;
    plat::HWND Handle_ = 0;
    int ExitStatus_ = 0;
    bool SoundFailureReported_ = false;
    bool SoundTried_ = false;
    uint32_t SoundTriedAt_ = 0;
    std::string FaultText_;
    uint64_t FaultRepeats_ = 0;
    std::set<std::string> FaultsShown_;

    std::string AppPath;
    plat::TRect WindowRegion{};
};
