#include "rdp/rdp_keys.h"

#include <iterator>
#include <wchar.h>

namespace {

constexpr RdpKeySpec kRdpKeys[] = {
    {RdpKey::ScreenModeId, L"screen mode id", L'i', false},
    {RdpKey::DesktopWidth, L"desktopwidth", L'i', false},
    {RdpKey::DesktopHeight, L"desktopheight", L'i', false},
    {RdpKey::SessionBpp, L"session bpp", L'i', false},
    {RdpKey::WinPosStr, L"winposstr", L's', false},
    {RdpKey::SmartSizing, L"smart sizing", L'i', false},
    {RdpKey::FullAddress, L"full address", L's', false},
    {RdpKey::Compression, L"compression", L'i', false},
    {RdpKey::KeyboardHook, L"keyboardhook", L'i', false},
    {RdpKey::AudioMode, L"audiomode", L'i', false},
    {RdpKey::RedirectPrinters, L"redirectprinters", L'i', false},
    {RdpKey::RedirectComPorts, L"redirectcomports", L'i', false},
    {RdpKey::RedirectSmartCards, L"redirectsmartcards", L'i', false},
    {RdpKey::RedirectClipboard, L"redirectclipboard", L'i', false},
    {RdpKey::RedirectPosDevices, L"redirectposdevices", L'i', false},
    {RdpKey::RedirectDrives, L"redirectdrives", L'i', false},
    {RdpKey::DrivesToRedirect, L"drivestoredirect", L'i', true},
    {RdpKey::DevicesToRedirect, L"devicestoredirect", L's', true},
    {RdpKey::DisplayConnectionBar, L"displayconnectionbar", L'i', false},
    {RdpKey::AutoReconnectionEnabled, L"autoreconnection enabled", L'i', false},
    {RdpKey::UserName, L"username", L's', false},
    {RdpKey::Password51, L"password 51", L'b', false},
    {RdpKey::Domain, L"domain", L's', false},
    {RdpKey::RemoteApplicationMode, L"remoteapplicationmode", L'i', false},
    {RdpKey::AlternateShell, L"alternate shell", L's', false},
    {RdpKey::ShellWorkingDirectory, L"shell working directory", L's', false},
    {RdpKey::DisableWallpaper, L"disable wallpaper", L'i', false},
    {RdpKey::DisableFullWindowDrag, L"disable full window drag", L'i', false},
    {RdpKey::AllowDesktopComposition, L"allow desktop composition", L'i', false},
    {RdpKey::AllowFontSmoothing, L"allow font smoothing", L'i', false},
    {RdpKey::DisableMenuAnims, L"disable menu anims", L'i', false},
    {RdpKey::DisableThemes, L"disable themes", L'i', false},
    {RdpKey::DisableCursorSetting, L"disable cursor setting", L'i', false},
    {RdpKey::BitmapCachePersistEnable, L"bitmapcachepersistenable", L'i', false},
    {RdpKey::GatewayProfileUsageMethod, L"gatewayprofileusagemethod", L'i', false},
    {RdpKey::GatewayUsageMethod, L"gatewayusagemethod", L'i', false},
    {RdpKey::GatewayCredentialsSource, L"gatewaycredentialssource", L'i', false},
    {RdpKey::GatewayHostName, L"gatewayhostname", L's', false},
    {RdpKey::AuthenticationLevel, L"authentication level", L'i', false},
    {RdpKey::PromptCredentialOnce, L"promptcredentialonce", L'i', false},
    {RdpKey::UseMultimon, L"use multimon", L'i', false},
    {RdpKey::SelectedMonitors, L"selectedmonitors", L's', false},
    {RdpKey::AdministrativeSession, L"administrative session", L'i', false},
    {RdpKey::EnableRdsAadAuth, L"enablerdsaadauth", L'i', false},
    {RdpKey::ServerPort, L"server port", L'i', false},
};

constexpr bool EveryRowAtItsKey() {
    for (int i = 0; i < kRdpKeyCount; ++i)
        if (static_cast<int>(kRdpKeys[i].key) != i)
            return false;
    return true;
}
static_assert(std::size(kRdpKeys) == kRdpKeyCount, "one row for each key");
static_assert(EveryRowAtItsKey(), "the rows stand in the order of RdpKey");

} // namespace

const RdpKeySpec& RdpKeySpecOf(RdpKey key) {
    return kRdpKeys[static_cast<int>(key)];
}

RdpKey FindRdpKey(const wchar_t* name) {
    for (const RdpKeySpec& row : kRdpKeys)
        if (wcscmp(name, row.name) == 0)
            return row.key;
    return RdpKey::Count;
}
