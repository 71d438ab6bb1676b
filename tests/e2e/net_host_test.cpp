// The whole program hosting a network game on loopback: a headless host
// started by an input script (a player, the multiplayer menu, HOST, START),
// and clients that speak the game's bytes from this test, honest and
// hostile. Every address is 127.0.0.1, and every wait is bounded in rounds
// and in time; the host is this test's own child and is ended by its id.
#include "engine/net_game.h"
#include "tests/e2e/net_processes.h"
#include "platform/app.h"
#include "platform/net.h"
#include "shell/net_framing.h"
#include "tests/support/fixtures.h"
#include "tests/support/input_script.h"

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
using plat::SocketId;
using Bytes = std::vector<uint8_t>;
using testing_support::InputScript;
using testing_support::TempDir;

using net_processes::Child;
using net_processes::FreePort;

struct Peer {
    SocketId id = 0;
    TDNetReassembler in;
    std::vector<Bytes> got;
    bool closed = false;
    bool connected = false;
};

class HostProcess : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(testing_support::SampleData(), work.path() / "data", fs::copy_options::recursive);
        port = FreePort();
        InputScript s;
        net_processes::ToNetworkGame(s, true);
        s.Save(work.path() / "host.txt");
        host = std::make_unique<Child>(
            std::vector<std::string>{HALVORN_BINARY, "--headless", "--data", (work.path() / "data").string(),
                                     "--frames", "100000000", "--script", (work.path() / "host.txt").string(),
                                     "--port", std::to_string(port)},
            work.path(), work.path() / "host.out");
        wnd = app.CreateWindowHandle([this](plat::MSG& m) { Event(m); });
    }
    void TearDown() override { host.reset(); }

    void Event(const plat::MSG& m) {
        for (Peer& p : peers) {
            if (p.id != m.wParam) continue;
            if (m.message == plat::WM_SOCKETREAD) {
                Bytes b;
                net.Receive(p.id, b);
                ASSERT_TRUE(p.in.Feed(b.data(), b.size()));
                Bytes msg;
                while (p.in.Next(msg))
                    p.got.push_back(msg);
            }
            if (m.message == plat::WM_SOCKETCONNECT) p.connected = true;
            if (m.message == plat::WM_SOCKETDISCONNECT || m.message == plat::WM_SOCKETERROR) p.closed = true;
        }
    }
    bool Until(const std::function<bool()>& done, int seconds = 10) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 20000; ++i) {
            net.Poll();
            app.ProcessMessages();
            if (done()) return true;
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(seconds)) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    void Settle(int ms = 150) {
        const auto start = std::chrono::steady_clock::now();
        Until([&] { return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(ms); });
    }
    // A client that joins, retrying while the host is still starting.
    Peer& Join() {
        peers.push_back(Peer{});
        Peer& p = peers.back();
        for (int attempt = 0; attempt < 100; ++attempt) {
            p.closed = false;
            p.id = net.Connect(wnd, "127.0.0.1", port);
            Until([&] { return !p.got.empty() || p.closed; }, 5);
            // Refused while the host is still starting: try again.
            if (p.connected || !host->Running()) break;
            net.Close(p.id);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return p;
    }
    void Send(Peer& p, const Bytes& m) { net.Send(p.id, m.data(), m.size()); }
    static Bytes State(uint8_t Number, int32_t X, int32_t Y, uint8_t Shot = 0) {
        TDNetState s;
        s.X = X;
        s.Y = Y;
        s.AimPointX = X + 50;
        s.AimPointY = Y - 120;
        s.HullAngle = 45;
        s.ShotFired = Shot;
        s.PlayerNumber = Number;
        return EncodeNetState(s);
    }
    static std::vector<TDNetState> StatesOf(const Peer& p, uint8_t Number) {
        std::vector<TDNetState> out;
        for (const Bytes& m : p.got)
            if (auto s = DecodeNetState(m.data(), int32_t(m.size())); s && s->PlayerNumber == Number)
                out.push_back(*s);
        return out;
    }
    std::string HostLog() const { return testing_support::ReadText(work.path() / "process.log"); }

    TempDir work;
    uint16_t port = 0;
    std::unique_ptr<Child> host;
    plat::Application app;
    plat::Network net{app};
    plat::HWND wnd = 0;
    std::deque<Peer> peers;
};

TEST_F(HostProcess, ThreeJoinTheFourthIsRefusedAndEveryoneSeesEveryone) {
    Peer& a = Join();
    ASSERT_FALSE(a.got.empty()) << testing_support::ReadText(work.path() / "host.out");
    EXPECT_EQ(a.got[0], (Bytes{4, 1, 1, 0, 0, 0, 0})); // map 1, player 3
    Peer& b = Join();
    Peer& c = Join();
    ASSERT_FALSE(b.got.empty());
    ASSERT_FALSE(c.got.empty());
    EXPECT_EQ(b.got[0][2], 2);
    EXPECT_EQ(c.got[0][2], 3);
    // The later ones heard of the earlier ones, and the earlier of the later.
    auto heard = [](const Peer& p, const Bytes& m) {
        return std::find(p.got.begin(), p.got.end(), m) != p.got.end();
    };
    EXPECT_TRUE(Until([&] {
        return heard(c, {3, '3'}) && heard(c, {3, '4'}) && heard(a, {3, '5'});
    }));

    Peer& fourth = Join();
    EXPECT_TRUE(Until([&] { return fourth.closed; }));
    EXPECT_TRUE(fourth.got.empty());

    // A shot of player 4, who claims to be player 5, reaches the others as
    // player 4's, at his aim point.
    for (Peer* p : {&a, &b, &c})
        p->got.clear();
    Send(b, State(5, 400, 800, 1));
    ASSERT_TRUE(Until([&] { return !StatesOf(a, 4).empty() && !StatesOf(c, 4).empty(); }));
    for (Peer* p : {&a, &c}) {
        const TDNetState s = StatesOf(*p, 4)[0];
        EXPECT_EQ(s.X, 400);
        EXPECT_EQ(s.Y, 800);
        EXPECT_EQ(s.ShotFired, 1);
        EXPECT_EQ(s.AimPointX, 450);
        EXPECT_EQ(s.AimPointY, 680);
        EXPECT_TRUE(StatesOf(*p, 5).empty());
    }

    // Player 4 leaves: the others are told, and his number is the next one's.
    net.Close(b.id);
    ASSERT_TRUE(Until([&] {
        const auto s = StatesOf(a, 4);
        return s.size() >= 2 && s.back().TankActive == 0;
    }));
    EXPECT_NE(std::find(c.got.begin(), c.got.end(), Bytes{5, '1', '2', '7', '.', '0', '.', '0', '.', '1'}),
              c.got.end());
    Peer& d = Join();
    ASSERT_FALSE(d.got.empty());
    EXPECT_EQ(d.got[0][2], 2);

    host->Stop();
    EXPECT_NE(HostLog().find("refused: the game has four players"), std::string::npos) << HostLog();
}

TEST_F(HostProcess, HostilePeersDoNotStopTheGame) {
    Peer& honest = Join();
    ASSERT_FALSE(honest.got.empty()) << testing_support::ReadText(work.path() / "host.out");
    Peer& other = Join();
    Peer& hostile = Join();
    Peer silent;
    silent.id = net.Connect(wnd, "127.0.0.1", port); // connects, never joins in
    peers.push_back(silent);
    Settle();

    // Garbage, then a state cut into single bytes over many frames, then a
    // flood.
    Bytes garbage;
    for (int i = 0; i < 5000; ++i)
        garbage.push_back(uint8_t(i * 131 + 7));
    Send(hostile, garbage);
    const Bytes slow = State(3, 111, 222);
    for (uint8_t byte : slow) {
        Send(hostile, {byte});
        Settle(20);
    }
    Bytes chunk;
    for (int i = 0; i < 7000; ++i) {
        const Bytes s = State(3, 100 + i % 500, 100);
        chunk.insert(chunk.end(), s.begin(), s.end());
    }
    int chunks = 0;
    ASSERT_TRUE(Until(
        [&] {
            if (!hostile.closed && net.QueuedBytes(hostile.id) < 64 * 1024 && chunks < 2000) {
                Send(hostile, chunk);
                ++chunks;
            }
            return hostile.closed;
        },
        30))
        << "the flood is never dropped";

    // The honest players play on: their states go through as before, and
    // nobody's number changed.
    other.got.clear();
    Send(honest, State(3, 700, 900));
    ASSERT_TRUE(Until([&] {
        const auto s = StatesOf(other, 3);
        return !s.empty() && s.back().X == 700;
    }));
    EXPECT_TRUE(host->Running());
    host->Stop();
    EXPECT_NE(HostLog().find("sends more than the game can take"), std::string::npos) << HostLog();
}

} // namespace
