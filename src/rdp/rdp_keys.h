// The settings of a Remote Desktop connection file (.rdp) that Pelorin
// knows: each key as the file spells it and its type letter, i for a decimal
// integer, s for text, b for a byte string as hexadecimal text. The
// connection file writer and the import both take their keys from here, so a
// new setting is added in one place: its name in RdpKey and its row in the
// table (src/rdp/rdp_keys.cpp), then its line in the writer and its field
// in the import.
//
// The keys stand in the order the writer writes them; the keys after the
// written ones are only read.
#pragma once

enum class RdpKey {
    ScreenModeId,
    DesktopWidth,
    DesktopHeight,
    SessionBpp,
    WinPosStr,
    SmartSizing,
    FullAddress,
    Compression,
    KeyboardHook,
    AudioMode,
    RedirectPrinters,
    RedirectComPorts,
    RedirectSmartCards,
    RedirectClipboard,
    RedirectPosDevices,
    RedirectDrives,
    DrivesToRedirect,
    DevicesToRedirect,
    DisplayConnectionBar,
    AutoReconnectionEnabled,
    UserName,
    Password51,
    Domain,
    RemoteApplicationMode,
    AlternateShell,
    ShellWorkingDirectory,
    DisableWallpaper,
    DisableFullWindowDrag,
    AllowDesktopComposition,
    AllowFontSmoothing,
    DisableMenuAnims,
    DisableThemes,
    DisableCursorSetting,
    BitmapCachePersistEnable,
    GatewayProfileUsageMethod,
    GatewayUsageMethod,
    GatewayCredentialsSource,
    GatewayHostName,
    AuthenticationLevel,
    // Written only when the account turns their option on.
    PromptCredentialOnce,
    UseMultimon,
    SelectedMonitors,
    AdministrativeSession,
    EnableRdsAadAuth,
    // Read only: the writer puts the port into nothing but the address.
    ServerPort,
    Count
};

constexpr int kRdpKeyCount = static_cast<int>(RdpKey::Count);

struct RdpKeySpec {
    RdpKey key;
    const wchar_t* name; // lower case, as the writer spells it
    wchar_t type;        // the letter the writer gives the line
    // The import takes the line with i or s: the writer gives the drive list
    // i and the device list s, the system client gives both s.
    bool readAsIOrS;
};

const RdpKeySpec& RdpKeySpecOf(RdpKey key);

// The key named name (lower case, compared exactly), or RdpKey::Count.
RdpKey FindRdpKey(const wchar_t* name);
