#include <winsock2.h>
#include <ws2tcpip.h>

#include "loopback.h"

namespace test {

namespace {

struct Winsock {
    Winsock() {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
};

void Close(std::uintptr_t socket) {
    if (socket != INVALID_SOCKET)
        closesocket(socket);
}

int Bind(SOCKET s, bool ipv6, unsigned short port) {
    if (ipv6) {
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_addr = in6addr_loopback;
        address.sin6_port = htons(port);
        return bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
}

// A non-blocking connect to the listener; true when it completed within waitMs.
bool ConnectWithin(SOCKET client, bool ipv6, unsigned short port, DWORD waitMs) {
    u_long nonBlocking = 1;
    ioctlsocket(client, FIONBIO, &nonBlocking);
    int result;
    if (ipv6) {
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_addr = in6addr_loopback;
        address.sin6_port = htons(port);
        result = connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
    } else {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        result = connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    if (result == 0)
        return true;
    if (WSAGetLastError() != WSAEWOULDBLOCK)
        return false;
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(client, &writable);
    FD_SET(client, &failed);
    timeval wait{static_cast<long>(waitMs / 1000), static_cast<long>(waitMs % 1000) * 1000};
    return select(0, nullptr, &writable, &failed, &wait) > 0 && FD_ISSET(client, &writable);
}

} // namespace

LoopbackListener::LoopbackListener(Kind kind, bool ipv6) : ipv6_(ipv6), socket_(INVALID_SOCKET) {
    static Winsock winsock;
    SOCKET s = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return;
    socket_ = s;
    if (Bind(s, ipv6, 0) != 0)
        return;
    sockaddr_storage bound{};
    int length = sizeof bound;
    if (getsockname(s, reinterpret_cast<sockaddr*>(&bound), &length) != 0)
        return;
    port_ = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                       : reinterpret_cast<sockaddr_in&>(bound).sin_port);
    if (kind == kClosed) {
        ready_ = true; // bound, so no one else listens there, but not listening
        return;
    }
    if (listen(s, kind == kFull ? 1 : SOMAXCONN) != 0)
        return;
    if (kind == kListening) {
        ready_ = true;
        return;
    }
    // Connect until one connect stays unanswered: the backlog is full then.
    for (int i = 0; i < 32; ++i) {
        SOCKET client = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (client == INVALID_SOCKET)
            return;
        clients_.push_back(client);
        if (!ConnectWithin(client, ipv6, port_, 300)) {
            ready_ = true;
            return;
        }
    }
}

LoopbackListener::~LoopbackListener() {
    for (std::uintptr_t client : clients_)
        Close(client);
    for (std::uintptr_t client : accepted_)
        Close(client);
    Close(socket_);
}

std::wstring LoopbackListener::Address() const {
    return (ipv6_ ? L"[::1]:" : L"127.0.0.1:") + std::to_wstring(port_);
}

void LoopbackListener::AcceptWaiting() {
    u_long nonBlocking = 1;
    ioctlsocket(socket_, FIONBIO, &nonBlocking);
    for (;;) {
        SOCKET client = accept(socket_, nullptr, nullptr);
        if (client == INVALID_SOCKET)
            return;
        accepted_.push_back(client);
    }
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
    if (Bind(s, false, 0) != 0)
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
