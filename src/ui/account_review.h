// The review that comes before accounts from outside (imported .rdp files,
// a restored backup) join the working list of a docklet that signs its
// connection files. A signed file opens as coming from a trusted publisher,
// so the user sees first what Pelorin would vouch for: for each account the
// computer and port, the gateway, the local resources it shares, the
// program it starts and its folder, web sign-in and the administrative
// session, each line only when it is on; the shared sign-in it signs in
// with, by its name and user line; what the client does when the
// computer's identity cannot be verified; the computer it wakes first and
// the account's hotkey, when set. A restore's review also names the menu's
// hotkey and "Show which computers answer" as the backup sets them, and each
// shared sign-in it adds, changes or removes, by its name and user line
// (never its password).
//
// While the docklet signs, the accounts already in its list are reviewed too
// whenever their signed values are not the ones the user last saw
// (launch/signed_values.h): at OK of a settings sheet that turns signing on
// (ReviewReason::Sign), at Export, and before a signed launch
// (ReviewReason::Launch).
#pragma once
#include <windows.h>

#include "store/sign_ins.h"

#include <cstddef>
#include <string>

struct _ACCOUNT_DATA;
struct _DOCKLET_DATA;

enum class ReviewReason { Import, Restore, Sign, Launch };

// Whether accounts from outside are reviewed before they join docklet's
// list: while it signs its connection files.
bool ReviewsNewAccounts(const _DOCKLET_DATA& docklet);

// What the account will do, as the review shows it: its name, then one
// indented line for each of the above that is on, each ending in CR LF. The
// sign-in's line names the sign-in of signIns that the account names (the
// list its launches resolve it in), and never its password.
// Characters that could break a line or reorder the text (BreaksLine in
// ground/text.h, the bidirectional controls) are shown as "<U+XXXX>".
std::wstring DescribeForReview(const _ACCOUNT_DATA& account, const SignInList& signIns);

// The dialog IDD_ACCOUNT_REVIEW (module: the docklet library), owned by owner, listing the
// accounts, whose sign-ins are those of signIns, after what restored sets
// when given (its sign-ins compared with replaced's, when given): a list of
// them by name, group and computer, sorted by the column whose header is
// clicked (a second click: the other way), choosing a row brings its
// account's part of the text below into view. True when the user chose
// its first button (Add, Restore, Sign, Sign and Connect); false after
// Cancel, or when the dialog could not be shown.
bool ReviewAccounts(HINSTANCE module, HWND owner, ReviewReason reason, _ACCOUNT_DATA* const* accounts,
                    size_t count, const SignInList& signIns, const _DOCKLET_DATA* restored = nullptr,
                    const _DOCKLET_DATA* replaced = nullptr);

// While docklet signs: the first count accounts of its list whose signed
// values the user has not seen as they are (SignedValuesSeen) in one review
// owned by owner. True when none needed one or the user accepted it; then
// every one of those accounts has its ReviewedValues (TakeSeenValues,
// NoteValuesReviewed). False after Cancel, with nothing changed. True at
// once, with nothing changed, while docklet does not sign.
bool ReviewUnseenAccounts(HWND owner, _DOCKLET_DATA& docklet, ReviewReason reason, unsigned count);
