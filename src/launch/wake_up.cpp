// Winsock 2 must come before windows.h, which would bring the older winsock.h.
#include "ground/winsock_use.h"

#include "ground/account.h"
#include "ground/computer_check.h"
#include "ground/handles.h"
#include "ground/host_calls.h"
#include "ground/host_port.h"
#include "launch/wake_up.h"

#include <algorithm>
#include <cstring>

namespace {

// How long one try of the computer waits for its connect at most.
constexpr DWORD kTryMs = 2000;

// The seams; written by tests between launches, read by workers under the lock.
struct WakeSettings {
    bool redirected = false;
    unsigned char address[4] = {};
    unsigned short port = 0;
    DWORD limitMs = kWakeLimitMs;
    DWORD retryMs = kWakeRetryMs;
};

CriticalSection& SettingsSection() {
    static CriticalSection section;
    return section;
}

WakeSettings& Settings() {
    static WakeSettings settings;
    return settings;
}

WakeSettings CurrentSettings() {
    SectionGuard lock(SettingsSection());
    return Settings();
}

// Sends the packet for target, to the seam's destination when tests set one.
void SendWakePacket(const WakeTarget& target, const WakeSettings& settings) {
    unsigned char packet[kWakePacketBytes];
    BuildWakePacket(target.mac, packet);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    memcpy(&to.sin_addr, settings.redirected ? settings.address : target.address, 4);
    to.sin_port = htons(settings.redirected ? settings.port : target.port);
    wchar_t destination[16];
    FormatIpv4Address(settings.redirected ? settings.address : target.address, destination);
    if (!host::MayReach(destination))
        return;
    WinsockUse winsock;
    if (!winsock)
        return;
    UniqueSocket sender(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
    if (!sender)
        return;
    BOOL broadcast = TRUE; // the limited broadcast address refuses a sender without it
    setsockopt(sender.get(), SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&broadcast),
               sizeof broadcast);
    sendto(sender.get(), reinterpret_cast<const char*>(packet), static_cast<int>(sizeof packet), 0,
           reinterpret_cast<const sockaddr*>(&to), static_cast<int>(sizeof to));
}

bool IsSet(HANDLE event) {
    return WaitForSingleObject(event, 0) != WAIT_TIMEOUT;
}

} // namespace

void BuildWakePacket(const unsigned char (&mac)[6], unsigned char (&packet)[kWakePacketBytes]) {
    std::fill(packet, packet + 6, static_cast<unsigned char>(0xFF));
    for (size_t copy = 0; copy < 16; ++copy)
        memcpy(packet + 6 + copy * 6, mac, 6);
}

bool WakeBeforeConnecting(const _ACCOUNT_DATA& account, HANDLE cancel) {
    WakeTarget target;
    if (!WakeTargetOf(account, target))
        return true;
    WakeSettings settings = CurrentSettings();
    SendWakePacket(target, settings);
    DWORD start = GetTickCount();
    for (;;) {
        DWORD tried = GetTickCount();
        DWORD elapsed = tried - start;
        if (elapsed >= settings.limitMs)
            return true;
        DWORD timeout = std::min(kTryMs, settings.limitMs - elapsed);
        if (CheckComputer(account.ComputerName, SystemResolver, cancel, timeout) == Answer::kAnswers)
            return true;
        if (IsSet(cancel))
            return false;
        DWORD now = GetTickCount();
        elapsed = now - start;
        if (elapsed >= settings.limitMs)
            return true;
        DWORD spent = now - tried;
        DWORD pause =
            std::min(spent < settings.retryMs ? settings.retryMs - spent : 0, settings.limitMs - elapsed);
        if (WaitForSingleObject(cancel, pause) != WAIT_TIMEOUT)
            return false;
    }
}

void SetWakeDestinationForTesting(const wchar_t* address, unsigned short port) {
    SectionGuard lock(SettingsSection());
    WakeSettings& settings = Settings();
    settings.redirected = address && ParseIpv4Address(address, settings.address);
    settings.port = port;
}

void SetWakeWaitForTesting(DWORD limitMs, DWORD retryMs) {
    SectionGuard lock(SettingsSection());
    Settings().limitMs = limitMs;
    Settings().retryMs = retryMs;
}
