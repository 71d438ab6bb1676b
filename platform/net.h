// TCP sockets for the network game: a listening socket and client
// connections on non-blocking POSIX sockets, polled once per round of the
// application loop. Nothing here ever waits: a name is looked up on a worker
// thread, a connection attempt runs in the background, and what the kernel
// does not take of a send waits in the connection's queue for the next poll.
// Every event reaches the game as a window message on the main thread:
//
//   WM_SOCKETCONNECT     wParam the connection; lParam the listening socket
//                        that accepted it, or 0 for a connection we opened
//   WM_SOCKETREAD        wParam the connection: bytes wait for Receive (one
//                        message until they are taken)
//   WM_SOCKETDISCONNECT  wParam the connection; lParam its listening socket
//                        or 0: the peer closed it
//   WM_SOCKETERROR       wParam the socket; lParam the error code (errno):
//                        the connection failed and is closed
//
// A closed connection keeps its remote address and its unread bytes until
// Close releases it, so the handlers of its last messages can still ask.
#pragma once
#include "platform/app.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace plat {

constexpr UINT WM_SOCKETCONNECT = WM_USER + 101;
constexpr UINT WM_SOCKETREAD = WM_USER + 102;
constexpr UINT WM_SOCKETDISCONNECT = WM_USER + 103;
constexpr UINT WM_SOCKETERROR = WM_USER + 104;

using SocketId = uint32_t; // 0: no socket

// Error codes of the failures that have no errno of their own.
constexpr int32_t kNetErrorTimedOut = 110;     // ETIMEDOUT: no answer in time
constexpr int32_t kNetErrorHostNotFound = 113; // EHOSTUNREACH: the name does not resolve
constexpr int32_t kNetErrorSendQueueFull = 105; // ENOBUFS: the peer takes nothing

class Network {
public:
    explicit Network(Application& app);
    ~Network();
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    // Makes Poll part of the application loop (and undoes it on destruction).
    void Install();

    // A listening socket on every IPv4 address of this machine (port 0: any
    // free port, see LocalPort). Its events go to `notify`. 0 with `error`
    // set when the port cannot be had.
    SocketId Listen(HWND notify, uint16_t port, std::string* error = nullptr);
    // Starts a connection to a dotted IPv4 address or a host name. The result
    // comes later, as WM_SOCKETCONNECT or WM_SOCKETERROR; an attempt that
    // gets no answer within the connect timeout fails with
    // kNetErrorTimedOut. 0 with `error` set when it cannot even start.
    SocketId Connect(HWND notify, const std::string& host, uint16_t port,
                     std::string* error = nullptr);
    // Closes and forgets a socket; a listening socket takes its accepted
    // connections with it. Unknown ids are ignored.
    void Close(SocketId id);

    // Sends the whole block, queueing what the kernel does not take now.
    // False (and nothing sent) when the connection is not open. A peer that
    // lets more than kSendQueueLimit bytes pile up is dropped with
    // kNetErrorSendQueueFull.
    bool Send(SocketId id, const uint8_t* data, size_t length);
    // Moves the bytes read so far to `out` (appending); their count.
    size_t Receive(SocketId id, std::vector<uint8_t>& out);

    bool Exists(SocketId id) const;
    bool IsConnected(SocketId id) const;
    bool IsListening(SocketId id) const;
    // The open connections a listening socket accepted, oldest first.
    std::vector<SocketId> Connections(SocketId listener) const;
    // The peer's address as dotted text, and its name: for a connection we
    // opened the name we asked for, for an accepted one its address (a
    // reverse lookup would have to wait on the network).
    std::string RemoteAddress(SocketId id) const;
    std::string RemoteHost(SocketId id) const;
    uint16_t LocalPort(SocketId id) const;
    size_t QueuedBytes(SocketId id) const;
    // Milliseconds of real time since the connection opened (0 before).
    uint64_t OpenFor(SocketId id) const;

    void SetConnectTimeout(uint32_t ms) { connectTimeoutMs_ = ms; }

    // One round: accepts, completes lookups and connection attempts, reads,
    // sends what waits, and posts the events. Bounded work per socket.
    void Poll();

    static constexpr size_t kReadPerPoll = 65536 + 1024;
    static constexpr size_t kSendQueueLimit = 256 * 1024;

private:
    struct Lookup;
    struct Socket;

    Socket* Find(SocketId id);
    const Socket* Find(SocketId id) const;
    void Fail(SocketId id, Socket& s, int32_t code);
    void Open(SocketId id, Socket& s);
    void StartConnect(SocketId id, Socket& s, uint32_t address);
    void PollListener(SocketId id, Socket& s);
    void PollConnection(SocketId id, Socket& s);
    bool Flush(SocketId id, Socket& s);

    Application& app_;
    bool installed_ = false;
    std::map<SocketId, std::unique_ptr<Socket>> sockets_;
    SocketId nextId_ = 1;
    uint32_t connectTimeoutMs_ = 10000;
};

} // namespace plat
