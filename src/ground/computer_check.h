// Whether a computer answers at the address and port the Remote Desktop
// client would use: one check, on the calling thread. The computers' checks
// of the popup menu (checks/answer_checks.h) and the wait for a woken
// computer (launch/wake_up.h) both ask it.
//
// An account's address is its ComputerName as the client reads it
// (ground/host_port.h), with spaces and tabs around it left out; the port is
// kRemoteDesktopPort unless the address names one. A check turns the host
// into addresses through the resolver (one seam, so tests never send a name
// query), then tries every address it gives that the host lets it reach
// (host::MayReach, ground/host_calls.h), IPv4 and IPv6 at once, and the
// computer answers when any connect completes within the time-out. It does
// not answer when every connect is refused or fails, when the time-out
// passes, when the name does not resolve, or when the address cannot be read.
#pragma once
#include <windows.h>

#include "ground/seams.h"

#include <memory>
#include <string>
#include <vector>

// The port the system client connects to when an address names none.
constexpr int kRemoteDesktopPort = 3389;

// What a check found: not known while no check has ended (or it was
// cancelled), else whether the computer answered. kThroughGateway is never a
// check's: it stands for an account whose client reaches its computer through
// a gateway, which no check tries directly.
enum class Answer { kNotKnown, kAnswers, kNoAnswer, kThroughGateway };

// The one way from a host to addresses is a Resolver (ground/seams.h).
// The system's resolver (GetAddrInfoW), for a host the host lets it reach
// (host::MayReach). A numeric address never leads to a name query.
bool SystemResolver(const wchar_t* host, std::vector<std::wstring>& addresses);

// Host and port of an address as above; false for a text that is no address.
bool SplitComputerAddress(const wchar_t* computer, std::wstring& host, unsigned short& port);

// One check, on the calling thread: kNotKnown only when cancel was set (a
// manual-reset event; may be null).
Answer CheckComputer(const wchar_t* computer, Resolver resolve, HANDLE cancel, DWORD timeoutMs);

// Watching for a computer's first answer, on one thread: each Step starts one
// more connect to each of the computer's addresses (at most
// kWatchedAddresses of them) without waiting for the earlier ones to fail,
// and then waits for any connect under way, so that a computer that starts
// answering is seen at the next Step, and a connect already under way when it
// wakes completes as soon as it answers. A connect lives kWatchAttemptMs at
// most; at most kWatchedAttempts are under way at once (the oldest goes
// first). The name is resolved at the first Step and, while it does not
// resolve, again every kWatchResolveMs.
constexpr size_t kWatchedAddresses = 4;
constexpr size_t kWatchedAttempts = 24;
constexpr DWORD kWatchAttemptMs = 2000;
constexpr DWORD kWatchResolveMs = 3000;

class ComputerWatch {
  public:
    ComputerWatch(const wchar_t* computer, Resolver resolve);
    ~ComputerWatch();
    ComputerWatch(const ComputerWatch&) = delete;
    ComputerWatch& operator=(const ComputerWatch&) = delete;

    // Starts this Step's connects, then waits up to waitMs: kAnswers once a
    // connect completes, kNotKnown once cancel (a manual-reset event) is set,
    // kNoAnswer when waitMs passed without either. A computer whose address
    // cannot be read never answers.
    Answer Step(HANDLE cancel, DWORD waitMs);

  private:
    struct State;
    std::unique_ptr<State> state_; // null when memory ran out: nothing answers
};
