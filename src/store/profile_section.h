// One section of an INI file read whole, looked up, compared with a save and
// written back at once, leaving exactly what the Windows profile functions
// leave one key at a time (which rewrite the whole file at every write). It
// knows sections, names and values; what the keys mean is the caller's.
//
// Anything the section's line form cannot carry (comments and nameless
// lines, a repeated section, names that only non-ASCII case folding matches,
// values that the line form would change) goes back to the plain calls: a
// read of such a key to GetPrivateProfileStringW (SectionReader::kAskProfile),
// and a save in MergeMode::Exact is refused for the caller to make key by key.
//
// The callers' key names are plain ASCII. Only the host's thread loads and
// saves: the memory kept between reads and the call counts are plain globals.
#pragma once
#include <windows.h>

#include "ground/text.h"
#include "store/section_lines.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// ---- Names and numbers

// A section name that every profile function matches the same way, and that
// stays one header line in the file.
bool IsPlainSectionName(const wchar_t* name);

// Names are folded in ASCII only (LowerAscii, ground/text.h), which is all the
// callers' names need (names that other folding could match are the engine's
// concern).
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

// The decimal digits of value at out (room for 10), without a terminator;
// gives how many. Key names and numbers are made by hand: a load or save
// names thousands of keys, and a formatted print for each would be a good
// part of their time.
size_t PutDecimal(wchar_t* out, unsigned value);

// A number as written: signed decimal text, as _itow_s in radix 10 writes it.
constexpr size_t kNumberTextChars = 100;
void NumberText(int value, wchar_t (&text)[kNumberTextChars]);

// ---- Reading

// The text of a section read, in memory kept from one read to the next: a
// load or save reads the whole section, and memory the process has not
// touched before costs here about as much again as the read itself (see
// profile_section.cpp).
class SectionText {
  public:
    SectionText();
    ~SectionText();
    SectionText(const SectionText&) = delete;
    SectionText& operator=(const SectionText&) = delete;

    const wchar_t* Data() const { return text_.data(); }
    // Where the list's last line ends, its last character past the end (the
    // start when the list is empty).
    const wchar_t* End() const { return end_; }

    // Reads the whole section, as GetPrivateProfileSectionW gives it.
    bool Read(const wchar_t* file, const wchar_t* section);

  private:
    std::vector<wchar_t> text_;
    const wchar_t* end_ = nullptr;
    bool kept_ = false;
};

// Reads keys of one section: from one read of the whole section when the
// lookup gives what GetPrivateProfileStringW would, else key by key.
//
// Asked for keys in the order a save wrote them, each key is the entry after
// the one found before. As long as every key was found that way, the entries
// before it bear the names asked for before, all different from it and all
// plain ASCII, so the entry in its place is the first of its name even by the
// profile functions' own comparison: no index is needed, and each line is
// parsed as its key comes. A key not at the next line is looked up in the
// index of first names (every line parsed, at the first such key): a key the
// section lacks passes no line over, so the keys after it may still come in
// order (a file lacks the keys of the options it leaves unset), and
// the first key found elsewhere leaves the index to every key after it. Once
// every line is passed, a key not found in order is missing: the lines
// passed bear other names.
//
// A load that asks for many keys the section may lack can presume instead
// that a key not at the next line is missing, and so never needs the index.
// At the end, the presumptions hold unless a line never reached bears a name
// the caller may have asked for; where one does, Restart reads again from the
// first line, looking keys up as above.
class SectionReader {
  public:
    SectionReader(const wchar_t* file, const wchar_t* section);

    void PresumeMissing() { presuming_ = true; }
    // mayBeAsked sees names in the ASCII form the profile functions may match
    // to an ASCII name (as ForEachKeyName gives them).
    bool PresumptionsHold(const std::function<bool(std::wstring_view)>& mayBeAsked);
    void Restart();

    // The value of key from the section read: kFound with value set, kMissing
    // (the key's default applies) or kAskProfile when only the profile
    // functions can tell (quoted values, lines without a value, names that
    // only they match, a section not read whole).
    enum Lookup { kFound, kMissing, kAskProfile };
    Lookup Find(std::wstring_view key, std::wstring_view& value);

    // key into out (outChars) through GetPrivateProfileStringW; a missing key gives def.
    void AskProfile(const wchar_t* key, const wchar_t* def, wchar_t* out, DWORD outChars) const;

    // The name of the section's last line, when the section was read whole
    // and that name is plain ASCII.
    bool LastAsciiName(std::wstring_view& name) const;

    // Calls see with the name of every key of the section, in the ASCII form
    // under which the profile functions may match it to an ASCII name; names
    // that can match none are left out. False when the names cannot be had.
    bool ForEachKeyName(const std::function<void(std::wstring_view)>& see);
    // The same for the lines no key reached: those after the last line found
    // in order, or every line once a key was found out of order (or the
    // section was not read whole). Walks only the text read, if it can.
    bool ForEachNameNotReached(const std::function<void(std::wstring_view)>& see);

  private:
    // The first entry of each name, in one table probed from the name's hash:
    // built once per load, with no memory of its own per entry.
    class NameIndex {
      public:
        static constexpr size_t kNone = static_cast<size_t>(-1);
        void Build(const std::vector<SectionEntry>& entries); // may throw std::bad_alloc
        size_t Find(std::wstring_view name, const std::vector<SectionEntry>& entries) const;
        void Clear() { slots_.clear(); }

      private:
        std::vector<size_t> slots_; // an entry's index plus one; 0: empty
        size_t mask_ = 0;
    };

    bool ParseAll();
    bool MakeIndex();
    bool KeyNames(std::vector<wchar_t>& names) const;
    bool PassedEveryLine() const;

    const wchar_t* file_;
    const wchar_t* section_;
    bool read_ = false;
    bool inOrder_ = true;
    const wchar_t* nextLine_ = nullptr;   // in order, the line of the next key
    size_t nextEntry_ = 0;                // and its entry, once every line is parsed
    const wchar_t* parsedLine_ = nullptr; // the last line parsed in order, its entry and end
    SectionEntry parsedEntry_;
    const wchar_t* parsedLineEnd_ = nullptr;
    bool parsed_ = false;
    bool indexed_ = false;
    SectionText text_;
    std::vector<SectionEntry> entries_; // once parsed, every entry
    NameIndex index_;                   // the first entry of each name
    std::unordered_set<std::wstring> askProfile_;
    bool presuming_ = false;
    bool presumed_ = false; // a key was presumed missing
};

// ---- Writing

// Takes the keys of a save in order: numbers are written as NumberText gives them.
class KeySink {
  public:
    virtual void Text(const wchar_t* key, const wchar_t* text) = 0;
    virtual void Number(const wchar_t* key, int value) = 0;

  protected:
    ~KeySink() = default;
};

// Gives the keys of a save, in order, to a sink, the same keys each time.
// Their names differ from each other, without regard to case: a save names
// each key once.
class KeySource {
  public:
    virtual void Give(KeySink& sink) const = 0;
    // Whether the save takes every entry of this name out of the section; a
    // name the save gives is never one of them. The name is in the ASCII
    // form the profile functions may match to an ASCII name.
    virtual bool Removes(std::wstring_view) const { return false; }

  protected:
    ~KeySource() = default;
};

enum class MergeMode {
    // Only when the file comes out as key-by-key writes leave it.
    Exact,
    // Also when what a section write cannot carry has to go from the
    // section: comments, lines without a name or a value, names that only
    // non-ASCII case folding matches, and the keys of a repeated copy of the
    // section (which no read ever reaches). Every key of the save still
    // reads back as written.
    Normalizing
};

// Saves keys with one read and at most one write of the section, leaving what
// the profile functions define: a key is matched without regard to case and
// the first match counts; a key not there goes to the end of its section, and
// a section to the end of the file; a write that changes no value leaves the
// file untouched; the file is parsed into lines "name=value" with the spaces
// around both cut, and written back in that form; a value read alone loses
// enclosing quotes; a line without "=" has no value; comments (";") and lines
// without a name are left out of a section read, and a section write drops
// them. So each key replaces the value of the first entry of its name, or
// comes last, and the entries the keys remove leave (as one deletion through
// the profile functions per entry leaves the section). False, having written
// nothing, when mode does not allow it for this file and these values, or when
// the section name or the file leaves no choice.
bool MergeIntoSection(const wchar_t* file, const wchar_t* section, const KeySource& keys, MergeMode mode);

// One key written alone through WritePrivateProfileStringW.
void WriteKey(const wchar_t* section, const wchar_t* key, const wchar_t* text, const wchar_t* file);

// Frees the memory kept between reads.
void ReleaseSectionMemory();
