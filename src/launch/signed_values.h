// What the user has seen of the values a signature vouches for. An account's
// record of its signed values is the SHA-256 of the message that signing its
// connection file covers (rdp/connection_signature.h), as 64 upper-case
// hexadecimal digits: the lines of the signed scope and the scope line, the
// alternate address added. The saved password, the screen, the window and
// the monitors lie outside the scope, so the record stays the same from one
// write to the next while the account's values do.
//
// Pelorin signs an account's file only while its ReviewedValues is its
// current record: the user saw those values in a review, or typed them in the
// editor, while the docklet signed. SeenValues keeps what the user saw or
// typed while the docklet does not sign; it becomes ReviewedValues only
// once the docklet signs (TakeSeenValues), so the file of a docklet that does
// not sign never gains the key.
#pragma once
#include <windows.h>

#include <cstddef>

struct _ACCOUNT_DATA;

constexpr size_t kSignedValuesChars = 65; // 64 digits and the terminator

// The record of account's signed values into record; false, with record
// empty, when the account gives no connection file (a size or depth outside
// its table) or the system cannot hash.
bool SignedValuesRecord(const _ACCOUNT_DATA& account, wchar_t (&record)[kSignedValuesChars]);

// Whether the docklet may sign account's file: its ReviewedValues is its
// current record, or it gives no file at all. A record that cannot be made
// for a file that can counts as not reviewed.
bool SignedValuesReviewed(const _ACCOUNT_DATA& account);

// Whether the user has seen account's signed values as they are: they
// are reviewed, or SeenValues is the current record.
bool SignedValuesSeen(const _ACCOUNT_DATA& account);

// The user saw or typed account's values as they are: SeenValues takes
// the record.
void NoteValuesSeen(_ACCOUNT_DATA& account);

// While the docklet signs: ReviewedValues takes SeenValues when that is the
// current record. Then whether the values are reviewed (SignedValuesReviewed).
bool TakeSeenValues(_ACCOUNT_DATA& account);

// While the docklet signs, after a review that showed account as it is:
// both records take the current record.
void NoteValuesReviewed(_ACCOUNT_DATA& account);
