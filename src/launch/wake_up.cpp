// Winsock 2 must come before windows.h, which would bring the older winsock.h.
#include "ground/winsock_use.h"

#include "ground/account.h"
#include "ground/computer_check.h"
#include "ground/handles.h"
#include "ground/host_calls.h"
#include "ground/host_port.h"
#include "ground/seams.h"
#include "launch/wake_up.h"
#include "store/connection_options.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

static_assert(Seams{}.wakeLimitMs == kWakeLimitMs && Seams{}.wakePollMs == kWakePollMs,
              "the seams' wait is the real one until a test changes it");

// What one wait takes from the seams when it begins.
struct WakeSettings {
    bool redirected = false;
    unsigned char address[4] = {};
    unsigned short port = 0;
    DWORD limitMs = kWakeLimitMs;
    DWORD pollMs = kWakePollMs;
};

WakeSettings CurrentSettings() {
    Seams seams = CurrentSeams();
    WakeSettings settings;
    settings.redirected = seams.wakeAddress && ParseIpv4Address(seams.wakeAddress, settings.address);
    settings.port = seams.wakePort;
    settings.limitMs = seams.wakeLimitMs;
    settings.pollMs = seams.wakePollMs;
    return settings;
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

} // namespace

void BuildWakePacket(const unsigned char (&mac)[6], unsigned char (&packet)[kWakePacketBytes]) {
    std::fill(packet, packet + 6, static_cast<unsigned char>(0xFF));
    // The last copy starts at 6 + 15 * 6 = 96 and ends at 102, the size of the packet.
    for (size_t copy = 0; copy < 16; ++copy)
        memcpy(packet + 6 + copy * 6, mac, 6);
}

bool WakeBeforeConnecting(const _ACCOUNT_DATA& account, HANDLE cancel) {
    WakeTarget target;
    if (!WakeTargetOf(account, target))
        return true;
    WakeSettings settings = CurrentSettings();
    bool watched = !UsesGateway(account);
    ComputerWatch watch(watched ? account.ComputerName : L"", SystemResolver);
    DWORD start = GetTickCount();
    size_t sent = 0;
    for (;;) {
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= settings.limitMs)
            return true;
        while (sent < std::size(kWakePacketTimesMs) && elapsed >= kWakePacketTimesMs[sent]) {
            SendWakePacket(target, settings);
            ++sent;
        }
        DWORD until = settings.limitMs;
        if (sent < std::size(kWakePacketTimesMs))
            until = std::min(until, kWakePacketTimesMs[sent]);
        if (watched)
            until = std::min(until, elapsed + settings.pollMs);
        DWORD waitMs = until > elapsed ? until - elapsed : 0;
        if (!watched) {
            if (WaitForSingleObject(cancel, waitMs) != WAIT_TIMEOUT)
                return false;
            continue;
        }
        switch (watch.Step(cancel, waitMs)) {
        case Answer::kAnswers:
            return true;
        case Answer::kNotKnown:
            return false; // cancelled
        case Answer::kNoAnswer:
        case Answer::kThroughGateway:
            break;
        }
    }
}
