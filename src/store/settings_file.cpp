#include "store/settings_file.h"
#include "ground/docklet.h"
#include "ground/handles.h"
#include "ground/host_calls.h"
#include "ground/text.h"
#include "ground/account.h"
#include "store/account_defaults.h"

#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <new>
#include <utility>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

constexpr size_t kNameChars = 260;        // path and section, converted from the host's 8-bit texts
constexpr DWORD kNumberChars = 20;        // a number key is read as at most 19 characters
constexpr DWORD kAccountTextChars = 1500; // account texts are read into this, then cut to their field
constexpr size_t kKeyChars = 50;          // "A<i>-<field>"
constexpr size_t kNumberTextChars = 100;  // a number as written

ProfileCallCounts g_profileCalls{}; // see ProfileCallsForTesting

// The docklet keys in file order. The visitor gets each key's name, its field
// and, for texts, how many characters (with the terminator) are read.
template <typename Visitor> void VisitDockletKeys(Visitor& v, _DOCKLET_DATA& d) {
    v.Text(L"Title", d.Title, 260);
    v.Text(L"ImagesFolder", d.ImagesFolder, 260);
    v.Text(L"BackgroundImage", d.BackgroundImage, 260);
    v.Text(L"IconMenu", d.IconMenu, 260);
    v.Text(L"FontName", d.FontName, 32);
    v.Number(L"FontSize", d.FontSize);
    v.Number(L"FontColor", d.FontColor);
    v.Number(L"FontAlpha", d.FontAlpha);
    v.Number(L"BackgroundColor", d.BackgroundColor);
    v.Number(L"BackgroundAlpha", d.BackgroundAlpha);
    v.Number(L"Accounts", d.AccountCount);
    v.Number(L"CurrentAccount", d.CurrentAccount);
    v.Number(L"ConnectOnSelect", d.ConnectOnSelect);
}

// Docklet keys added later, read and written after every account group so
// that they come after the keys a file already holds. A key whose field is
// kOptionNeverSet is not written.
template <typename Visitor> void VisitLaterDockletKeys(Visitor& v, _DOCKLET_DATA& d) {
    v.Number(kShowAnsweringKey, d.ShowAnswering);
}

// The keys of one account group in file order, without their "A<i>-" prefix.
template <typename Visitor> void VisitAccountKeys(Visitor& v, _ACCOUNT_DATA& a) {
    v.Text(L"AccountName", a.AccountName, 256);
    v.Text(L"ComputerName", a.ComputerName, 254);
    v.Text(L"BackgroundImage", a.BackgroundImage, 260);
    v.Number(L"Port", a.Port);
    v.Text(L"User", a.User, 385);
    v.Text(L"PasswordHash", a.PasswordHash, 1498);
    v.Number(L"DesktopSize", a.DesktopSize);
    v.Number(L"DesktopBpp", a.DesktopBpp);
    v.Number(L"WindowState", a.WindowState);
    v.Number(L"WindowPosition", a.WindowPosition);
    v.Number(L"Left", a.Left);
    v.Number(L"Top", a.Top);
    v.Number(L"Width", a.Width);
    v.Number(L"Height", a.Height);
    v.Number(L"SmartSizing", a.SmartSizing);
    v.Number(L"DisplayBar", a.DisplayBar);
    v.Number(L"RunProgram", a.RunProgram);
    v.Text(L"ProgramToRun", a.ProgramToRun, 260);
    v.Text(L"ProgramFolder", a.ProgramFolder, 260);
    v.Number(L"RemoteSound", a.RemoteSound);
    v.Number(L"ApplyKeys", a.ApplyKeys);
    v.Number(L"RedirectDevices", a.RedirectDevices);
    v.Number(L"AllowOptions", a.AllowOptions);
    v.Number(L"Reconnect", a.Reconnect);
    v.Number(L"ServerAuthentication", a.ServerAuthentication);
}

// The decimal digits of value at out (room for 10), without a terminator;
// gives how many. Key names and numbers are made by hand: a load or save
// names 25 keys per account, and a formatted print for each was a good part
// of their time.
size_t PutDecimal(wchar_t* out, unsigned value) {
    wchar_t digits[10];
    size_t n = 0;
    do {
        digits[n++] = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    } while (value);
    for (size_t i = 0; i < n; ++i)
        out[i] = digits[n - 1 - i];
    return n;
}

// "A<index>-<field>", cut at the buffer.
void AccountKey(wchar_t (&key)[kKeyChars], unsigned index, const wchar_t* field) {
    size_t at = 0;
    key[at++] = L'A';
    at += PutDecimal(key + at, index);
    key[at++] = L'-';
    while (*field && at < kKeyChars - 1)
        key[at++] = *field++;
    key[at] = 0;
}

// Host texts as the wide names the profile functions take, cut at 259 characters.
struct WideNames {
    wchar_t file[kNameChars];
    wchar_t section[kNameChars];
    WideNames(const char* path, const char* sectionName) {
        AnsiToWide(file, path);
        AnsiToWide(section, sectionName);
    }
};

// ---- Whole sections
//
// The profile functions rewrite the whole file at every write, so a save of
// one key at a time costs the square of the number of keys, and every read
// opens the file anew. Loading therefore reads the section once and looks
// keys up in it, and saving merges its keys into the section and writes it
// once. Both are used only where they give exactly what the key-by-key calls
// give, which the profile functions define as follows:
//  - a key is matched without regard to case; the first match counts; a new
//    key goes to the end of its section, and a section to the end of the file;
//  - a write that changes no value leaves the file untouched;
//  - the file is parsed into lines "name=value" with the spaces around both
//    cut, and written back in that form;
//  - a value read alone loses enclosing quotes; a line without "=" has no
//    value; comments (";") and lines without a name are left out of what a
//    section read returns, and a section write drops them.
// Anything this cannot carry - comments and nameless lines, a repeated
// section, names that only non-ASCII case folding matches, values that the
// file's line form would change - sends the operation back to the plain
// calls: a read of such a key is left to GetPrivateProfileStringW, and a save
// is made key by key, unless it is too large for that (see
// kKeyByKeyMaxAccounts). The tests compare both ways on real files.

// Spaces as the profile functions cut them, taken broadly.
bool IsProfileSpace(wchar_t c) {
    return c <= L' ' || c == 0x7F || c == 0xA0 || c == 0xFEFF || iswspace(c);
}

// A section name that every profile function matches the same way, and that
// stays one header line in the file.
bool IsPlainSectionName(const wchar_t* name) {
    if (!name[0] || IsProfileSpace(name[0]) || IsProfileSpace(name[wcslen(name) - 1]))
        return false;
    for (const wchar_t* p = name; *p; ++p)
        if (*p < L' ')
            return false;
    return true;
}

// A value that survives the file's line form unchanged.
bool IsPlainValue(std::wstring_view value) {
    if (value.empty())
        return true;
    if (IsProfileSpace(value.front()) || IsProfileSpace(value.back()))
        return false;
    for (wchar_t c : value)
        if (c < L' ')
            return false;
    return true;
}

// The ASCII letter that c may match without regard to case, or 0. Wide for
// safety: the Kelvin sign may match "k", a dotted or dotless i may match "i".
wchar_t AsciiFold(wchar_t c) {
    if (c < 0x80)
        return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
    if (c == 0x212A)
        return L'k';
    if (c == 0x130 || c == 0x131)
        return L'i';
    for (wchar_t folded : {static_cast<wchar_t>(towlower(c)), static_cast<wchar_t>(towupper(c))})
        if (folded < 0x80)
            return AsciiFold(folded);
    return 0;
}

bool BeyondAscii(std::wstring_view name) {
    for (wchar_t c : name)
        if (c >= 0x80)
            return true;
    return false;
}

// True when name holds a character beyond ASCII that case folding could
// still turn into ASCII, so that only the profile functions' own comparison
// says which of our keys (if any) it matches. Such a name's ASCII form goes
// into folded.
bool FoldsIntoAscii(std::wstring_view name, std::wstring& folded) {
    bool beyondAscii = false;
    folded.clear();
    for (wchar_t c : name) {
        wchar_t f = AsciiFold(c);
        if (!f)
            return false; // it can match no ASCII key at all
        beyondAscii |= c >= 0x80;
        folded += f;
    }
    return beyondAscii;
}

bool FoldEqual(const wchar_t* a, const wchar_t* b) {
    for (; *a && *b; ++a, ++b)
        if (*a != *b && towlower(*a) != towlower(*b) && towupper(*a) != towupper(*b))
            return false;
    return *a == *b;
}

// Calls fill(buffer, size) with growing buffers, starting at firstSize,
// until the double-terminated list it writes is whole; false when it never is.
template <typename Fill> bool ReadList(std::vector<wchar_t>& text, DWORD firstSize, Fill fill) {
    for (DWORD size = firstSize; size <= (1u << 27); size *= 2) {
        text.resize(size);
        text[0] = text[1] = 0;
        if (fill(text.data(), size) + 2 < size)
            return true;
    }
    return false;
}

// A first buffer for reading a section of file that holds the whole section
// at once: a section read gives at most one character per byte of the file,
// and a reader that doubles its buffer from a guess reads it many times.
DWORD SectionReadSize(const wchar_t* file) {
    constexpr DWORD kGuess = 1 << 15;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!wcschr(file, L'\\') && !wcschr(file, L'/'))
        return kGuess; // the profile functions look for it elsewhere
    if (!GetFileAttributesExW(file, GetFileExInfoStandard, &data))
        return 64;
    if (data.nFileSizeHigh || data.nFileSizeLow > (1u << 26))
        return kGuess;
    return data.nFileSizeLow + 64;
}

// ASCII-only case folding, which is all the names of this file need (names
// that other folding could match are found by FoldsIntoAscii).
inline wchar_t LowerAscii(wchar_t c) {
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}
struct NoCaseHash {
    size_t operator()(std::wstring_view s) const {
        size_t h = 2166136261u;
        for (wchar_t c : s)
            h = (h ^ static_cast<size_t>(LowerAscii(c))) * 16777619u;
        return h;
    }
};
struct NoCaseEqual {
    bool operator()(std::wstring_view a, std::wstring_view b) const {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (LowerAscii(a[i]) != LowerAscii(b[i]))
                return false;
        return true;
    }
};
// Entries by name, the first of equal names.
using NameIndex = std::unordered_map<std::wstring_view, size_t, NoCaseHash, NoCaseEqual>;

// One entry of a section as GetPrivateProfileSectionW gives it, its name and
// value cut of spaces and tabs; views into the section's text.
struct SectionEntry {
    std::wstring_view name;
    std::wstring_view value;
    bool hasValue;
};

std::wstring_view Trimmed(const wchar_t* begin, const wchar_t* end) {
    while (begin < end && (*begin == L' ' || *begin == L'\t'))
        ++begin;
    while (end > begin && (end[-1] == L' ' || end[-1] == L'\t'))
        --end;
    return std::wstring_view(begin, static_cast<size_t>(end - begin));
}

// The text of a section read, in memory kept from one read to the next: a
// load or save reads the whole section, and memory the process has not
// touched before costs here about as much again as the read itself. One
// buffer of up to kKeptSectionChars is kept (about 550 accounts); larger ones
// go when done. Only the host's thread loads and saves, and a second reader
// while the buffer is out simply gets memory of its own.
constexpr size_t kKeptSectionChars = 1 << 20;
std::vector<wchar_t> g_keptSectionText;
bool g_keptSectionTextOut = false;

class SectionText {
  public:
    SectionText() {
        if (!g_keptSectionTextOut) {
            g_keptSectionTextOut = true;
            kept_ = true;
            text_.swap(g_keptSectionText);
        }
    }
    ~SectionText() {
        if (!kept_)
            return;
        if (text_.capacity() <= kKeptSectionChars)
            text_.swap(g_keptSectionText);
        g_keptSectionTextOut = false;
    }
    SectionText(const SectionText&) = delete;
    SectionText& operator=(const SectionText&) = delete;

    const wchar_t* Data() const { return text_.data(); }
    // Where the list's last line ends, its last character past the end (the
    // start when the list is empty).
    const wchar_t* End() const { return end_; }

    // Reads the whole section, as GetPrivateProfileSectionW gives it.
    bool Read(const wchar_t* file, const wchar_t* section) {
        DWORD copied = 0;
        if (!ReadList(text_, SectionReadSize(file), [&](wchar_t* buffer, DWORD size) {
                ++g_profileCalls.sectionReads;
                copied = GetPrivateProfileSectionW(section, buffer, size, file);
                return copied;
            }))
            return false;
        // The count excludes the list's final terminator; where it does not
        // point at one, the lines are walked instead.
        const wchar_t* begin = text_.data();
        if (copied < text_.size() && !begin[copied] && (copied == 0 || !begin[copied - 1])) {
            end_ = begin + copied;
        } else {
            end_ = begin;
            while (*end_)
                end_ += wcslen(end_) + 1;
        }
        while (end_ > begin && !end_[-1])
            --end_;
        return true;
    }

  private:
    std::vector<wchar_t> text_;
    const wchar_t* end_ = nullptr;
    bool kept_ = false;
};

// The entry of the line at p in a section's text; gives where the next line
// starts (at the list's final terminator: the end).
const wchar_t* ParseEntry(const wchar_t* p, SectionEntry& entry) {
    size_t length = wcslen(p);
    const wchar_t* end = p + length;
    const wchar_t* eq = wmemchr(p, L'=', length); // names are short: this stops early
    if (eq)
        entry = {Trimmed(p, eq), Trimmed(eq + 1, end), true};
    else
        entry = {Trimmed(p, end), std::wstring_view(), false};
    return end + 1;
}

// The entries of a section's text from p on, in file order, pointing into it.
void ParseEntries(const wchar_t* p, std::vector<SectionEntry>& entries) {
    SectionEntry entry;
    while (*p) {
        p = ParseEntry(p, entry);
        entries.push_back(entry);
    }
}

// An entry a section write cannot carry: a line without a value or a name,
// or a name that only non-ASCII case folding matches to ours.
bool CannotBeWritten(const SectionEntry& e, std::wstring& folded) {
    return !e.hasValue || e.name.empty() || (BeyondAscii(e.name) && FoldsIntoAscii(e.name, folded));
}

// ---- Loading

// The values a key gets when it is missing from the file.
void SetDockletDefaults(_DOCKLET_DATA* d) {
    CopyText(d->Title, L"RDP");
    CopyText(d->ImagesFolder, L"icons");
    CopyText(d->BackgroundImage, L"background.png");
    CopyText(d->IconMenu, L"menu.png");
    CopyText(d->FontName, L"Tahoma");
    d->FontSize = 16;
    d->FontColor = 16777215;
    d->FontAlpha = 255;
    d->BackgroundColor = 0;
    d->BackgroundAlpha = 140;
    d->AccountCount = 0;
    d->CurrentAccount = -1;
    d->ConnectOnSelect = 0;
    d->ShowAnswering = kOptionNeverSet;
}

// Reads keys of one section: from one read of the whole section when the
// lookup gives what GetPrivateProfileStringW would, else key by key.
//
// A load asks for its keys in the order a save writes them, so in a file
// this docklet wrote each key is the entry after the one found before. As
// long as every key was found that way, the entries before it bear the names
// asked for before, all different from it and all plain ASCII, so the entry
// in its place is the first of its name even by the profile functions' own
// comparison: no index is needed, and each line is parsed as its key comes.
// The first key found elsewhere (or not at all) parses every line and builds
// the index of first names, used from then on.
class KeyReader {
  public:
    KeyReader(const wchar_t* file, const wchar_t* section) : file_(file), section_(section) {
        if (!IsPlainSectionName(section))
            return;
        try {
            if (!text_.Read(file, section))
                return;
            nextLine_ = text_.Data();
            read_ = true;
        } catch (const std::bad_alloc&) {
            read_ = false;
        }
    }

    // Whether the section was read whole.
    bool ReadWhole() const { return read_; }
    // The entry of the section's last line; false when there is none or the
    // section was not read whole.
    bool LastEntry(SectionEntry& entry) const {
        if (!read_ || text_.End() == text_.Data())
            return false;
        const wchar_t* start = text_.End();
        while (start > text_.Data() && start[-1])
            --start;
        ParseEntry(start, entry);
        return true;
    }
    // The section's entries, when it was read whole (else null).
    const std::vector<SectionEntry>* Entries() { return ParseAll() ? &entries_ : nullptr; }

    // The value of key from the section read: kFound with value set, kMissing
    // (the key's default applies) or kAskProfile when only the profile
    // functions can tell (quoted values, lines without a value, names that
    // only they match, a section not read whole).
    enum Lookup { kFound, kMissing, kAskProfile };
    Lookup Find(const wchar_t* key, std::wstring_view& value) {
        if (!read_)
            return kAskProfile;
        std::wstring_view name(key);
        SectionEntry entry;
        if (inOrder_ && *nextLine_) {
            const wchar_t* after = ParseEntry(nextLine_, entry);
            inOrder_ = NoCaseEqual()(entry.name, name);
            if (inOrder_)
                nextLine_ = after;
        } else {
            inOrder_ = false;
        }
        if (!inOrder_) {
            if (!MakeIndex())
                return kAskProfile;
            if (!askProfile_.empty()) {
                std::wstring lower = key;
                for (wchar_t& c : lower)
                    c = LowerAscii(c);
                if (askProfile_.count(lower))
                    return kAskProfile;
            }
            auto found = index_.find(name);
            if (found == index_.end())
                return kMissing;
            entry = entries_[found->second];
        }
        if (!entry.hasValue || (!entry.value.empty() && (entry.value[0] == L'"' || entry.value[0] == L'\'')))
            return kAskProfile;
        value = entry.value;
        return kFound;
    }

    // key into out (outChars) through GetPrivateProfileStringW; a missing key gives def.
    void AskProfile(const wchar_t* key, const wchar_t* def, wchar_t* out, DWORD outChars) const {
        ++g_profileCalls.keyReads;
        GetPrivateProfileStringW(section_, key, def, out, outChars, file_);
    }

    // Names of the keys in the section, for a section not read whole: the
    // profile functions' own list. False when it cannot be had.
    bool KeyNames(std::vector<wchar_t>& names) const {
        return ReadList(names, SectionReadSize(file_), [&](wchar_t* buffer, DWORD size) {
            return GetPrivateProfileStringW(section_, nullptr, L"", buffer, size, file_);
        });
    }

  private:
    // Whether every entry is parsed, parsing them all at the first call.
    bool ParseAll() {
        if (!read_)
            return false;
        if (!parsed_) {
            try {
                // About one entry in a settings file's share of characters.
                entries_.reserve(static_cast<size_t>(text_.End() - text_.Data()) / 64);
                ParseEntries(text_.Data(), entries_);
                parsed_ = true;
            } catch (const std::bad_alloc&) {
                entries_.clear();
            }
        }
        return parsed_;
    }

    bool MakeIndex() {
        if (indexed_)
            return true;
        if (!ParseAll())
            return false;
        try {
            std::wstring folded;
            for (const SectionEntry& entry : entries_)
                if (BeyondAscii(entry.name) && FoldsIntoAscii(entry.name, folded))
                    askProfile_.insert(folded);
            index_.reserve(entries_.size());
            for (size_t i = 0; i < entries_.size(); ++i)
                index_.emplace(entries_[i].name, i); // the first of equal names
            indexed_ = true;
        } catch (const std::bad_alloc&) {
            index_.clear();
            askProfile_.clear();
        }
        return indexed_;
    }

    const wchar_t* file_;
    const wchar_t* section_;
    bool read_ = false;
    bool inOrder_ = true;
    const wchar_t* nextLine_ = nullptr; // in order, the line of the next key
    bool parsed_ = false;
    bool indexed_ = false;
    SectionText text_;
    std::vector<SectionEntry> entries_; // once parsed, every entry
    NameIndex index_;
    std::unordered_set<std::wstring> askProfile_;
};

// Names the keys of the fields a visitor sees: account keys get the prefix
// "A<index>-", docklet keys none.
class KeyNamer {
  public:
    void SetAccount(unsigned index) {
        account_ = true;
        index_ = index;
    }

  protected:
    const wchar_t* KeyName(wchar_t (&key)[kKeyChars], const wchar_t* name) {
        if (!account_)
            return name;
        AccountKey(key, index_, name);
        return key;
    }

  private:
    bool account_ = false;
    unsigned index_ = 0;
};

// A value of an optional "-" and one to nine digits, the form a save writes,
// into field: _wtoi's result without its call. False for any other form.
template <typename T> bool PlainNumber(std::wstring_view value, T& field) {
    size_t at = !value.empty() && value[0] == L'-' ? 1 : 0;
    if (value.size() == at || value.size() - at > 9)
        return false;
    int number = 0;
    for (size_t i = at; i < value.size(); ++i) {
        if (value[i] < L'0' || value[i] > L'9')
            return false;
        number = number * 10 + (value[i] - L'0');
    }
    field = static_cast<T>(at ? -number : number);
    return true;
}

// Fills the fields it visits from the file; a missing key leaves the field's
// value, which the caller set to the default beforehand.
class FieldLoader : public KeyNamer {
  public:
    FieldLoader(KeyReader& reader, DWORD textReadChars) : reader_(reader), textReadChars_(textReadChars) {}

    template <size_t N> void Text(const wchar_t* name, wchar_t (&field)[N], size_t readChars) {
        static_assert(N <= kAccountTextChars, "a field fits the read buffer");
        wchar_t key[kKeyChars];
        const wchar_t* keyName = KeyName(key, name);
        size_t keep = readChars < N ? readChars : N; // characters kept, with the terminator
        std::wstring_view value;
        switch (reader_.Find(keyName, value)) {
        case KeyReader::kFound: {
            // What GetPrivateProfileStringW would give: the value cut at the
            // read buffer, then at the field (never between the halves of a
            // surrogate pair, as CopyText cuts).
            size_t room = (textReadChars_ ? textReadChars_ : readChars) - 1;
            size_t n = value.size() < room ? value.size() : room;
            if (n > keep - 1) {
                n = keep - 1;
                if (n > 0 && value[n - 1] >= 0xD800 && value[n - 1] <= 0xDBFF)
                    --n;
            }
            wmemcpy(field, value.data(), n);
            field[n] = 0;
            return;
        }
        case KeyReader::kMissing:
            return;
        case KeyReader::kAskProfile:
            break;
        }
        // Account texts are read into a large buffer and cut to their field;
        // docklet texts are read straight at their size.
        DWORD room = textReadChars_ ? textReadChars_ : static_cast<DWORD>(readChars);
        wchar_t def[N];
        CopyText(def, field);
        buffer_[0] = 0;
        reader_.AskProfile(keyName, def, buffer_, room);
        CopyText(field, keep, buffer_);
    }

    template <typename T> void Number(const wchar_t* name, T& field) {
        wchar_t key[kKeyChars];
        const wchar_t* keyName = KeyName(key, name);
        wchar_t text[kNumberChars] = L"";
        std::wstring_view value;
        switch (reader_.Find(keyName, value)) {
        case KeyReader::kFound: {
            if (PlainNumber(value, field))
                return;
            size_t n = value.size() < kNumberChars - 1 ? value.size() : kNumberChars - 1;
            wmemcpy(text, value.data(), n);
            text[n] = 0;
            break;
        }
        case KeyReader::kMissing:
            return;
        case KeyReader::kAskProfile: {
            wchar_t def[kNumberChars];
            FormatText(def, kNumberChars, L"%d", static_cast<int>(field));
            reader_.AskProfile(keyName, def, text, kNumberChars);
            break;
        }
        }
        field = static_cast<T>(_wtoi(text));
    }

  private:
    KeyReader& reader_;
    DWORD textReadChars_;
    wchar_t buffer_[kAccountTextChars];
};

// The account field names, as keys carry them after "A<i>-".
struct AccountFieldNames {
    std::wstring_view names[32];
    size_t count = 0;
    template <size_t N> void Text(const wchar_t* name, wchar_t (&)[N], size_t) { names[count++] = name; }
    template <typename T> void Number(const wchar_t* name, T&) { names[count++] = name; }
    bool Has(std::wstring_view name) const {
        for (size_t i = 0; i < count; ++i)
            if (NoCaseEqual()(names[i], name))
                return true;
        return false;
    }
};

const AccountFieldNames& AccountFields() {
    static const AccountFieldNames fields = [] {
        AccountFieldNames f;
        static _ACCOUNT_DATA sample{};
        VisitAccountKeys(f, sample);
        return f;
    }();
    return fields;
}

// The group of a name "A<i>-<rest>" (i in plain decimal, as a load asks for
// it; any case), with rest, or -1 for any other name. Groups from
// kMaxAccounts up come out as kMaxAccounts.
long GroupOfName(std::wstring_view name, std::wstring_view& rest) {
    if (name.size() < 3 || LowerAscii(name[0]) != L'a' || name[1] < L'0' || name[1] > L'9')
        return -1;
    size_t at = 1;
    unsigned long group = 0;
    while (at < name.size() && name[at] >= L'0' && name[at] <= L'9') {
        group = group * 10 + (name[at] - L'0');
        if (group > kMaxAccounts)
            group = kMaxAccounts;
        ++at;
    }
    if ((name[1] == L'0' && at > 2) || at >= name.size() || name[at] != L'-')
        return -1; // "A01-" is no key a load asks for
    rest = name.substr(at + 1);
    return static_cast<long>(group);
}

// How many account groups the section holds keys of: one more than the
// highest group of a key that names an account field, never more than
// kMaxAccounts. False when that cannot be told.
bool GroupsHeld(KeyReader& reader, unsigned& held) {
    held = 0;
    std::wstring folded;
    auto see = [&](std::wstring_view name) {
        if (BeyondAscii(name)) {
            if (!FoldsIntoAscii(name, folded))
                return;
            name = folded;
        }
        std::wstring_view field;
        long group = GroupOfName(name, field);
        if (group >= 0 && static_cast<unsigned>(group) + 1 > held && AccountFields().Has(field))
            held = static_cast<unsigned>(group) + 1;
    };
    try {
        if (reader.ReadWhole()) {
            const std::vector<SectionEntry>* entries = reader.Entries();
            if (!entries)
                return false;
            for (const SectionEntry& entry : *entries)
                see(entry.name);
        } else {
            std::vector<wchar_t> names;
            if (!reader.KeyNames(names))
                return false;
            for (const wchar_t* p = names.data(); *p; p += wcslen(p) + 1)
                see(Trimmed(p, p + wcslen(p)));
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (held > kMaxAccounts)
        held = kMaxAccounts;
    return true;
}

// At least how many account groups the section holds, from its last line
// alone: in a file this docklet wrote, that is the last group's last key.
unsigned GroupsHeldByLastLine(const KeyReader& reader) {
    SectionEntry last;
    std::wstring_view field;
    if (!reader.LastEntry(last) || BeyondAscii(last.name))
        return 0;
    long group = GroupOfName(last.name, field);
    return group >= 0 && AccountFields().Has(field) ? static_cast<unsigned>(group) + 1 : 0;
}

// The accounts to load for the count the file gives (see settings_file.h).
unsigned AccountsToLoad(int counted, KeyReader& reader) {
    unsigned count = counted < 0 ? 0 : static_cast<unsigned>(counted);
    if (count <= kMaxAccounts && count <= GroupsHeldByLastLine(reader) + kKeylessAccounts)
        return count; // within reach of the groups held, whatever the others
    unsigned held = 0;
    if (count > kKeylessAccounts && GroupsHeld(reader, held) &&
        (count > kMaxAccounts || count - held > kKeylessAccounts))
        count = held < count ? held : count;
    return count > kMaxAccounts ? kMaxAccounts : count;
}

void AccountDeleter(_ACCOUNT_DATA* account) {
    AccountRelease(account);
}
using AccountHolder = std::unique_ptr<_ACCOUNT_DATA, decltype(&AccountDeleter)>;

// Makes `count` records from the file and puts them into the empty list.
// Stops early when a record or the list's storage cannot be allocated.
void LoadAccounts(_DOCKLET_DATA* d, KeyReader& reader, unsigned count) {
    std::vector<AccountHolder> records;
    try {
        records.reserve(count);
    } catch (const std::bad_alloc&) {
        count = 0;
    }
    FieldLoader loader(reader, kAccountTextChars);
    for (unsigned i = 0; i < count; ++i) {
        AccountHolder record(CreateAccount(), &AccountDeleter);
        if (!record)
            break;
        SetNewAccountDefaults(record.get()); // the values of missing keys; hInstance stays null
        loader.SetAccount(i);
        VisitAccountKeys(loader, *record);
        records.push_back(std::move(record));
    }
    try {
        d->AccountList.SetCount(static_cast<unsigned>(records.size()));
    } catch (AeDynArray<_ACCOUNT_DATA*>::exception) {
        return; // the list stays empty; the records are released
    }
    for (size_t i = 0; i < records.size(); ++i)
        d->AccountList[static_cast<unsigned>(i)] = records[i].release();
    d->AccountCount = d->AccountList.GetCount();
}

void SetFirstRunValues(_DOCKLET_DATA* d) {
    host::DockletSetLabel(d->hwndDocklet, "RDP... configure docklet!");
    INT connectOnSelect = d->ConnectOnSelect; // the first run keeps it
    SetDockletDefaults(d);
    d->ConnectOnSelect = connectOnSelect;
    d->FontSize = 12;
    d->BackgroundAlpha = 160;
}

// ---- Saving

// Names the keys of the fields it visits and hands them, with their fields'
// values, to a sink: Text(key, text) and Number(key, value).
template <typename Sink> class SavedKeys : public KeyNamer {
  public:
    explicit SavedKeys(Sink& sink) : sink_(sink) {}

    template <size_t N> void Text(const wchar_t* name, wchar_t (&field)[N], size_t) {
        wchar_t key[kKeyChars];
        sink_.Text(KeyName(key, name), field);
    }

    template <typename T> void Number(const wchar_t* name, T& field) {
        wchar_t key[kKeyChars];
        sink_.Number(KeyName(key, name), static_cast<int>(field));
    }

  private:
    Sink& sink_;
};

// Every key of a save, in order: the docklet keys, then AccountCount groups
// (never past the list), then the later docklet keys that hold a value.
template <typename Sink> void VisitSavedKeys(_DOCKLET_DATA* d, Sink& sink) {
    SavedKeys<Sink> keys(sink);
    VisitDockletKeys(keys, *d);
    unsigned count =
        d->AccountCount < d->AccountList.GetCount() ? d->AccountCount : d->AccountList.GetCount();
    for (unsigned i = 0; i < count; ++i) {
        if (!d->AccountList[i])
            continue;
        keys.SetAccount(i);
        VisitAccountKeys(keys, *d->AccountList[i]);
    }
    if (d->ShowAnswering != kOptionNeverSet) {
        SavedKeys<Sink> later(sink);
        VisitLaterDockletKeys(later, *d);
    }
}

struct KeyByKeySink {
    const wchar_t* file;
    const wchar_t* section;
    void Text(const wchar_t* key, const wchar_t* text) {
        ++g_profileCalls.keyWrites;
        WritePrivateProfileStringW(section, key, text, file);
    }
    void Number(const wchar_t* key, int value) { WriteIntSetting(section, key, value, file); }
};

// value as signed decimal text, as _itow_s in radix 10 writes it.
void NumberText(int value, wchar_t (&text)[kNumberTextChars]) {
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    size_t at = 0;
    if (value < 0)
        text[at++] = L'-';
    at += PutDecimal(text + at, magnitude);
    text[at] = 0;
}

// The keys and values of a save, in order, kept in one text.
class CollectingSink {
  public:
    CollectingSink() { text_.reserve(1 << 16); }
    void Text(const wchar_t* key, const wchar_t* text) {
        Span name = Append(key), value = Append(text);
        spans_.push_back({name, value});
    }
    void Number(const wchar_t* key, int value) {
        wchar_t text[kNumberTextChars];
        NumberText(value, text);
        Text(key, text);
    }
    // Name and value of every key; valid while the sink lives and takes no more.
    std::vector<std::pair<std::wstring_view, std::wstring_view>> Keys() const {
        std::vector<std::pair<std::wstring_view, std::wstring_view>> keys;
        keys.reserve(spans_.size());
        for (const auto& kv : spans_)
            keys.emplace_back(std::wstring_view(text_.data() + kv.first.at, kv.first.length),
                              std::wstring_view(text_.data() + kv.second.at, kv.second.length));
        return keys;
    }

  private:
    struct Span {
        size_t at, length;
    };
    Span Append(const wchar_t* s) {
        Span span{text_.size(), wcslen(s)};
        text_.append(s, span.length);
        return span;
    }
    std::wstring text_;
    std::vector<std::pair<Span, Span>> spans_;
};

// Whether a save would change nothing in a section this docklet wrote: its
// lines are the save's keys, in the save's order and with the save's values,
// then only lines a section write carries (see the merge in
// SaveSettingsMerged). Lines are parsed only as far as they match.
class UnchangedCheck {
  public:
    explicit UnchangedCheck(const wchar_t* sectionText) : next_(sectionText) {}
    void Text(const wchar_t* key, const wchar_t* text) {
        if (!unchanged_)
            return;
        SectionEntry entry;
        unchanged_ = *next_ != 0;
        if (unchanged_) {
            next_ = ParseEntry(next_, entry);
            unchanged_ =
                entry.hasValue && NoCaseEqual()(entry.name, key) && entry.value == std::wstring_view(text);
        }
    }
    void Number(const wchar_t* key, int value) {
        if (!unchanged_)
            return;
        wchar_t text[kNumberTextChars];
        NumberText(value, text);
        Text(key, text);
    }
    // Once every key of the save was seen.
    bool Unchanged() {
        std::wstring folded;
        SectionEntry entry;
        while (unchanged_ && *next_) {
            next_ = ParseEntry(next_, entry);
            unchanged_ = !CannotBeWritten(entry, folded);
        }
        return unchanged_;
    }

  private:
    const wchar_t* next_;
    bool unchanged_ = true;
};

// True when a line of the file would be a comment, a line without a name or
// a section without a name: things a section read does not return, so a
// section write would lose them. Looked for in the whole file, in any of the
// profile functions' encodings: zero bytes are skipped (UTF-16 of ASCII), and
// either line break starts a line. Errs towards true.
bool HasLinesOutsideSectionReads(const std::vector<unsigned char>& bytes) {
    bool lineStart = true;
    for (size_t i = 0; i < bytes.size(); ++i) {
        unsigned char b = bytes[i];
        if (b == 0)
            continue;
        if (b == '\r' || b == '\n') {
            lineStart = true;
            continue;
        }
        if (!lineStart)
            continue;
        if (b == ' ' || b == '\t' || b == '\v' || b == '\f' || b == 0x1A || (i < 3 && b >= 0x80))
            continue; // spaces, and a byte-order mark
        if (b == ';' || b == '=')
            return true;
        if (b == '[') {
            size_t next = i + 1;
            while (next < bytes.size() && bytes[next] == 0)
                ++next;
            if (next < bytes.size() && bytes[next] == ']')
                return true;
        }
        lineStart = false;
    }
    return false;
}

// Reads the file the profile functions will use. False when it cannot be
// read, or when the name leaves it to the profile functions to find (a bare
// file name means the Windows folder). exists tells whether it is there at
// all, plainLines (looked for only when lines is set) whether it lacks the
// lines a section write would lose.
bool InspectFile(const wchar_t* file, bool lines, bool& exists, bool& plainLines) {
    exists = false;
    plainLines = true;
    if (!wcschr(file, L'\\') && !wcschr(file, L'/'))
        return false;
    if (!lines) {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (GetFileAttributesExW(file, GetFileExInfoStandard, &data)) {
            exists = true;
            return !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
        }
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND;
    }
    HANDLE handle = CreateFileW(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    UniqueFile owner(handle);
    exists = true;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle, &size) || size.QuadPart > (1 << 28))
        return false;
    std::vector<unsigned char> bytes(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (!bytes.empty() &&
        (!ReadFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
         read != bytes.size()))
        return false;
    plainLines = !HasLinesOutsideSectionReads(bytes);
    return true;
}

bool SectionAppearsOnce(const wchar_t* file, const wchar_t* section) {
    std::vector<wchar_t> names;
    if (!ReadList(names, 1 << 12, [&](wchar_t* buffer, DWORD size) {
            return GetPrivateProfileSectionNamesW(buffer, size, file);
        }))
        return false;
    int seen = 0;
    for (const wchar_t* p = names.data(); *p; p += wcslen(p) + 1)
        seen += FoldEqual(p, section);
    return seen <= 1;
}

// Up to this many accounts a save that one section write cannot reproduce
// exactly is made key by key (about a second here for 20). Beyond it that
// would take minutes to days, so the section is written once all the same,
// dropping what it cannot carry from the docklet's own section: comments,
// lines without a name or a value, names that only non-ASCII case folding
// matches, and the keys of a repeated copy of the section (which no read
// ever reaches). Every key of the save still reads back as written.
constexpr unsigned kKeyByKeyMaxAccounts = 20;

enum class MergeMode {
    Exact,      // only when the file comes out as key-by-key writes leave it
    Normalizing // also when what it cannot carry has to go
};

// Saves with one read and at most one write of the section. False, having
// written nothing, when mode does not allow it for this file and these
// values, or when the section name or the file leaves no choice.
bool SaveSettingsMerged(_DOCKLET_DATA* docklet, const wchar_t* file, const wchar_t* section, MergeMode mode) {
    if (!IsPlainSectionName(section))
        return false;
    try {
        // What makes a save inexact matters only where it is refused.
        bool exactOnly = mode == MergeMode::Exact;
        bool exact = true;
        CollectingSink sink;
        if (exactOnly) {
            VisitSavedKeys(docklet, sink);
            for (const auto& kv : sink.Keys())
                exact = exact && IsPlainValue(kv.second);
        }

        bool exists = false, plainLines = true;
        if (!InspectFile(file, exactOnly, exists, plainLines))
            return false;
        exact = exact && plainLines;
        SectionText sectionText;
        std::vector<SectionEntry> entries;
        bool dropped = false;
        if (exists) {
            if (exactOnly && !SectionAppearsOnce(file, section))
                exact = false;
            if (!sectionText.Read(file, section))
                return false;
            if (!exactOnly) {
                UnchangedCheck check(sectionText.Data());
                VisitSavedKeys(docklet, check);
                if (check.Unchanged())
                    return true; // key-by-key writes would not touch the file either
            }
            entries.reserve(static_cast<size_t>(sectionText.End() - sectionText.Data()) / 64);
            ParseEntries(sectionText.Data(), entries);
            std::wstring folded;
            size_t kept = 0;
            for (size_t i = 0; i < entries.size(); ++i) {
                if (CannotBeWritten(entries[i], folded)) {
                    dropped = true;
                    continue;
                }
                entries[kept++] = entries[i];
            }
            entries.resize(kept);
        }
        if ((!exact || dropped) && mode == MergeMode::Exact)
            return false;
        if (!exactOnly)
            VisitSavedKeys(docklet, sink);
        auto ours = sink.Keys();

        // Each key replaces the value of the first entry of its name, or
        // comes last; unknown entries keep their places. A section this
        // docklet wrote starts with our keys in our order: there the first
        // entry of each name is the one in its place, since our names differ
        // from each other, and no index is needed.
        bool changed = dropped;
        size_t aligned = 0;
        while (aligned < ours.size() && aligned < entries.size() &&
               NoCaseEqual()(entries[aligned].name, ours[aligned].first))
            ++aligned;
        for (size_t i = 0; i < aligned; ++i)
            if (entries[i].value != ours[i].second) {
                entries[i].value = ours[i].second;
                changed = true;
            }
        if (aligned < ours.size()) {
            NameIndex first;
            first.reserve(entries.size() + ours.size() - aligned);
            for (size_t i = aligned; i < entries.size(); ++i)
                first.emplace(entries[i].name, i);
            for (size_t k = aligned; k < ours.size(); ++k) {
                const auto& kv = ours[k];
                auto found = first.find(kv.first);
                if (found == first.end()) {
                    first.emplace(kv.first, entries.size());
                    entries.push_back({kv.first, kv.second, true});
                    changed = true;
                } else if (entries[found->second].value != kv.second) {
                    entries[found->second].value = kv.second;
                    changed = true;
                }
            }
        }
        if (!changed)
            return true; // key-by-key writes would not touch the file either

        size_t length = 1;
        for (const SectionEntry& e : entries)
            length += e.name.size() + e.value.size() + 2;
        std::wstring text;
        text.reserve(length);
        for (const SectionEntry& e : entries) {
            text += e.name;
            text += L'=';
            text += e.value;
            text += L'\0';
        }
        text += L'\0';
        ++g_profileCalls.sectionWrites;
        WritePrivateProfileSectionW(section, text.c_str(), file);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace

void LoadSettings(_DOCKLET_DATA* docklet, const char* path, const char* section) {
    if (!docklet)
        return;
    if (!path || !section) {
        // The list owns its records: whatever it still holds is replaced.
        ReleaseAccounts(docklet);
        SetFirstRunValues(docklet);
        return;
    }
    WideNames names(path, section);
    LoadSettingsFile(docklet, names.file, names.section);
}

void LoadSettingsFile(_DOCKLET_DATA* docklet, const wchar_t* file, const wchar_t* section) {
    if (!docklet || !file || !section)
        return;
    // The list owns its records: whatever it still holds is replaced.
    ReleaseAccounts(docklet);
    KeyReader reader(file, section);
    SetDockletDefaults(docklet);
    FieldLoader loader(reader, 0);
    VisitDockletKeys(loader, *docklet);

    docklet->ConnectOnSelect = docklet->ConnectOnSelect != 0;
    unsigned count = AccountsToLoad(static_cast<int>(docklet->AccountCount), reader);
    docklet->AccountCount = 0;
    LoadAccounts(docklet, reader, count);
    FieldLoader laterLoader(reader, 0);
    VisitLaterDockletKeys(laterLoader, *docklet);
    if (docklet->ShowAnswering != kOptionNeverSet)
        docklet->ShowAnswering = docklet->ShowAnswering != 0;

    if (docklet->CurrentAccount < -1 || docklet->CurrentAccount >= static_cast<int>(docklet->AccountCount))
        docklet->CurrentAccount = -1;
}

void WriteIntSetting(const wchar_t* section, const wchar_t* key, int value, const wchar_t* file) {
    wchar_t text[kNumberTextChars] = L"";
    _itow_s(value, text, kNumberTextChars, 10);
    ++g_profileCalls.keyWrites;
    WritePrivateProfileStringW(section, key, text, file);
}

void SaveSettingsKeyByKey(_DOCKLET_DATA* docklet, const wchar_t* file, const wchar_t* section) {
    if (!docklet || !file || !section)
        return;
    KeyByKeySink sink{file, section};
    VisitSavedKeys(docklet, sink);
}

void SaveSettingsFile(_DOCKLET_DATA* docklet, const wchar_t* file, const wchar_t* section) {
    if (!docklet || !file || !section)
        return;
    unsigned accounts = docklet->AccountCount < docklet->AccountList.GetCount()
                            ? docklet->AccountCount
                            : docklet->AccountList.GetCount();
    MergeMode mode = accounts <= kKeyByKeyMaxAccounts ? MergeMode::Exact : MergeMode::Normalizing;
    if (!SaveSettingsMerged(docklet, file, section, mode))
        SaveSettingsKeyByKey(docklet, file, section);
}

void SaveSettings(_DOCKLET_DATA* docklet, const char* path, const char* section) {
    if (!docklet || !path || !section)
        return;
    WideNames names(path, section);
    SaveSettingsFile(docklet, names.file, names.section);
}

void ReleaseSettingsMemory() {
    if (!g_keptSectionTextOut)
        std::vector<wchar_t>().swap(g_keptSectionText);
}

ProfileCallCounts ProfileCallsForTesting() {
    return g_profileCalls;
}
