// Every account setting and every docklet setting, one row each. The records'
// fields (ground/account.h, ground/docklet.h) are declared from these rows,
// and store/setting_tables.cpp builds from them the new-account values, the
// values of missing docklet keys and the keys that loading, saving, backups
// and restores visit; the settings sheet's copies come from them too. A late
// key (one that is not kAlwaysWritten) takes the last place of its group, so
// that every file written without it stays as it is.
//
// The value columns name constants of store/: only store/ and the folders
// above it expand them; ground/ declares the fields alone.
#pragma once
#include <windows.h>

// clang-format off
// A row of PELORIN_ACCOUNT_SETTINGS(TEXT, NUMBER), in record order:
//   TEXT(field, chars, read, place, value, unset)
//   NUMBER(field, type, place, value, unset)
// The key is "A<i>-" and the field's name. chars: the field's characters;
// read: how many characters (with the terminator) loading reads of the key,
// which may differ from chars; place: the key's place in the account's group
// of keys (file order, which is not record order); value: the value of a new
// account, and of a key the file lacks; unset: kAlwaysWritten, or
// UnsetAs(value) for a key written only once it holds another value
// (store/settings_file.h).
#define PELORIN_ACCOUNT_SETTINGS(TEXT, NUMBER)                                                                  \
    TEXT(AccountName, 256, 256, 0, L"New Account", kAlwaysWritten)                                            \
    TEXT(BackgroundImage, 270, 260, 2, L"background.png", kAlwaysWritten)                                     \
    TEXT(ComputerName, 254, 254, 1, L"", kAlwaysWritten)                                                      \
    NUMBER(Port, INT, 3, kDefaultPort, kAlwaysWritten)                                                        \
    TEXT(User, 385, 385, 4, L"", kAlwaysWritten)                                                              \
    TEXT(PasswordHash, 1498, 1498, 5, L"", kAlwaysWritten)                                                    \
    NUMBER(DesktopSize, INT, 6, 2, kAlwaysWritten)                                                            \
    NUMBER(WindowState, INT, 8, kWindowStateWindowed, kAlwaysWritten)                                         \
    NUMBER(WindowPosition, INT, 9, kWindowPositionAbsolute, kAlwaysWritten)                                   \
    NUMBER(Left, INT, 10, 0, kAlwaysWritten)                                                                  \
    NUMBER(Top, INT, 11, 0, kAlwaysWritten)                                                                   \
    NUMBER(Width, INT, 12, ResolutionWidths[2], kAlwaysWritten)                                               \
    NUMBER(Height, INT, 13, ResolutionHeights[2], kAlwaysWritten)                                             \
    NUMBER(DesktopBpp, INT, 7, 3, kAlwaysWritten)                                                             \
    NUMBER(SmartSizing, INT, 14, 0, kAlwaysWritten)                                                           \
    NUMBER(DisplayBar, INT, 15, 0, kAlwaysWritten)                                                            \
    NUMBER(RemoteSound, INT, 19, 0, kAlwaysWritten)                                                           \
    NUMBER(ApplyKeys, INT, 20, 2, kAlwaysWritten)                                                             \
    NUMBER(RedirectDevices, INT, 21, kDefaultRedirectDevices, kAlwaysWritten)                                 \
    NUMBER(RunProgram, INT, 16, 0, kAlwaysWritten)                                                            \
    TEXT(ProgramToRun, 270, 260, 17, L"", kAlwaysWritten)                                                     \
    TEXT(ProgramFolder, 260, 260, 18, L"", kAlwaysWritten)                                                    \
    NUMBER(AllowOptions, INT, 22, PerformancePresets[2], kAlwaysWritten)                                      \
    NUMBER(Reconnect, INT, 23, 0, kAlwaysWritten)                                                             \
    NUMBER(ServerAuthentication, INT, 24, 2, kAlwaysWritten)                                                  \
    /* Options of today's connections (store/connection_options.h). */                                        \
    NUMBER(UseMultimon, INT, 25, 0, UnsetAs(0))                                                               \
    TEXT(SelectedMonitors, 1300, 1300, 26, L"", UnsetAs(L""))                                                 \
    NUMBER(UseGateway, INT, 27, 0, UnsetAs(0))                                                                \
    TEXT(GatewayHostName, 254, 254, 28, L"", UnsetAs(L""))                                                    \
    NUMBER(GatewayBypassLocal, INT, 29, 0, UnsetAs(0))                                                        \
    NUMBER(GatewayLogonMethod, INT, 30, kDefaultGatewayLogonMethod, UnsetAs(kDefaultGatewayLogonMethod))      \
    NUMBER(GatewayCredentialsForComputer, INT, 31, kDefaultGatewayCredentialsForComputer,                     \
           UnsetAs(kDefaultGatewayCredentialsForComputer))                                                    \
    NUMBER(AdministrativeSession, INT, 32, 0, UnsetAs(0))                                                     \
    NUMBER(WebSignIn, INT, 33, 0, UnsetAs(0))                                                                 \
    /* The path of the group whose submenu shows the account, levels joined by */                             \
    /* '\', as the user wrote it; empty: none, the account shows in the menu */                               \
    /* itself (store/account_groups.h). */                                                                    \
    TEXT(Group, 512, 512, 34, L"", UnsetAs(L""))                                                              \
    /* Waking the computer before connecting (store/wake_options.h). */                                       \
    NUMBER(WakeOnLan, INT, 35, 0, UnsetAs(0))                                                                 \
    TEXT(WakeMac, 32, 32, 36, L"", UnsetAs(L""))                                                              \
    TEXT(WakeAddress, 64, 64, 37, L"", UnsetAs(L""))                                                          \
    NUMBER(WakePort, INT, 38, kDefaultWakePort, UnsetAs(kDefaultWakePort))                                    \
    /* The key that connects the account from anywhere, as the hotkey */                                      \
    /* control gives it (ground/hotkeys.h); 0: none. */                                                       \
    NUMBER(Hotkey, INT, 39, 0, UnsetAs(0))                                                                    \
    /* The record of the signed values the user last saw in a review or typed */                              \
    /* in the editor while the docklet signed (launch/signed_values.h): 64 */                                 \
    /* hexadecimal digits; empty: none. */                                                                    \
    TEXT(ReviewedValues, 65, 65, 40, L"", UnsetAs(L""))                                                       \
    /* "Sign in with:": the Name of the shared sign-in (SignInSettings) whose */                              \
    /* user, domain and password the account's connections carry; empty: the */                              \
    /* account's own User and PasswordHash. */                                                                \
    TEXT(SignIn, 128, 128, 41, L"", UnsetAs(L""))                                                             \
    /* "Protect my sign-in:": kSendSignIn, kRemoteCredentialGuard or */                                       \
    /* kRestrictedAdministration (store/connection_options.h). */                                             \
    NUMBER(ProtectSignIn, INT, 42, 0, UnsetAs(0))

// A row of PELORIN_DOCKLET_SETTINGS(TEXT, NUMBER):
//   TEXT(field, key, chars, read, place, value, unset, edited)
//   NUMBER(field, key, type, place, value, unset, edited)
// with the docklet's key spelled out (it is not always the field's name);
// value is the value of a missing key; a late key comes after the account
// groups in the file; edited: whether the settings sheet edits the setting (it
// works on a copy that gives those back on OK).
#define PELORIN_DOCKLET_SETTINGS(TEXT, NUMBER)                                                                  \
    TEXT(Title, L"Title", 500, 260, 0, L"RDP", kAlwaysWritten, true)                                          \
    TEXT(ImagesFolder, L"ImagesFolder", 270, 260, 1, L"icons", kAlwaysWritten, false)                         \
    TEXT(BackgroundImage, L"BackgroundImage", 270, 260, 2, L"background.png", kAlwaysWritten, true)           \
    TEXT(IconMenu, L"IconMenu", 270, 260, 3, L"menu.png", kAlwaysWritten, true)                               \
    /* The accounts the file counts; the list's count once loaded. */                                         \
    NUMBER(AccountCount, L"Accounts", UINT, 10, 0, kAlwaysWritten, false)                                     \
    NUMBER(CurrentAccount, L"CurrentAccount", INT, 11, -1, kAlwaysWritten, true)                              \
    NUMBER(ConnectOnSelect, L"ConnectOnSelect", INT, 12, 0, kAlwaysWritten, true)                             \
    TEXT(FontName, L"FontName", 32, 32, 4, L"Tahoma", kAlwaysWritten, true)                                   \
    NUMBER(FontSize, L"FontSize", INT, 5, 16, kAlwaysWritten, true)                                           \
    NUMBER(FontColor, L"FontColor", COLORREF, 6, 16777215, kAlwaysWritten, true)                              \
    NUMBER(FontAlpha, L"FontAlpha", INT, 7, 255, kAlwaysWritten, true)                                        \
    NUMBER(BackgroundColor, L"BackgroundColor", COLORREF, 8, 0, kAlwaysWritten, true)                         \
    NUMBER(BackgroundAlpha, L"BackgroundAlpha", INT, 9, 140, kAlwaysWritten, true)                            \
    /* The SHA-1 thumbprint (40 upper-case hexadecimal digits) of the */                                      \
    /* certificate that signs connection files; empty: files go unsigned. */                                  \
    TEXT(SigningCertificate, L"SigningCertificate", 41, 41, 13, L"", UnsetAs(L""), true)                      \
    /* "Show which computers answer": 1 on, 0 off. */                                                         \
    NUMBER(ShowAnswering, L"ShowAnswering", INT, 14, 0, UnsetAs(0), true)                                     \
    /* "Hotkey for the menu:", as the hotkey control gives it (ground/hotkeys.h); 0: none. */                 \
    NUMBER(MenuHotkey, L"MenuHotkey", INT, 15, 0, UnsetAs(0), true)                                     \
    /* How many shared sign-ins (PELORIN_SIGN_IN_SETTINGS) follow, one group */                             \
    /* "S<i>-<field>" each, after every other key; a save sets it to the */                                  \
    /* docklet's SignIns. */                                                                                 \
    NUMBER(SignInCount, L"SignIns", INT, 16, 0, UnsetAs(0), false)

// A row of PELORIN_SIGN_IN_SETTINGS(TEXT), in record order:
//   TEXT(field, chars, read, place)
// A shared sign-in ("Sign-ins" page) that accounts name in their SignIn: its
// Name is unique among the docklet's sign-ins (compared without regard to
// case); the password is kept as an account's PasswordHash is
// (store/password.h). Every field of a new sign-in is empty.
#define PELORIN_SIGN_IN_SETTINGS(TEXT)                                                                          \
    TEXT(Name, 128, 128, 0)                                                                                   \
    TEXT(User, 385, 385, 1)                                                                                   \
    TEXT(Domain, 256, 256, 2)                                                                                 \
    TEXT(PasswordHash, 1498, 1498, 3)
// clang-format on

// The fields of a row, for the records.
#define PELORIN_ACCOUNT_TEXT_FIELD(field, chars, ...) WCHAR field[chars];
#define PELORIN_ACCOUNT_NUMBER_FIELD(field, type, ...) type field;
#define PELORIN_DOCKLET_TEXT_FIELD(field, key, chars, ...) WCHAR field[chars] = {};
#define PELORIN_DOCKLET_NUMBER_FIELD(field, key, type, ...) type field = 0;

// An account's settings: what a settings file, a backup and the editor hold
// of it, and what an edit or a launch copies.
struct AccountSettings {
    PELORIN_ACCOUNT_SETTINGS(PELORIN_ACCOUNT_TEXT_FIELD, PELORIN_ACCOUNT_NUMBER_FIELD)
};

#define PELORIN_SIGN_IN_TEXT_FIELD(field, chars, ...) WCHAR field[chars] = {};

// One shared sign-in.
struct SignInSettings {
    PELORIN_SIGN_IN_SETTINGS(PELORIN_SIGN_IN_TEXT_FIELD)
};

// The docklet's settings: its keys in the settings file.
struct DockletSettings {
    PELORIN_DOCKLET_SETTINGS(PELORIN_DOCKLET_TEXT_FIELD, PELORIN_DOCKLET_NUMBER_FIELD)
};
