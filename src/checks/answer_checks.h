// Which computers answer: background checks of the address and port the
// Remote Desktop client would use for each account, shown in the popup menu
// while the option "Show which computers answer" is on.
//
// Each check is one CheckComputer (ground/computer_check.h) of an account's
// address, with a time-out of 2 s. Until a check has ended its state is not
// known.
//
// Threads and sharing: checks run on at most kChecksAtOnce worker threads of
// an instance, each taking addresses from the instance's queue until it is
// empty. The table of what is known and the queue are guarded by the
// instance's own lock, which no thread holds across a name query or a
// connect, so the host's thread never waits for a check. The workers are
// threads of the instance's WorkerGroup (ground/worker_group.h): each holds a
// reference on this module from before it starts until it has ended, and
// none starts without it. A worker also holds a reference on the shared
// table, so the table outlives it even when the option is turned off while it
// runs. Turning the option off cancels every check through the table's own
// event (a connect's wait ends at once; a name query still running ends on
// its own) and forgets what they found; OnDestroy cancels and waits for the
// workers until the instance's stop deadline, which the launches' wait shares.
//
// An account that goes through a gateway (UsesGateway) is never checked: its
// client reaches the gateway, and only the gateway the computer. The menu says
// so (Answer::kThroughGateway) instead of an answer.
//
// An address is checked when the option comes on, when the instance starts
// with it on, and when the menu opens, each at most once a minute (a check
// that is queued or running is not queued again).
#pragma once
#include <windows.h>

#include "ground/computer_check.h"
#include "ground/worker_group.h"

struct _DOCKLET_DATA;
struct _ACCOUNT_DATA;

constexpr unsigned kChecksAtOnce = 4;

// On the host's thread: makes the checks follow the instance's option. With
// it on, queues every account that is due; with it off, cancels the checks
// and forgets their results. Never waits for a check.
void UpdateAnswerChecks(_DOCKLET_DATA* docklet);
// On the host's thread: what is known of the account's computer; kNotKnown
// while the option is off, kThroughGateway (with it on) for an account that
// goes through a gateway.
Answer AnswerOf(const _DOCKLET_DATA* docklet, const _ACCOUNT_DATA* account);
// On the host's thread (OnDestroy): cancels every check and waits until the
// workers have ended or the deadline has passed.
void StopAnswerChecks(_DOCKLET_DATA* docklet, const Deadline& deadline = Deadline(kStopWaitMs));
