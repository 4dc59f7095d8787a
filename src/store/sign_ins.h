// The docklet's shared sign-ins (SignInSettings, ground/settings_list.h) and
// the accounts that name one in their SignIn.
//
// A sign-in's Name is one line, not empty, and unique among the docklet's
// sign-ins without regard to case (ordinal, as Windows compares names); an
// account names its sign-in the same way. Its PasswordHash is protected as an
// account's is (store/password.h). What a connection carries is an account's
// effective sign-in: the user, with the domain before it, and the protected
// password of the sign-in it names, or its own User and PasswordHash when it
// names none that the docklet holds.
#pragma once
#include <windows.h>

#include "ground/account.h"
#include "ground/settings_list.h"

#include <string>
#include <vector>

struct _DOCKLET_DATA;

using SignInList = std::vector<SignInSettings>;

// The most shared sign-ins a docklet holds: a settings or backup file that
// counts more reads none, so that nothing that adds sign-ins goes past it.
constexpr unsigned kMaxSignIns = 1000;

constexpr size_t kSignInNameChars = sizeof(SignInSettings::Name) / sizeof(wchar_t);
constexpr size_t kSignInUserChars = sizeof(SignInSettings::User) / sizeof(wchar_t);
constexpr size_t kSignInDomainChars = sizeof(SignInSettings::Domain) / sizeof(wchar_t);

// Whether two names name the same sign-in.
bool SameSignInName(const wchar_t* a, const wchar_t* b);

// The sign-in of that name, or null (also for an empty name).
const SignInSettings* FindSignIn(const SignInList& signIns, const wchar_t* name);

// The user line a sign-in gives: "DOMAIN\user" when it has a domain and its
// user names none itself (no '\' or '@' in it), else the user as it is; cut
// at out's size.
void SignInUserLine(const SignInSettings& signIn, wchar_t* out, size_t outChars);

// Makes account (a copy that a launch, an export or a record of signed values
// works on) carry its effective sign-in: an account that names a sign-in of
// the list takes its user line and protected password, and its SignIn
// empties, so that applying again changes nothing. An account that names
// none keeps its own fields.
void ApplySignIn(AccountSettings& account, const SignInList& signIns);

// The same into a record of its own, which holds a reference (null when
// memory is short). Its PasswordHash is wiped as the record goes.
AccountReference EffectiveAccount(const _ACCOUNT_DATA& account, const SignInList& signIns);

// How many of the docklet's accounts name the sign-in.
unsigned AccountsUsingSignIn(const _DOCKLET_DATA& docklet, const wchar_t* name);

// A settings or backup file is outside input: as it loads, a sign-in whose
// Name is empty, or the same as an earlier one's, is dropped, each field is
// cut at its first character that cannot stand inside a line, and an account
// whose SignIn names no sign-in left signs in with its own fields (its
// SignIn empties). SignInCount becomes the number kept.
void SettleSignIns(_DOCKLET_DATA& docklet);

// name when no sign-in of the list has it, else name with " (2)", " (3)"...
// after it, cut so that the whole fits a Name.
std::wstring UniqueSignInName(const SignInList& signIns, const wchar_t* name);

// Adds the sign-ins that come with accounts from elsewhere (another manager's
// list), in their order: each under its own Name when the list has none of
// that name by then, else under UniqueSignInName; a nameless one as
// "Sign-in". Each given name is mapped to the name it was added under once,
// and every account that names one of them (the first of that name) then
// names it as added, so that an account is renamed at most once. Gives the
// names added, in the order given. May throw std::bad_alloc, leaving the
// list and the accounts as they were.
std::vector<std::wstring> AddSignIns(SignInList& signIns, const SignInList& added,
                                     std::vector<AccountReference>& accounts);

// Wipes the protected passwords of a list that goes.
void WipeSignIns(SignInList& signIns);
