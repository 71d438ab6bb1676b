/*
 * Drives each TCP socket through a small state machine that advances when Poll runs. Connect and
 * Listen put an entry in the socket map and return its id; Poll then finishes lookups and
 * connection attempts, accepts, flushes and reads, and posts a window message for each outcome. A
 * failed or disconnected entry stays in the map as Closed until Close erases it. Only the lookup
 * thread runs elsewhere, and it touches nothing but its own shared record.
 */
#include "platform/net.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace plat {

namespace {

using SteadyClock = std::chrono::steady_clock;

// The steady clock does not jump when the system time is set, so timeouts measured with it hold.
uint64_t MsSince(SteadyClock::time_point then) {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - then).count());
}

bool MakeNonBlocking(int fd) {
    int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

void SetNoDelay(int fd) {
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

std::string Dotted(const sockaddr_in& a) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
    return text;
}

std::string ErrorText(const std::string& what, int code) {
    return what + ": " + std::strerror(code);
}

} // namespace

// A name lookup on its own thread. The thread holds the record too, so a
// socket closed before the answer comes leaves the thread nothing to harm.
struct Network::Lookup {
    // Guards the three fields below, which the lookup thread writes and PollConnection reads.
    std::mutex mutex;
    bool done = false;
    bool found = false;
    uint32_t address = 0; // network byte order
};

// One entry of the map. Listening sockets, accepted connections and outgoing ones share this type;
// the state says which fields matter.
struct Network::Socket {
    enum class State { Resolving, Connecting, Open, Listening, Closed };
    State state = State::Closed;
    int fd = -1;
    HWND notify = 0;
    SocketId listener = 0; // the listening socket that accepted it
    uint16_t port = 0;
    std::string remoteAddress;
    std::string remoteHost;
    std::vector<uint8_t> in;
    std::vector<uint8_t> out;
    // Never exceeds out.size(); the difference is what QueuedBytes reports.
    size_t outSent = 0; // bytes of `out` already taken by the kernel
    // Set when WM_SOCKETREAD is posted and cleared by Receive, so at most one such message is
    // outstanding.
    bool readPosted = false;
    // Taken once at creation, so lookup and connection attempt share one timeout: with 10000 ms, a
    // lookup of 4000 ms leaves 6000 ms for connecting.
    SteadyClock::time_point started = SteadyClock::now();
    SteadyClock::time_point opened{};
    std::shared_ptr<Lookup> lookup;

    void CloseFd() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

// The reference is kept and used for every message, so the application must outlive this object.
Network::Network(Application& app) : app_(app) {}

// The installed callback holds a pointer to this object and has to go first. Lookup threads still
// running keep their record alive through their own shared pointer.
Network::~Network() {
    if (installed_) app_.PollNetwork = nullptr;
    for (auto& [id, s] : sockets_)
        s->CloseFd();
}

void Network::Install() {
    app_.PollNetwork = [this] { Poll(); };
    installed_ = true;
}

Network::Socket* Network::Find(SocketId id) {
    auto it = sockets_.find(id);
    return it == sockets_.end() ? nullptr : it->second.get();
}

const Network::Socket* Network::Find(SocketId id) const {
    auto it = sockets_.find(id);
    return it == sockets_.end() ? nullptr : it->second.get();
}

SocketId Network::Listen(HWND notify, uint16_t port, std::string* error) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error) *error = ErrorText("socket", errno);
        return 0;
    }
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0 ||
        !MakeNonBlocking(fd)) {
        // Saved at once, because close and the string building below may overwrite errno.
        int code = errno;
        ::close(fd);
        if (error) *error = ErrorText("port " + std::to_string(port), code);
        return 0;
    }
    auto s = std::make_unique<Socket>();
    s->state = Socket::State::Listening;
    s->fd = fd;
    s->notify = notify;
    // With port 0 the kernel picks the port, so the real number is read back from the bound
    // socket.
    socklen_t len = sizeof a;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0) s->port = ntohs(a.sin_port);
    SocketId id = nextId_++;
    sockets_[id] = std::move(s);
    return id;
}

SocketId Network::Connect(HWND notify, const std::string& host, uint16_t port,
                          std::string* error) {
    if (host.empty()) {
        if (error) *error = "no address to connect to";
        return 0;
    }
    auto s = std::make_unique<Socket>();
    s->notify = notify;
    s->port = port;
    s->remoteHost = host;
    SocketId id = nextId_++;
    // Moving the unique_ptr into the map does not move the Socket itself, so this reference stays
    // valid.
    Socket& ref = *s;
    sockets_[id] = std::move(s);

    // A dotted address needs no thread. StartConnect may fail right here, yet the id is still
    // returned and the error arrives as a message.
    in_addr numeric{};
    if (inet_pton(AF_INET, host.c_str(), &numeric) == 1) {
        StartConnect(id, ref, numeric.s_addr);
        return id;
    }
    ref.state = Socket::State::Resolving;
    ref.lookup = std::make_shared<Lookup>();
    // The thread captures copies of the record pointer and the host, not this object, so it may
    // outlive both the socket and the Network.
    std::thread([lookup = ref.lookup, host] {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* result = nullptr;
        uint32_t address = 0;
        // The slow lookup runs before the mutex is taken; otherwise PollConnection would block on
        // the lock until the answer came.
        bool found = getaddrinfo(host.c_str(), nullptr, &hints, &result) == 0 && result;
        // The hints ask for AF_INET only, which makes this cast valid.
        if (found) address = reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr.s_addr;
        if (result) freeaddrinfo(result);
        std::lock_guard<std::mutex> lock(lookup->mutex);
        lookup->found = found;
        lookup->address = address;
        lookup->done = true;
    }).detach();
    return id;
}

// Takes the address in network byte order. Leaves the socket Open if the kernel connects at once,
// Connecting if the attempt goes on in the background, or Closed after a failure.
void Network::StartConnect(SocketId id, Socket& s, uint32_t address) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = address;
    a.sin_port = htons(s.port);
    s.remoteAddress = Dotted(a);
    s.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s.fd < 0 || !MakeNonBlocking(s.fd)) {
        Fail(id, s, errno);
        return;
    }
    SetNoDelay(s.fd);
    if (::connect(s.fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        Open(id, s);
    } else if (errno == EINPROGRESS) {
        s.state = Socket::State::Connecting;
    } else {
        Fail(id, s, errno);
    }
}

void Network::Open(SocketId id, Socket& s) {
    s.state = Socket::State::Open;
    s.opened = SteadyClock::now();
    app_.PostMessage(s.notify, WM_SOCKETCONNECT, id, static_cast<LPARAM>(s.listener));
}

// Drops unsent bytes but keeps received ones and the map entry, so references to the socket remain
// valid for the caller. The code is passed by value, so closing the descriptor cannot change it.
void Network::Fail(SocketId id, Socket& s, int32_t code) {
    s.CloseFd();
    s.state = Socket::State::Closed;
    s.out.clear();
    s.outSent = 0;
    app_.PostMessage(s.notify, WM_SOCKETERROR, id, code);
}

void Network::Close(SocketId id) {
    Socket* s = Find(id);
    if (!s) return;
    if (s->state == Socket::State::Listening) {
        // Accepted connections carry the listener's id and go first. The listener's own field is
        // 0, so this loop does not erase it.
        for (auto it = sockets_.begin(); it != sockets_.end();) {
            if (it->second->listener == id) {
                it->second->CloseFd();
                it = sockets_.erase(it);
            } else {
                ++it;
            }
        }
    }
    s = Find(id);
    if (!s) return;
    s->CloseFd();
    sockets_.erase(id);
}

bool Network::Send(SocketId id, const uint8_t* data, size_t length) {
    Socket* s = Find(id);
    if (!s || s->state != Socket::State::Open) return false;
    if (length == 0) return true;
    // Appending behind older unsent bytes keeps the stream in order, even when the kernel could
    // take the new block right away.
    s->out.insert(s->out.end(), data, data + length);
    Flush(id, *s);
    return true;
}

// Sends until the queue is empty or the kernel would block. False means Fail has already closed
// the socket and the caller must stop using its descriptor.
bool Network::Flush(SocketId id, Socket& s) {
    while (s.outSent < s.out.size()) {
        // MSG_NOSIGNAL turns a write to a broken connection into an EPIPE error instead of a
        // SIGPIPE that would end the process.
        ssize_t n = ::send(s.fd, s.out.data() + s.outSent, s.out.size() - s.outSent, MSG_NOSIGNAL);
        if (n > 0) {
            s.outSent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        Fail(id, s, n < 0 ? errno : EPIPE);
        return false;
    }
    if (s.outSent == s.out.size()) {
        s.out.clear();
        s.outSent = 0;
    } else if (s.out.size() - s.outSent > kSendQueueLimit) {
        Fail(id, s, kNetErrorSendQueueFull);
        return false;
    } else if (s.outSent > 4096) {
        // Erasing shifts the remaining bytes, so a small sent prefix is left in place. With 10000
        // queued and 6000 sent, the last 4000 move to the front and the offset returns to 0.
        s.out.erase(s.out.begin(), s.out.begin() + static_cast<std::ptrdiff_t>(s.outSent));
        s.outSent = 0;
    }
    return true;
}

size_t Network::Receive(SocketId id, std::vector<uint8_t>& out) {
    Socket* s = Find(id);
    if (!s) return 0;
    size_t n = s->in.size();
    out.insert(out.end(), s->in.begin(), s->in.end());
    s->in.clear();
    // Lets the next poll that finds bytes post a new WM_SOCKETREAD.
    s->readPosted = false;
    return n;
}

bool Network::Exists(SocketId id) const { return Find(id) != nullptr; }

bool Network::IsConnected(SocketId id) const {
    const Socket* s = Find(id);
    return s && s->state == Socket::State::Open;
}

bool Network::IsListening(SocketId id) const {
    const Socket* s = Find(id);
    return s && s->state == Socket::State::Listening;
}

std::vector<SocketId> Network::Connections(SocketId listener) const {
    std::vector<SocketId> ids;
    // Outgoing connections have listener 0, so the test against 0 keeps them from matching a
    // lookup for id 0.
    for (const auto& [id, s] : sockets_)
        if (s->listener == listener && listener != 0 && s->state == Socket::State::Open)
            ids.push_back(id);
    return ids; // ids grow with every accept, so the map's order is the accept order
}

std::string Network::RemoteAddress(SocketId id) const {
    const Socket* s = Find(id);
    return s ? s->remoteAddress : std::string();
}

std::string Network::RemoteHost(SocketId id) const {
    const Socket* s = Find(id);
    return s ? s->remoteHost : std::string();
}

uint16_t Network::LocalPort(SocketId id) const {
    const Socket* s = Find(id);
    return s ? s->port : 0;
}

size_t Network::QueuedBytes(SocketId id) const {
    const Socket* s = Find(id);
    return s ? s->out.size() - s->outSent : 0;
}

uint64_t Network::OpenFor(SocketId id) const {
    const Socket* s = Find(id);
    return s && s->state == Socket::State::Open ? MsSince(s->opened) : 0;
}

void Network::PollListener(SocketId id, Socket& s) {
    // A handful per round: a storm of connections cannot hold up a frame.
    for (int i = 0; i < 16; ++i) {
        sockaddr_in a{};
        socklen_t len = sizeof a;
        int fd = ::accept4(s.fd, reinterpret_cast<sockaddr*>(&a), &len, SOCK_CLOEXEC | SOCK_NONBLOCK);
        // Usually this means that no connection is waiting; whatever the cause, the next round
        // tries again.
        if (fd < 0) return;
        SetNoDelay(fd);
        auto c = std::make_unique<Socket>();
        c->fd = fd;
        c->notify = s.notify;
        c->listener = id;
        c->port = ntohs(a.sin_port);
        c->remoteAddress = Dotted(a);
        c->remoteHost = c->remoteAddress;
        // This id is not in the list Poll is walking, so the new connection is first read in the
        // next round.
        SocketId cid = nextId_++;
        Socket& ref = *c;
        sockets_[cid] = std::move(c);
        Open(cid, ref);
    }
}

// The stages follow one another without else, so a socket whose connection completes can go on to
// send and read in the same call.
void Network::PollConnection(SocketId id, Socket& s) {
    if (s.state == Socket::State::Resolving) {
        bool done, found;
        uint32_t address;
        {
            std::lock_guard<std::mutex> lock(s.lookup->mutex);
            done = s.lookup->done;
            found = s.lookup->found;
            address = s.lookup->address;
        }
        if (!done) {
            if (MsSince(s.started) >= connectTimeoutMs_) Fail(id, s, kNetErrorTimedOut);
            return;
        }
        s.lookup.reset();
        if (!found) {
            Fail(id, s, kNetErrorHostNotFound);
            return;
        }
        StartConnect(id, s, address);
        // Either it failed, or it opened at once and is read from the next round on.
        if (s.state != Socket::State::Connecting) return;
    }
    if (s.state == Socket::State::Connecting) {
        pollfd p{s.fd, POLLOUT, 0};
        // The zero timeout makes this a mere check. A socket becomes ready on failure as well as
        // success, so SO_ERROR has to tell which.
        if (::poll(&p, 1, 0) > 0) {
            int code = 0;
            socklen_t len = sizeof code;
            if (getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &code, &len) != 0) code = errno;
            if (code != 0) {
                Fail(id, s, code);
                return;
            }
            Open(id, s);
        } else {
            if (MsSince(s.started) >= connectTimeoutMs_) Fail(id, s, kNetErrorTimedOut);
            return;
        }
    }
    if (s.state != Socket::State::Open) return;
    if (!Flush(id, s)) return;

    uint8_t chunk[16384];
    size_t taken = 0;
    bool closed = false;
    int code = 0;
    // The budget is checked before each read, so it can be overshot: four full chunks give 65536,
    // still below 66560, and a fifth brings the most per round to 81920.
    while (taken < kReadPerPoll) {
        ssize_t n = ::recv(s.fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            s.in.insert(s.in.end(), chunk, chunk + n);
            taken += static_cast<size_t>(n);
            continue;
        }
        if (n == 0) {
            closed = true;
        } else if (errno == EINTR) {
            continue;
        } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
            code = errno;
        }
        break;
    }
    // Posted ahead of any error or disconnect message below, so the last bytes are announced
    // before the end of the connection.
    if (!s.in.empty() && !s.readPosted) {
        s.readPosted = true;
        app_.PostMessage(s.notify, WM_SOCKETREAD, id);
    }
    if (code != 0) {
        Fail(id, s, code);
    } else if (closed) {
        s.CloseFd();
        s.state = Socket::State::Closed;
        app_.PostMessage(s.notify, WM_SOCKETDISCONNECT, id, static_cast<LPARAM>(s.listener));
    }
}

void Network::Poll() {
    // Accepting adds sockets: walk over the ids as they stand now.
    std::vector<SocketId> ids;
    ids.reserve(sockets_.size());
    for (const auto& [id, s] : sockets_)
        ids.push_back(id);
    for (SocketId id : ids) {
        Socket* s = Find(id);
        if (!s) continue;
        // Closed entries are passed over, so they produce no further events while they wait for
        // Close.
        if (s->state == Socket::State::Listening)
            PollListener(id, *s);
        else if (s->state != Socket::State::Closed)
            PollConnection(id, *s);
    }
}

} // namespace plat
