// Waking an account's computer before its client starts (Wake-on-LAN), on a
// launch worker's thread: when the account asks for it and its stored values
// are of their forms (store/wake_options.h), the wake-up packet goes by UDP,
// broadcast allowed, to the account's address and port, at each time of
// kWakePacketTimesMs (a datagram can be lost), while the computer is watched
// at the address and port the client will use (ComputerWatch,
// ground/computer_check.h). The launch's cancel event ends the wait at once
// (a name query under way ends on its own).
//
// Every packet's destination goes through one seam that tests point at a UDP
// listener on the loopback address; a destination the host does not let the
// docklet reach (host::MayReach, ground/host_calls.h) gets no packet.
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

// The standard wake-up packet for mac: six 0xFF bytes, then mac sixteen times.
void BuildWakePacket(const unsigned char (&mac)[6], unsigned char (&packet)[kWakePacketBytes]);

// On the launch's thread: wakes the account's computer and waits for it as
// above, starting a connect every kWakePollMs whatever the instance's "Show
// which computers answer" says, so that its first answer is seen within that
// time. An account that goes through a gateway (UsesGateway) is never tried
// directly (only the gateway reaches the computer, and a gateway that answers
// says nothing of it): such a launch waits the whole limit. True when the
// client is to start: the account wakes nothing (the
// option is off or a stored value is not of its form), the computer answered,
// or the limit has passed. False once cancel is set.
bool WakeBeforeConnecting(const _ACCOUNT_DATA& account, HANDLE cancel);
