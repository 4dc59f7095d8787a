// Which computers answer: background checks of the address and port the
// Remote Desktop client would use for each account, shown in the popup menu
// while the option "Show which computers answer" is on. Each check is one
// CheckComputer (ground/computer_check.h); until one has ended, the state is
// not known. An account that goes through a gateway (UsesGateway) is never
// checked: its client reaches only the gateway, and the menu says so
// (Answer::kThroughGateway).
//
// Threads: at most kChecksAtOnce workers of the instance's WorkerGroup
// (ground/worker_group.h) take addresses from the instance's queue. The table
// of what is known and the queue are guarded by the instance's own lock,
// which no thread holds across a name query or a connect, so the host's
// thread never waits for a check. A worker holds a reference on this module
// and on the shared table until it has ended, so the table outlives it when
// the option goes off while it runs.
#pragma once
#include <windows.h>

#include "ground/computer_check.h"
#include "ground/worker_group.h"

struct _DOCKLET_DATA;
struct _ACCOUNT_DATA;

constexpr unsigned kChecksAtOnce = 4;

// On the host's thread: makes the checks follow the instance's option. With
// it on, queues every account that is due: an address is checked when the
// option comes on, when the instance starts with it on and when the menu
// opens, each at most once per recheck interval, and one queued or running is
// not queued again. With it off, cancels every check through the table's own
// event (a connect's wait ends at once; a name query still running ends on
// its own) and forgets their results. Never waits for a check.
void UpdateAnswerChecks(_DOCKLET_DATA* docklet);
// On the host's thread: what is known of the account's computer; kNotKnown
// while the option is off, kThroughGateway (with it on) for an account that
// goes through a gateway.
Answer AnswerOf(const _DOCKLET_DATA* docklet, const _ACCOUNT_DATA* account);
// On the host's thread: cancels every check, waits until the workers have
// ended or the deadline has passed and frees the checks, as the instance's
// stop does (its Answers part, ground/running_parts.h).
void StopAnswerChecks(_DOCKLET_DATA* docklet, const Deadline& deadline = Deadline(kStopWaitMs));
