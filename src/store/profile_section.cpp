#include "store/profile_section.h"
#include "ground/handles.h"
#include "ground/seams.h"

#include <cwchar>
#include <new>
#include <utility>

namespace {

// One more call of the kind into the record a test counts in, if any.
void Count(unsigned ProfileCallCounts::*kind) {
    if (ProfileCallCounts* counts = CurrentSeams().profileCalls)
        ++(counts->*kind);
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

// One buffer of up to kKeptSectionChars is kept between section reads (about
// 550 accounts of the settings file); larger ones go when done. A second
// reader while the buffer is out simply gets memory of its own.
constexpr size_t kKeptSectionChars = 1 << 20;
std::vector<wchar_t> g_keptSectionText;
bool g_keptSectionTextOut = false;

// name as the profile functions match it: itself when plain ASCII, else its
// ASCII folding, kept in folded; false when it folds into none.
bool ProfileMatchName(std::wstring_view& name, std::wstring& folded) {
    if (!BeyondAscii(name))
        return true;
    if (!FoldsIntoAscii(name, folded))
        return false;
    name = folded;
    return true;
}

} // namespace

bool IsPlainSectionName(const wchar_t* name) {
    if (!name[0] || IsProfileSpace(name[0]) || IsProfileSpace(name[wcslen(name) - 1]))
        return false;
    for (const wchar_t* p = name; *p; ++p)
        if (*p < L' ')
            return false;
    return true;
}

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

void NumberText(int value, wchar_t (&text)[kNumberTextChars]) {
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    size_t at = 0;
    if (value < 0)
        text[at++] = L'-';
    at += PutDecimal(text + at, magnitude);
    text[at] = 0;
}

// ---- Reading

SectionText::SectionText() {
    if (!g_keptSectionTextOut) {
        g_keptSectionTextOut = true;
        kept_ = true;
        text_.swap(g_keptSectionText);
    }
}

SectionText::~SectionText() {
    if (!kept_)
        return;
    if (text_.capacity() <= kKeptSectionChars)
        text_.swap(g_keptSectionText);
    g_keptSectionTextOut = false;
}

bool SectionText::Read(const wchar_t* file, const wchar_t* section) {
    DWORD copied = 0;
    // The list is read into all but the last kScanRoom characters, left for LineEnd.
    if (!ReadList(text_, SectionReadSize(file) + kScanRoom, [&](wchar_t* buffer, DWORD size) {
            Count(&ProfileCallCounts::sectionReads);
            copied = GetPrivateProfileSectionW(section, buffer, size - kScanRoom, file);
            return copied + kScanRoom;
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

SectionReader::SectionReader(const wchar_t* file, const wchar_t* section) : file_(file), section_(section) {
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

SectionReader::Lookup SectionReader::Find(std::wstring_view name, std::wstring_view& value) {
    if (!read_)
        return kAskProfile;
    SectionEntry entry;
    bool atNextLine = false;
    if (inOrder_ && parsed_) {
        // Every line is parsed already (for the index): no line is parsed twice.
        if (nextEntry_ < entries_.size()) {
            entry = entries_[nextEntry_];
            atNextLine = NoCaseEqual()(entry.name, name);
        }
    } else if (inOrder_ && *nextLine_) {
        // The next line is parsed once however many keys are asked for at it.
        const wchar_t* after = nextLine_ == parsedLine_ ? nullptr : ParseKeyLine(nextLine_, name, entry);
        atNextLine = after != nullptr;
        if (!atNextLine) {
            if (nextLine_ != parsedLine_) {
                parsedLineEnd_ = ParseEntry(nextLine_, parsedEntry_);
                parsedLine_ = nextLine_;
            }
            entry = parsedEntry_;
            after = parsedLineEnd_;
            atNextLine = NoCaseEqual()(entry.name, name);
        }
        if (atNextLine)
            nextLine_ = after;
    }
    if (atNextLine)
        ++nextEntry_;
    if (!atNextLine && inOrder_ && PassedEveryLine())
        return kMissing;
    if (!atNextLine && inOrder_ && presuming_) {
        presumed_ = true;
        return kMissing;
    }
    if (!atNextLine) {
        if (!MakeIndex())
            return kAskProfile;
        if (!askProfile_.empty()) {
            std::wstring lower(name);
            for (wchar_t& c : lower)
                c = LowerAscii(c);
            if (askProfile_.count(lower))
                return kAskProfile;
        }
        size_t found = index_.Find(name, entries_);
        if (found == NameIndex::kNone)
            return kMissing; // no line was passed over: the keys after it may still come in order
        inOrder_ = false;
        entry = entries_[found];
    }
    if (!entry.hasValue || (!entry.value.empty() && (entry.value[0] == L'"' || entry.value[0] == L'\'')))
        return kAskProfile;
    value = entry.value;
    return kFound;
}

bool SectionReader::PassedEveryLine() const {
    return parsed_ ? nextEntry_ >= entries_.size() : !*nextLine_;
}

bool SectionReader::PresumptionsHold(const std::function<bool(std::wstring_view)>& mayBeAsked) {
    if (!read_ || !presumed_ || PassedEveryLine())
        return true;
    // The lines not reached, by the names the profile functions may match.
    std::wstring folded;
    auto asked = [&](std::wstring_view name) { return ProfileMatchName(name, folded) && mayBeAsked(name); };
    try {
        if (parsed_) {
            for (size_t i = nextEntry_; i < entries_.size(); ++i)
                if (asked(entries_[i].name))
                    return false;
            return true;
        }
        SectionEntry entry;
        for (const wchar_t* p = nextLine_; *p;) {
            p = ParseEntry(p, entry);
            if (asked(entry.name))
                return false;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void SectionReader::Restart() {
    inOrder_ = true;
    nextLine_ = read_ ? text_.Data() : nullptr;
    nextEntry_ = 0;
    presuming_ = false;
    presumed_ = false;
}

void SectionReader::AskProfile(const wchar_t* key, const wchar_t* def, wchar_t* out, DWORD outChars) const {
    Count(&ProfileCallCounts::keyReads);
    GetPrivateProfileStringW(section_, key, def, out, outChars, file_);
}

bool SectionReader::LastAsciiName(std::wstring_view& name) const {
    if (!read_ || text_.End() == text_.Data())
        return false;
    const wchar_t* start = text_.End();
    while (start > text_.Data() && start[-1])
        --start;
    SectionEntry last;
    ParseEntry(start, last);
    name = last.name;
    return !BeyondAscii(name);
}

bool SectionReader::ForEachKeyName(const std::function<void(std::wstring_view)>& see) {
    std::wstring folded;
    auto seeAscii = [&](std::wstring_view name) {
        if (ProfileMatchName(name, folded))
            see(name);
    };
    try {
        if (read_) {
            if (!ParseAll())
                return false;
            for (const SectionEntry& entry : entries_)
                seeAscii(entry.name);
        } else {
            std::vector<wchar_t> names;
            if (!KeyNames(names))
                return false;
            for (const wchar_t* p = names.data(); *p; p += wcslen(p) + 1)
                seeAscii(Trimmed(p, p + wcslen(p)));
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool SectionReader::ForEachNameNotReached(const std::function<void(std::wstring_view)>& see) {
    if (!read_ || !inOrder_)
        return ForEachKeyName(see);
    std::wstring folded;
    auto seeAscii = [&](std::wstring_view name) {
        if (ProfileMatchName(name, folded))
            see(name);
    };
    try {
        if (parsed_) {
            for (size_t i = nextEntry_; i < entries_.size(); ++i)
                seeAscii(entries_[i].name);
            return true;
        }
        SectionEntry entry;
        for (const wchar_t* p = nextLine_; *p;) {
            p = ParseEntry(p, entry);
            seeAscii(entry.name);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Whether every entry is parsed, parsing them all at the first call.
bool SectionReader::ParseAll() {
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

bool SectionReader::MakeIndex() {
    if (indexed_)
        return true;
    if (!ParseAll())
        return false;
    try {
        std::wstring folded;
        for (const SectionEntry& entry : entries_)
            if (BeyondAscii(entry.name) && FoldsIntoAscii(entry.name, folded))
                askProfile_.insert(folded);
        index_.Build(entries_);
        indexed_ = true;
    } catch (const std::bad_alloc&) {
        index_.Clear();
        askProfile_.clear();
    }
    return indexed_;
}

void SectionReader::NameIndex::Build(const std::vector<SectionEntry>& entries) {
    size_t size = 16;
    while (size < entries.size() * 2)
        size *= 2;
    slots_.assign(size, 0);
    mask_ = size - 1;
    for (size_t i = 0; i < entries.size(); ++i) {
        size_t at = NoCaseHash()(entries[i].name) & mask_;
        while (slots_[at] && !NoCaseEqual()(entries[slots_[at] - 1].name, entries[i].name))
            at = (at + 1) & mask_;
        if (!slots_[at])
            slots_[at] = i + 1; // the first of equal names stays
    }
}

size_t SectionReader::NameIndex::Find(std::wstring_view name,
                                      const std::vector<SectionEntry>& entries) const {
    if (slots_.empty())
        return kNone;
    for (size_t at = NoCaseHash()(name) & mask_; slots_[at]; at = (at + 1) & mask_)
        if (NoCaseEqual()(entries[slots_[at] - 1].name, name))
            return slots_[at] - 1;
    return kNone;
}

// Names of the keys in the section, for a section not read whole: the
// profile functions' own list. False when it cannot be had.
bool SectionReader::KeyNames(std::vector<wchar_t>& names) const {
    return ReadList(names, SectionReadSize(file_), [&](wchar_t* buffer, DWORD size) {
        return GetPrivateProfileStringW(section_, nullptr, L"", buffer, size, file_);
    });
}

// ---- Writing

namespace {

// The keys and values of a save, in order, kept in one text.
class CollectingSink final : public KeySink {
  public:
    CollectingSink() { text_.reserve(1 << 16); }
    void Text(const wchar_t* key, const wchar_t* text) override {
        Span name = Append(key), value = Append(text);
        spans_.push_back({name, value});
    }
    void Number(const wchar_t* key, int value) override {
        wchar_t text[kNumberTextChars];
        NumberText(value, text);
        Text(key, text);
    }
    // Whether every value survives the file's line form unchanged.
    bool ValuesPlain() const {
        for (const auto& kv : spans_)
            if (!IsPlainValue(std::wstring_view(text_.data() + kv.second.at, kv.second.length)))
                return false;
        return true;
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

// Whether a save would change nothing in a section: its lines are the save's
// keys, in the save's order and with the save's values, then only lines a
// section write carries (see SectionMerge) and the save keeps. Lines are parsed only as far as
// they match.
class UnchangedCheck final : public KeySink {
  public:
    UnchangedCheck(const wchar_t* sectionText, const KeySource& keys) : next_(sectionText), keys_(keys) {}
    void Text(const wchar_t* key, const wchar_t* text) override {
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
    void Number(const wchar_t* key, int value) override {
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
            unchanged_ = !CannotBeWritten(entry, folded) && !keys_.Removes(entry.name);
        }
        return unchanged_;
    }

  private:
    const wchar_t* next_;
    const KeySource& keys_;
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

using KeyValues = std::vector<std::pair<std::wstring_view, std::wstring_view>>;

// One save merged into a section, step by step (see MergeIntoSection). In
// MergeMode::Normalizing what makes a save inexact is not looked for.
class SectionMerge {
  public:
    SectionMerge(const wchar_t* file, const wchar_t* section, MergeMode mode)
        : file_(file), section_(section), exactOnly_(mode == MergeMode::Exact) {}

    bool Run(const KeySource& keys) {
        if (exactOnly_) {
            keys.Give(ours_);
            exact_ = ours_.ValuesPlain();
        }
        bool exists = false, plainLines = true;
        if (!InspectFile(file_, exactOnly_, exists, plainLines))
            return false;
        exact_ = exact_ && plainLines;
        if (exists) {
            if (!ReadSection())
                return false;
            if (!exactOnly_ && AlreadySaved(keys))
                return true; // key-by-key writes would not touch the file either
            KeepWhatCanBeWritten(keys);
        }
        if (exactOnly_ && (!exact_ || dropped_))
            return false;
        if (!exactOnly_)
            keys.Give(ours_);
        if (Merge(ours_.Keys()))
            Write();
        // else key-by-key writes would not touch the file either
        return true;
    }

  private:
    bool ReadSection() {
        if (exactOnly_ && !SectionAppearsOnce(file_, section_))
            exact_ = false;
        return text_.Read(file_, section_);
    }

    // Whether the section holds the save already (checked without
    // collecting the save's keys, which an unchanged save never needs).
    bool AlreadySaved(const KeySource& keys) {
        UnchangedCheck check(text_.Data(), keys);
        keys.Give(check);
        return check.Unchanged();
    }

    // Parses the section's entries, leaving out those a section write
    // cannot carry and those the save removes.
    void KeepWhatCanBeWritten(const KeySource& keys) {
        entries_.reserve(static_cast<size_t>(text_.End() - text_.Data()) / 64);
        ParseEntries(text_.Data(), entries_);
        std::wstring folded;
        size_t kept = 0;
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (CannotBeWritten(entries_[i], folded)) {
                dropped_ = true;
                continue;
            }
            if (keys.Removes(entries_[i].name)) {
                removed_ = true;
                continue;
            }
            entries_[kept++] = entries_[i];
        }
        entries_.resize(kept);
    }

    // Each key replaces the value of the first entry of its name, or comes
    // last; other entries keep their places. Gives whether the section
    // changes. A section this save wrote before starts with its keys in its
    // order: there the first entry of each name is the one in its place, as
    // the keys' names differ from each other, and no index is needed.
    bool Merge(const KeyValues& ours) {
        bool changed = dropped_ || removed_;
        size_t aligned = 0;
        while (aligned < ours.size() && aligned < entries_.size() &&
               NoCaseEqual()(entries_[aligned].name, ours[aligned].first))
            ++aligned;
        for (size_t i = 0; i < aligned; ++i)
            changed |= SetValue(entries_[i], ours[i].second);
        if (aligned < ours.size())
            changed |= MergeByName(ours, aligned);
        return changed;
    }

    // Merges the keys from ours[from] on through an index of first names.
    bool MergeByName(const KeyValues& ours, size_t from) {
        bool changed = false;
        std::unordered_map<std::wstring_view, size_t, NoCaseHash, NoCaseEqual> first;
        first.reserve(entries_.size() + ours.size() - from);
        for (size_t i = from; i < entries_.size(); ++i)
            first.emplace(entries_[i].name, i);
        for (size_t k = from; k < ours.size(); ++k) {
            const auto& kv = ours[k];
            auto found = first.find(kv.first);
            if (found == first.end()) {
                first.emplace(kv.first, entries_.size());
                entries_.push_back({kv.first, kv.second, true});
                changed = true;
            } else {
                changed |= SetValue(entries_[found->second], kv.second);
            }
        }
        return changed;
    }

    static bool SetValue(SectionEntry& entry, std::wstring_view value) {
        if (entry.value == value)
            return false;
        entry.value = value;
        return true;
    }

    // The section's one write.
    void Write() const {
        size_t length = 1;
        for (const SectionEntry& e : entries_)
            length += e.name.size() + e.value.size() + 2;
        std::wstring text;
        text.reserve(length);
        for (const SectionEntry& e : entries_) {
            text += e.name;
            text += L'=';
            text += e.value;
            text += L'\0';
        }
        text += L'\0';
        Count(&ProfileCallCounts::sectionWrites);
        WritePrivateProfileSectionW(section_, text.c_str(), file_);
    }

    const wchar_t* file_;
    const wchar_t* section_;
    bool exactOnly_;
    bool exact_ = true;    // looked for only when exactOnly_
    bool dropped_ = false; // entries left out of the write
    bool removed_ = false; // entries the save removes
    SectionText text_;
    std::vector<SectionEntry> entries_;
    CollectingSink ours_;
};

} // namespace

bool MergeIntoSection(const wchar_t* file, const wchar_t* section, const KeySource& keys, MergeMode mode) {
    if (!IsPlainSectionName(section))
        return false;
    try {
        SectionMerge merge(file, section, mode);
        return merge.Run(keys);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void WriteKey(const wchar_t* section, const wchar_t* key, const wchar_t* text, const wchar_t* file) {
    Count(&ProfileCallCounts::keyWrites);
    WritePrivateProfileStringW(section, key, text, file);
}

void ReleaseSectionMemory() {
    if (!g_keptSectionTextOut)
        std::vector<wchar_t>().swap(g_keptSectionText);
}
