// Waking an account's computer before its client starts (Wake-on-LAN).
//
// On a launch worker's thread, before the client starts: when the account
// asks for it and its stored values are of their forms (store/wake_options.h),
// the standard wake-up packet (six 0xFF bytes, then the computer's MAC
// address sixteen times: 102 bytes) goes by UDP, broadcast allowed, to the
// account's address and port, at the start of the wait and again at each
// time of kWakePacketTimesMs within it (a datagram can be lost). Meanwhile
// the computer is watched at the address and port the client will use
// (ComputerWatch, ground/computer_check.h), a new connect every kWakePollMs
// whatever the instance's "Show which computers answer" says, so its first
// answer is seen within that time; the client starts on it, or once
// kWakeLimitMs has passed. An account that goes through a gateway
// (UsesGateway) is never tried directly: the client reaches the gateway, and
// only the gateway the computer, so nothing here can see the computer
// answer, and a gateway that answers says nothing of it; such a launch waits
// the whole limit that the Advanced page states. The launch's cancel event
// ends the wait at once (a name query under way ends on its own).
//
// The packet's destination goes through one seam: tests point it at a UDP
// listener on the loopback address, so no test sends anywhere else; a
// destination the host does not let the docklet reach (host::MayReach,
// ground/host_calls.h) gets no packet.
#pragma once
#include <windows.h>

#include "store/wake_options.h"

struct _ACCOUNT_DATA;

// How long a launch waits at most for a woken computer, as the Advanced page
// tells the user, and how often it starts a connect to it meanwhile.
constexpr DWORD kWakeLimitMs = 60000;
constexpr DWORD kWakePollMs = 250;
// When the packet goes, counted from the start of the wait; each gap twice
// the one before.
constexpr DWORD kWakePacketTimesMs[] = {0, 1000, 3000, 7000, 15000, 31000};
constexpr size_t kWakePacketBytes = 102;

// The wake-up packet for mac.
void BuildWakePacket(const unsigned char (&mac)[6], unsigned char (&packet)[kWakePacketBytes]);

// On the launch's thread: wakes the account's computer and waits for it as
// above. True when the client is to start now: the account wakes nothing (the
// option is off or a stored value is not of its form), the computer answered,
// or the limit has passed. False once cancel is set.
bool WakeBeforeConnecting(const _ACCOUNT_DATA& account, HANDLE cancel);
