// Winsock 2 must come before windows.h, which would bring the older winsock.h.
#include "ground/winsock_use.h"
#include <ws2tcpip.h>

#include "ground/computer_check.h"
#include "ground/handles.h"
#include "ground/host_calls.h"
#include "ground/host_port.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>
#include <utility>

namespace {

// The most addresses of one name that a check tries.
constexpr size_t kMaxAddresses = 16;
// Longest numeric address text with scope, and its terminator.
constexpr DWORD kAddressTextChars = 64;

bool IsSet(HANDLE event) {
    return event && WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

// A numeric address text with the port set, or false.
bool ToSocketAddress(const std::wstring& text, unsigned short port, SOCKADDR_STORAGE& address, int& length) {
    wchar_t buffer[kAddressTextChars];
    // At most 63 characters pass, which leaves room for the terminator written at
    // buffer[text.size()]; longer text is refused before the copy.
    if (text.size() >= kAddressTextChars)
        return false;
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
    for (int family : {AF_INET, AF_INET6}) {
        ZeroMemory(&address, sizeof address);
        length = sizeof address;
        if (WSAStringToAddressW(buffer, family, nullptr, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            continue;
        // The port is stored in network byte order, whichever family took the text: 3389 (0x0D3D)
        // becomes the bytes 0D 3D.
        if (family == AF_INET)
            reinterpret_cast<sockaddr_in&>(address).sin_port = htons(port);
        else
            reinterpret_cast<sockaddr_in6&>(address).sin6_port = htons(port);
        return true;
    }
    return false;
}

// One connect under way: its socket and the event that reports its end.
struct Attempt {
    UniqueSocket socket;
    UniqueHandle event;
};

// Starts a non-blocking connect; false when it failed at once. Sets answered
// when it completed at once.
bool StartAttempt(const SOCKADDR_STORAGE& address, int length, Attempt& attempt, bool& answered) {
    attempt.socket.reset(socket(address.ss_family, SOCK_STREAM, IPPROTO_TCP));
    attempt.event.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!attempt.socket || !attempt.event)
        return false;
    // This call also makes the socket non-blocking, so it must come before connect, which would
    // otherwise hold the thread until the connect ended.
    if (WSAEventSelect(attempt.socket.get(), attempt.event.get(), FD_CONNECT) != 0)
        return false;
    if (connect(attempt.socket.get(), reinterpret_cast<const sockaddr*>(&address), length) == 0) {
        answered = true;
        return true;
    }
    return WSAGetLastError() == WSAEWOULDBLOCK;
}

} // namespace

bool SystemResolver(const wchar_t* host, std::vector<std::wstring>& addresses) {
    if (!host || !host::MayReach(host))
        return false;
    WinsockUse winsock;
    if (!winsock)
        return false;
    ADDRINFOW hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = AI_NUMERICHOST; // a numeric address first: no query for it
    PADDRINFOW found = nullptr;
    if (GetAddrInfoW(host, nullptr, &hints, &found) != 0) {
        hints.ai_flags = 0;
        found = nullptr;
        if (GetAddrInfoW(host, nullptr, &hints, &found) != 0)
            return false;
    }
    std::unique_ptr<ADDRINFOW, decltype(&FreeAddrInfoW)> list(found, FreeAddrInfoW);
    for (const ADDRINFOW* entry = list.get(); entry; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET && entry->ai_family != AF_INET6)
            continue;
        wchar_t text[kAddressTextChars];
        DWORD chars = kAddressTextChars;
        if (WSAAddressToStringW(entry->ai_addr, static_cast<DWORD>(entry->ai_addrlen), nullptr, text,
                                &chars) == 0)
            addresses.emplace_back(text);
    }
    return !addresses.empty();
}

bool SplitComputerAddress(const wchar_t* computer, std::wstring& host, unsigned short& port) {
    if (!computer)
        return false;
    // Spaces and tabs around the address are no part of it.
    std::wstring_view text(computer);
    const wchar_t* spaces = L" \t";
    size_t first = text.find_first_not_of(spaces);
    if (first == std::wstring_view::npos)
        return false;
    // For "  pc:3390 " first is 2 and the last kept character is at 8, so 8 - 2 + 1 = 7 characters
    // remain: "pc:3390".
    text = text.substr(first, text.find_last_not_of(spaces) - first + 1);
    HostAndPort address;
    if (!ParseHostAndPort(text, address))
        return false;
    // Written only once the address has parsed, so a failure leaves the caller's values as they
    // were; a port of 0 means none was named and gives 3389.
    host = address.host;
    port = address.port ? address.port : static_cast<unsigned short>(kRemoteDesktopPort);
    return true;
}

Answer CheckComputer(const wchar_t* computer, Resolver resolve, HANDLE cancel, DWORD timeoutMs) {
    std::wstring host;
    unsigned short port = 0;
    if (!SplitComputerAddress(computer, host, port))
        return Answer::kNoAnswer;
    WinsockUse winsock;
    if (!winsock)
        return Answer::kNotKnown;
    std::vector<std::wstring> texts;
    bool resolved = resolve && resolve(host.c_str(), texts);
    if (IsSet(cancel))
        return Answer::kNotKnown;
    if (!resolved)
        return Answer::kNoAnswer;

    std::vector<Attempt> attempts;
    attempts.reserve(kMaxAddresses);
    for (const std::wstring& text : texts) {
        if (attempts.size() == kMaxAddresses)
            break;
        SOCKADDR_STORAGE address;
        int length = 0;
        if (!ToSocketAddress(text, port, address, length) || !host::MayReach(text.c_str()))
            continue;
        Attempt attempt;
        bool answered = false;
        if (!StartAttempt(address, length, attempt, answered))
            continue;
        if (answered)
            return Answer::kAnswers;
        attempts.push_back(std::move(attempt));
    }

    DWORD start = GetTickCount();
    while (!attempts.empty()) {
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs)
            break;
        HANDLE waits[kMaxAddresses + 1];
        DWORD count = 0;
        for (const Attempt& attempt : attempts)
            waits[count++] = attempt.event.get();
        if (cancel)
            waits[count++] = cancel;
        DWORD result = WaitForMultipleObjects(count, waits, FALSE, timeoutMs - elapsed);
        if (result == WAIT_TIMEOUT || result >= WAIT_OBJECT_0 + count)
            break;
        size_t index = result - WAIT_OBJECT_0;
        if (index == attempts.size())
            return Answer::kNotKnown; // cancelled
        Attempt& attempt = attempts[index];
        WSANETWORKEVENTS events{};
        if (WSAEnumNetworkEvents(attempt.socket.get(), attempt.event.get(), &events) != 0) {
            attempts.erase(attempts.begin() + static_cast<std::ptrdiff_t>(index));
            continue;
        }
        if (!(events.lNetworkEvents & FD_CONNECT))
            continue;
        if (events.iErrorCode[FD_CONNECT_BIT] == 0)
            return Answer::kAnswers;
        attempts.erase(attempts.begin() + static_cast<std::ptrdiff_t>(index));
    }
    return IsSet(cancel) ? Answer::kNotKnown : Answer::kNoAnswer;
}

// The watch's addresses and the connects under way, oldest first.
struct ComputerWatch::State {
    bool readable = false;
    std::wstring host;
    unsigned short port = 0;
    Resolver resolve = nullptr;
    bool resolved = false;
    bool triedResolve = false;
    DWORD resolvedAt = 0;
    std::vector<std::pair<SOCKADDR_STORAGE, int>> addresses;
    struct Started {
        Attempt attempt;
        DWORD at = 0;
    };
    std::vector<Started> attempts;
    WinsockUse winsock;

    void Resolve() {
        DWORD now = GetTickCount();
        if (resolved || (triedResolve && now - resolvedAt < kWatchResolveMs))
            return;
        triedResolve = true;
        resolvedAt = now;
        std::vector<std::wstring> texts;
        if (!resolve || !resolve(host.c_str(), texts))
            return;
        for (const std::wstring& text : texts) {
            if (addresses.size() == kWatchedAddresses)
                break;
            SOCKADDR_STORAGE address;
            int length = 0;
            if (ToSocketAddress(text, port, address, length) && host::MayReach(text.c_str()))
                addresses.emplace_back(address, length);
        }
        resolved = !addresses.empty();
    }

    // Drops the connects past their time and starts one more to each
    // address; true when one completed at once.
    bool StartRound() {
        DWORD now = GetTickCount();
        attempts.erase(std::remove_if(attempts.begin(), attempts.end(),
                                      [now](const Started& s) { return now - s.at >= kWatchAttemptMs; }),
                       attempts.end());
        for (const auto& address : addresses) {
            if (attempts.size() == kWatchedAttempts)
                attempts.erase(attempts.begin());
            Started started;
            started.at = now;
            bool answered = false;
            if (!StartAttempt(address.first, address.second, started.attempt, answered))
                continue;
            if (answered)
                return true;
            attempts.push_back(std::move(started));
        }
        return false;
    }
};

ComputerWatch::ComputerWatch(const wchar_t* computer, Resolver resolve) : state_(new (std::nothrow) State) {
    if (!state_)
        return;
    state_->resolve = resolve;
    state_->readable = SplitComputerAddress(computer, state_->host, state_->port) && state_->winsock;
}

ComputerWatch::~ComputerWatch() = default;

Answer ComputerWatch::Step(HANDLE cancel, DWORD waitMs) {
    DWORD start = GetTickCount();
    if (IsSet(cancel))
        return Answer::kNotKnown;
    if (state_ && state_->readable) {
        state_->Resolve();
        if (IsSet(cancel))
            return Answer::kNotKnown;
        if (state_->StartRound())
            return Answer::kAnswers;
    }
    for (;;) {
        DWORD elapsed = GetTickCount() - start;
        DWORD left = elapsed < waitMs ? waitMs - elapsed : 0;
        HANDLE waits[kWatchedAttempts + 1];
        DWORD count = 0;
        if (state_)
            for (const State::Started& started : state_->attempts)
                waits[count++] = started.attempt.event.get();
        DWORD cancelIndex = count;
        if (cancel)
            waits[count++] = cancel;
        if (count == 0) {
            Sleep(left);
            return Answer::kNoAnswer;
        }
        DWORD result = WaitForMultipleObjects(count, waits, FALSE, left);
        if (result == WAIT_TIMEOUT || result >= WAIT_OBJECT_0 + count)
            return IsSet(cancel) ? Answer::kNotKnown : Answer::kNoAnswer;
        size_t index = result - WAIT_OBJECT_0;
        if (index == cancelIndex)
            return Answer::kNotKnown;
        State::Started& started = state_->attempts[index];
        WSANETWORKEVENTS events{};
        bool failed =
            WSAEnumNetworkEvents(started.attempt.socket.get(), started.attempt.event.get(), &events) != 0;
        if (!failed && (events.lNetworkEvents & FD_CONNECT)) {
            if (events.iErrorCode[FD_CONNECT_BIT] == 0)
                return Answer::kAnswers;
            failed = true;
        }
        if (failed)
            state_->attempts.erase(state_->attempts.begin() + static_cast<std::ptrdiff_t>(index));
        if (left == 0)
            return Answer::kNoAnswer;
    }
}
