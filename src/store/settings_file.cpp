#include "store/settings_file.h"
#include "ground/account.h"
#include "ground/docklet.h"
#include "ground/text.h"
#include "store/account_defaults.h"
#include "store/account_groups.h"
#include "store/connection_options.h"
#include "store/profile_section.h"
#include "store/setting_tables.h"
#include "store/sign_ins.h"
#include "store/wake_options.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr size_t kNameChars = 260;        // path and section, converted from the host's 8-bit texts
constexpr DWORD kNumberChars = 20;        // a number key is read as at most 19 characters
constexpr DWORD kAccountTextChars = 1500; // account texts are read into this, then cut to their field
constexpr size_t kKeyChars = 50;          // "A<i>-<field>", "S<i>-<field>"
constexpr wchar_t kAccountGroup = L'A';
constexpr wchar_t kSignInGroup = L'S';

// Late keys carry the value they have when unset (ground/
// settings_list.h): such a key is written only once it holds another value,
// or when the file held another value (the instance's LateKeysInFile and, for
// any account group, LateAccountKeysInFile), so that the files of a docklet
// that never used them stay as they are, and turning an option off again, or
// moving an account into the place of one that used it, is written. The
// docklet's late keys come after the account groups.

// Calls step.Key(key, record) for each key of the docklet's settings that
// comes before the account groups (later false) or after them (later true).
template <typename Step> void VisitDockletKeys(Step& step, DockletSettings& d, bool later) {
    for (const SettingKey& key : DockletKeys())
        if (key.later == later)
            step.Key(key, &d);
}

// The same for every key of one account group.
template <typename Step> void VisitAccountKeys(Step& step, AccountSettings& a) {
    for (const SettingKey& key : AccountKeys())
        step.Key(key, &a);
}

// The same for every key of one sign-in's group.
template <typename Step> void VisitSignInKeys(Step& step, SignInSettings& s) {
    for (const SettingKey& key : SignInKeys())
        step.Key(key, &s);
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

// ---- Loading

// Names the keys of the fields a visitor sees: account keys get the prefix
// "A<index>-", a sign-in's keys "S<index>-", docklet keys none. Keeps the
// marks of the late keys of the record or instance visited.
class KeyNamer {
  public:
    // The prefix is made once for the group's keys.
    void SetAccount(unsigned index) { SetGroup(kAccountGroup, index); }
    void SetSignIn(unsigned index) { SetGroup(kSignInGroup, index); }
    void SetGroup(wchar_t letter, unsigned index) {
        account_ = true;
        prefixChars_ = 0;
        key_[prefixChars_++] = letter;
        prefixChars_ += PutDecimal(key_ + prefixChars_, index);
        key_[prefixChars_++] = L'-';
    }
    // The marks of the late keys visited from here on, one bit each in visiting order.
    void SetLateMarks(UINT* marks) {
        marks_ = marks;
        lateBit_ = 0;
    }

  protected:
    // For the next late key: whether it is written, that is whether it is set
    // or its mark says the file held a value of it; a set key gets its mark.
    bool MarkLate(bool set) {
        UINT bit = 1u << lateBit_++;
        if (!marks_)
            return set;
        if (set)
            *marks_ |= bit;
        return (*marks_ & bit) != 0;
    }

    // The key's name, ended by a 0 and valid until the next call; an
    // account's cut at the buffer.
    std::wstring_view KeyName(const SettingKey& key) {
        if (!account_)
            return std::wstring_view(key.name, key.nameChars);
        size_t room = kKeyChars - 1 - prefixChars_;
        size_t chars = key.nameChars < room ? key.nameChars : room;
        wchar_t* at = key_ + prefixChars_;
        for (size_t i = 0; i < chars; ++i) // names are short: no call for them
            at[i] = key.name[i];
        at[chars] = 0;
        return std::wstring_view(key_, prefixChars_ + chars);
    }

  private:
    bool account_ = false;
    wchar_t key_[kKeyChars];
    size_t prefixChars_ = 0;
    UINT* marks_ = nullptr;
    unsigned lateBit_ = 0;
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
// value, which the caller set to the default beforehand. A late key that
// holds another value than unset is marked.
class FieldLoader : public KeyNamer {
  public:
    FieldLoader(SectionReader& reader, DWORD textReadChars)
        : reader_(reader), textReadChars_(textReadChars) {}

    void Key(const SettingKey& key, void* record) {
        if (key.text) {
            wchar_t* field = TextAt(record, key);
            Text(KeyName(key), field, key.chars, key.readChars);
            if (key.later)
                MarkLate(wcscmp(field, key.unsetText) != 0);
            return;
        }
        int value = NumberAt(record, key);
        Number(KeyName(key), value);
        SetNumberAt(record, key, value);
        if (key.later)
            MarkLate(value != key.unsetNumber);
    }

  private:
    // A text field of chars characters (at most kAccountTextChars).
    void Text(std::wstring_view keyName, wchar_t* field, size_t chars, size_t readChars) {
        size_t keep = readChars < chars ? readChars : chars; // characters kept, with the terminator
        std::wstring_view value;
        switch (reader_.Find(keyName, value)) {
        case SectionReader::kFound: {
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
        case SectionReader::kMissing:
            return;
        case SectionReader::kAskProfile:
            break;
        }
        // Account texts are read into a large buffer and cut to their field;
        // docklet texts are read straight at their size.
        DWORD room = textReadChars_ ? textReadChars_ : static_cast<DWORD>(readChars);
        buffer_[0] = 0;
        reader_.AskProfile(keyName.data(), field, buffer_, room); // the field's value is the default
        CopyText(field, keep, buffer_);
    }

    void Number(std::wstring_view keyName, int& field) {
        wchar_t text[kNumberChars] = L"";
        std::wstring_view value;
        switch (reader_.Find(keyName, value)) {
        case SectionReader::kFound: {
            if (PlainNumber(value, field))
                return;
            size_t n = value.size() < kNumberChars - 1 ? value.size() : kNumberChars - 1;
            wmemcpy(text, value.data(), n);
            text[n] = 0;
            break;
        }
        case SectionReader::kMissing:
            return;
        case SectionReader::kAskProfile: {
            wchar_t def[kNumberChars];
            FormatText(def, kNumberChars, L"%d", field);
            reader_.AskProfile(keyName.data(), def, text, kNumberChars);
            break;
        }
        }
        field = _wtoi(text);
    }

    SectionReader& reader_;
    DWORD textReadChars_;
    wchar_t buffer_[kAccountTextChars];
};

// Whether name is one of keys' fields, as a group's keys carry it after
// "A<i>-" or "S<i>-".
bool IsFieldOf(SettingKeys keys, std::wstring_view name) {
    for (const SettingKey& key : keys)
        if (NoCaseEqual()(std::wstring_view(key.name, key.nameChars), name))
            return true;
    return false;
}
bool IsAccountField(std::wstring_view name) {
    return IsFieldOf(AccountKeys(), name);
}

// The group of a name "A<i>-<rest>" (or with another group letter; i in plain
// decimal, as a load asks for it; any case), with rest, or -1 for any other
// name. Groups from kMaxAccounts up come out as kMaxAccounts.
long GroupOfName(std::wstring_view name, std::wstring_view& rest, wchar_t letter = kAccountGroup) {
    if (name.size() < 3 || LowerAscii(name[0]) != LowerAscii(letter) || name[1] < L'0' || name[1] > L'9')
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

// Whether name is the key of a sign-in's field in a group at or past count.
bool IsSignInKeyPastCount(std::wstring_view name, size_t count) {
    std::wstring_view field;
    long group = GroupOfName(name, field, kSignInGroup);
    return group >= 0 && static_cast<size_t>(group) >= count && IsFieldOf(SignInKeys(), field);
}

// Whether a load that made `accounts` records and read `signIns` sign-in
// groups asks for a key of this name.
bool IsAskedKey(std::wstring_view name, unsigned accounts, unsigned signIns) {
    std::wstring_view field;
    long group = GroupOfName(name, field);
    if (group >= 0)
        return static_cast<unsigned>(group) < accounts && IsAccountField(field);
    group = GroupOfName(name, field, kSignInGroup);
    if (group >= 0 && IsFieldOf(SignInKeys(), field))
        return static_cast<unsigned>(group) < signIns;
    for (const SettingKey& key : DockletKeys())
        if (NoCaseEqual()(std::wstring_view(key.name, key.nameChars), name))
            return true;
    return false;
}

// Whether name is the key of an account field in a group at or past count.
bool IsKeyPastCount(std::wstring_view name, unsigned count) {
    std::wstring_view field;
    long group = GroupOfName(name, field);
    return group >= 0 && static_cast<unsigned>(group) >= count && IsAccountField(field);
}

// The first group at or past count of which a line no load reached holds an
// account field's key, or kNoStaleGroups.
UINT FirstStaleGroup(SectionReader& reader, unsigned count) {
    UINT first = kNoStaleGroups;
    auto see = [&](std::wstring_view name) {
        std::wstring_view field;
        long group = GroupOfName(name, field);
        if (group >= 0 && static_cast<unsigned>(group) >= count && static_cast<unsigned>(group) < first &&
            IsAccountField(field))
            first = static_cast<UINT>(group);
    };
    // Names that cannot be had: every group from the count on is taken as stale.
    return reader.ForEachNameNotReached(see) ? first : count;
}

// How many account groups the section holds keys of: one more than the
// highest group of a key that names an account field, never more than
// kMaxAccounts. False when that cannot be told.
bool GroupsHeld(SectionReader& reader, unsigned& held) {
    held = 0;
    auto see = [&](std::wstring_view name) {
        std::wstring_view field;
        long group = GroupOfName(name, field);
        if (group >= 0 && static_cast<unsigned>(group) + 1 > held && IsAccountField(field))
            held = static_cast<unsigned>(group) + 1;
    };
    if (!reader.ForEachKeyName(see))
        return false;
    if (held > kMaxAccounts)
        held = kMaxAccounts;
    return true;
}

// At least how many account groups the section holds, from its last line
// alone: in a file this docklet wrote, that is the last group's last key.
unsigned GroupsHeldByLastLine(const SectionReader& reader) {
    std::wstring_view last, field;
    if (!reader.LastAsciiName(last))
        return 0;
    long group = GroupOfName(last, field);
    return group >= 0 && IsAccountField(field) ? static_cast<unsigned>(group) + 1 : 0;
}

// The accounts to load for the count the file gives (see settings_file.h).
unsigned AccountsToLoad(int counted, SectionReader& reader) {
    unsigned count = counted < 0 ? 0 : static_cast<unsigned>(counted);
    if (count <= kMaxAccounts && count <= GroupsHeldByLastLine(reader) + kKeylessAccounts)
        return count; // within reach of the groups held, whatever the others
    unsigned held = 0;
    if (count > kKeylessAccounts && GroupsHeld(reader, held) &&
        (count > kMaxAccounts || count - held > kKeylessAccounts))
        count = held < count ? held : count;
    return count > kMaxAccounts ? kMaxAccounts : count;
}

// Makes `count` records from the file and puts them into the empty list.
// Stops early when a record or the list's storage cannot be allocated.
void LoadAccounts(_DOCKLET_DATA* d, SectionReader& reader, unsigned count) {
    std::vector<AccountReference> records;
    try {
        records.reserve(count);
    } catch (const std::bad_alloc&) {
        count = 0;
    }
    FieldLoader loader(reader, kAccountTextChars);
    d->LateAccountKeysInFile = 0;
    for (unsigned i = 0; i < count; ++i) {
        // Made with the values of missing keys; hInstance stays null.
        AccountReference record(CreateNewAccount());
        if (!record)
            break;
        loader.SetAccount(i);
        loader.SetLateMarks(&d->LateAccountKeysInFile);
        VisitAccountKeys(loader, *record);
        SettleConnectionOptions(*record);
        SettleGroup(*record);
        SettleWakeOptions(*record);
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

// Reads the sign-in groups the file counts into the docklet's sign-ins and
// settles them (store/sign_ins.h); gives how many groups it read. A count
// outside 0 .. kMaxSignIns reads as none.
unsigned LoadSignIns(_DOCKLET_DATA* d, SectionReader& reader) {
    WipeSignIns(d->SignIns);
    d->SignIns.clear();
    unsigned count = d->SignInCount > 0 && static_cast<unsigned>(d->SignInCount) <= kMaxSignIns
                         ? static_cast<unsigned>(d->SignInCount)
                         : 0;
    try {
        d->SignIns.resize(count);
    } catch (const std::bad_alloc&) {
        count = 0;
    }
    FieldLoader loader(reader, kAccountTextChars);
    for (unsigned i = 0; i < count; ++i) {
        loader.SetSignIn(i);
        VisitSignInKeys(loader, d->SignIns[i]);
    }
    SettleSignIns(*d);
    return count;
}

void SetFirstRunValues(_DOCKLET_DATA* d) {
    INT connectOnSelect = d->ConnectOnSelect; // the first run keeps it
    SetDockletDefaults(*d);
    d->ConnectOnSelect = connectOnSelect;
    d->FontSize = 12;
    d->BackgroundAlpha = 160;
}

// ---- Saving

// Names the keys of the fields it visits and hands them, with their fields'
// values, to a sink; a late key only when set or marked.
class SavedKeys : public KeyNamer {
  public:
    explicit SavedKeys(KeySink& sink) : sink_(sink) {}

    void Key(const SettingKey& key, const void* record) {
        if (key.text) {
            const wchar_t* field = TextAt(record, key);
            if (!key.later || MarkLate(wcscmp(field, key.unsetText) != 0))
                sink_.Text(KeyName(key).data(), field);
            return;
        }
        int value = NumberAt(record, key);
        if (!key.later || MarkLate(value != key.unsetNumber))
            sink_.Number(KeyName(key).data(), value);
    }

  private:
    KeySink& sink_;
};

// Every key of a save, in order: the docklet keys, then AccountCount groups
// (never past the list), then the late keys that are set or that the file
// held; it removes the keys of every group past the count.
class SavedSettings final : public KeySource {
  public:
    // The file counts the docklet's sign-ins.
    explicit SavedSettings(_DOCKLET_DATA* d) : d_(d) {
        d_->SignInCount = static_cast<INT>(d_->SignIns.size());
    }
    void Give(KeySink& sink) const override {
        SavedKeys keys(sink);
        VisitDockletKeys(keys, *d_, false);
        unsigned count = AccountsInUse(*d_);
        UINT everyLateKey = ~0u; // a group that may hold a deleted account's keys
        for (unsigned i = 0; i < count; ++i) {
            if (!d_->AccountList[i])
                continue;
            keys.SetAccount(i);
            keys.SetLateMarks(i >= d_->StaleGroupsFrom ? &everyLateKey : &d_->LateAccountKeysInFile);
            VisitAccountKeys(keys, *d_->AccountList[i]);
        }
        SavedKeys late(sink);
        late.SetLateMarks(&d_->LateKeysInFile);
        VisitDockletKeys(late, *d_, true);
        for (size_t i = 0; i < d_->SignIns.size(); ++i) {
            keys.SetSignIn(static_cast<unsigned>(i));
            VisitSignInKeys(keys, d_->SignIns[i]);
        }
    }
    // The keys of account groups and sign-in groups past the save's counts.
    bool Removes(std::wstring_view name) const override {
        return IsKeyPastCount(name, AccountsInUse(*d_)) || IsSignInKeyPastCount(name, d_->SignIns.size());
    }

  private:
    _DOCKLET_DATA* d_;
};

class KeyByKeySink final : public KeySink {
  public:
    KeyByKeySink(const wchar_t* file, const wchar_t* section) : file_(file), section_(section) {}
    void Text(const wchar_t* key, const wchar_t* text) override { WriteKey(section_, key, text, file_); }
    void Number(const wchar_t* key, int value) override { WriteIntSetting(section_, key, value, file_); }

  private:
    const wchar_t* file_;
    const wchar_t* section_;
};

// Up to this many accounts a save that one section write cannot reproduce
// exactly is made key by key (about a second here for 20). Beyond it that
// would take minutes to days, so the section is written once all the same,
// dropping what it cannot carry from the docklet's own section (see
// MergeMode::Normalizing). Every key of the save still reads back as written.
constexpr unsigned kKeyByKeyMaxAccounts = 20;

} // namespace

const char kFirstRunLabel[] = "RDP... configure docklet!";

const char* LoadSettings(_DOCKLET_DATA* docklet, const char* path, const char* section) {
    if (!docklet)
        return nullptr;
    if (!path || !section) {
        // The list owns its records: whatever it still holds is replaced.
        ReleaseAccounts(docklet);
        WipeSignIns(docklet->SignIns);
        docklet->SignIns.clear();
        SetFirstRunValues(docklet);
        docklet->StaleGroupsFrom = kNoStaleGroups;
        return kFirstRunLabel;
    }
    WideNames names(path, section);
    LoadSettingsFile(docklet, names.file, names.section);
    return nullptr;
}

namespace {
// Gives how many sign-in groups it read.
unsigned LoadSection(_DOCKLET_DATA* docklet, SectionReader& reader) {
    // The list owns its records: whatever it still holds is replaced.
    ReleaseAccounts(docklet);
    SetDockletDefaults(*docklet);
    FieldLoader loader(reader, 0);
    VisitDockletKeys(loader, *docklet, false);

    docklet->ConnectOnSelect = docklet->ConnectOnSelect != 0;
    unsigned count = AccountsToLoad(static_cast<int>(docklet->AccountCount), reader);
    docklet->AccountCount = 0;
    LoadAccounts(docklet, reader, count);
    docklet->LateKeysInFile = 0;
    FieldLoader late(reader, 0);
    late.SetLateMarks(&docklet->LateKeysInFile);
    VisitDockletKeys(late, *docklet, true);
    docklet->ShowAnswering = docklet->ShowAnswering != 0;
    unsigned signIns = LoadSignIns(docklet, reader);

    if (docklet->CurrentAccount < -1 || docklet->CurrentAccount >= static_cast<int>(docklet->AccountCount))
        docklet->CurrentAccount = -1;
    return signIns;
}
} // namespace

void LoadSettingsFile(_DOCKLET_DATA* docklet, const wchar_t* file, const wchar_t* section) {
    if (!docklet || !file || !section)
        return;
    // A file this docklet wrote holds its keys in the order they are asked
    // for, and lacks most of the late keys: those are taken as
    // missing as they come, and only a file that holds one of them out of
    // order (a hand-edited one) is read again, looking each key up.
    SectionReader reader(file, section);
    reader.PresumeMissing();
    unsigned signIns = LoadSection(docklet, reader);
    unsigned accounts = docklet->AccountCount;
    if (!reader.PresumptionsHold(
            [accounts, signIns](std::wstring_view name) { return IsAskedKey(name, accounts, signIns); })) {
        reader.Restart();
        LoadSection(docklet, reader);
    }
    // The keys of groups past the count come from a save that kept those of
    // deleted accounts; the lines a load reached hold none of them.
    docklet->StaleGroupsFrom = FirstStaleGroup(reader, docklet->AccountCount);
}

void WriteIntSetting(const wchar_t* section, const wchar_t* key, int value, const wchar_t* file) {
    wchar_t text[kNumberTextChars] = L"";
    _itow_s(value, text, kNumberTextChars, 10);
    WriteKey(section, key, text, file);
}

void SaveSettingsKeyByKey(_DOCKLET_DATA* docklet, const wchar_t* file, const wchar_t* section) {
    if (!docklet || !file || !section)
        return;
    SavedSettings keys(docklet);
    std::vector<std::wstring> removed;
    {
        SectionReader reader(file, section);
        reader.ForEachKeyName([&](std::wstring_view name) {
            if (keys.Removes(name))
                removed.emplace_back(name);
        });
    }
    for (const std::wstring& name : removed) // one entry each, the first of its name
        WriteKey(section, name.c_str(), nullptr, file);
    KeyByKeySink sink(file, section);
    keys.Give(sink);
}

void SaveSettingsFile(_DOCKLET_DATA* docklet, const wchar_t* file, const wchar_t* section) {
    if (!docklet || !file || !section)
        return;
    SavedSettings keys(docklet);
    MergeMode mode =
        AccountsInUse(*docklet) <= kKeyByKeyMaxAccounts ? MergeMode::Exact : MergeMode::Normalizing;
    if (!MergeIntoSection(file, section, keys, mode))
        SaveSettingsKeyByKey(docklet, file, section);
    docklet->StaleGroupsFrom = kNoStaleGroups; // the file holds no group past the count after the save
}

void SaveSettings(_DOCKLET_DATA* docklet, const char* path, const char* section) {
    if (!docklet || !path || !section)
        return;
    WideNames names(path, section);
    SaveSettingsFile(docklet, names.file, names.section);
}

void MarkLateKeysHeld(_DOCKLET_DATA* docklet, const wchar_t* file, const wchar_t* section) {
    struct HeldDeleter {
        void operator()(_DOCKLET_DATA* held) const {
            ReleaseAccounts(held);
            delete held;
        }
    };
    std::unique_ptr<_DOCKLET_DATA, HeldDeleter> held(new (std::nothrow) _DOCKLET_DATA());
    if (!docklet || !held)
        return;
    LoadSettingsFile(held.get(), file, section);
    docklet->LateKeysInFile |= held->LateKeysInFile;
    docklet->LateAccountKeysInFile |= held->LateAccountKeysInFile;
    docklet->StaleGroupsFrom = held->StaleGroupsFrom;
}

void MoveLoadedSettings(_DOCKLET_DATA* to, _DOCKLET_DATA* from) {
    if (!to || !from || to == from)
        return;
    ReleaseAccounts(to);
    to->AccountList = from->AccountList; // may throw: to then holds no account, from keeps its own
    from->AccountList.Clear();
    static_cast<DockletSettings&>(*to) = *from;
    from->AccountCount = 0;
    WipeSignIns(to->SignIns);
    to->SignIns = std::move(from->SignIns);
    from->SignIns.clear();
    to->LateKeysInFile = from->LateKeysInFile;
    to->LateAccountKeysInFile = from->LateAccountKeysInFile;
    to->StaleGroupsFrom = from->StaleGroupsFrom;
}

void ReleaseSettingsMemory() {
    ReleaseSectionMemory();
    ReleaseKeptAccountMemory();
}
