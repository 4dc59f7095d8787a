#include "rdp/connection_file.h"
#include "certs/signing_certificate.h"
#include "ground/account.h"
#include "ground/handles.h"
#include "ground/seams.h"
#include "ground/text.h"
#include "rdp/connection_signature.h"
#include "store/connection_options.h"
#include "store/option_tables.h"

#include <shlobj.h>

#include <iterator>
#include <new>

namespace {

// U+FEFF, whose UTF-16LE bytes are the byte-order mark FF FE.
constexpr wchar_t kByteOrderMark = 0xFEFF;

BOOL WriteBytes(HANDLE file, const void* data, size_t bytes) {
    DWORD written = 0;
    BOOL result = WriteFile(file, data, static_cast<DWORD>(bytes), &written, nullptr);
    // A short write would leave a line cut; count it as the failure it is.
    return (result && written == bytes) ? result : FALSE;
}

// Names that Windows maps to devices, whatever extension follows them.
bool IsDeviceName(const wchar_t* name) {
    size_t base = 0;
    while (name[base] && name[base] != L'.')
        ++base;
    while (base > 0 && name[base - 1] == L' ')
        --base;
    static const wchar_t* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t* device : kDevices)
        if (wcslen(device) == base && _wcsnicmp(name, device, base) == 0)
            return true;
    if (base == 4 && (_wcsnicmp(name, L"COM", 3) == 0 || _wcsnicmp(name, L"LPT", 3) == 0)) {
        wchar_t number = name[3];
        return (number >= L'0' && number <= L'9') || number == 0x00B9 || number == 0x00B2 || number == 0x00B3;
    }
    return false;
}

// out = the parts joined, when they fit in kConnectionPathChars with the terminator.
bool JoinPath(wchar_t (&out)[kConnectionPathChars], const wchar_t* first, const wchar_t* second,
              const wchar_t* third = L"", const wchar_t* fourth = L"") {
    size_t length = wcslen(first) + wcslen(second) + wcslen(third) + wcslen(fourth);
    if (length >= kConnectionPathChars)
        return false;
    CopyText(out, first);
    AppendText(out, kConnectionPathChars, second);
    AppendText(out, kConnectionPathChars, third);
    AppendText(out, kConnectionPathChars, fourth);
    return true;
}

// The right or bottom edge as a 32-bit value, wrapping like the integers it is
// made of instead of overflowing.
int Edge(int start, int extent) {
    return static_cast<int>(static_cast<unsigned>(start) + static_cast<unsigned>(extent));
}

int Bit(int bits, int mask) {
    return (bits & mask) ? 1 : 0;
}
int ClearBit(int bits, int mask) {
    return (bits & mask) ? 0 : 1;
}
int OneOrZero(int value) {
    return value == 1 ? 1 : 0;
}

std::wstring Number(int value) {
    wchar_t digits[16];
    FormatText(digits, std::size(digits), L"%d", value);
    return digits;
}

// A text field of the account up to its terminator, never past the field.
template <size_t N> std::wstring Field(const WCHAR (&field)[N]) {
    return std::wstring(field, wcsnlen(field, N));
}

void Wipe(std::wstring& text) {
    if (!text.empty())
        SecureZeroMemory(&text[0], text.size() * sizeof(wchar_t));
}

// Text lines whose characters are wiped when they go.
struct WipedText {
    std::vector<std::wstring> lines;
    WipedText() = default;
    WipedText(const WipedText&) = delete;
    WipedText& operator=(const WipedText&) = delete;
    ~WipedText() {
        for (std::wstring& line : lines)
            Wipe(line);
    }
};

// The byte-order mark and lines, each with its CR LF, in one write into the
// file at path, created as disposition says (CREATE_ALWAYS replaces a file
// there, CREATE_NEW never opens one), and the file closed. ERROR_SUCCESS, or
// the system's error (ERROR_FILE_EXISTS: CREATE_NEW found a file there).
DWORD WriteTextLinesTo(const std::vector<std::wstring>& lines, const wchar_t* path, DWORD disposition) {
    if (!path || !path[0])
        return ERROR_INVALID_PARAMETER;
    std::wstring text;
    try {
        size_t chars = 1;
        for (const std::wstring& line : lines)
            chars += line.size() + 2;
        text.reserve(chars);
        text += kByteOrderMark;
        for (const std::wstring& line : lines) {
            text += line;
            text += L"\r\n";
        }
    } catch (const std::bad_alloc&) {
        Wipe(text);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    UniqueFile file(CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD error = file ? ERROR_SUCCESS : GetLastError();
    if (error == ERROR_ALREADY_EXISTS && disposition == CREATE_NEW)
        error = ERROR_FILE_EXISTS;
    if (file && !WriteBytes(file.get(), text.data(), text.size() * sizeof(wchar_t)))
        error = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
    Wipe(text);
    if (file && !file.Close() && error == ERROR_SUCCESS)
        error = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
    return error;
}

void WipeAndClear(std::vector<ConnectionLine>& lines) {
    for (ConnectionLine& line : lines)
        Wipe(line.value);
    lines.clear();
}

void AppendLine(std::wstring& text, const ConnectionLine& line) {
    const RdpKeySpec& row = RdpKeySpecOf(line.key);
    text += row.name;
    text += L':';
    text += row.type;
    text += L':';
    text += line.value;
}

void ComposeLines(std::vector<ConnectionLine>& out, const _ACCOUNT_DATA& account, int sizeIndex,
                  int bppIndex) {
    auto add = [&out](RdpKey key, std::wstring value) { out.push_back({key, std::move(value)}); };
    bool fullScreen = sizeIndex == kFullScreenIndex;
    int width = fullScreen ? GetSystemMetrics(SM_CXSCREEN) : ResolutionWidths[sizeIndex];
    int height = fullScreen ? GetSystemMetrics(SM_CYSCREEN) : ResolutionHeights[sizeIndex];
    wchar_t placement[96];
    FormatText(placement, 96, L"0,%d,%d,%d,%d,%d", account.WindowState, account.Left, account.Top,
               Edge(account.Left, account.Width), Edge(account.Top, account.Height));
    int devices = account.RedirectDevices;
    int allow = account.AllowOptions;

    out.reserve(kRdpKeyCount);
    add(RdpKey::ScreenModeId, Number(fullScreen ? 2 : 1));
    add(RdpKey::DesktopWidth, Number(width));
    add(RdpKey::DesktopHeight, Number(height));
    add(RdpKey::SessionBpp, Number(ColorDepthBits[bppIndex]));
    add(RdpKey::WinPosStr, placement);
    add(RdpKey::SmartSizing, Number(OneOrZero(account.SmartSizing)));
    add(RdpKey::FullAddress, Field(account.ComputerName));
    add(RdpKey::Compression, Number(1));
    add(RdpKey::KeyboardHook, Number(account.ApplyKeys));
    add(RdpKey::AudioMode, Number(account.RemoteSound));
    add(RdpKey::RedirectPrinters, Number(Bit(devices, RedirectPrinters)));
    add(RdpKey::RedirectComPorts, Number(Bit(devices, RedirectSerialPorts)));
    add(RdpKey::RedirectSmartCards, Number(Bit(devices, RedirectSmartCards)));
    add(RdpKey::RedirectClipboard, Number(Bit(devices, RedirectClipboard)));
    add(RdpKey::RedirectPosDevices, Number(0));
    add(RdpKey::RedirectDrives, Number(Bit(devices, RedirectDrives)));
    // The drive line carries the type letter i, the device line s.
    add(RdpKey::DrivesToRedirect, (devices & RedirectDrives) ? L"*" : L"");
    if (devices & RedirectPnpDevices)
        add(RdpKey::DevicesToRedirect, L"*");
    add(RdpKey::DisplayConnectionBar, Number(OneOrZero(account.DisplayBar)));
    add(RdpKey::AutoReconnectionEnabled, Number(OneOrZero(account.Reconnect)));
    add(RdpKey::UserName, Field(account.User));
    if (SendsSavedPassword(account)) // a protected sign-in sends no password
        add(RdpKey::Password51, Field(account.PasswordHash));
    add(RdpKey::Domain, L"");
    add(RdpKey::RemoteApplicationMode, Number(0));
    if (account.RunProgram != 0) {
        add(RdpKey::AlternateShell, Field(account.ProgramToRun));
        add(RdpKey::ShellWorkingDirectory, Field(account.ProgramFolder));
    }
    // "disable" lines carry the inverse of their bit, "allow" and the cache line the bit.
    add(RdpKey::DisableWallpaper, Number(ClearBit(allow, AllowDesktopBackground)));
    add(RdpKey::DisableFullWindowDrag, Number(ClearBit(allow, AllowFullWindowDrag)));
    add(RdpKey::AllowDesktopComposition, Number(Bit(allow, AllowDesktopComposition)));
    add(RdpKey::AllowFontSmoothing, Number(Bit(allow, AllowFontSmoothing)));
    add(RdpKey::DisableMenuAnims, Number(ClearBit(allow, AllowMenuAnimation)));
    add(RdpKey::DisableThemes, Number(ClearBit(allow, AllowThemes)));
    add(RdpKey::DisableCursorSetting, Number(ClearBit(allow, AllowCursorBlinking)));
    add(RdpKey::BitmapCachePersistEnable, Number(Bit(allow, AllowBitmapCaching)));
    // Without a gateway, values that ask for none; the client takes explicit
    // gateway values only with the profile usage method 1.
    bool gateway = UsesGateway(account);
    int logon = OptionIndex(account.GatewayLogonMethod, kGatewayLogonCount);
    add(RdpKey::GatewayProfileUsageMethod, Number(gateway ? 1 : 0));
    add(RdpKey::GatewayUsageMethod, Number(gateway ? (account.GatewayBypassLocal == 1 ? 2 : 1) : 4));
    add(RdpKey::GatewayCredentialsSource,
        Number(gateway ? GatewayCredentialSources[logon < 0 ? kDefaultGatewayLogonMethod : logon] : 4));
    add(RdpKey::GatewayHostName, gateway ? Field(account.GatewayHostName) : L"");
    add(RdpKey::AuthenticationLevel, Number(account.ServerAuthentication));
    // A new line goes here, after all of the above, and is added only when
    // the account's option for it is on: the file of an account that does not
    // use it stays byte for byte what it is.
    if (gateway)
        add(RdpKey::PromptCredentialOnce, Number(OneOrZero(account.GatewayCredentialsForComputer)));
    if (account.UseMultimon == 1) {
        add(RdpKey::UseMultimon, Number(1));
        MonitorList present;
        ListMonitors(present);
        wchar_t numbers[kMaxMonitors * 6] = L"";
        SelectedMonitorNumbers(account, present, numbers, std::size(numbers));
        if (numbers[0])
            add(RdpKey::SelectedMonitors, numbers);
    }
    if (account.AdministrativeSession == 1)
        add(RdpKey::AdministrativeSession, Number(1));
    if (account.WebSignIn == 1)
        add(RdpKey::EnableRdsAadAuth, Number(1));
}

// The field of the account that gives key's value, as the account editor
// names it.
const wchar_t* FieldNameOf(RdpKey key) {
    switch (key) {
    case RdpKey::FullAddress:
        return L"computer name";
    case RdpKey::UserName:
        return L"user name";
    case RdpKey::Password51:
        return L"saved password";
    case RdpKey::AlternateShell:
        return L"program path";
    case RdpKey::ShellWorkingDirectory:
        return L"start-in folder";
    case RdpKey::GatewayHostName:
        return L"gateway";
    case RdpKey::SelectedMonitors:
        return L"monitor choice";
    default:
        return RdpKeySpecOf(key).name;
    }
}

} // namespace

bool IsPlainFileName(const wchar_t* name) {
    if (!name || !name[0])
        return false;
    size_t length = 0;
    for (; name[length]; ++length) {
        wchar_t c = name[length];
        if (c < 32 || wcschr(L"<>:\"/\\|?*", c))
            return false;
    }
    wchar_t last = name[length - 1];
    if (last == L'.' || last == L' ')
        return false;
    if (wcsstr(name, L".."))
        return false;
    return !IsDeviceName(name);
}

ConnectionLines::~ConnectionLines() {
    WipeAndClear(lines);
}

std::wstring ConnectionLineText(const ConnectionLine& line) {
    std::wstring text;
    AppendLine(text, line);
    return text;
}

bool ComposeConnectionLines(const _ACCOUNT_DATA& account, ConnectionLines& lines) {
    WipeAndClear(lines.lines);
    int sizeIndex = OptionIndex(account.DesktopSize, kResolutionCount);
    int bppIndex = OptionIndex(account.DesktopBpp, kColorDepthCount);
    if (sizeIndex < 0 || bppIndex < 0)
        return false;
    try {
        ComposeLines(lines.lines, account, sizeIndex, bppIndex);
        return true;
    } catch (const std::bad_alloc&) {
        WipeAndClear(lines.lines);
        return false;
    }
}

bool WriteConnectionLinesTo(const ConnectionLines& lines, const wchar_t* path) {
    std::vector<std::wstring> text;
    bool written = false;
    try {
        text.reserve(lines.lines.size()); // no line is moved, so no copy of a value is left behind
        for (const ConnectionLine& line : lines.lines)
            text.push_back(ConnectionLineText(line));
        written = WriteTextLinesTo(text, path, CREATE_ALWAYS) == ERROR_SUCCESS;
    } catch (const std::bad_alloc&) {
        written = false;
    }
    for (std::wstring& line : text)
        Wipe(line);
    return written;
}

void SignableText(const ConnectionLines& lines, std::vector<std::wstring>& text) {
    text.clear();
    text.reserve(lines.lines.size());
    for (const ConnectionLine& line : lines.lines) {
        text.push_back(ConnectionLineText(line));
        // Inside the signed scope only as the text setting it is.
        if (line.key == RdpKey::DrivesToRedirect)
            text.back() = L"drivestoredirect:s:" + line.value;
    }
}

bool SignedConnectionText(const ConnectionLines& lines, const wchar_t* signingThumbprint, KeyPrompt prompt,
                          std::vector<std::wstring>& text, KeyEra era) {
    text.clear();
    wchar_t problem[kSigningMessageChars] = L"";
    std::shared_ptr<const ReadySigningKey> key = SigningKeyFor(signingThumbprint, prompt, problem, era);
    if (!key) {
        NoteSigningFailure(problem);
        return false;
    }
    SignableText(lines, text);
    std::wstring scope, signature;
    DWORD error = SignConnectionLines(text, key->Key(), scope, signature);
    if (error != ERROR_SUCCESS) {
        for (std::wstring& line : text)
            Wipe(line);
        text.clear();
        ForgetSigningKey(key.get()); // the next launch finds and checks the certificate again
        SayKeyCannotSign(problem, error);
        NoteSigningFailure(problem);
        return false;
    }
    text.push_back(std::move(scope));
    text.push_back(std::move(signature));
    NoteSigningSuccess();
    return true;
}

bool EveryValueIsOneLine(const _ACCOUNT_DATA& account, const ConnectionLines& lines,
                         wchar_t (&problem)[kSigningMessageChars]) {
    problem[0] = 0;
    const wchar_t* field = nullptr;
    for (const ConnectionLine& line : lines.lines)
        if (FindLineBreak(line.value.c_str(), line.value.size() + 1)) {
            field = FieldNameOf(line.key);
            break;
        }
    if (!field)
        return true;
    wchar_t name[84];
    size_t nameChars = wcsnlen(account.AccountName, std::size(account.AccountName));
    if (nameChars < std::size(name))
        CopyText(name, std::size(name), account.AccountName);
    else
        FormatText(name, std::size(name), L"%.80s...", account.AccountName);
    FormatText(problem, kSigningMessageChars,
               L"The connection file for %s was not written: its %s holds a line break or control character.",
               name, field);
    return false;
}

namespace {

// The text of account's file, signed by signingThumbprint's certificate when
// one is given and it can sign, else the plain lines; false, with the reason
// noted where there is one, when no file is to be written.
bool ComposeFileText(const _ACCOUNT_DATA& account, const wchar_t* signingThumbprint, KeyPrompt prompt,
                     KeyEra era, WipedText& text) {
    ConnectionLines lines;
    if (!ComposeConnectionLines(account, lines))
        return false;
    wchar_t problem[kSigningMessageChars];
    if (!EveryValueIsOneLine(account, lines, problem)) {
        NoteFileNotWritten(problem);
        return false;
    }
    if (signingThumbprint && signingThumbprint[0]) {
        try {
            if (SignedConnectionText(lines, signingThumbprint, prompt, text.lines, era))
                return true;
        } catch (const std::bad_alloc&) {
            NoteSigningFailure(L"Memory ran out while signing.");
        }
    }
    try {
        text.lines.clear();
        text.lines.reserve(lines.lines.size()); // no line is moved, so no copy of a value is left behind
        for (const ConnectionLine& line : lines.lines)
            text.lines.push_back(ConnectionLineText(line));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

constexpr wchar_t kLaunchMark[] = L" (Pelorin ";
constexpr size_t kLaunchMarkChars = std::size(kLaunchMark) - 1;
constexpr wchar_t kLaunchEnd[] = L").rdp";
constexpr size_t kLaunchEndChars = std::size(kLaunchEnd) - 1;
constexpr size_t kLaunchNumberDigits = 8;
// The most names one launch tries before it gives up on finding a free one.
constexpr int kLaunchNameTries = 64;

LONG g_nextLaunchNumber = 0;
LONG g_launchNumberSet = 0;

// The number of the next launch's file. The first comes from the time and
// the process, so that two docks rarely meet at a name; a name taken all the
// same is passed over by the CREATE_NEW of the write.
DWORD NextLaunchNumber() {
    if (volatile LONG* fed = CurrentSeams().launchFileNumbers)
        return static_cast<DWORD>(InterlockedIncrement(fed) - 1);
    if (InterlockedCompareExchange(&g_launchNumberSet, 1, 0) == 0) {
        LARGE_INTEGER counter;
        QueryPerformanceCounter(&counter);
        DWORD seed = counter.LowPart ^ (GetCurrentProcessId() << 16) ^ GetTickCount();
        seed *= 2654435761u; // spread neighbouring seeds over the range
        InterlockedExchange(&g_nextLaunchNumber, static_cast<LONG>(seed));
    }
    return static_cast<DWORD>(InterlockedIncrement(&g_nextLaunchNumber) - 1);
}

// "<folder>\<name> (Pelorin <number>).rdp" into out; name is shortened (never
// inside a surrogate pair) so that the path fits. False when even one
// character of name leaves no room.
bool LaunchFilePath(wchar_t (&out)[kConnectionPathChars], const wchar_t* folder, const wchar_t* name,
                    DWORD number) {
    wchar_t tail[kLaunchMarkChars + kLaunchNumberDigits + kLaunchEndChars + 1];
    FormatText(tail, std::size(tail), L"%s%08lX%s", kLaunchMark, static_cast<unsigned long>(number),
               kLaunchEnd);
    size_t fixed = wcslen(folder) + 1 + wcslen(tail);
    if (fixed + 1 >= kConnectionPathChars)
        return false;
    size_t room = kConnectionPathChars - 1 - fixed;
    size_t keep = wcslen(name);
    if (keep > room) {
        keep = room;
        if (IS_HIGH_SURROGATE(name[keep - 1]))
            --keep;
    }
    if (keep == 0)
        return false;
    wchar_t part[kConnectionPathChars];
    CopyText(part, std::size(part), name);
    part[keep] = 0;
    return JoinPath(out, folder, L"\\", part, tail);
}

} // namespace

bool IsLaunchFileName(const wchar_t* name) {
    if (!name)
        return false;
    size_t length = wcslen(name);
    size_t tail = kLaunchMarkChars + kLaunchNumberDigits + kLaunchEndChars;
    if (length <= tail)
        return false;
    const wchar_t* mark = name + length - tail;
    if (wcsncmp(mark, kLaunchMark, kLaunchMarkChars) != 0 ||
        CompareStringOrdinal(mark + kLaunchMarkChars + kLaunchNumberDigits, -1, kLaunchEnd, -1, TRUE) !=
            CSTR_EQUAL)
        return false;
    for (size_t i = 0; i < kLaunchNumberDigits; ++i) {
        wchar_t c = mark[kLaunchMarkChars + i];
        if (!((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F')))
            return false;
    }
    return true;
}

bool WriteConnectionFileTo(const _ACCOUNT_DATA& account, const wchar_t* path,
                           const wchar_t* signingThumbprint, KeyPrompt prompt) {
    WipedText text;
    if (!ComposeFileText(account, signingThumbprint, prompt, kCurrentKeyEra, text))
        return false;
    if (WriteTextLinesTo(text.lines, path, CREATE_ALWAYS) != ERROR_SUCCESS)
        return false;
    NoteFileWritten();
    return true;
}

bool ConnectionFolder(wchar_t (&folder)[kConnectionPathChars]) {
    folder[0] = 0;
    wchar_t localData[MAX_PATH] = L"";
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, localData)))
        return false;
    localData[MAX_PATH - 1] = 0;
    return JoinPath(folder, localData, L"\\Pelorin");
}

void WriteConnectionFile(const _ACCOUNT_DATA& account, std::unique_ptr<wchar_t[]>& path,
                         const wchar_t* signingThumbprint, KeyEra era) {
    path.reset();
    if (OptionIndex(account.DesktopSize, kResolutionCount) < 0 ||
        OptionIndex(account.DesktopBpp, kColorDepthCount) < 0 || !IsPlainFileName(account.AccountName))
        return;

    wchar_t folder[kConnectionPathChars];
    if (!ConnectionFolder(folder) ||
        (GetFileAttributesW(folder) == INVALID_FILE_ATTRIBUTES && !CreateDirectoryW(folder, nullptr)))
        return;
    wchar_t full[kConnectionPathChars];
    if (!LaunchFilePath(full, folder, account.AccountName, 0))
        return;
    std::unique_ptr<wchar_t[]> result(new (std::nothrow) wchar_t[kConnectionPathChars]);
    if (!result)
        return;
    WipedText text;
    if (!ComposeFileText(account, signingThumbprint, KeyPrompt::Never, era, text))
        return;
    for (int attempt = 0; attempt < kLaunchNameTries; ++attempt) {
        if (!LaunchFilePath(full, folder, account.AccountName, NextLaunchNumber()))
            return;
        DWORD error = WriteTextLinesTo(text.lines, full, CREATE_NEW);
        if (error == ERROR_FILE_EXISTS)
            continue; // another launch's file, or one of the user's: left as it is
        if (error != ERROR_SUCCESS)
            return;
        NoteFileWritten();
        CopyText(result.get(), kConnectionPathChars, full);
        path = std::move(result);
        return;
    }
}
