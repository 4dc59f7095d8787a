#include "rdp/rdp_import.h"
#include "ground/account.h"
#include "ground/computer_check.h"
#include "ground/handles.h"
#include "ground/host_port.h"
#include "ground/numbers.h"
#include "ground/text.h"
#include "rdp/rdp_keys.h"
#include "store/connection_options.h"
#include "store/option_tables.h"
#include "store/password.h"

#include <climits>
#include <cstdlib>
#include <iterator>

namespace {

constexpr size_t kMaxKeyChars = 64;
constexpr size_t kShownValueChars = 40; // of a value quoted in a note

using Key = RdpKey;

// The last value given for each key.
struct Values {
    bool present[kRdpKeyCount] = {};
    std::wstring text[kRdpKeyCount];

    bool Has(Key key) const { return present[static_cast<int>(key)]; }
    const std::wstring& operator[](Key key) const { return text[static_cast<int>(key)]; }
};

// A control character other than those that end or indent a line: the mark
// of a file that is no text.
bool IsStrayControl(wchar_t c) {
    return (c < 0x20 && c != L'\t' && c != L'\r' && c != L'\n') || c == 0x7F;
}

// What a refusal calls the value of key: the field it goes into, and the key.
std::wstring ValueName(Key key) {
    static const struct {
        Key key;
        const wchar_t* field;
    } kFields[] = {
        {Key::FullAddress, L"the computer"},
        {Key::UserName, L"the user name"},
        {Key::Domain, L"the domain"},
        {Key::AlternateShell, L"the program to start"},
        {Key::ShellWorkingDirectory, L"the program's folder"},
        {Key::GatewayHostName, L"the gateway"},
        {Key::Password51, L"the saved password"},
        {Key::DrivesToRedirect, L"the list of drives"},
        {Key::DevicesToRedirect, L"the list of devices"},
        {Key::SelectedMonitors, L"the list of monitors"},
        {Key::WinPosStr, L"the window's place"},
    };
    std::wstring quoted = L"\"" + std::wstring(RdpKeySpecOf(key).name) + L"\"";
    for (const auto& row : kFields)
        if (row.key == key)
            return row.field + (L" (" + quoted + L")");
    return L"the setting " + quoted;
}

const wchar_t kBreaksLine[] = L" holds a line break or control character";

// A value as a note quotes it: cut, and marked when it was.
std::wstring Quoted(const std::wstring& value) {
    if (value.size() <= kShownValueChars)
        return L"\"" + value + L"\"";
    return L"\"" + value.substr(0, kShownValueChars) + L"...\"";
}

class Reader {
  public:
    Reader(const Values& values, _ACCOUNT_DATA& account, RdpImportNotes& notes)
        : values_(values), account_(account), notes_(notes) {}

    bool Read() {
        if (!ReadAddress())
            return false;
        ReadUser();
        ReadScreen();
        ReadPlacement();
        ReadOptions();
        ReadDevices();
        ReadProgram();
        ReadExperience();
        ReadPassword();
        ReadFixedLines();
        ReadGateway();
        ReadMonitors();
        FlagInto(Key::AdministrativeSession, account_.AdministrativeSession);
        FlagInto(Key::EnableRdsAadAuth, account_.WebSignIn);
        return true;
    }

  private:
    void Note(Key key, const std::wstring& what) {
        notes_.fields.push_back(std::wstring(RdpKeySpecOf(key).name) + L": " + what);
    }
    void NotCarried(Key key) { Note(key, Quoted(values_[key]) + L" left out"); }

    // The key's number, when it is present and one; a present value that is
    // no number is noted.
    bool Number(Key key, int& value) {
        if (!values_.Has(key))
            return false;
        if (ParseDecimal(values_[key], value))
            return true;
        Note(key, Quoted(values_[key]) + L" is no number, left out");
        return false;
    }

    // A 0-or-1 line; any other value is left out and the field keeps its value.
    bool Flag(Key key, bool& on) {
        int value = 0;
        if (!Number(key, value))
            return false;
        if (value != 0 && value != 1) {
            NotCarried(key);
            return false;
        }
        on = value == 1;
        return true;
    }

    void FlagInto(Key key, INT& field) {
        bool on = false;
        if (Flag(key, on))
            field = on ? 1 : 0;
    }

    void BitInto(Key key, INT& bits, int mask, bool inverse) {
        bool on = false;
        if (!Flag(key, on))
            return;
        if (on != inverse)
            bits |= mask;
        else
            bits &= ~mask;
    }

    // A text field, cut where it ends.
    template <size_t N> void TextInto(Key key, WCHAR (&field)[N], const std::wstring& value) {
        CopyText(field, value.c_str());
        if (value.size() >= N)
            Note(key, L"cut to " + std::to_wstring(N - 1) + L" characters");
    }

    bool ReadAddress() {
        const std::wstring& address = values_[Key::FullAddress];
        if (address.empty()) {
            notes_.refused = L"it names no computer (no \"full address\")";
            return false;
        }
        HostAndPort parts;
        if (!ParseHostAndPort(address, parts)) {
            notes_.refused = L"the address " + Quoted(address) + L" is no computer name";
            return false;
        }
        std::wstring computer = address;
        int port = parts.port;
        int serverPort = 0;
        if (Number(Key::ServerPort, serverPort)) {
            if (serverPort < 1 || serverPort > 65535)
                NotCarried(Key::ServerPort);
            else if (port == 0) {
                port = serverPort;
                // The launch connects to the address alone, so the port goes with it.
                if (serverPort != kRemoteDesktopPort)
                    computer = (parts.ipv6 ? L"[" + parts.host + L"]" : parts.host) + L":" +
                               std::to_wstring(serverPort);
            } else if (serverPort != port)
                Note(Key::ServerPort, Quoted(values_[Key::ServerPort]) +
                                          L" left out: the address names port " + std::to_wstring(port));
        }
        if (computer.size() >= std::size(account_.ComputerName)) {
            notes_.refused = L"the address is longer than " +
                             std::to_wstring(std::size(account_.ComputerName) - 1) + L" characters";
            return false;
        }
        CopyText(account_.ComputerName, computer.c_str());
        if (port != 0)
            account_.Port = port;
        return true;
    }

    void ReadUser() {
        std::wstring user = values_[Key::UserName];
        const std::wstring& domain = values_[Key::Domain];
        if (!domain.empty()) {
            if (user.empty())
                NotCarried(Key::Domain);
            else if (user.find(L'\\') == std::wstring::npos && user.find(L'@') == std::wstring::npos)
                user = domain + L"\\" + user;
        }
        if (values_.Has(Key::UserName) || !user.empty())
            TextInto(Key::UserName, account_.User, user);
    }

    // The table entry of a windowed desktop: the size itself, or else the
    // largest that fits inside it (the smallest for a desktop below all).
    void ReadDesktopSize() {
        int width = 0;
        int height = 0;
        bool hasWidth = Number(Key::DesktopWidth, width);
        bool hasHeight = Number(Key::DesktopHeight, height);
        if (!hasWidth || !hasHeight)
            return;
        if (width <= 0 || height <= 0) {
            Note(Key::DesktopWidth, std::to_wstring(width) + L" x " + std::to_wstring(height) + L" left out");
            return;
        }
        bool exact = false;
        int chosen = FittingResolution(width, height, exact);
        account_.DesktopSize = chosen;
        if (!exact)
            Note(Key::DesktopWidth, std::to_wstring(width) + L" x " + std::to_wstring(height) +
                                        L" taken as " + ResolutionLabels[chosen]);
    }

    void ReadScreen() {
        int mode = 0;
        bool hasMode = Number(Key::ScreenModeId, mode);
        if (hasMode && mode == 2) {
            account_.DesktopSize = kFullScreenIndex;
        } else {
            if (hasMode && mode != 1)
                Note(Key::ScreenModeId, Quoted(values_[Key::ScreenModeId]) + L" taken as windowed");
            ReadDesktopSize();
        }
        int bits = 0;
        if (Number(Key::SessionBpp, bits)) {
            int chosen = 0;
            for (int i = 1; i < kColorDepthCount; ++i)
                if (std::abs(static_cast<long long>(ColorDepthBits[i]) - bits) <
                    std::abs(static_cast<long long>(ColorDepthBits[chosen]) - bits))
                    chosen = i;
            account_.DesktopBpp = chosen;
            if (ColorDepthBits[chosen] != bits)
                Note(Key::SessionBpp,
                     Quoted(values_[Key::SessionBpp]) + L" taken as " + ColorDepthLabels[chosen]);
        }
    }

    // "0,state,left,top,right,bottom": the window's state and its rectangle.
    void ReadPlacement() {
        if (!values_.Has(Key::WinPosStr))
            return;
        const std::wstring& text = values_[Key::WinPosStr];
        int numbers[6] = {};
        int count = 0;
        bool ok = true;
        size_t start = 0;
        for (;;) {
            size_t comma = text.find(L',', start);
            std::wstring part =
                text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start);
            ok = ok && count < 6 && ParseDecimal(part, numbers[count]);
            ++count;
            if (!ok || comma == std::wstring::npos)
                break;
            start = comma + 1;
        }
        long long width = static_cast<long long>(numbers[4]) - numbers[2];
        long long height = static_cast<long long>(numbers[5]) - numbers[3];
        if (!ok || count != 6 || width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX) {
            NotCarried(Key::WinPosStr);
            return;
        }
        int state = numbers[1];
        if (state == kWindowStateWindowed || state == kWindowStateMaximized) {
            account_.WindowState = state;
        } else {
            account_.WindowState = kWindowStateWindowed;
            Note(Key::WinPosStr, L"window state " + std::to_wstring(state) + L" taken as windowed");
        }
        account_.Left = numbers[2];
        account_.Top = numbers[3];
        account_.Width = static_cast<int>(width);
        account_.Height = static_cast<int>(height);
        account_.WindowPosition = kWindowPositionAbsolute;
    }

    // An index line: a position in a table of count entries.
    void IndexInto(Key key, INT& field, int count) {
        int value = 0;
        if (!Number(key, value))
            return;
        if (OptionIndex(value, count) < 0) {
            NotCarried(key);
            return;
        }
        field = value;
    }

    void ReadOptions() {
        FlagInto(Key::SmartSizing, account_.SmartSizing);
        FlagInto(Key::DisplayConnectionBar, account_.DisplayBar);
        FlagInto(Key::AutoReconnectionEnabled, account_.Reconnect);
        IndexInto(Key::AudioMode, account_.RemoteSound, kRemoteSoundCount);
        IndexInto(Key::KeyboardHook, account_.ApplyKeys, kKeyboardCount);
        int level = 0;
        if (values_.Has(Key::AuthenticationLevel) && ParseDecimal(values_[Key::AuthenticationLevel], level) &&
            level == 3) {
            // "No requirement" has no entry; warning is the nearest that still checks.
            account_.ServerAuthentication = 2;
            Note(Key::AuthenticationLevel, L"3 taken as " + std::wstring(ServerAuthenticationLabels[2]));
        } else {
            IndexInto(Key::AuthenticationLevel, account_.ServerAuthentication, kServerAuthenticationCount);
        }
    }

    // A list of drives or devices: only all ("*") or none can be kept. A list
    // of some is left out and nothing is redirected, rather than all.
    void ListInto(Key key, INT& bits, int mask) {
        if (!values_.Has(key))
            return;
        const std::wstring& list = values_[key];
        bool all = false;
        size_t start = 0;
        while (start <= list.size()) {
            size_t end = list.find(L';', start);
            if (list.compare(start, end == std::wstring::npos ? std::wstring::npos : end - start, L"*") == 0)
                all = true;
            if (end == std::wstring::npos)
                break;
            start = end + 1;
        }
        if (all) {
            bits |= mask;
            return;
        }
        bits &= ~mask;
        if (!list.empty())
            Note(key, Quoted(list) + L" left out: only all or none can be redirected");
    }

    void ReadDevices() {
        INT& devices = account_.RedirectDevices;
        BitInto(Key::RedirectPrinters, devices, RedirectPrinters, false);
        BitInto(Key::RedirectComPorts, devices, RedirectSerialPorts, false);
        BitInto(Key::RedirectSmartCards, devices, RedirectSmartCards, false);
        BitInto(Key::RedirectClipboard, devices, RedirectClipboard, false);
        BitInto(Key::RedirectDrives, devices, RedirectDrives, false);
        ListInto(Key::DrivesToRedirect, devices, RedirectDrives); // the list says more than the switch
        ListInto(Key::DevicesToRedirect, devices, RedirectPnpDevices);
    }

    void ReadProgram() {
        const std::wstring& program = values_[Key::AlternateShell];
        const std::wstring& folder = values_[Key::ShellWorkingDirectory];
        if (program.empty() && folder.empty())
            return;
        account_.RunProgram = 1;
        TextInto(Key::AlternateShell, account_.ProgramToRun, program);
        TextInto(Key::ShellWorkingDirectory, account_.ProgramFolder, folder);
    }

    void ReadExperience() {
        INT& allow = account_.AllowOptions;
        BitInto(Key::DisableWallpaper, allow, AllowDesktopBackground, true);
        BitInto(Key::AllowFontSmoothing, allow, AllowFontSmoothing, false);
        BitInto(Key::AllowDesktopComposition, allow, AllowDesktopComposition, false);
        BitInto(Key::DisableFullWindowDrag, allow, AllowFullWindowDrag, true);
        BitInto(Key::DisableMenuAnims, allow, AllowMenuAnimation, true);
        BitInto(Key::DisableThemes, allow, AllowThemes, true);
        BitInto(Key::BitmapCachePersistEnable, allow, AllowBitmapCaching, false);
        BitInto(Key::DisableCursorSetting, allow, AllowCursorBlinking, true);
    }

    // Kept as the protected text it is, and only when it unprotects here: a
    // text for another user or computer would never work.
    void ReadPassword() {
        const std::wstring& text = values_[Key::Password51];
        if (text.empty())
            return;
        bool hex = text.size() < kPasswordHashChars;
        for (wchar_t c : text)
            hex = hex && HexDigitValue(c) >= 0;
        WipedBuffer<wchar_t, kPasswordChars> plain;
        if (hex)
            UnprotectPassword(plain.data, text.c_str());
        if (!plain.data[0]) {
            Note(Key::Password51, L"left out: it is not saved for this Windows user");
            return;
        }
        CopyText(account_.PasswordHash, text.c_str());
    }

    void ExpectNumber(Key key, int expected) {
        int value = 0;
        if (Number(key, value) && value != expected)
            NotCarried(key);
    }

    // Lines the writer gives fixed values; noted only when another value asks
    // for something an account cannot hold.
    void ReadFixedLines() {
        ExpectNumber(Key::RedirectPosDevices, 0);
        ExpectNumber(Key::RemoteApplicationMode, 0);
    }

    // A gateway is kept with an address that is a computer name; it is used
    // when the usage method says so (1, or 2 to bypass it for local addresses).
    void ReadGateway() {
        const std::wstring& host = values_[Key::GatewayHostName];
        if (!host.empty()) {
            if (host.size() < std::size(account_.GatewayHostName) && IsGatewayAddress(host.c_str()))
                CopyText(account_.GatewayHostName, host.c_str());
            else
                NotCarried(Key::GatewayHostName);
        }
        int usage = 0;
        if (Number(Key::GatewayUsageMethod, usage)) {
            if (usage == 1 || usage == 2) {
                account_.UseGateway = account_.GatewayHostName[0] ? 1 : 0;
                account_.GatewayBypassLocal = usage == 2 ? 1 : 0;
            } else if (usage != 0 && usage != 4) {
                NotCarried(Key::GatewayUsageMethod);
            }
        }
        int source = 0;
        if (Number(Key::GatewayCredentialsSource, source)) {
            int method = -1;
            for (int i = 0; i < kGatewayLogonCount; ++i)
                if (GatewayCredentialSources[i] == source)
                    method = i;
            if (method < 0)
                NotCarried(Key::GatewayCredentialsSource);
            else
                account_.GatewayLogonMethod = method;
        }
        FlagInto(Key::PromptCredentialOnce, account_.GatewayCredentialsForComputer);
    }

    // The client's monitor numbers, mapped to this computer's monitors where
    // they exist; the others are noted and left out.
    void ReadMonitors() {
        FlagInto(Key::UseMultimon, account_.UseMultimon);
        if (!values_.Has(Key::SelectedMonitors) || values_[Key::SelectedMonitors].empty())
            return;
        MonitorList present;
        ListMonitors(present);
        MonitorChoice choice{};
        std::wstring missing;
        const std::wstring& list = values_[Key::SelectedMonitors];
        size_t start = 0;
        while (start <= list.size()) {
            size_t comma = list.find(L',', start);
            std::wstring part =
                list.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start);
            int number = -1;
            bool matched = false;
            if (ParseDecimal(part, number))
                for (size_t m = 0; m < present.count && !matched; ++m)
                    if (ClientMonitorNumber(present.items[m].device) == number) {
                        matched = true;
                        bool repeated = false;
                        for (size_t c = 0; c < choice.count; ++c)
                            repeated =
                                repeated || wcscmp(choice.items[c].device, present.items[m].device) == 0;
                        if (!repeated && choice.count < kMaxMonitors) {
                            CopyText(choice.items[choice.count].device, present.items[m].device);
                            choice.items[choice.count++].rect = present.items[m].rect;
                        }
                    }
            if (!matched)
                missing += (missing.empty() ? L"" : L", ") + Quoted(part);
            if (comma == std::wstring::npos)
                break;
            start = comma + 1;
        }
        if (!missing.empty())
            Note(Key::SelectedMonitors, missing + L" left out: no such monitor on this computer");
        if (!FormatMonitorChoice(choice, account_.SelectedMonitors, std::size(account_.SelectedMonitors)))
            account_.SelectedMonitors[0] = 0;
    }

    const Values& values_;
    _ACCOUNT_DATA& account_;
    RdpImportNotes& notes_;
};

// Splits one line into its key, type and value; false for a line of another form.
bool SplitLine(const std::wstring& line, std::wstring& key, wchar_t& type, std::wstring& value) {
    size_t colon = line.find(L':');
    if (colon == std::wstring::npos || colon == 0 || colon > kMaxKeyChars || line.size() < colon + 3 ||
        line[colon + 2] != L':')
        return false;
    type = LowerAscii(line[colon + 1]);
    if (type != L'i' && type != L's' && type != L'b')
        return false;
    key.clear();
    for (size_t i = 0; i < colon; ++i)
        key += LowerAscii(line[i]);
    value = line.substr(colon + 3);
    return true;
}

bool IsBlank(const std::wstring& line) {
    return line.find_first_not_of(L" \t") == std::wstring::npos;
}

bool Utf8ToWide(const char* bytes, int count, std::wstring& text) {
    if (count == 0) {
        text.clear();
        return true;
    }
    int chars = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, count, nullptr, 0);
    if (chars <= 0)
        return false;
    text.assign(static_cast<size_t>(chars), L'\0');
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, count, &text[0], chars) == chars;
}

bool AnsiBytesToWide(const char* bytes, int count, std::wstring& text) {
    int chars = MultiByteToWideChar(CP_ACP, 0, bytes, count, nullptr, 0);
    if (chars <= 0)
        return false;
    text.assign(static_cast<size_t>(chars), L'\0');
    return MultiByteToWideChar(CP_ACP, 0, bytes, count, &text[0], chars) == chars;
}

// The file name without its folder and extension.
std::wstring BaseName(const wchar_t* path) {
    std::wstring name = path;
    size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos)
        name.erase(0, slash + 1);
    size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos)
        name.erase(dot);
    return name;
}

} // namespace

bool DecodeConnectionBytes(const std::vector<char>& bytes, std::wstring& text, std::wstring& refused) {
    text.clear();
    size_t size = bytes.size();
    if (size > kMaxImportBytes) {
        refused = L"it is larger than 1 MiB";
        return false;
    }
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
        if (size % 2 != 0) {
            refused = L"it is no text: an odd number of bytes after a UTF-16 mark";
            return false;
        }
        text.reserve((size - 2) / 2);
        for (size_t i = 2; i < size; i += 2)
            text += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
    } else {
        size_t skip = (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) ? 3 : 0;
        const char* start = bytes.data() + skip;
        int count = static_cast<int>(size - skip);
        for (int i = 0; i < count; ++i)
            if (start[i] == 0) {
                refused = L"it is no text (it holds NUL bytes)";
                return false;
            }
        // Text that is valid UTF-8 is read as such, any other in the ANSI code page.
        bool read = Utf8ToWide(start, count, text) || (skip == 0 && AnsiBytesToWide(start, count, text));
        if (!read) {
            refused = L"it is no valid UTF-8 text";
            return false;
        }
    }
    return true;
}

bool ReadConnectionText(const std::wstring& text, _ACCOUNT_DATA& account, RdpImportNotes& notes) {
    Values values;
    bool anyLine = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        std::wstring line = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        start = end == std::wstring::npos ? text.size() : end + 1;
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        if (IsBlank(line))
            continue;
        anyLine = true;
        std::wstring key;
        std::wstring value;
        wchar_t type = 0;
        bool split = SplitLine(line, key, type, value);
        Key found = split ? FindRdpKey(key.c_str()) : Key::Count;
        // A value of a setting the writer writes stays one line, whatever
        // reader takes the file: one that holds a line break or another
        // control character (a CR would end it early for the client) gives
        // no account.
        if (found != Key::Count && FindLineBreak(value.c_str(), value.size())) {
            notes.refused = ValueName(found) + kBreaksLine;
            return false;
        }
        // Any other line is counted, never read; a control character in it
        // marks a file that is no text.
        for (wchar_t c : line)
            if (IsStrayControl(c)) {
                notes.refused = L"it is no text (it holds control characters)";
                return false;
            }
        if (!split || line.find(L'\r') != std::wstring::npos) {
            ++notes.badLines;
            continue;
        }
        if (found == Key::Count) {
            ++notes.otherSettings;
            continue;
        }
        const RdpKeySpec& row = RdpKeySpecOf(found);
        if (row.readAsIOrS ? (type != L'i' && type != L's') : type != row.type) {
            notes.fields.push_back(key + L": type " + type + L" left out");
            continue;
        }
        values.present[static_cast<int>(found)] = true;
        values.text[static_cast<int>(found)] = value;
    }
    if (!anyLine) {
        notes.refused = L"it is empty";
        return false;
    }
    return Reader(values, account, notes).Read();
}

bool ReadConnectionFile(const wchar_t* path, _ACCOUNT_DATA& account, RdpImportNotes& notes) {
    if (!path || !path[0]) {
        notes.refused = L"it has no name";
        return false;
    }
    UniqueFile file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileSizeEx(file.get(), &size)) {
        notes.refused = L"it cannot be read";
        return false;
    }
    if (size.QuadPart > kMaxImportBytes) {
        notes.refused = L"it is larger than 1 MiB";
        return false;
    }
    std::vector<char> bytes(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (!bytes.empty() &&
        (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
         read != bytes.size())) {
        notes.refused = L"it cannot be read";
        return false;
    }
    std::wstring text;
    if (!DecodeConnectionBytes(bytes, text, notes.refused))
        return false;
    if (!ReadConnectionText(text, account, notes))
        return false;
    std::wstring name = BaseName(path);
    if (FindLineBreak(name.c_str(), name.size())) {
        notes.refused = std::wstring(L"its name") + kBreaksLine;
        return false;
    }
    if (!name.empty())
        CopyText(account.AccountName, name.c_str());
    return true;
}
