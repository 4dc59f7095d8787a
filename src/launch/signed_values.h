// What the user has seen of the values a signature vouches for. An account's
// record of its signed values is the SHA-256 of the message that signing its
// connection file covers (rdp/connection_signature.h), as 64 upper-case
// hexadecimal digits: the lines of the signed scope and the scope line, the
// alternate address added. The saved password, the screen, the window and
// the monitors lie outside the scope, so the record stays the same from one
// write to the next while the account's values do.
//
// Every function takes the sign-ins of the account's docklet
// (store/sign_ins.h) and works on the account's effective values. The user
// name lies outside the scope too, but an account that signs in with a
// shared sign-in has the sign-in's name and user line follow the message in
// its record, so that a changed shared user is seen again before the
// account's next signed file; the record of an account that signs in with
// its own fields is the message's alone.
//
// Pelorin signs an account's file only while its ReviewedValues is its
// current record: the user saw those values in a review, or typed them in the
// editor, while the docklet signed. SeenValues keeps what the user saw or
// typed while the docklet does not sign; it becomes ReviewedValues only
// once the docklet signs (TakeSeenValues), so the file of a docklet that does
// not sign never gains the key.
#pragma once
#include <windows.h>

#include "store/sign_ins.h"

#include <cstddef>

struct _ACCOUNT_DATA;

constexpr size_t kSignedValuesChars = 65; // 64 digits and the terminator

// The record of account's signed values into record; false, with record
// empty, when the account gives no connection file (a size or depth outside
// its table) or the system cannot hash.
bool SignedValuesRecord(const _ACCOUNT_DATA& account, const SignInList& signIns,
                        wchar_t (&record)[kSignedValuesChars]);

// Whether the docklet may sign account's file: its ReviewedValues is its
// current record, or it gives no file at all. A record that cannot be made
// for a file that can counts as not reviewed.
bool SignedValuesReviewed(const _ACCOUNT_DATA& account, const SignInList& signIns);

// Whether the user has seen account's signed values as they are: they
// are reviewed, or SeenValues is the current record.
bool SignedValuesSeen(const _ACCOUNT_DATA& account, const SignInList& signIns);

// The user saw or typed account's values as they are: SeenValues takes
// the record.
void NoteValuesSeen(_ACCOUNT_DATA& account, const SignInList& signIns);

// While the docklet signs: ReviewedValues takes SeenValues when that is the
// current record. Then whether the values are reviewed (SignedValuesReviewed).
bool TakeSeenValues(_ACCOUNT_DATA& account, const SignInList& signIns);

// While the docklet signs, after a review that showed account as it is:
// both records take the current record.
void NoteValuesReviewed(_ACCOUNT_DATA& account, const SignInList& signIns);
