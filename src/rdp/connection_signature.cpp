#include "rdp/connection_signature.h"
#include "ground/handles.h"

#include <cstddef>
#include <iterator>
#include <new>

const SecureSetting kSecureSettings[] = {
    {L"full address:s:", L"Full Address"},
    {L"alternate full address:s:", L"Alternate Full Address"},
    {L"pcb:s:", L"PCB"},
    {L"use redirection server name:i:", L"Use Redirection Server Name"},
    {L"server port:i:", L"Server Port"},
    {L"negotiate security layer:i:", L"Negotiate Security Layer"},
    {L"enablecredsspsupport:i:", L"EnableCredSspSupport"},
    {L"disableconnectionsharing:i:", L"DisableConnectionSharing"},
    {L"autoreconnection enabled:i:", L"AutoReconnection Enabled"},
    {L"gatewayhostname:s:", L"GatewayHostname"},
    {L"gatewayusagemethod:i:", L"GatewayUsageMethod"},
    {L"gatewayprofileusagemethod:i:", L"GatewayProfileUsageMethod"},
    {L"gatewaycredentialssource:i:", L"GatewayCredentialsSource"},
    {L"support url:s:", L"Support URL"},
    {L"promptcredentialonce:i:", L"PromptCredentialOnce"},
    {L"require pre-authentication:i:", L"Require pre-authentication"},
    {L"pre-authentication server address:s:", L"Pre-authentication server address"},
    {L"alternate shell:s:", L"Alternate Shell"},
    {L"shell working directory:s:", L"Shell Working Directory"},
    {L"remoteapplicationprogram:s:", L"RemoteApplicationProgram"},
    {L"remoteapplicationexpandworkingdir:s:", L"RemoteApplicationExpandWorkingdir"},
    {L"remoteapplicationmode:i:", L"RemoteApplicationMode"},
    {L"remoteapplicationguid:s:", L"RemoteApplicationGuid"},
    {L"remoteapplicationname:s:", L"RemoteApplicationName"},
    {L"remoteapplicationicon:s:", L"RemoteApplicationIcon"},
    {L"remoteapplicationfile:s:", L"RemoteApplicationFile"},
    {L"remoteapplicationfileextensions:s:", L"RemoteApplicationFileExtensions"},
    {L"remoteapplicationcmdline:s:", L"RemoteApplicationCmdLine"},
    {L"remoteapplicationexpandcmdline:s:", L"RemoteApplicationExpandCmdLine"},
    {L"prompt for credentials:i:", L"Prompt For Credentials"},
    {L"authentication level:i:", L"Authentication Level"},
    {L"audiomode:i:", L"AudioMode"},
    {L"redirectdrives:i:", L"RedirectDrives"},
    {L"redirectprinters:i:", L"RedirectPrinters"},
    {L"redirectcomports:i:", L"RedirectCOMPorts"},
    {L"redirectsmartcards:i:", L"RedirectSmartCards"},
    {L"redirectposdevices:i:", L"RedirectPOSDevices"},
    {L"redirectclipboard:i:", L"RedirectClipboard"},
    {L"devicestoredirect:s:", L"DevicesToRedirect"},
    {L"drivestoredirect:s:", L"DrivesToRedirect"},
    {L"loadbalanceinfo:s:", L"LoadBalanceInfo"},
    {L"redirectdirectx:i:", L"RedirectDirectX"},
    {L"rdgiskdcproxy:i:", L"RDGIsKDCProxy"},
    {L"kdcproxyname:s:", L"KDCProxyName"},
    {L"eventloguploadaddress:s:", L"EventLogUploadAddress"},
    {L"redirectwebauthn:i:", L"RedirectWebAuthn"},
    {L"enablerdsaadauth:i:", L"EnableRdsAadAuth"},
};
const size_t kSecureSettingCount = std::size(kSecureSettings);

namespace {

const SecureSetting& FullAddress = kSecureSettings[0];
const SecureSetting& AlternateAddress = kSecureSettings[1];

bool StartsWith(const std::wstring& line, const wchar_t* prefix) {
    return line.compare(0, wcslen(prefix), prefix) == 0;
}

// The first line that is setting, or lines.size().
size_t Find(const std::vector<std::wstring>& lines, const SecureSetting& setting) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (StartsWith(lines[i], setting.prefix))
            return i;
    return lines.size();
}

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void AppendBase64(std::wstring& out, const std::vector<BYTE>& bytes) {
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        unsigned v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6)
            out += static_cast<wchar_t>(kBase64[(v >> shift) & 63]);
    }
    size_t rest = bytes.size() - i;
    if (rest) {
        unsigned v = bytes[i] << 16 | (rest == 2 ? bytes[i + 1] << 8 : 0);
        out += static_cast<wchar_t>(kBase64[(v >> 18) & 63]);
        out += static_cast<wchar_t>(kBase64[(v >> 12) & 63]);
        out += rest == 2 ? static_cast<wchar_t>(kBase64[(v >> 6) & 63]) : L'=';
        out += L'=';
    }
}

void PutLittleEndian(std::vector<BYTE>& out, DWORD value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

// Adds the alternate address after the full address where one is due; the
// place of the line added, or lines.size() when none was added.
size_t AddAlternateAddress(std::vector<std::wstring>& lines) {
    size_t address = Find(lines, FullAddress);
    if (address == lines.size() || Find(lines, AlternateAddress) != lines.size())
        return lines.size();
    lines.insert(lines.begin() + address + 1,
                 AlternateAddress.prefix + lines[address].substr(wcslen(FullAddress.prefix)));
    return address + 1;
}

} // namespace

const SecureSetting* SecureSettingOf(const std::wstring& line) {
    for (const SecureSetting& setting : kSecureSettings)
        if (StartsWith(line, setting.prefix))
            return &setting;
    return nullptr;
}

std::wstring SignedMessageOf(const std::vector<std::wstring>& lines, std::wstring& scopeLine) {
    std::wstring message;
    scopeLine = L"signscope:s:";
    bool first = true;
    for (const SecureSetting& setting : kSecureSettings) {
        size_t at = Find(lines, setting);
        if (at == lines.size())
            continue;
        message += lines[at];
        message += L"\r\n";
        if (!first)
            scopeLine += L',';
        scopeLine += setting.name;
        first = false;
    }
    message += scopeLine;
    message += L"\r\n";
    message += L'\0';
    return message;
}

std::wstring SigningMessageOf(std::vector<std::wstring> lines) {
    AddAlternateAddress(lines);
    std::wstring scopeLine;
    return SignedMessageOf(lines, scopeLine);
}

DWORD SignConnectionLines(std::vector<std::wstring>& lines, const SigningKey& key, std::wstring& scopeLine,
                          std::wstring& signatureLine) {
    if (!key.certificate || !key.provider)
        return ERROR_INVALID_PARAMETER;
    size_t added = AddAlternateAddress(lines);
    bool addAlternate = added < lines.size();

    std::wstring message = SignedMessageOf(lines, scopeLine);
    std::vector<BYTE> der;
    DWORD error = SignDetached(key, reinterpret_cast<const BYTE*>(message.data()),
                               static_cast<DWORD>(message.size() * sizeof(wchar_t)), der);
    if (error != ERROR_SUCCESS) {
        if (addAlternate)
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(added));
        scopeLine.clear();
        return error;
    }
    std::vector<BYTE> blob;
    blob.reserve(12 + der.size());
    PutLittleEndian(blob, 0x00010001);
    PutLittleEndian(blob, 0x00000001);
    PutLittleEndian(blob, static_cast<DWORD>(der.size()));
    blob.insert(blob.end(), der.begin(), der.end());
    signatureLine = L"signature:s:";
    AppendBase64(signatureLine, blob);
    return ERROR_SUCCESS;
}
