// The review that comes before accounts from outside (imported .rdp files,
// a restored backup) join the working list of a docklet that signs its
// connection files. A signed file opens as coming from a trusted publisher,
// so the user sees first what Pelorin would vouch for: for each account the
// computer and port, the gateway, the local resources it shares, the
// program it starts and its folder, web sign-in and the administrative
// session, each line only when it is on.
#pragma once
#include <windows.h>

#include <cstddef>
#include <string>

struct _ACCOUNT_DATA;
struct _DOCKLET_DATA;

enum class ReviewReason { Import, Restore };

// Whether accounts from outside are reviewed before they join docklet's
// list: while it signs its connection files.
bool ReviewsNewAccounts(const _DOCKLET_DATA& docklet);

// What the account will do, as the review shows it: its name, then one
// indented line for each of the above that is on, each ending in CR LF.
// Characters that could break a line or reorder the text (BreaksLine in
// ground/text.h, the bidirectional controls) are shown as "<U+XXXX>".
std::wstring DescribeForReview(const _ACCOUNT_DATA& account);

// The dialog IDD_ACCOUNT_REVIEW (module: the docklet library), owned by owner, listing the
// accounts. True when the user chose to add them (Add, or Restore for a
// restore); false after Cancel, or when the dialog could not be shown.
bool ReviewAccounts(HINSTANCE module, HWND owner, ReviewReason reason, _ACCOUNT_DATA* const* accounts,
                    size_t count);
