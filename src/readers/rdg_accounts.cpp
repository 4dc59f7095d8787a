#include "ground/account.h"
#include "ground/computer_check.h"
#include "ground/host_port.h"
#include "ground/numbers.h"
#include "ground/text.h"
#include "readers/group_path.h"
#include "readers/rdg_file.h"
#include "readers/rdg_passwords.h"
#include "readers/rdg_tree.h"
#include "readers/reader_bounds.h"
#include "store/account_defaults.h"
#include "store/connection_options.h"
#include "store/option_tables.h"
#include "store/password.h"

#include <cstdlib>
#include <iterator>

namespace {

// The blocks in effect at one place of the tree: null where only the
// program's defaults hold.
using Effective = const Block* [kKinds];

// The words after a field's name.
const std::wstring kHoldsBreak = std::wstring(L" ") + kBreaksLine;
std::wstring Longer(size_t fieldChars) {
    return L" " + LongerThanField(fieldChars);
}

class AccountMaker {
  public:
    AccountMaker(const std::vector<Profile>& profiles, ImportedList& list, ImportContext& context)
        : profiles_(profiles), list_(list), context_(context) {}

    bool Walk(Group& group, const Effective& above, const std::wstring& path) {
        Effective here;
        for (int k = 0; k < kKinds; ++k)
            here[k] = group.settings[k] ? group.settings[k].get() : above[k];
        group.certificate = SameWord(Value(here, Encryption, L"encryptionMethod"), L"Certificate");
        for (const auto& block : group.settings)
            if (block)
                block->certificate = group.certificate;
        size_t nextGroup = 0;
        size_t nextServer = 0;
        for (bool isGroup : group.order) {
            if (!isGroup) {
                if (!MakeAccount(group.servers[nextServer++], here, path, group.certificate))
                    return false;
                continue;
            }
            Group& child = *group.groups[nextGroup++];
            if (FindLineBreak(child.name.c_str(), child.name.size()))
                return Refuse(L"a group in \"" + (path.empty() ? L"the file" : path) + L"\": its name" +
                              kHoldsBreak);
            if (!Walk(child, here, GroupPathWith(path, child.name)))
                return false;
        }
        return true;
    }

  private:
    static std::wstring Joined(const std::wstring& path, const std::wstring& name) {
        return path.empty() ? name : path + L"\\" + name;
    }

    static std::wstring Value(const Effective& blocks, Kind kind, const wchar_t* name) {
        if (blocks[kind]) {
            const std::wstring* own = blocks[kind]->Find(name);
            return own ? *own
                       : std::wstring(RdgProgramDefault(kind, name) ? RdgProgramDefault(kind, name) : L"");
        }
        const wchar_t* fallback = RdgProgramDefault(kind, name);
        return fallback ? fallback : L"";
    }

    bool Refuse(const std::wstring& why) {
        list_.refused = why;
        return false;
    }
    // Refuses the file for the current server's field.
    bool RefuseField(const wchar_t* field, const std::wstring& what) {
        return Refuse(L"line " + std::to_wstring(line_) + L": the server \"" + entry_ + L"\": " + field +
                      what);
    }
    void Skip(SkipReason reason, const std::wstring& what) {
        list_.skipped.push_back({reason, entry_ + L": " + what});
    }

    // A kept text into its field as given; refused when it breaks a line
    // or does not fit.
    template <size_t N> bool Keep(WCHAR (&field)[N], const std::wstring& value, const wchar_t* name) {
        if (FindLineBreak(value.c_str(), value.size()))
            return RefuseField(name, kHoldsBreak);
        if (value.size() >= N)
            return RefuseField(name, Longer(N));
        CopyText(field, value.c_str());
        return true;
    }

    // A True or False value into field (1 or 0); another is noted.
    void Flag(const Effective& blocks, Kind kind, const wchar_t* name, INT& field) {
        std::wstring value = Value(blocks, kind, name);
        if (SameWord(value, L"True"))
            field = 1;
        else if (SameWord(value, L"False"))
            field = 0;
        else
            Skip(SkipReason::SettingNotKept, std::wstring(name) + L" \"" + value + L"\"");
    }
    void Bit(const Effective& blocks, Kind kind, const wchar_t* name, INT& bits, int mask) {
        INT on = (bits & mask) ? 1 : 0;
        Flag(blocks, kind, name, on);
        bits = on ? (bits | mask) : (bits & ~mask);
    }
    // One of words (their index) into field; another is noted.
    template <size_t N>
    void Choice(const Effective& blocks, Kind kind, const wchar_t* name, const wchar_t* const (&words)[N],
                const int (&codes)[N], INT& field) {
        std::wstring value = Value(blocks, kind, name);
        for (size_t i = 0; i < N; ++i)
            if (SameWord(value, words[i])) {
                field = codes[i];
                return;
            }
        Skip(SkipReason::SettingNotKept, std::wstring(name) + L" \"" + value + L"\"");
    }

    bool MakeAccount(Server& server, const Effective& group, const std::wstring& path, bool certificate) {
        ++made_;
        if (made_ % 100 == 0 && !context_.Continue(static_cast<unsigned>(made_), 0))
            return Refuse(L"cancelled");
        Effective blocks;
        for (int k = 0; k < kKinds; ++k) {
            blocks[k] = server.settings[k] ? server.settings[k].get() : group[k];
            if (server.settings[k])
                server.settings[k]->certificate = certificate;
        }
        line_ = server.line;
        std::wstring shown = server.display.empty() ? server.computer : server.display;
        entry_ = Joined(path, shown);
        AccountReference account(CreateNewAccount());
        if (!account)
            return Refuse(L"there is not enough memory");
        if (FindLineBreak(shown.c_str(), shown.size()))
            return RefuseField(L"its name", kHoldsBreak);
        CopyText(account->AccountName, shown.c_str());
        SetGroupPath(*account, path);
        if (!ReadAddress(*account, server, blocks) || !ReadSignIn(*account, blocks) ||
            !ReadConnection(*account, blocks) || !ReadGateway(*account, blocks))
            return false;
        ReadDisplay(*account, blocks);
        ReadResources(*account, blocks);
        static const wchar_t* const kAuthentication[] = {L"None", L"Required", L"Warn"};
        static const int kAuthenticationCodes[] = {0, 1, 2};
        Choice(blocks, Security, L"authentication", kAuthentication, kAuthenticationCodes,
               account->ServerAuthentication);
        list_.accounts.push_back(std::move(account));
        return true;
    }

    bool ReadAddress(_ACCOUNT_DATA& account, const Server& server, const Effective& blocks) {
        if (server.computer.empty())
            return RefuseField(L"its computer", L" is empty");
        if (FindLineBreak(server.computer.c_str(), server.computer.size()))
            return RefuseField(L"its computer", kHoldsBreak);
        HostAndPort address;
        if (!ParseHostAndPort(server.computer, address))
            return RefuseField(L"its computer", L" \"" + server.computer + L"\" is no computer name");
        std::wstring portText = Value(blocks, Connection, L"port");
        int port = address.port;
        int given = 0;
        if (!ParseDecimal(portText, given) || given < 1 || given > 65535)
            Skip(SkipReason::SettingNotKept, L"port \"" + portText + L"\"");
        else if (port == 0)
            port = given;
        if (port == 0)
            port = kRemoteDesktopPort;
        std::wstring computer = server.computer;
        if (address.port == 0 && port != kRemoteDesktopPort)
            computer =
                (address.ipv6 ? L"[" + address.host + L"]" : address.host) + L":" + std::to_wstring(port);
        if (!Keep(account.ComputerName, computer, L"its computer"))
            return false;
        account.Port = port;
        return true;
    }

    // The profile named name, as a sign-in of the list: its index, or -1
    // when the file holds none by that name.
    bool SignInOf(const std::wstring& name, int& index) {
        index = -1;
        const Profile* profile = nullptr;
        for (const Profile& candidate : profiles_)
            if (!profile && SameWord(candidate.name, name.c_str()))
                profile = &candidate;
        if (!profile)
            return true;
        std::wstring shown = GroupPathWith(std::wstring(), profile->name); // as one level names it
        for (size_t i = 0; i < list_.signIns.size(); ++i)
            if (SameWord(list_.signIns[i].Name, shown.c_str())) {
                index = static_cast<int>(i);
                return true;
            }
        SignInSettings signIn;
        if (FindLineBreak(profile->name.c_str(), profile->name.size()))
            return Refuse(L"the credential profile \"" + shown + L"\": its name" + kHoldsBreak);
        CopyText(signIn.Name, shown.c_str());
        std::wstring what = L"the credential profile \"" + shown + L"\": ";
        for (auto field : {std::make_pair(&profile->user, L"its user name"),
                           std::make_pair(&profile->domain, L"its domain")})
            if (FindLineBreak(field.first->c_str(), field.first->size()))
                return Refuse(what + field.second + kHoldsBreak);
        if (profile->user.size() >= std::size(signIn.User))
            return Refuse(what + L"its user name" + Longer(std::size(signIn.User)));
        if (profile->domain.size() >= std::size(signIn.Domain))
            return Refuse(what + L"its domain" + Longer(std::size(signIn.Domain)));
        CopyText(signIn.User, profile->user.c_str());
        CopyText(signIn.Domain, profile->domain.c_str());
        bool certificate = profile->owner && profile->owner->certificate;
        if (ReadRdgPassword(profile->password, certificate, signIn.PasswordHash) ==
            RdgPasswordOutcome::NotRead)
            list_.skipped.push_back({SkipReason::PasswordNotRead, L"credential profile \"" + shown + L"\""});
        list_.signIns.push_back(signIn);
        index = static_cast<int>(list_.signIns.size() - 1);
        return true;
    }

    bool ReadSignIn(_ACCOUNT_DATA& account, const Effective& blocks) {
        std::wstring profile = Value(blocks, Logon, L"profileName");
        if (!profile.empty() && !SameWord(profile, L"Custom")) {
            bool global = blocks[Logon] && SameWord(blocks[Logon]->scope, L"Global");
            int index = -1;
            if (!global && !SignInOf(profile, index))
                return false;
            if (index < 0) {
                Skip(SkipReason::SettingNotKept, L"the credential profile \"" + profile +
                                                     (global ? L"\" of the program's own settings"
                                                             : L"\", which the file does not hold"));
                return true;
            }
            CopyText(account.SignIn, list_.signIns[index].Name);
            return true;
        }
        std::wstring user = Value(blocks, Logon, L"userName");
        std::wstring domain = Value(blocks, Logon, L"domain");
        if (FindLineBreak(domain.c_str(), domain.size()))
            return RefuseField(L"its domain", kHoldsBreak);
        if (!domain.empty() && !user.empty() && user.find(L'\\') == std::wstring::npos &&
            user.find(L'@') == std::wstring::npos)
            user = domain + L"\\" + user;
        if (!Keep(account.User, user, L"its user name"))
            return false;
        bool certificate = blocks[Logon] && blocks[Logon]->certificate;
        if (ReadRdgPassword(Value(blocks, Logon, L"password"), certificate, account.PasswordHash) ==
            RdgPasswordOutcome::NotRead)
            Skip(SkipReason::PasswordNotRead, L"its password");
        return true;
    }

    bool ReadConnection(_ACCOUNT_DATA& account, const Effective& blocks) {
        Flag(blocks, Connection, L"connectToConsole", account.AdministrativeSession);
        std::wstring program = Value(blocks, Connection, L"startProgram");
        std::wstring folder = Value(blocks, Connection, L"workingDir");
        if (!program.empty() || !folder.empty()) {
            account.RunProgram = 1;
            if (!Keep(account.ProgramToRun, program, L"its start program") ||
                !Keep(account.ProgramFolder, folder, L"its start program's folder"))
                return false;
        }
        if (!Value(blocks, Connection, L"loadBalanceInfo").empty())
            Skip(SkipReason::SettingNotKept, L"load balancing information");
        return true;
    }

    bool ReadGateway(_ACCOUNT_DATA& account, const Effective& blocks) {
        std::wstring enabled = Value(blocks, Gateway, L"enabled");
        if (!SameWord(enabled, L"True"))
            return true;
        std::wstring host = Value(blocks, Gateway, L"hostName");
        if (host.empty()) {
            Skip(SkipReason::SettingNotKept, L"a gateway without an address");
            return true;
        }
        if (FindLineBreak(host.c_str(), host.size()))
            return RefuseField(L"its gateway", kHoldsBreak);
        if (!IsGatewayAddress(host.c_str()))
            return RefuseField(L"its gateway", L" \"" + host + L"\" is no computer name");
        if (!Keep(account.GatewayHostName, host, L"its gateway"))
            return false;
        account.UseGateway = 1;
        Flag(blocks, Gateway, L"localBypass", account.GatewayBypassLocal);
        Flag(blocks, Gateway, L"credSharing", account.GatewayCredentialsForComputer);
        static const wchar_t* const kMethods[] = {L"NTLM", L"Password", L"SmartCard", L"Any"};
        static const int kMethodCodes[] = {0, 0, 1, 2};
        Choice(blocks, Gateway, L"logonMethod", kMethods, kMethodCodes, account.GatewayLogonMethod);
        std::wstring profile = Value(blocks, Gateway, L"profileName");
        if ((!profile.empty() && !SameWord(profile, L"Custom")) ||
            !Value(blocks, Gateway, L"userName").empty() || !Value(blocks, Gateway, L"password").empty())
            Skip(SkipReason::SettingNotKept, L"its gateway's own credentials");
        return true;
    }

    void ReadDisplay(_ACCOUNT_DATA& account, const Effective& blocks) {
        std::wstring full = Value(blocks, Display, L"fullScreen");
        if (SameWord(full, L"True")) {
            account.DesktopSize = kFullScreenIndex;
        } else if (SameWord(Value(blocks, Display, L"sameSizeAsClientArea"), L"True")) {
            Skip(SkipReason::SettingNotKept, L"a screen the size of the program's window");
        } else {
            std::wstring size = Value(blocks, Display, L"size");
            size_t by = size.find(L'x');
            int width = 0;
            int height = 0;
            auto trimmed = [](std::wstring text) {
                size_t first = text.find_first_not_of(L' ');
                size_t last = text.find_last_not_of(L' ');
                return first == std::wstring::npos ? std::wstring() : text.substr(first, last - first + 1);
            };
            if (by == std::wstring::npos || !ParseDecimal(trimmed(size.substr(0, by)), width) ||
                !ParseDecimal(trimmed(size.substr(by + 1)), height) || width <= 0 || height <= 0) {
                Skip(SkipReason::SettingNotKept, L"screen size \"" + size + L"\"");
            } else {
                bool exact = false;
                int chosen = FittingResolution(width, height, exact);
                account.DesktopSize = chosen;
                if (!exact)
                    Skip(SkipReason::SettingNotKept,
                         L"screen size " + size + L", taken as " + ResolutionLabels[chosen]);
            }
        }
        std::wstring depth = Value(blocks, Display, L"colorDepth");
        int bits = 0;
        if (!ParseDecimal(depth, bits)) {
            Skip(SkipReason::SettingNotKept, L"colour depth \"" + depth + L"\"");
            return;
        }
        int chosen = 0;
        for (int i = 1; i < kColorDepthCount; ++i)
            if (std::abs(ColorDepthBits[i] - bits) < std::abs(ColorDepthBits[chosen] - bits))
                chosen = i;
        account.DesktopBpp = chosen;
        if (ColorDepthBits[chosen] != bits)
            Skip(SkipReason::SettingNotKept,
                 L"colour depth " + depth + L", taken as " + ColorDepthLabels[chosen]);
    }

    void ReadResources(_ACCOUNT_DATA& account, const Effective& blocks) {
        static const wchar_t* const kSound[] = {L"Client", L"Remote", L"NoSound"};
        static const int kSoundCodes[] = {0, 1, 2};
        Choice(blocks, Resources, L"audioRedirection", kSound, kSoundCodes, account.RemoteSound);
        static const wchar_t* const kKeys[] = {L"Local", L"Remote", L"FullScreenClient"};
        static const int kKeyCodes[] = {0, 1, 2};
        Choice(blocks, Resources, L"keyboardHook", kKeys, kKeyCodes, account.ApplyKeys);
        std::wstring capture = Value(blocks, Resources, L"audioCaptureRedirection");
        if (!SameWord(capture, L"DoNotRecord"))
            Skip(SkipReason::SettingNotKept, L"audio capture \"" + capture + L"\"");
        INT& devices = account.RedirectDevices;
        Bit(blocks, Resources, L"redirectClipboard", devices, RedirectClipboard);
        Bit(blocks, Resources, L"redirectPrinters", devices, RedirectPrinters);
        Bit(blocks, Resources, L"redirectPorts", devices, RedirectSerialPorts);
        Bit(blocks, Resources, L"redirectSmartCards", devices, RedirectSmartCards);
        Bit(blocks, Resources, L"redirectPnpDevices", devices, RedirectPnpDevices);
        Bit(blocks, Resources, L"redirectDrives", devices, RedirectDrives);
        const std::vector<std::wstring>* drives = blocks[Resources] ? &blocks[Resources]->drives : nullptr;
        if ((devices & RedirectDrives) && drives && !drives->empty()) {
            // Only all drives or none can be shared: some are none, never all.
            devices &= ~RedirectDrives;
            std::wstring named;
            for (const std::wstring& drive : *drives)
                named += (named.empty() ? L"" : L", ") + drive;
            Skip(SkipReason::SettingNotKept,
                 L"the drives " + named + L" (only all drives or none can be shared)");
        }
    }

    const std::vector<Profile>& profiles_;
    ImportedList& list_;
    ImportContext& context_;
    std::wstring entry_;
    UINT line_ = 0;
    size_t made_ = 0;
};

} // namespace

bool MakeRdgAccounts(Group& root, std::vector<Profile>& profiles, ImportedList& list,
                     ImportContext& context) {
    Effective none = {};
    return AccountMaker(profiles, list, context).Walk(root, none, L"");
}
