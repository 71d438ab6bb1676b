// The sockets on loopback only: every peer here is 127.0.0.1, every wait is
// bounded in rounds and in time.
#include "platform/net.h"

#include <arpa/inet.h>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace plat;

// One message as the window's handler received it. The message decides what param means: the
// listener's id for an accepted connection or its disconnect, 0 for an outgoing connect, an error
// code for WM_SOCKETERROR.
struct Event {
    UINT message;
    SocketId id;
    LPARAM param;
};

class NetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The handler only records. Nothing reaches events until the application dispatches its
        // messages, so a test has to pump before it looks at them.
        wnd = app.CreateWindowHandle([this](MSG& m) {
            events.push_back({m.message, static_cast<SocketId>(m.wParam), m.lParam});
        });
    }

    // Polls and dispatches until `done` holds; false after 2000 rounds or 5 s.
    bool PumpUntil(const std::function<bool()>& done) {
        auto start = std::chrono::steady_clock::now();
        // Each round sleeps at least 2 ms, so 2000 rounds take 4 s or more. The 5 s check below
        // matters when the rounds themselves are slow.
        for (int round = 0; round < 2000; ++round) {
            // Poll comes before the dispatch, so that what it finds on the sockets can reach the
            // handler before done is asked in the same round.
            net.Poll();
            app.ProcessMessages();
            if (done()) return true;
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // Finds the oldest match; id 0 accepts any socket, as 0 is what a failed Listen or Connect
    // returns. The pointer leads into events and may dangle once another message is recorded, so
    // use it before pumping again.
    const Event* Seen(UINT message, SocketId id = 0) const {
        for (const Event& e : events)
            if (e.message == message && (id == 0 || e.id == id)) return &e;
        return nullptr;
    }

    // A free loopback port: taken by a listener, then given back.
    uint16_t FreePort() {
        // Port 0 leaves the choice to the system and LocalPort reads back what was chosen. After
        // Close nobody listens there, which is what the refused attempt needs.
        SocketId l = net.Listen(wnd, 0);
        uint16_t port = net.LocalPort(l);
        net.Close(l);
        return port;
    }

    Application app;
    // Built on app, so it must be declared after it; members are destroyed in reverse order, which
    // lets the network go while the application still exists.
    Network net{app};
    HWND wnd = 0;
    std::vector<Event> events;
};

// A bare POSIX peer on loopback for the cases our sockets must meet: one that
// never reads, one that never accepts.
struct RawListener {
    int fd = -1;
    uint16_t port = 0;
    explicit RawListener(int backlog) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0 from the braces, so bind picks a free one. getsockname then overwrites
        // the structure with the real address, and ntohs turns the port into host order.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, backlog);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~RawListener() { ::close(fd); }
};

int RawConnect(uint16_t port) {
    // Non-blocking, so connect returns at once with the handshake still under way; a blocking one
    // would hang on a listener whose queue is full. The caller closes the descriptor.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    return fd;
}

TEST_F(NetTest, ConnectAcceptAndExchangeBothWays) {
    SocketId server = net.Listen(wnd, 0);
    ASSERT_NE(server, 0u);
    EXPECT_TRUE(net.IsListening(server));
    SocketId client = net.Connect(wnd, "127.0.0.1", net.LocalPort(server));
    ASSERT_NE(client, 0u);
    // The two ends may complete in different rounds, so the wait covers both the client's message
    // and the listener's list.
    ASSERT_TRUE(PumpUntil([&] { return Seen(WM_SOCKETCONNECT, client) && net.Connections(server).size() == 1; }));
    SocketId accepted = net.Connections(server)[0];
    const Event* acc = Seen(WM_SOCKETCONNECT, accepted);
    ASSERT_NE(acc, nullptr);
    EXPECT_EQ(acc->param, static_cast<LPARAM>(server));
    EXPECT_EQ(Seen(WM_SOCKETCONNECT, client)->param, 0);
    EXPECT_EQ(net.RemoteAddress(accepted), "127.0.0.1");
    EXPECT_EQ(net.RemoteAddress(client), "127.0.0.1");

    const uint8_t hello[] = {4, 1, 1, 0, 0, 0, 0};
    ASSERT_TRUE(net.Send(accepted, hello, sizeof hello));
    std::vector<uint8_t> got;
    ASSERT_TRUE(PumpUntil([&] {
        // The read message stays in events once seen, so later rounds call Receive again, and got
        // grows until all seven bytes are there.
        if (Seen(WM_SOCKETREAD, client)) net.Receive(client, got);
        return got.size() >= sizeof hello;
    }));
    EXPECT_EQ(got, std::vector<uint8_t>(hello, hello + sizeof hello));

    // Many small sends arrive whole and in order, however TCP cuts them.
    std::vector<uint8_t> sent;
    // 500 blocks of 9 make 4500 bytes that count upwards and wrap at 256: block 28 starts at 252
    // and its fifth byte is 0 again. Lost bytes shift the count and show in the comparison.
    for (int i = 0; i < 500; ++i) {
        uint8_t block[9];
        for (int k = 0; k < 9; ++k)
            block[k] = static_cast<uint8_t>(i * 9 + k);
        sent.insert(sent.end(), block, block + 9);
        ASSERT_TRUE(net.Send(client, block, 9));
    }
    std::vector<uint8_t> back;
    ASSERT_TRUE(PumpUntil([&] {
        net.Receive(accepted, back);
        return back.size() >= sent.size();
    }));
    EXPECT_EQ(back, sent);
}

TEST_F(NetTest, OneReadMessageUntilTheBytesAreTaken) {
    SocketId server = net.Listen(wnd, 0);
    SocketId client = net.Connect(wnd, "127.0.0.1", net.LocalPort(server));
    ASSERT_TRUE(PumpUntil([&] { return net.Connections(server).size() == 1 && net.IsConnected(client); }));
    SocketId accepted = net.Connections(server)[0];
    const uint8_t b = 0x85;
    for (int i = 0; i < 5; ++i) {
        net.Send(client, &b, 1);
        // The first pass waits for the message. In later passes it is already recorded, so
        // PumpUntil returns after one round, enough for a wrongly repeated message to have its
        // chance.
        PumpUntil([&] { return Seen(WM_SOCKETREAD, accepted) != nullptr; });
    }
    int reads = 0;
    for (const Event& e : events)
        reads += e.message == WM_SOCKETREAD && e.id == accepted;
    EXPECT_EQ(reads, 1);
    std::vector<uint8_t> got;
    // Taking the bytes is what allows the next read message; how many of the five have arrived is
    // not the point here.
    EXPECT_GE(net.Receive(accepted, got), 1u);
    net.Send(client, &b, 1);
    ASSERT_TRUE(PumpUntil([&] {
        int n = 0;
        for (const Event& e : events)
            n += e.message == WM_SOCKETREAD && e.id == accepted;
        // The count has to stop at exactly 2. If it went straight past, the wait would run out and
        // the test would fail.
        return n == 2;
    }));
}

TEST_F(NetTest, PeerClosingIsADisconnectAndItsLastBytesStayReadable) {
    SocketId server = net.Listen(wnd, 0);
    SocketId client = net.Connect(wnd, "127.0.0.1", net.LocalPort(server));
    ASSERT_TRUE(PumpUntil([&] { return net.Connections(server).size() == 1 && net.IsConnected(client); }));
    SocketId accepted = net.Connections(server)[0];
    const uint8_t bye[] = {5, '1', '.', '2'};
    net.Send(client, bye, sizeof bye);
    // The bytes must have left the client's queue before Close, since this test is about what the
    // receiving end keeps, not about closing with data still queued.
    ASSERT_TRUE(PumpUntil([&] { return net.QueuedBytes(client) == 0; }));
    net.Close(client);
    EXPECT_FALSE(net.Exists(client));
    ASSERT_TRUE(PumpUntil([&] { return Seen(WM_SOCKETDISCONNECT, accepted) != nullptr; }));
    EXPECT_EQ(Seen(WM_SOCKETDISCONNECT, accepted)->param, static_cast<LPARAM>(server));
    // The accepted socket has left the listener's list but still exists: its address and unread
    // bytes stay available, though it can no longer send, until its owner closes it.
    EXPECT_TRUE(net.Connections(server).empty());
    EXPECT_EQ(net.RemoteAddress(accepted), "127.0.0.1");
    std::vector<uint8_t> got;
    net.Receive(accepted, got);
    EXPECT_EQ(got, std::vector<uint8_t>(bye, bye + sizeof bye));
    EXPECT_FALSE(net.Send(accepted, bye, 1));
    net.Close(accepted);
    EXPECT_FALSE(net.Exists(accepted));
}

TEST_F(NetTest, ClosingTheListenerClosesItsConnections) {
    SocketId server = net.Listen(wnd, 0);
    SocketId a = net.Connect(wnd, "127.0.0.1", net.LocalPort(server));
    SocketId b = net.Connect(wnd, "127.0.0.1", net.LocalPort(server));
    ASSERT_TRUE(PumpUntil([&] { return net.Connections(server).size() == 2; }));
    // Kept in a vector of its own, because the ids are needed after the listener is gone.
    std::vector<SocketId> accepted = net.Connections(server);
    EXPECT_LT(accepted[0], accepted[1]);
    net.Close(server);
    for (SocketId id : accepted)
        EXPECT_FALSE(net.Exists(id));
    // The accepted ends vanish at once, without pumping, while the clients learn of it over the
    // connection and so need rounds.
    ASSERT_TRUE(PumpUntil([&] { return Seen(WM_SOCKETDISCONNECT, a) && Seen(WM_SOCKETDISCONNECT, b); }));
}

TEST_F(NetTest, TheSamePortCanBeListenedOnAgainAtOnce) {
    SocketId server = net.Listen(wnd, 0);
    uint16_t port = net.LocalPort(server);
    SocketId client = net.Connect(wnd, "127.0.0.1", port);
    ASSERT_TRUE(PumpUntil([&] { return net.Connections(server).size() == 1 && net.IsConnected(client); }));
    // The listener goes first, so its side of the connection lingers.
    net.Close(server);
    PumpUntil([&] { return Seen(WM_SOCKETDISCONNECT, client) != nullptr; });
    std::string error;
    // The side that closes first keeps the connection in TIME_WAIT, which makes a plain bind to
    // the same port fail. A nonzero id shows that Listen gets past this.
    SocketId again = net.Listen(wnd, port, &error);
    EXPECT_NE(again, 0u) << error;
    // A port already listened on is refused with its number named.
    SocketId twice = net.Listen(wnd, port, &error);
    EXPECT_EQ(twice, 0u);
    EXPECT_NE(error.find(std::to_string(port)), std::string::npos) << error;
}

TEST_F(NetTest, FailedAttemptsAreSocketErrors) {
    // Nobody listens: refused.
    SocketId refused = net.Connect(wnd, "127.0.0.1", FreePort());
    // The attempt gets an id even though it will fail; the failure follows as a message carrying
    // that id.
    ASSERT_NE(refused, 0u);
    ASSERT_TRUE(PumpUntil([&] { return Seen(WM_SOCKETERROR, refused) != nullptr; }));
    // A failure reported by the system carries its errno value, while the cases below and the
    // timeout use the kNetError codes.
    EXPECT_EQ(Seen(WM_SOCKETERROR, refused)->param, ECONNREFUSED);
    EXPECT_FALSE(net.IsConnected(refused));

    // A name that cannot resolve (the reserved .invalid domain).
    SocketId unknown = net.Connect(wnd, "no-such-host.invalid", 8765);
    ASSERT_TRUE(PumpUntil([&] { return Seen(WM_SOCKETERROR, unknown) != nullptr; }));
    EXPECT_EQ(Seen(WM_SOCKETERROR, unknown)->param, kNetErrorHostNotFound);

    std::string error;
    // An empty host is turned down on the spot: id 0 and a text in error, with no socket for a
    // message to name.
    EXPECT_EQ(net.Connect(wnd, "", 8765, &error), 0u);
    EXPECT_FALSE(error.empty());
}

TEST_F(NetTest, AHostNameIsLookedUpWithoutHoldingTheLoop) {
    SocketId server = net.Listen(wnd, 0);
    auto before = std::chrono::steady_clock::now();
    SocketId client = net.Connect(wnd, "localhost", net.LocalPort(server));
    // Bounds the call itself, not the lookup. The result of the lookup arrives later, through the
    // pumping.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(100));
    ASSERT_TRUE(PumpUntil([&] { return Seen(WM_SOCKETCONNECT, client) != nullptr; }));
    EXPECT_EQ(net.RemoteAddress(client), "127.0.0.1");
    EXPECT_EQ(net.RemoteHost(client), "localhost");
}

TEST_F(NetTest, AnUnansweredAttemptTimesOut) {
    // A listener that never accepts and whose queue is full drops further
    // attempts unanswered.
    RawListener silent(0);
    int fillers[4];
    // By reference, so that the descriptors land in the array and can be closed below.
    for (int& fd : fillers)
        fd = RawConnect(silent.port);
    // Gives the fillers time to take up the queue before the attempt under test begins.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Far below the 5 s of PumpUntil, so the timeout comes while the test is still waiting.
    net.SetConnectTimeout(300);
    auto start = std::chrono::steady_clock::now();
    SocketId late = net.Connect(wnd, "127.0.0.1", silent.port);
    ASSERT_TRUE(PumpUntil([&] { return Seen(WM_SOCKETERROR, late) || Seen(WM_SOCKETCONNECT, late); }));
    for (int fd : fillers)
        ::close(fd);
    // Checked after the fillers are closed, because skipping leaves the test here.
    if (Seen(WM_SOCKETCONNECT, late)) GTEST_SKIP() << "this kernel answers past a full queue";
    EXPECT_EQ(Seen(WM_SOCKETERROR, late)->param, kNetErrorTimedOut);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
}

TEST_F(NetTest, SendsQueueWhatThePeerDoesNotTakeAndAPeerThatTakesNothingIsDropped) {
    RawListener peer(4);
    SocketId client = net.Connect(wnd, "127.0.0.1", peer.port);
    ASSERT_TRUE(PumpUntil([&] { return net.IsConnected(client); }));
    // The kernel completes the handshake without accept, which is why the client could connect
    // first; this call then picks up the waiting connection.
    int far = ::accept(peer.fd, nullptr, nullptr);
    ASSERT_GE(far, 0);

    // The peer reads nothing: the kernel's buffers fill and the rest waits.
    std::vector<uint8_t> block(8192);
    std::vector<uint8_t> sent;
    int blocks = 0;
    bool queued = false;
    // At most 4000 blocks of 8192 bytes, about 32 MB, so the loop ends even if the kernel's
    // buffers never fill.
    while (!queued && blocks < 4000) {
        // Each byte is its offset in the whole stream, modulo 256.
        for (auto& b : block)
            b = static_cast<uint8_t>(sent.size() + (&b - block.data()));
        ASSERT_TRUE(net.Send(client, block.data(), block.size()));
        sent.insert(sent.end(), block.begin(), block.end());
        ++blocks;
        // Lets the socket hand over what the kernel will take, so that bytes still queued
        // afterwards are ones it refused.
        net.Poll();
        queued = net.QueuedBytes(client) > 0;
    }
    ASSERT_TRUE(queued) << sent.size() << " bytes sent";
    EXPECT_LE(net.QueuedBytes(client), Network::kSendQueueLimit);

    // Once it reads, everything arrives, in order.
    std::vector<uint8_t> got(sent.size());
    size_t have = 0;
    ASSERT_TRUE(PumpUntil([&] {
        // Drains without waiting. An empty buffer ends the inner loop, and the next round's Poll
        // lets the client move more of its queue into the kernel.
        for (int i = 0; i < 1000 && have < got.size(); ++i) {
            ssize_t n = ::recv(far, got.data() + have, got.size() - have, MSG_DONTWAIT);
            if (n <= 0) break;
            have += static_cast<size_t>(n);
        }
        return have == got.size();
    })) << have << " of " << got.size() << ", queued " << net.QueuedBytes(client);
    EXPECT_EQ(got, sent);
    EXPECT_EQ(net.QueuedBytes(client), 0u);

    // Now it stops reading for good: past the queue's limit it is dropped.
    bool dropped = false;
    for (int i = 0; i < 4000 && !dropped; ++i) {
        dropped = !net.Send(client, block.data(), block.size());
        app.ProcessMessages();
    }
    app.ProcessMessages();
    ASSERT_TRUE(dropped);
    ASSERT_NE(Seen(WM_SOCKETERROR, client), nullptr);
    EXPECT_EQ(Seen(WM_SOCKETERROR, client)->param, kNetErrorSendQueueFull);
    ::close(far);
}

TEST_F(NetTest, AnInstalledNetworkIsPolledByTheLoop) {
    net.Install();
    ASSERT_TRUE(app.PollNetwork);
    SocketId server = net.Listen(wnd, 0);
    SocketId client = net.Connect(wnd, "127.0.0.1", net.LocalPort(server));
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 500 && !Seen(WM_SOCKETCONNECT, client); ++i) {
        // Stands in for PumpUntil, which polls by itself and would hide a hook that was never
        // called.
        app.RunOnce(); // no idle hook: each round waits at most 10 ms for a message
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) break;
    }
    EXPECT_NE(Seen(WM_SOCKETCONNECT, client), nullptr);
    {
        // The second network takes over the hook, and its destructor has to clear it, or the loop
        // would go on calling into a destroyed object. The first network is not put back.
        Network other(app);
        other.Install();
    }
    EXPECT_FALSE(app.PollNetwork);
}

} // namespace
