#include <winsock2.h>
#include <ws2tcpip.h>

#include "loopback.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace test {

namespace {

struct Winsock {
    Winsock() {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
};

// The backlog a full listener asks for. Linux keeps a listener's accept
// queue at most one longer than its backlog: a SYN that arrives while the
// queue holds backlog + 1 connections is dropped, not refused (unless
// net.ipv4.tcp_abort_on_overflow is on), and the client's retries meet the
// same full queue for as long as nobody accepts. So a listener holding
// kFullBacklog + 1 connections is silent by the kernel's own rule, however
// slowly the test runs; no connect is given up on after a while.
constexpr int kFullBacklog = 1;
// A connect to a queue with room completes at once on the loopback; this
// only bounds a system that is broken.
constexpr DWORD kConnectMs = 10000;

void Close(std::uintptr_t socket) {
    if (socket != INVALID_SOCKET)
        closesocket(socket);
}

// A Linux file read through Wine's view of the Unix root; empty when absent.
std::string ReadUnixFile(const wchar_t* path) {
    std::string text;
    for (const wchar_t* root : {L"\\\\?\\unix", L"Z:"}) {
        std::wstring name = std::wstring(root) + path;
        HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            continue;
        char buffer[4096];
        DWORD read = 0;
        while (text.size() < (1u << 22) && ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read)
            text.append(buffer, read);
        CloseHandle(file);
        if (!text.empty())
            break;
    }
    return text;
}

// The kernel's record of a listening socket: how many connections its accept
// queue holds (the rx_queue column of a LISTEN row of /proc/net/tcp or
// tcp6), or -1 when there is no such row.
int AcceptQueueOf(const sockaddr* address) {
    char local[48];
    bool ipv6 = address->sa_family == AF_INET6;
    unsigned port;
    if (ipv6) {
        const sockaddr_in6& in6 = *reinterpret_cast<const sockaddr_in6*>(address);
        DWORD words[4];
        std::memcpy(words, &in6.sin6_addr, sizeof words);
        std::snprintf(local, sizeof local, "%08lX%08lX%08lX%08lX", words[0], words[1], words[2], words[3]);
        port = ntohs(in6.sin6_port);
    } else {
        const sockaddr_in& in4 = *reinterpret_cast<const sockaddr_in*>(address);
        std::snprintf(local, sizeof local, "%08lX", static_cast<unsigned long>(in4.sin_addr.s_addr));
        port = ntohs(in4.sin_port);
    }
    char wanted[64];
    std::snprintf(wanted, sizeof wanted, "%s:%04X ", local, port);
    std::string table = ReadUnixFile(ipv6 ? L"\\proc\\net\\tcp6" : L"\\proc\\net\\tcp");
    for (size_t at = table.find(wanted); at != std::string::npos; at = table.find(wanted, at + 1)) {
        // "<local> <remote> <state> <tx_queue>:<rx_queue> ..."
        unsigned state = 0, sent = 0, queued = 0;
        char remote[48];
        if (std::sscanf(table.c_str() + at + std::strlen(wanted), "%47s %X %X:%X", remote, &state, &sent,
                        &queued) == 4 &&
            state == 0x0A) // TCP_LISTEN
            return static_cast<int>(queued);
    }
    return -1;
}

// A non-blocking connect; true once it has completed, false when it failed
// or did not complete within kConnectMs.
bool Connect(SOCKET client, const void* address, int length) {
    WSAEVENT event = WSACreateEvent();
    if (event == WSA_INVALID_EVENT)
        return false;
    bool done = false;
    if (WSAEventSelect(client, event, FD_CONNECT) == 0) {
        if (connect(client, static_cast<const sockaddr*>(address), length) == 0) {
            done = true;
        } else if (WSAGetLastError() == WSAEWOULDBLOCK &&
                   WaitForSingleObject(event, kConnectMs) == WAIT_OBJECT_0) {
            WSANETWORKEVENTS events{};
            done = WSAEnumNetworkEvents(client, event, &events) == 0 &&
                   (events.lNetworkEvents & FD_CONNECT) && events.iErrorCode[FD_CONNECT_BIT] == 0;
        }
    }
    WSAEventSelect(client, nullptr, 0);
    WSACloseEvent(event);
    return done;
}

} // namespace

LoopbackListener::LoopbackListener(Kind kind, bool ipv6) : ipv6_(ipv6), socket_(INVALID_SOCKET) {
    static Winsock winsock;
    if (ipv6) {
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_addr = in6addr_loopback;
        host_ = L"[::1]";
        Open(kind, &address, sizeof address);
    } else {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        host_ = L"127.0.0.1";
        Open(kind, &address, sizeof address);
    }
}

LoopbackListener::LoopbackListener(Kind kind, const wchar_t* ipv4, unsigned short port)
    : host_(ipv4), socket_(INVALID_SOCKET) {
    static Winsock winsock;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // Only 127.0.0.0/8: nothing here may reach beyond this computer.
    if (InetPtonW(AF_INET, ipv4, &address.sin_addr) != 1 || (ntohl(address.sin_addr.s_addr) >> 24) != 127)
        return;
    Open(kind, &address, sizeof address);
}

void LoopbackListener::Open(Kind kind, const void* address, int length) {
    const sockaddr* requested = static_cast<const sockaddr*>(address);
    SOCKET s = socket(requested->sa_family, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return;
    socket_ = s;
    if (bind(s, requested, length) != 0)
        return;
    sockaddr_storage bound{};
    int boundLength = sizeof bound;
    if (getsockname(s, reinterpret_cast<sockaddr*>(&bound), &boundLength) != 0)
        return;
    port_ = ntohs(ipv6_ ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                        : reinterpret_cast<sockaddr_in&>(bound).sin_port);
    if (kind == kClosed) {
        ready_ = true; // bound, so no one else listens there, but not listening
        return;
    }
    if (listen(s, kind == kFull ? kFullBacklog : SOMAXCONN) != 0)
        return;
    ready_ = kind == kListening || Fill(&bound, boundLength);
}

// Fills the accept queue with kFullBacklog + 1 connections, waiting for
// each to complete (a queue with room takes it at once), and checks the
// kernel's record of the listener: it holds them all, so it is full.
bool LoopbackListener::Fill(const void* address, int length) {
    if (ReadUnixFile(L"\\proc\\sys\\net\\ipv4\\tcp_abort_on_overflow").compare(0, 1, "0") != 0)
        return false; // a full queue refuses there instead of keeping silent
    const sockaddr* listener = static_cast<const sockaddr*>(address);
    for (int i = 0; i <= kFullBacklog; ++i) {
        SOCKET client = socket(listener->sa_family, SOCK_STREAM, IPPROTO_TCP);
        if (client == INVALID_SOCKET)
            return false;
        clients_.push_back(client);
        if (!Connect(client, address, length))
            return false;
    }
    return AcceptQueueOf(listener) == kFullBacklog + 1;
}

LoopbackListener::~LoopbackListener() {
    for (std::uintptr_t client : clients_)
        Close(client);
    for (std::uintptr_t client : accepted_)
        Close(client);
    Close(socket_);
}

std::wstring LoopbackListener::Address() const {
    return host_ + L":" + std::to_wstring(port_);
}

size_t LoopbackListener::AcceptWaiting() {
    u_long nonBlocking = 1;
    ioctlsocket(socket_, FIONBIO, &nonBlocking);
    for (size_t taken = 0;; ++taken) {
        SOCKET client = accept(socket_, nullptr, nullptr);
        if (client == INVALID_SOCKET)
            return taken;
        accepted_.push_back(client);
    }
}

size_t LoopbackListener::CloseWaiting() {
    u_long nonBlocking = 1;
    ioctlsocket(socket_, FIONBIO, &nonBlocking);
    for (;;) {
        SOCKET client = accept(socket_, nullptr, nullptr);
        if (client == INVALID_SOCKET)
            break;
        closesocket(client);
        ++closed_;
    }
    return closed_ + accepted_.size();
}

bool LoopbackListener::Listen() {
    return listen(socket_, SOMAXCONN) == 0;
}

LoopbackDatagrams::LoopbackDatagrams() : socket_(INVALID_SOCKET) {
    static Winsock winsock;
    SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET)
        return;
    socket_ = s;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return;
    sockaddr_in bound{};
    int length = sizeof bound;
    if (getsockname(s, reinterpret_cast<sockaddr*>(&bound), &length) != 0)
        return;
    port_ = ntohs(bound.sin_port);
    ready_ = true;
}

LoopbackDatagrams::~LoopbackDatagrams() {
    Close(socket_);
}

std::vector<unsigned char> LoopbackDatagrams::Receive(unsigned long ms) {
    std::vector<unsigned char> bytes;
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket_, &readable);
    timeval wait{static_cast<long>(ms / 1000), static_cast<long>(ms % 1000) * 1000};
    if (select(0, &readable, nullptr, nullptr, &wait) <= 0)
        return bytes;
    bytes.resize(2048);
    int got = recv(socket_, reinterpret_cast<char*>(bytes.data()), static_cast<int>(bytes.size()), 0);
    bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return bytes;
}

} // namespace test
