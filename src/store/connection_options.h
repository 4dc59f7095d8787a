// The options of connections that an account can turn on: several monitors,
// a Remote Desktop Gateway, the administrative session and web sign-in. Each
// is off in a new account and in a settings file that lacks its key, so such
// an account connects as it would without the option.
//
// Fields (ground/account.h):
//  - UseMultimon 1: the session uses several monitors, those of
//    SelectedMonitors (ParseMonitorChoice), or every monitor when that is
//    empty.
//  - UseGateway 1 with GatewayHostName: connect through that gateway;
//    GatewayBypassLocal 1 goes around it for local addresses;
//    GatewayLogonMethod indexes GatewayLogonLabels (option_tables.h);
//    GatewayCredentialsForComputer 1 signs in to the computer with the
//    gateway's credentials.
//  - AdministrativeSession 1, WebSignIn 1: the administrative (console)
//    session; sign-in with a web account.
//  - ProtectSignIn: how the sign-in reaches the remote computer, one of the
//    kSendSignIn... values below; with either protection the file holds no
//    saved password, and the client's switch (ProtectionSwitch) goes on its
//    command line.
#pragma once
#include <windows.h>

#include "ground/monitors.h"

struct _ACCOUNT_DATA;

constexpr int kDefaultGatewayLogonMethod = 2;            // "Allow me to select later"
constexpr int kDefaultGatewayCredentialsForComputer = 1; // as the system client offers it

// "Protect my sign-in:". The last two start the client with /remoteGuard or
// /restrictedAdmin and send no saved password.
constexpr int kSendSignIn = 0;
constexpr int kRemoteCredentialGuard = 1;
constexpr int kRestrictedAdministration = 2;
constexpr int kProtectSignInCount = 3;
// The choice's labels, in value order.
extern const wchar_t* const ProtectSignInLabels[kProtectSignInCount];

// A settings file is outside input: as it loads, every option that holds what
// no choice of the editor gives (a number outside its list, a monitor list
// that is no list of device names, or too long, or names one twice, a gateway
// address with characters no computer name has) takes its default. The
// connection file writer checks again, so nothing stored can add a line.
void SettleConnectionOptions(_ACCOUNT_DATA& account);

// A gateway address: a computer's address as the client reads it
// (ground/host_port.h), its port optional.
bool IsGatewayAddress(const wchar_t* address);
// Whether the connection goes through a gateway: UseGateway 1 and an address.
bool UsesGateway(const _ACCOUNT_DATA& account);

// The account's ProtectSignIn, kSendSignIn for a value outside the choice.
int SignInProtection(const _ACCOUNT_DATA& account);
// The client's command-line switch that protects the account's sign-in
// ("/remoteGuard", "/restrictedAdmin"), or empty text for kSendSignIn. A
// connection file carries no such setting: the client takes it from its
// command line only, after the file's name.
const wchar_t* ProtectionSwitch(const _ACCOUNT_DATA& account);
// Whether the account's connection file carries its saved password: only
// while the sign-in is sent (kSendSignIn) and there is one.
bool SendsSavedPassword(const _ACCOUNT_DATA& account);

// ---- Monitors

struct ChosenMonitor {
    WCHAR device[kMonitorDeviceChars];
    RECT rect;
};
struct MonitorChoice {
    ChosenMonitor items[kMaxMonitors];
    size_t count;
};

// The stored text as a choice; false for a damaged one. The text names the
// chosen monitors by device name and rectangle, the session's primary
// first: "\\.\DISPLAY2,1920,0,3840,1080;\\.\DISPLAY1,0,0,1920,1080"
// (numbers change as monitors come and go; names and rectangles find the
// same monitor again). An empty text is the choice of no particular monitor
// (all of them).
bool ParseMonitorChoice(const wchar_t* text, MonitorChoice& choice);
// The choice as stored text; false when it does not fit out.
bool FormatMonitorChoice(const MonitorChoice& choice, wchar_t* out, size_t outChars);

// The Remote Desktop client's number of a monitor (the numbers "mstsc /l"
// lists): the number of its device name "\\.\DISPLAY<n>" less one. -1 for a
// name of another form.
int ClientMonitorNumber(const wchar_t* device);

// Where each chosen monitor is among present, in the choice's order: the
// same name and rectangle first, then the same rectangle under another
// name, then the same name at another size or place. A monitor found in
// none of these ways is gone and left out. Gives how many were found.
size_t FindChosenMonitors(const MonitorChoice& choice, const MonitorList& present,
                          size_t (&found)[kMaxMonitors]);

// The client's numbers of the account's chosen monitors that are present,
// the session's primary first, as "selectedmonitors" takes them ("2,0").
// Empty when the account chose none, or none of them is present, or it does
// not fit: the session then uses every monitor.
void SelectedMonitorNumbers(const _ACCOUNT_DATA& account, const MonitorList& present, wchar_t* out,
                            size_t outChars);
