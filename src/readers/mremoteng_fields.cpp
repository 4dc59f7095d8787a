#include "readers/mremoteng_fields.h"
#include "ground/account.h"
#include "ground/computer_check.h"
#include "ground/host_port.h"
#include "ground/numbers.h"
#include "ground/text.h"
#include "store/connection_options.h"
#include "store/option_tables.h"
#include "store/wake_options.h"

#include <iterator>

namespace {

using Field = MremotengField;

#define PELORIN_MREMOTENG_NAME(name) L## #name,
const wchar_t* const kFieldNames[] = {PELORIN_MREMOTENG_FIELDS(PELORIN_MREMOTENG_NAME)};
#undef PELORIN_MREMOTENG_NAME
static_assert(std::size(kFieldNames) == kMremotengFieldCount, "one name per field");

bool SameText(const std::wstring& text, const wchar_t* word) {
    size_t i = 0;
    for (; i < text.size() && word[i]; ++i)
        if (LowerAscii(text[i]) != LowerAscii(word[i]))
            return false;
    return i == text.size() && !word[i];
}

// A word of a list of choices: its place in words, or -1.
template <size_t N> int Choice(const std::wstring& text, const wchar_t* const (&words)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (SameText(text, words[i]))
            return static_cast<int>(i);
    return -1;
}

class Mapper {
  public:
    Mapper(const MremotengValues& values, const std::wstring& entry, _ACCOUNT_DATA& account,
           ImportedList& list, std::wstring& refused)
        : values_(values), entry_(entry), account_(account), list_(list), refused_(refused) {}

    bool Map() {
        if (!MapAddress() || !MapGateway())
            return false;
        MapScreen();
        MapResources();
        MapExperience();
        MapSignInProtection();
        MapWake();
        MapCommands();
        Flag(Field::ConnectToConsole, account_.AdministrativeSession);
        static const wchar_t* const kAuthentication[] = {L"NoAuth", L"AuthRequired", L"WarnOnFailedAuth"};
        Index(Field::RDPAuthenticationLevel, kAuthentication, account_.ServerAuthentication);
        NotKeptUnless(Field::LoadBalanceInfo, L"");
        return true;
    }

  private:
    const std::wstring* Value(Field field) const { return values_[field]; }
    // A value that says something: given and not empty.
    const std::wstring* Given(Field field) const {
        const std::wstring* value = Value(field);
        return value && !value->empty() ? value : nullptr;
    }

    void Skip(SkipReason reason, Field field) {
        list_.skipped.push_back({reason, entry_ + L": " + MremotengFieldName(field)});
    }
    void NotKept(Field field) { Skip(SkipReason::SettingNotKept, field); }
    // Noted unless the value is empty or the one given.
    void NotKeptUnless(Field field, const wchar_t* harmless) {
        const std::wstring* value = Given(field);
        if (value && !SameText(*value, harmless))
            NotKept(field);
    }
    bool Refuse(Field field, const wchar_t* what) {
        refused_ = entry_ + L": " + MremotengFieldName(field) + L" " + what;
        return false;
    }

    // True or False; any other value is noted and changes nothing.
    bool Boolean(Field field, bool& on) {
        const std::wstring* value = Given(field);
        if (!value)
            return false;
        if (SameText(*value, L"True") || SameText(*value, L"False")) {
            on = SameText(*value, L"True");
            return true;
        }
        NotKept(field);
        return false;
    }
    void Flag(Field field, INT& target) {
        bool on = false;
        if (Boolean(field, on))
            target = on ? 1 : 0;
    }
    void Bit(Field field, INT& bits, int mask) {
        bool on = false;
        if (Boolean(field, on))
            bits = on ? (bits | mask) : (bits & ~mask);
    }
    template <size_t N> void Index(Field field, const wchar_t* const (&words)[N], INT& target) {
        const std::wstring* value = Given(field);
        if (!value)
            return;
        int chosen = Choice(*value, words);
        if (chosen < 0)
            NotKept(field);
        else
            target = chosen;
    }

    bool MapAddress() {
        const std::wstring* host = Given(Field::Hostname);
        if (!host)
            return Refuse(Field::Hostname, L"names no computer");
        HostAndPort parts;
        if (!ParseHostAndPort(*host, parts))
            return Refuse(Field::Hostname, L"is no computer name");
        int port = parts.port;
        if (const std::wstring* text = Given(Field::Port)) {
            long long given = 0;
            if (!ParseDecimal(*text, 1, 65535, given))
                return Refuse(Field::Port, L"is no port");
            if (port == 0)
                port = static_cast<int>(given);
        }
        std::wstring computer = *host;
        // The launch connects to the address alone, so a port not the usual one goes with it.
        if (parts.port == 0 && port != 0 && port != kRemoteDesktopPort)
            computer = (parts.ipv6 ? L"[" + parts.host + L"]" : parts.host) + L":" + std::to_wstring(port);
        if (computer.size() >= std::size(account_.ComputerName))
            return Refuse(Field::Hostname, L"is too long for the computer's field");
        CopyText(account_.ComputerName, computer.c_str());
        account_.Port = port != 0 ? port : kRemoteDesktopPort;
        return true;
    }

    bool MapGateway() {
        static const wchar_t* const kUsage[] = {L"Never", L"Always", L"Detect"};
        const std::wstring* usageText = Given(Field::RDGatewayUsageMethod);
        int usage = usageText ? Choice(*usageText, kUsage) : 0;
        if (usage < 0) {
            NotKept(Field::RDGatewayUsageMethod);
            usage = 0;
        }
        if (usage == 0)
            return true;
        const std::wstring* host = Given(Field::RDGatewayHostname);
        if (!host) {
            NotKept(Field::RDGatewayUsageMethod);
            return true;
        }
        if (host->size() >= std::size(account_.GatewayHostName))
            return Refuse(Field::RDGatewayHostname, L"is too long for the gateway's field");
        if (!IsGatewayAddress(host->c_str()))
            return Refuse(Field::RDGatewayHostname, L"is no computer name");
        CopyText(account_.GatewayHostName, host->c_str());
        account_.UseGateway = 1;
        account_.GatewayBypassLocal = usage == 2 ? 1 : 0;
        static const wchar_t* const kCredentials[] = {L"No", L"Yes", L"SmartCard"};
        const std::wstring* credentials = Given(Field::RDGatewayUseConnectionCredentials);
        int chosen = credentials ? Choice(*credentials, kCredentials) : -1;
        if (credentials && chosen < 0)
            NotKept(Field::RDGatewayUseConnectionCredentials);
        if (chosen == 0 || chosen == 1)
            account_.GatewayCredentialsForComputer = chosen;
        if (chosen == 2)
            account_.GatewayLogonMethod = 1; // "Smart card"
        // The gateway's own sign-in has no field: the client asks for it.
        if (chosen == 0)
            for (Field field : {Field::RDGatewayUsername, Field::RDGatewayPassword, Field::RDGatewayDomain})
                if (Given(field))
                    NotKept(field);
        return true;
    }

    // FitToWindow, Fullscreen, SmartSize or Res<width>x<height>: a size of
    // the table is taken as the largest entry that fits inside it.
    void MapScreen() {
        static const wchar_t* const kDepths[] = {L"Colors256", L"Colors15Bit", L"Colors16Bit", L"Colors24Bit",
                                                 L"Colors32Bit"};
        Index(Field::Colors, kDepths, account_.DesktopBpp);
        const std::wstring* resolution = Given(Field::Resolution);
        if (!resolution)
            return;
        if (SameText(*resolution, L"Fullscreen")) {
            account_.DesktopSize = kFullScreenIndex;
            return;
        }
        if (SameText(*resolution, L"SmartSize")) {
            account_.SmartSizing = 1;
            return;
        }
        long long width = 0;
        long long height = 0;
        size_t x = resolution->find(L'x', 3);
        if (resolution->size() < 6 || resolution->compare(0, 3, L"Res") != 0 || x == std::wstring::npos ||
            !ParseDecimal(std::wstring_view(*resolution).substr(3, x - 3), 1, 100000, width) ||
            !ParseDecimal(std::wstring_view(*resolution).substr(x + 1), 1, 100000, height)) {
            NotKept(Field::Resolution);
            return;
        }
        bool exact = false;
        account_.DesktopSize = FittingResolution(width, height, exact);
        if (!exact)
            NotKept(Field::Resolution);
    }

    void MapResources() {
        INT& devices = account_.RedirectDevices;
        const std::wstring* drives = Given(Field::RedirectDiskDrives);
        // True and False, or the choice of all drives or none.
        if (drives && (SameText(*drives, L"All") || SameText(*drives, L"None")))
            devices = SameText(*drives, L"All") ? (devices | RedirectDrives) : (devices & ~RedirectDrives);
        else
            Bit(Field::RedirectDiskDrives, devices, RedirectDrives);
        Bit(Field::RedirectPorts, devices, RedirectSerialPorts);
        Bit(Field::RedirectPrinters, devices, RedirectPrinters);
        Bit(Field::RedirectSmartCards, devices, RedirectSmartCards);
        Bit(Field::RedirectClipboard, devices, RedirectClipboard);
        static const wchar_t* const kSound[] = {L"BringToThisComputer", L"LeaveAtRemoteComputer",
                                                L"DoNotPlay"};
        Index(Field::RedirectSound, kSound, account_.RemoteSound);
        NotKeptUnless(Field::RedirectAudioCapture, L"False");
        // Windows key combinations go to the remote computer, or stay here.
        bool remote = false;
        if (Boolean(Field::RedirectKeys, remote))
            account_.ApplyKeys = remote ? 1 : 0;
    }

    void MapExperience() {
        INT& allow = account_.AllowOptions;
        Bit(Field::DisplayWallpaper, allow, AllowDesktopBackground);
        Bit(Field::DisplayThemes, allow, AllowThemes);
        Bit(Field::EnableFontSmoothing, allow, AllowFontSmoothing);
        Bit(Field::EnableDesktopComposition, allow, AllowDesktopComposition);
        Bit(Field::CacheBitmaps, allow, AllowBitmapCaching);
    }

    // Remote Credential Guard where both are asked for: it protects the
    // sign-in as well and still signs in.
    void MapSignInProtection() {
        bool guard = false;
        bool restricted = false;
        Boolean(Field::UseRCG, guard);
        Boolean(Field::UseRestrictedAdmin, restricted);
        if (guard)
            account_.ProtectSignIn = kRemoteCredentialGuard;
        else if (restricted)
            account_.ProtectSignIn = kRestrictedAdministration;
        if (guard && restricted)
            NotKept(Field::UseRestrictedAdmin);
    }

    void MapWake() {
        const std::wstring* text = Given(Field::MacAddress);
        if (!text)
            return;
        unsigned char mac[6];
        if (!ParseMacAddress(text->c_str(), mac)) {
            NotKept(Field::MacAddress);
            return;
        }
        wchar_t stored[kMacTextChars];
        FormatMacAddress(mac, stored);
        CopyText(account_.WakeMac, stored);
        account_.WakeOnLan = 1;
    }

    void MapCommands() {
        for (Field field : {Field::PreExtApp, Field::PostExtApp})
            if (Given(field))
                Skip(SkipReason::Command, field);
    }

    const MremotengValues& values_;
    const std::wstring& entry_;
    _ACCOUNT_DATA& account_;
    ImportedList& list_;
    std::wstring& refused_;
};

} // namespace

const wchar_t* MremotengFieldName(MremotengField field) {
    int index = static_cast<int>(field);
    return index >= 0 && index < kMremotengFieldCount ? kFieldNames[index] : L"";
}

MremotengField FindMremotengField(const wchar_t* name) {
    for (int i = 0; i < kMremotengFieldCount; ++i)
        if (wcscmp(kFieldNames[i], name) == 0)
            return static_cast<MremotengField>(i);
    return MremotengField::Count;
}

bool MapMremotengFields(const MremotengValues& values, const std::wstring& entry, _ACCOUNT_DATA& account,
                        ImportedList& list, std::wstring& refused) {
    return Mapper(values, entry, account, list, refused).Map();
}
