#include "launch/connection_file.h"
#include "ground/handles.h"
#include "ground/text.h"
#include "ground/account.h"
#include "store/option_tables.h"

#include <shlobj.h>

#include <new>

namespace {

constexpr size_t kLineChars = 2048;

bool IsUsableFile(HANDLE file) {
    return file && file != INVALID_HANDLE_VALUE;
}

BOOL WriteBytes(HANDLE file, const void* data, size_t bytes) {
    DWORD written = 0;
    // written is compared with the full size_t, so a size that the cast to DWORD had cut would
    // also count as a failure.
    BOOL result = WriteFile(file, data, static_cast<DWORD>(bytes), &written, nullptr);
    // A short write would leave a line cut; count it as the failure it is.
    return (result && written == bytes) ? result : FALSE;
}

// Names that Windows maps to devices, whatever extension follows them.
bool IsDeviceName(const wchar_t* name) {
    // base becomes the length of the part before the first dot, less trailing spaces: "nul.rdp"
    // and "nul .rdp" both give 3 and match NUL.
    size_t base = 0;
    while (name[base] && name[base] != L'.')
        ++base;
    while (base > 0 && name[base - 1] == L' ')
        --base;
    static const wchar_t* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    // The lengths must agree first: _wcsnicmp over base characters alone would let "CO" match CON.
    for (const wchar_t* device : kDevices)
        if (wcslen(device) == base && _wcsnicmp(name, device, base) == 0)
            return true;
    // COM or LPT with exactly one more character, a digit or a superscript one, two or three.
    // "COM1" is refused; "COM10" has a base of 5 and passes.
    if (base == 4 && (_wcsnicmp(name, L"COM", 3) == 0 || _wcsnicmp(name, L"LPT", 3) == 0)) {
        wchar_t number = name[3];
        return (number >= L'0' && number <= L'9') || number == 0x00B9 || number == 0x00B2 || number == 0x00B3;
    }
    return false;
}

// out = the parts joined, when they fit in kConnectionPathChars with the terminator.
bool JoinPath(wchar_t (&out)[kConnectionPathChars], const wchar_t* first, const wchar_t* second,
              const wchar_t* third = L"", const wchar_t* fourth = L"") {
    // Measured before anything is copied, so out is untouched when the parts do not fit. A length
    // equal to kConnectionPathChars is refused too, as it leaves no room for the terminator.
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
    // Unsigned addition wraps where signed overflow would be undefined. A start of -8 with an
    // extent of 808 gives 800.
    return static_cast<int>(static_cast<unsigned>(start) + static_cast<unsigned>(extent));
}

int Bit(int bits, int mask) {
    return (bits & mask) ? 1 : 0;
}
int ClearBit(int bits, int mask) {
    return (bits & mask) ? 0 : 1;
}
// Any stored value other than 1, such as 2 or -1, counts as off.
int OneOrZero(int value) {
    return value == 1 ? 1 : 0;
}

// Writes one after another and stops at the first failure.
class LineWriter {
  public:
    explicit LineWriter(HANDLE file) : file_(file) {}
    bool Ok() const { return ok_; }
    void Bytes(const char* text) {
        if (ok_)
            ok_ = WriteByteText(file_, text) != 0;
    }
    void Text(const wchar_t* text) {
        if (ok_)
            ok_ = WriteWideText(file_, text) != 0;
    }
    void Line(const wchar_t* format, int value) {
        if (ok_)
            ok_ = WriteFormattedLine(file_, format, value) != 0;
    }
    void Line(const wchar_t* format, const wchar_t* value) {
        if (ok_)
            ok_ = WriteFormattedLine(file_, format, value) != 0;
    }

  private:
    HANDLE file_;
    bool ok_ = true;
};

void WriteLines(LineWriter& out, const _ACCOUNT_DATA& account, int sizeIndex, int bppIndex) {
    bool fullScreen = sizeIndex == kFullScreenIndex;
    int width = fullScreen ? GetSystemMetrics(SM_CXSCREEN) : ResolutionWidths[sizeIndex];
    int height = fullScreen ? GetSystemMetrics(SM_CYSCREEN) : ResolutionHeights[sizeIndex];
    wchar_t placement[96];
    FormatText(placement, 96, L"0,%d,%d,%d,%d,%d", account.WindowState, account.Left, account.Top,
               Edge(account.Left, account.Width), Edge(account.Top, account.Height));
    int devices = account.RedirectDevices;
    int allow = account.AllowOptions;

    out.Bytes("\xFF\xFE");
    out.Line(L"screen mode id:i:%d\r\n", fullScreen ? 2 : 1);
    out.Line(L"desktopwidth:i:%d\r\n", width);
    out.Line(L"desktopheight:i:%d\r\n", height);
    out.Line(L"session bpp:i:%d\r\n", ColorDepthBits[bppIndex]);
    out.Line(L"winposstr:s:%s\r\n", placement);
    out.Line(L"smart sizing:i:%d\r\n", OneOrZero(account.SmartSizing));
    out.Line(L"full address:s:%s\r\n", account.ComputerName);
    out.Line(L"compression:i:%d\r\n", 1);
    out.Line(L"keyboardhook:i:%d\r\n", account.ApplyKeys);
    out.Line(L"audiomode:i:%d\r\n", account.RemoteSound);
    out.Line(L"redirectprinters:i:%d\r\n", Bit(devices, RedirectPrinters));
    out.Line(L"redirectcomports:i:%d\r\n", Bit(devices, RedirectSerialPorts));
    out.Line(L"redirectsmartcards:i:%d\r\n", Bit(devices, RedirectSmartCards));
    out.Line(L"redirectclipboard:i:%d\r\n", Bit(devices, RedirectClipboard));
    out.Line(L"redirectposdevices:i:%d\r\n", 0);
    out.Line(L"redirectdrives:i:%d\r\n", Bit(devices, RedirectDrives));
    // The drive line carries the type letter i, the device line s.
    out.Text((devices & RedirectDrives) ? L"drivestoredirect:i:*\r\n" : L"drivestoredirect:i:\r\n");
    if (devices & RedirectPnpDevices)
        out.Text(L"devicestoredirect:s:*\r\n");
    out.Line(L"displayconnectionbar:i:%d\r\n", OneOrZero(account.DisplayBar));
    out.Line(L"autoreconnection enabled:i:%d\r\n", OneOrZero(account.Reconnect));
    out.Line(L"username:s:%s\r\n", account.User);
    if (account.PasswordHash[0])
        out.Line(L"password 51:b:%s\r\n", account.PasswordHash);
    out.Line(L"domain:s:%s\r\n", L"");
    out.Line(L"remoteapplicationmode:i:%d\r\n", 0);
    if (account.RunProgram != 0) {
        out.Line(L"alternate shell:s:%s\r\n", account.ProgramToRun);
        out.Line(L"shell working directory:s:%s\r\n", account.ProgramFolder);
    }
    // "disable" lines carry the inverse of their bit, "allow" and the cache line the bit.
    out.Line(L"disable wallpaper:i:%d\r\n", ClearBit(allow, AllowDesktopBackground));
    out.Line(L"disable full window drag:i:%d\r\n", ClearBit(allow, AllowFullWindowDrag));
    out.Line(L"allow desktop composition:i:%d\r\n", Bit(allow, AllowDesktopComposition));
    out.Line(L"allow font smoothing:i:%d\r\n", Bit(allow, AllowFontSmoothing));
    out.Line(L"disable menu anims:i:%d\r\n", ClearBit(allow, AllowMenuAnimation));
    out.Line(L"disable themes:i:%d\r\n", ClearBit(allow, AllowThemes));
    out.Line(L"disable cursor setting:i:%d\r\n", ClearBit(allow, AllowCursorBlinking));
    out.Line(L"bitmapcachepersistenable:i:%d\r\n", Bit(allow, AllowBitmapCaching));
    out.Line(L"gatewayprofileusagemethod:i:%d\r\n", 0);
    out.Line(L"gatewayusagemethod:i:%d\r\n", 4);
    out.Line(L"gatewaycredentialssource:i:%d\r\n", 4);
    out.Line(L"gatewayhostname:s:%s\r\n", L"");
    out.Line(L"authentication level:i:%d\r\n", account.ServerAuthentication);
}

} // namespace

BOOL WriteFormattedLine(HANDLE file, const wchar_t* format, int value) {
    if (!IsUsableFile(file) || !format)
        return FALSE;
    wchar_t line[kLineChars];
    int length = FormatText(line, kLineChars, format, value);
    if (length < 0)
        return FALSE;
    return WriteBytes(file, line, static_cast<size_t>(length) * sizeof(wchar_t));
}

BOOL WriteFormattedLine(HANDLE file, const wchar_t* format, const wchar_t* value) {
    if (!IsUsableFile(file) || !format || !value)
        return FALSE;
    wchar_t line[kLineChars];
    int length = FormatText(line, kLineChars, format, value);
    if (length < 0)
        return FALSE;
    return WriteBytes(file, line, static_cast<size_t>(length) * sizeof(wchar_t));
}

BOOL WriteWideText(HANDLE file, const wchar_t* text) {
    if (!IsUsableFile(file) || !text)
        return FALSE;
    return WriteBytes(file, text, wcslen(text) * sizeof(wchar_t));
}

BOOL WriteByteText(HANDLE file, const char* text) {
    if (!IsUsableFile(file) || !text)
        return FALSE;
    return WriteBytes(file, text, strlen(text));
}

// The account name becomes a file name, so it must stay a single path component: separators, drive
// colons, wildcards and control characters are refused.
bool IsPlainFileName(const wchar_t* name) {
    if (!name || !name[0])
        return false;
    size_t length = 0;
    for (; name[length]; ++length) {
        wchar_t c = name[length];
        if (c < 32 || wcschr(L"<>:\"/\\|?*", c))
            return false;
    }
    // The empty name was refused above, so length is at least 1. Windows drops dots and spaces at
    // the end of a file name, so such a name could stand for another one.
    wchar_t last = name[length - 1];
    if (last == L'.' || last == L' ')
        return false;
    // Refused anywhere in the name, so "a..b" fails as well.
    if (wcsstr(name, L".."))
        return false;
    return !IsDeviceName(name);
}

bool WriteConnectionFileTo(const _ACCOUNT_DATA& account, const wchar_t* path) {
    int sizeIndex = OptionIndex(account.DesktopSize, kResolutionCount);
    int bppIndex = OptionIndex(account.DesktopBpp, kColorDepthCount);
    if (!path || !path[0] || sizeIndex < 0 || bppIndex < 0)
        return false;
    UniqueFile file(CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    LineWriter out(file.get());
    WriteLines(out, account, sizeIndex, bppIndex);
    if (!out.Ok())
        return false;
    return file.Close() != FALSE;
}

void WriteConnectionFile(const _ACCOUNT_DATA& account, std::unique_ptr<wchar_t[]>& path) {
    path.reset();
    if (OptionIndex(account.DesktopSize, kResolutionCount) < 0 ||
        OptionIndex(account.DesktopBpp, kColorDepthCount) < 0 || !IsPlainFileName(account.AccountName))
        return;

    wchar_t localData[MAX_PATH] = L"";
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, localData)))
        return;
    localData[MAX_PATH - 1] = 0;
    wchar_t folder[kConnectionPathChars];
    if (!JoinPath(folder, localData, L"\\Pelorin"))
        return;
    if (GetFileAttributesW(folder) == INVALID_FILE_ATTRIBUTES && !CreateDirectoryW(folder, nullptr))
        return;
    wchar_t full[kConnectionPathChars];
    if (!JoinPath(full, folder, L"\\", account.AccountName, L".rdp"))
        return;
    if (!WriteConnectionFileTo(account, full))
        return;

    std::unique_ptr<wchar_t[]> result(new (std::nothrow) wchar_t[kConnectionPathChars]);
    if (!result)
        return;
    CopyText(result.get(), kConnectionPathChars, full);
    path = std::move(result);
}
