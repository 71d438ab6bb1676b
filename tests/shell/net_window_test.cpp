// The window's sockets against peers on loopback: a host and the clients
// that join it, a client and the host it joins, honest and hostile. Every
// peer is 127.0.0.1 and every wait is bounded in rounds and in time.
#include "engine/net_game.h"
#include "platform/form.h"
#include "platform/sound_recording.h"
#include "shell/main_window.h"
#include "tests/shell/shell_fixture.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>

namespace {

using plat::SocketId;
using Bytes = std::vector<uint8_t>;

// A peer speaking raw bytes from its own application loop.
struct Peer {
    SocketId id = 0;
    TDNetReassembler in;
    std::vector<Bytes> got; // whole messages, in order
    bool closed = false;
};

class NetWindowTest : public shell_testing::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        for (int k = 1; k <= 4; ++k) {
            TDPlayerTank& t = engine->PlayerTanks[k];
            t.Init(1000 + 100 * k, 1000, 0, 0, 0, 0, true);
            t.InitAI(200, AI_PATROL, 0);
            t.Init(0, 0, -2);
            t.Shells = 10;
        }
        ResetNetPlayers(*engine);
        ResetRemoteTanks(*engine);
        engine->Net.NetMap = 3;
        engine->NetGameLoaded = true;
        engine->Net.NetModels[1] = 2;
        window = std::make_unique<THalvorn>(platform.app, std::make_unique<plat::RecordingSoundBackend>());
        window->SetNetPort(0);
        platform.app.OnMessage = [this](plat::MSG& m) { return window->AppMessage(m); };
        peerWnd = peerApp.CreateWindowHandle([this](plat::MSG& m) { PeerEvent(m); });
    }
    void TearDown() override {
        platform.app.OnMessage = nullptr;
        window.reset();
        ShellTest::TearDown();
    }

    void PeerEvent(const plat::MSG& m) {
        for (Peer& p : peers) {
            if (p.id != m.wParam) continue;
            if (m.message == plat::WM_SOCKETREAD) {
                Bytes b;
                peerNet.Receive(p.id, b);
                EXPECT_TRUE(p.in.Feed(b.data(), b.size()));
                Bytes msg;
                while (p.in.Next(msg))
                    p.got.push_back(msg);
            }
            if (m.message == plat::WM_SOCKETDISCONNECT || m.message == plat::WM_SOCKETERROR)
                p.closed = true;
        }
    }

    // One round of both loops and, when asked, one frame's network service.
    void Round(bool frame = true) {
        window->Sockets.Poll();
        platform.app.ProcessMessages();
        if (frame) window->ServiceNetwork();
        peerNet.Poll();
        peerApp.ProcessMessages();
    }
    bool RoundsUntil(const std::function<bool()>& done, int rounds = 1500) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < rounds; ++i) {
            Round();
            if (done()) return true;
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return false;
    }
    void Settle(int rounds = 40) {
        for (int i = 0; i < rounds; ++i) {
            Round();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }

    void Host() {
        engine->Net.IsHost = true;
        window->StartServer();
        ASSERT_TRUE(window->Sockets.IsListening(window->ServerSocket1));
        port = window->Sockets.LocalPort(window->ServerSocket1);
    }
    // A client joins and waits for its welcome.
    Peer& Join() {
        peers.push_back(Peer{});
        Peer& p = peers.back();
        p.id = peerNet.Connect(peerWnd, "127.0.0.1", port);
        EXPECT_TRUE(RoundsUntil([&] { return !p.got.empty() || p.closed; }));
        Settle(10);
        return p;
    }
    void Send(Peer& p, const Bytes& m) { peerNet.Send(p.id, m.data(), m.size()); }

    static Bytes State(uint8_t Number, int32_t X, int32_t Y, uint8_t Active = 1) {
        TDNetState s;
        s.X = X;
        s.Y = Y;
        s.AimPointX = X;
        s.AimPointY = Y - 100;
        s.TankActive = Active;
        s.PlayerNumber = Number;
        return EncodeNetState(s);
    }
    static std::optional<TDNetState> AsState(const Bytes& m) {
        return DecodeNetState(m.data(), int32_t(m.size()));
    }
    // The states a peer got for a number.
    static std::vector<TDNetState> StatesOf(const Peer& p, uint8_t Number) {
        std::vector<TDNetState> out;
        for (const Bytes& m : p.got)
            if (auto s = AsState(m); s && s->PlayerNumber == Number) out.push_back(*s);
        return out;
    }
    static bool Has(const Peer& p, const Bytes& m) {
        return std::find(p.got.begin(), p.got.end(), m) != p.got.end();
    }

    std::unique_ptr<THalvorn> window;
    plat::Application peerApp;
    plat::Network peerNet{peerApp};
    plat::HWND peerWnd = 0;
    std::deque<Peer> peers;
    uint16_t port = 0;
};

TEST_F(NetWindowTest, HostingNumbersEachJoinerAndRefusesAFourth) {
    Host();
    EXPECT_EQ(plat::MainForm().Caption, "halvorn v1.xx::Server");
    for (uint8_t n = 3; n <= 5; ++n) {
        Peer& p = Join();
        ASSERT_FALSE(p.got.empty());
        // Its own welcome, on its own connection, though all share 127.0.0.1.
        EXPECT_EQ(p.got[0], (Bytes{4, 3, uint8_t(n - 2), 2, 0, 0, 0})) << int(n);
        const int32_t place = FindNetPlayer(*engine, n);
        ASSERT_EQ(place, n - 2);
        EXPECT_EQ(engine->Net.NetPlayers[place].Address, "127.0.0.1");
        EXPECT_TRUE(engine->PlayerTanks[place + 1].Solid);
    }
    EXPECT_EQ(engine->Net.NetPlayerCount, 4);

    Peer& fourth = Join();
    EXPECT_TRUE(RoundsUntil([&] { return fourth.closed; }));
    EXPECT_TRUE(fourth.got.empty());
    EXPECT_EQ(engine->Net.NetPlayerCount, 4);
    EXPECT_NE(platform.LogText().find("refused: the game has four players"), std::string::npos);
}

TEST_F(NetWindowTest, EveryoneLearnsOfEveryoneElse) {
    Host();
    Peer& a = Join();
    Send(a, State(3, 600, 700));
    Settle();
    Peer& b = Join();
    ASSERT_TRUE(RoundsUntil([&] { return b.got.size() >= 4 && StatesOf(a, 2).size() >= 2; }));
    // The newcomer hears of player 3 and where he is, and of the host's tank.
    EXPECT_EQ(b.got[1], (Bytes{3, '3'}));
    ASSERT_EQ(StatesOf(b, 3).size(), 1u);
    EXPECT_EQ(StatesOf(b, 3)[0].X, 600);
    ASSERT_FALSE(StatesOf(b, 2).empty());
    EXPECT_EQ(StatesOf(b, 2).back().X, 1100);
    // Player 3 hears of the newcomer, the number ended by the host's state.
    EXPECT_TRUE(Has(a, Bytes{3, '4'}));
    EXPECT_GE(StatesOf(a, 2).size(), 2u);
}

TEST_F(NetWindowTest, StatesAreStampedWithTheirSenderAndRelayedToTheOthersOnly) {
    Host();
    Peer& a = Join();
    Peer& b = Join();
    Peer& c = Join();
    Settle();
    for (Peer* p : {&a, &b, &c})
        p->got.clear();

    // Player 3 claims to be player 4: it moves its own tank, nobody else's.
    Send(a, State(4, 640, 480));
    ASSERT_TRUE(RoundsUntil([&] { return !StatesOf(b, 3).empty() && !StatesOf(c, 3).empty(); }));
    EXPECT_EQ(engine->PlayerTanks[2].GetX(), 640);
    EXPECT_EQ(engine->PlayerTanks[3].GetX(), 1300);
    EXPECT_EQ(StatesOf(b, 3)[0].X, 640);
    EXPECT_TRUE(StatesOf(b, 4).empty());
    Settle();
    EXPECT_TRUE(a.got.empty()); // no echo

    // The host's own state reaches every client.
    engine->PlayerTanks[1].SetX(1234);
    SendNetMessage(*engine, kNetStateKind);
    ASSERT_TRUE(RoundsUntil([&] {
        return !StatesOf(a, 2).empty() && !StatesOf(b, 2).empty() && !StatesOf(c, 2).empty();
    }));
    EXPECT_EQ(StatesOf(c, 2)[0].X, 1234);

    // What only the host may say, and impossible angles, go nowhere.
    for (Peer* p : {&a, &b, &c})
        p->got.clear();
    Bytes wild = State(3, 10, 10);
    wild[7] = 0x7F;
    Send(a, {3, '5', 5, '1', '2', '7', '.', '0', '.', '0', '.', '1'});
    Send(a, wild);
    Send(a, State(3, 650, 490));
    ASSERT_TRUE(RoundsUntil([&] { return !StatesOf(b, 3).empty(); }));
    Settle();
    ASSERT_EQ(b.got.size(), 1u);
    EXPECT_EQ(StatesOf(b, 3)[0].X, 650);
    EXPECT_EQ(engine->Net.NetPlayerCount, 4);
    EXPECT_EQ(FindNetPlayer(*engine, 5), 3);
}

TEST_F(NetWindowTest, ALeaverVanishesAndHisNumberGoesToTheNextJoiner) {
    Host();
    Peer& a = Join();
    Peer& b = Join();
    Peer& c = Join();
    Send(b, State(4, 900, 900));
    Send(c, State(5, 950, 950));
    Settle();
    for (Peer* p : {&a, &c})
        p->got.clear();

    peerNet.Close(b.id);
    ASSERT_TRUE(RoundsUntil([&] { return !StatesOf(a, 4).empty() && !StatesOf(c, 4).empty(); }));
    for (Peer* p : {&a, &c}) {
        ASSERT_GE(p->got.size(), 2u);
        EXPECT_EQ(p->got[0], (Bytes{5, '1', '2', '7', '.', '0', '.', '0', '.', '1'}));
        EXPECT_EQ(StatesOf(*p, 4)[0].TankActive, 0);
    }
    EXPECT_FALSE(engine->PlayerTanks[3].Solid);
    EXPECT_EQ(FindNetPlayer(*engine, 4), -1);
    EXPECT_EQ(engine->Net.NetPlayerCount, 3);
    // Player 5 keeps his tank.
    EXPECT_TRUE(engine->PlayerTanks[4].Solid);
    EXPECT_EQ(engine->PlayerTanks[4].GetX(), 950);

    Peer& d = Join();
    ASSERT_FALSE(d.got.empty());
    EXPECT_EQ(d.got[0][2], 2); // player 4 again
    EXPECT_EQ(FindNetPlayer(*engine, 4), 2);
    EXPECT_TRUE(engine->PlayerTanks[3].Solid);
}

TEST_F(NetWindowTest, HostilePeersMoveNothingButTheirOwnTanks) {
    Host();
    Peer& honest = Join();
    Peer& garbage = Join();
    Peer& splitter = Join();
    Settle();
    honest.got.clear();

    // Noise, cut states and texts that never end: skipped or waiting.
    Bytes noise;
    for (int i = 0; i < 3000; ++i)
        noise.push_back(uint8_t((i * 37) % 256 == 2 ? 0 : (i * 37) % 256));
    Send(garbage, noise);
    // A state one byte a frame.
    const Bytes slow = State(2, 321, 432);
    for (uint8_t b : slow) {
        Send(splitter, {b});
        Round();
        Round();
    }
    ASSERT_TRUE(RoundsUntil([&] { return engine->PlayerTanks[4].GetX() == 321; }));
    EXPECT_EQ(engine->PlayerTanks[1].GetX(), 1100); // stamped: the splitter's own tank moved

    // The honest player plays on and is relayed as ever.
    Send(honest, State(3, 777, 666));
    ASSERT_TRUE(RoundsUntil([&] { return engine->PlayerTanks[2].GetX() == 777; }));
    EXPECT_EQ(engine->PlayerTanks[1].GetX(), 1100);
}

TEST_F(NetWindowTest, AFloodIsServedAFewMessagesAFrameAndThenDropped) {
    Host();
    Peer& honest = Join();
    Peer& flood = Join();
    Peer& silent = Join(); // joins and never says a word
    Settle();
    honest.got.clear();

    Bytes burst;
    for (int i = 0; i < 20000; ++i) {
        const Bytes s = State(4, 100 + i % 1000, 100);
        burst.insert(burst.end(), s.begin(), s.end());
    }
    Send(flood, burst);
    // However much waits, one frame applies and relays a bounded number.
    size_t before = honest.got.size();
    for (int i = 0; i < 5; ++i) {
        window->Sockets.Poll();
        platform.app.ProcessMessages();
        window->ServiceNetwork();
    }
    Settle(5);
    EXPECT_LE(honest.got.size() - before, size_t(THalvorn::kServedPerFrame) * 12);
    ASSERT_TRUE(RoundsUntil([&] { return FindNetPlayer(*engine, 4) < 0; }));
    EXPECT_NE(platform.LogText().find("sends more than the game can take"), std::string::npos);
    EXPECT_FALSE(engine->PlayerTanks[3].Solid);

    // The others play on.
    Send(honest, State(3, 500, 600));
    ASSERT_TRUE(RoundsUntil([&] { return engine->PlayerTanks[2].GetX() == 500; }));
    EXPECT_EQ(FindNetPlayer(*engine, 5), 3);
    EXPECT_FALSE(silent.closed);
}

TEST_F(NetWindowTest, ATankComingToRestIsToldWhereItStopped) {
    Host();
    Peer& p = Join();
    engine->NetGameRunning = true;
    Settle();
    TDPlayerTank& t = engine->PlayerTanks[1];
    // A busy frame: its state is built, then the tank takes its last step
    // and its turret its last notch, and it rests.
    p.got.clear();
    SendNetMessage(*engine, kNetStateKind);
    t.SetX(t.GetX() + 3);
    t.SetTurretAngle(130);
    Settle();
    const auto told = StatesOf(p, 2);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told.back().X, t.GetX());
    EXPECT_EQ(told.back().TurretAngle, 130);
    // At rest, and with its aim far beyond what the message can carry, it
    // sends nothing more.
    t.ShellTargetX = t.GetX() + 5000;
    t.ShellTargetY = t.GetY() - 5000;
    Settle();
    const size_t withAim = StatesOf(p, 2).size();
    EXPECT_EQ(withAim, 3u);
    Settle();
    EXPECT_EQ(StatesOf(p, 2).size(), withAim);
    // A shot waiting to be told is left to the frame that tells it.
    t.SetX(t.GetX() + 3);
    engine->Net.NetFired = true;
    Settle();
    EXPECT_EQ(StatesOf(p, 2).size(), withAim);
}

// The join side, against a host made of raw bytes.
class JoinTest : public NetWindowTest {
protected:
    void SetUp() override {
        NetWindowTest::SetUp();
        listener = peerNet.Listen(peerWnd, 0);
        engine->Net.HostAddress = "127.0.0.1";
        engine->JoinSetup = true;
        window->SetNetPort(peerNet.LocalPort(listener));
        window->StartClient(engine->Net.HostAddress);
        EXPECT_EQ(plat::MainForm().Caption, "halvorn v1.xx::Client");
        EXPECT_TRUE(RoundsUntil([&] { return peerNet.Connections(listener).size() == 1; }));
        peers.push_back(Peer{});
        host = &peers.back();
        host->id = peerNet.Connections(listener)[0];
    }
    SocketId listener = 0;
    Peer* host = nullptr;
};

TEST_F(JoinTest, TheWelcomeIsTakenOnlyWhenWholeThenTheHostsMessagesOnceLoaded) {
    peerNet.Send(host->id, Bytes{4, 7, 2}.data(), 3);
    Settle();
    EXPECT_FALSE(engine->Net.ClientConnected);
    engine->NetGameLoaded = false;
    const Bytes rest{1, 4, 0, 0};
    const Bytes more = {3, '3'};
    const Bytes hostState = State(2, 1500, 1600);
    Bytes tail = rest;
    tail.insert(tail.end(), more.begin(), more.end());
    tail.insert(tail.end(), hostState.begin(), hostState.end());
    peerNet.Send(host->id, tail.data(), tail.size());
    ASSERT_TRUE(RoundsUntil([&] { return engine->Net.ClientConnected; }));
    EXPECT_EQ(engine->Net.NetPlayers[0].PlayerNumber, 4);
    EXPECT_EQ(engine->Net.NetMap, 7);
    EXPECT_EQ(engine->Net.NetModels[1], 1);
    EXPECT_EQ(engine->Net.NetModels[2], 4);
    EXPECT_EQ(FindNetPlayer(*engine, 2), 1);
    EXPECT_EQ(engine->Net.NetPlayers[1].Address, "127.0.0.1");
    // The level is not loaded yet: the rest waits.
    Settle();
    EXPECT_EQ(FindNetPlayer(*engine, 3), -1);
    engine->NetGameLoaded = true;
    ResetRemoteTanks(*engine); // as the level set-up leaves them
    ASSERT_TRUE(RoundsUntil([&] { return FindNetPlayer(*engine, 3) >= 0; }));
    EXPECT_EQ(engine->PlayerTanks[2].GetX(), 1500);
    EXPECT_TRUE(engine->PlayerTanks[2].Solid);
    // And this machine shows itself at once, as its own number.
    ASSERT_TRUE(RoundsUntil([&] { return !host->got.empty(); }));
    ASSERT_TRUE(AsState(host->got[0]));
    EXPECT_EQ(AsState(host->got[0])->PlayerNumber, 4);
    EXPECT_TRUE(plat::RecordedMessageBoxes().empty());
}

TEST_F(JoinTest, ABadWelcomeEndsTheJoinWithAMessage) {
    const Bytes bad{4, 11, 1, 0, 0, 0, 0}; // map 11
    peerNet.Send(host->id, bad.data(), bad.size());
    ASSERT_TRUE(RoundsUntil([&] { return !plat::RecordedMessageBoxes().empty(); }));
    EXPECT_NE(plat::RecordedMessageBoxes()[0].text.find("no valid welcome"), std::string::npos);
    EXPECT_FALSE(engine->Net.ClientConnected);
    EXPECT_EQ(window->ClientSocket1, 0u);
    EXPECT_TRUE(engine->JoinSetup);
    EXPECT_EQ(plat::MainForm().Caption, "halvorn v1.xx");
}

TEST_F(JoinTest, NoWelcomeInTimeEndsTheJoin) {
    window->WelcomeTimeoutMs = 200;
    ASSERT_TRUE(RoundsUntil([&] { return !plat::RecordedMessageBoxes().empty(); }, 3000));
    EXPECT_NE(plat::RecordedMessageBoxes()[0].text.find("no welcome from the host at 127.0.0.1"),
              std::string::npos);
    EXPECT_FALSE(engine->Net.ClientConnected);
    ASSERT_TRUE(RoundsUntil([&] { return host->closed || !peerNet.IsConnected(host->id); }));
}

TEST_F(NetWindowTest, AJoinNobodyAnswersIsReported) {
    // Nobody listens on this port.
    plat::Network probe(peerApp);
    const SocketId l = probe.Listen(peerWnd, 0);
    window->SetNetPort(probe.LocalPort(l));
    probe.Close(l);
    window->StartClient("127.0.0.1");
    ASSERT_TRUE(RoundsUntil([&] { return !plat::RecordedMessageBoxes().empty(); }));
    EXPECT_NE(plat::RecordedMessageBoxes()[0].text.find("127.0.0.1"), std::string::npos);
    EXPECT_FALSE(engine->Net.ClientConnected);
    window->StartClient("");
    EXPECT_EQ(window->ClientSocket1, 0u);
}

} // namespace
