// What the small integers of an account's option fields mean.
//
// Index fields (DesktopSize, DesktopBpp, RemoteSound, ApplyKeys,
// ServerAuthentication) hold a table position, never the width, depth or
// code itself. A settings or backup file edited by hand can hold any number
// there: loading and saving keep it as it is, so the file keeps what it held.
// Every reader that looks a value up in a table goes through OptionIndex,
// which gives -1 for a value outside the table, and never indexes a table
// directly:
//  - the editor's lists show no selection for it;
//  - the connection file writer writes no file at all when DesktopSize or
//    DesktopBpp is outside its table, having no size or depth to give;
//  - RemoteSound, ApplyKeys and ServerAuthentication go into the connection
//    file as stored, since the file takes the index itself and no table is
//    read for them.
#pragma once
#include <windows.h>

constexpr int kResolutionCount = 7;
constexpr int kFullScreenIndex = 6;
constexpr int kColorDepthCount = 5;
constexpr int kRemoteSoundCount = 3;
constexpr int kKeyboardCount = 3;
constexpr int kServerAuthenticationCount = 3;
constexpr int kPerformanceCount = 5;
constexpr int kGatewayLogonCount = 3;

extern const wchar_t* const ResolutionLabels[kResolutionCount];
extern const int ResolutionWidths[kResolutionCount];
extern const int ResolutionHeights[kResolutionCount];
extern const wchar_t* const ColorDepthLabels[kColorDepthCount];
extern const int ColorDepthBits[kColorDepthCount];
extern const wchar_t* const RemoteSoundLabels[kRemoteSoundCount];
extern const wchar_t* const KeyboardLabels[kKeyboardCount];
extern const wchar_t* const ServerAuthenticationLabels[kServerAuthenticationCount];
extern const wchar_t* const PerformanceLabels[kPerformanceCount];
extern const int PerformancePresets[kPerformanceCount];
// GatewayLogonMethod: the list's labels, and the client's credential source
// ("gatewaycredentialssource") of each.
extern const wchar_t* const GatewayLogonLabels[kGatewayLogonCount];
extern const int GatewayCredentialSources[kGatewayLogonCount];

// The windowed entry of the resolution table for a desktop of width by
// height pixels: the largest that fits inside it, or the smallest when none
// does. exact tells whether the entry is that size itself.
int FittingResolution(long long width, long long height, bool& exact);

// value when 0 <= value < count, else -1.
inline int OptionIndex(int value, int count) {
    return (value >= 0 && value < count) ? value : -1;
}

// AllowOptions bits: set means the session may show it.
enum AllowOptionBits {
    AllowDesktopBackground = 1,
    AllowFontSmoothing = 2,
    AllowDesktopComposition = 4,
    AllowFullWindowDrag = 8,
    AllowMenuAnimation = 16,
    AllowThemes = 32,
    AllowBitmapCaching = 64,
    AllowCursorBlinking = 128,
};

// RedirectDevices bits: set means the session uses the local resource.
enum RedirectDeviceBits {
    RedirectPrinters = 1,
    RedirectSerialPorts = 2,
    RedirectSmartCards = 4,
    RedirectClipboard = 8,
    RedirectDrives = 16,
    RedirectPnpDevices = 32,
};

// WindowState and WindowPosition codes.
constexpr int kWindowStateWindowed = 1;  // SW_SHOWNORMAL
constexpr int kWindowStateMaximized = 3; // SW_SHOWMAXIMIZED
constexpr int kWindowPositionCenter = 1;
constexpr int kWindowPositionAbsolute = 2;
