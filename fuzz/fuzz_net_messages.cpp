// What a peer sends, on arbitrary bytes: the connection's reassembler cuts
// the stream into messages and each one is applied as the host or a client
// applies it. However the bytes are cut, the same messages come out; every
// message has its kind's shape; no message moves the local tank or leaves a
// tank on the field without its player; the players' count stays true.
#include "display/log.h"
#include "display/tables.h"
#include "engine/net_game.h"
#include "fuzz/fuzz_target.h"
#include "platform/app.h"
#include "engine/engine.h"
#include "shell/net_framing.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

// One engine serves the whole run: building one for each input was most of
// the input's time (a third of a megabyte allocated, cleared and released).
// Every input still starts from the same state: the messages reach only the
// players' table and the four player tanks, and those are put back each time
// from copies made once.
struct Start {
    // The table and the tanks a host, or a client, starts an input with.
    struct Side {
        TDNetGame Net;
        std::array<TDPlayerTank, 4> Tanks;
    };
    std::unique_ptr<TDGameEngine> Engine = std::make_unique<TDGameEngine>();
    Side Host, Client;

    Start() {
        // The success reports open the log: keep it out of the way.
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / "halvorn_fuzz_net";
        std::filesystem::create_directories(dir);
        SetLogFolder(dir.string());
        InitTrajectoryService();
        TDGameEngine& E = *Engine;
        for (int k = 1; k <= 4; ++k) {
            TDPlayerTank& t = E.PlayerTanks[k];
            t.Init(1000 + 100 * k, 1000, 0, 0, 0, 0, true);
            t.InitAI(200, AI_PATROL, 0);
            t.Init(0, 0, -2);
            t.Shells = 50;
        }
        ResetNetPlayers(E);
        ResetRemoteTanks(E);
        E.Net.IsHost = true;
        Keep(Host);
        E.Net.IsHost = false;
        SetPlayerNumber(E, 0, 3);
        AddPlayer(E, TDMPlayerData{"127.0.0.1", "localhost"});
        SetPlayerNumber(E, 1, kHostPlayerNumber);
        Keep(Client);
    }
    void Keep(Side& S) const {
        S.Net = Engine->Net;
        for (int k = 1; k <= 4; ++k)
            S.Tanks[k - 1] = Engine->PlayerTanks[k];
    }
    TDGameEngine& Begin(const Side& S) {
        TDGameEngine& E = *Engine;
        E.Net = S.Net;
        for (int k = 1; k <= 4; ++k)
            E.PlayerTanks[k] = S.Tanks[k - 1];
        return E;
    }
};

TDGameEngine& FreshEngine(bool Host) {
    static Start start;
    return start.Begin(Host ? start.Host : start.Client);
}

bool WellFormed(const std::vector<uint8_t>& M) {
    if (M.empty()) return false;
    const uint8_t k = M[0];
    if (M.size() == 1) return k >= 0x80 || (k >= 0x18 && k <= 0x1F) || k == 3 || k == 5;
    if (k == 2) return M.size() == 9;
    if (k == 4) return M.size() == 7;
    if (k != 3 && k != 5) return false;
    if (M.size() > 1 + TDNetReassembler::kMaxText) return false;
    for (size_t i = 1; i < M.size(); ++i)
        if (!((M[i] >= '0' && M[i] <= '9') || M[i] == '.')) return false;
    return true;
}

std::vector<std::vector<uint8_t>> CutAll(const uint8_t* Data, size_t Size, size_t Piece) {
    TDNetReassembler r;
    std::vector<std::vector<uint8_t>> out;
    std::vector<uint8_t> m;
    for (size_t at = 0; at < Size; at += Piece) {
        const size_t n = std::min(Piece, Size - at);
        if (!r.Feed(Data + at, n)) std::abort(); // served at once, it never fills
        while (r.Next(m))
            out.push_back(m);
    }
    if (r.Unread() > 1 + TDNetReassembler::kMaxText) std::abort();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool host = data[0] & 1;
    const size_t piece = 1 + (data[0] >> 1) % 13;
    ++data;
    --size;

    const auto whole = CutAll(data, size, size ? size : 1);
    const auto pieces = CutAll(data, size, piece);
    if (whole != pieces) std::abort();

    TDGameEngine& E = FreshEngine(host);
    const int32_t localX = E.PlayerTanks[1].GetX(), localY = E.PlayerTanks[1].GetY();
    const uint8_t self = E.Net.NetPlayers[0].PlayerNumber;
    for (const auto& m : pieces) {
        if (!WellFormed(m)) std::abort();
        try {
            ReceiveMessage(E, m.data(), static_cast<int32_t>(m.size()));
        } catch (const TDNetGameError&) {
            // reported to the player; the game plays on
        }
        plat::App().ProcessMessages(); // the shots' sounds
    }
    if (E.PlayerTanks[1].GetX() != localX || E.PlayerTanks[1].GetY() != localY) std::abort();
    if (!E.Net.InUse[0] || E.Net.NetPlayers[0].PlayerNumber != self) std::abort();
    int used = 0;
    for (int i = 0; i < kNetPlaces; ++i) {
        used += E.Net.InUse[i];
        if (i > 0 && E.PlayerTanks[i + 1].Solid && !E.Net.InUse[i]) std::abort();
    }
    if (used != E.Net.NetPlayerCount) std::abort();
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds() {
    TDNetState s;
    s.X = 1500;
    s.Y = 300;
    s.AimPointX = 1400;
    s.AimPointY = 340;
    s.HullAngle = 90;
    s.ShotFired = 1;
    s.PlayerNumber = 2;
    const std::vector<uint8_t> hostState = EncodeNetState(s);
    s.PlayerNumber = 4;
    const std::vector<uint8_t> otherState = EncodeNetState(s);
    s.TankActive = 0;
    const std::vector<uint8_t> leftState = EncodeNetState(s);

    auto join = [](std::initializer_list<std::vector<uint8_t>> parts, uint8_t mode) {
        std::vector<uint8_t> out{mode};
        for (const auto& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    const std::vector<uint8_t> welcome{4, 3, 1, 2, 0, 0, 0};
    return {
        join({welcome, {3, '4'}, hostState, otherState}, 0),
        join({{3, '4'}, otherState, {5, '1', '0', '.', '0', '.', '0', '.', '2'}, leftState}, 6),
        join({{0x85, 0x19, 0x1E, 0x00, 0x7F}, hostState, {3, '2', '5', '5'}, hostState}, 1),
        join({otherState, otherState, otherState, {2, 1, 2}}, 25),
    };
}
