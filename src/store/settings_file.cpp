#include "store/settings_file.h"
#include "ground/docklet.h"
#include "ground/host_calls.h"
#include "ground/text.h"
#include "ground/account.h"
#include "store/account_defaults.h"
#include "store/account_groups.h"
#include "store/connection_options.h"
#include "store/profile_section.h"
#include "store/wake_options.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr size_t kNameChars = 260;        // path and section, converted from the host's 8-bit texts
constexpr DWORD kNumberChars = 20;        // a number key is read as at most 19 characters
constexpr DWORD kAccountTextChars = 1500; // account texts are read into this, then cut to their field
constexpr size_t kKeyChars = 50;          // "A<i>-<field>"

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

// Keys that came later carry the value they have when unset, as the last
// argument: such a key is written only once it holds another value, or when
// the file held another value (the instance's LateKeysInFile and, for any
// account group, LateAccountKeysInFile), so that the files of a docklet that
// never used them stay as they were, and turning an option off again, or
// moving an account into the place of one that used it, is written.

// The docklet keys that came later, in file order, after the account groups.
template <typename Visitor> void VisitLateDockletKeys(Visitor& v, _DOCKLET_DATA& d) {
    v.Text(L"SigningCertificate", d.SigningCertificate, 41, L"");
    v.Number(L"ShowAnswering", d.ShowAnswering, 0);
    v.Number(L"MenuHotkey", d.MenuHotkey, 0);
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
    v.Number(L"UseMultimon", a.UseMultimon, 0);
    v.Text(L"SelectedMonitors", a.SelectedMonitors, 1300, L"");
    v.Number(L"UseGateway", a.UseGateway, 0);
    v.Text(L"GatewayHostName", a.GatewayHostName, 254, L"");
    v.Number(L"GatewayBypassLocal", a.GatewayBypassLocal, 0);
    v.Number(L"GatewayLogonMethod", a.GatewayLogonMethod, kDefaultGatewayLogonMethod);
    v.Number(L"GatewayCredentialsForComputer", a.GatewayCredentialsForComputer,
             kDefaultGatewayCredentialsForComputer);
    v.Number(L"AdministrativeSession", a.AdministrativeSession, 0);
    v.Number(L"WebSignIn", a.WebSignIn, 0);
    v.Text(L"Group", a.Group, 128, L"");
    v.Number(L"WakeOnLan", a.WakeOnLan, 0);
    v.Text(L"WakeMac", a.WakeMac, 32, L"");
    v.Text(L"WakeAddress", a.WakeAddress, 64, L"");
    v.Number(L"WakePort", a.WakePort, kDefaultWakePort);
    v.Number(L"Hotkey", a.Hotkey, 0);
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
    d->SigningCertificate[0] = 0;
    d->ShowAnswering = 0;
    d->MenuHotkey = 0;
}

// Names the keys of the fields a visitor sees: account keys get the prefix
// "A<index>-", docklet keys none. Keeps the marks of the late keys of the
// record or instance visited.
class KeyNamer {
  public:
    void SetAccount(unsigned index) {
        account_ = true;
        index_ = index;
    }
    // The marks of the late keys visited from now on, one bit each in visiting order.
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

    const wchar_t* KeyName(wchar_t (&key)[kKeyChars], const wchar_t* name) {
        if (!account_)
            return name;
        AccountKey(key, index_, name);
        return key;
    }

  private:
    bool account_ = false;
    unsigned index_ = 0;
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
// value, which the caller set to the default beforehand.
class FieldLoader : public KeyNamer {
  public:
    FieldLoader(SectionReader& reader, DWORD textReadChars)
        : reader_(reader), textReadChars_(textReadChars) {}

    template <size_t N> void Text(const wchar_t* name, wchar_t (&field)[N], size_t readChars) {
        static_assert(N <= kAccountTextChars, "a field fits the read buffer");
        wchar_t key[kKeyChars];
        const wchar_t* keyName = KeyName(key, name);
        size_t keep = readChars < N ? readChars : N; // characters kept, with the terminator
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
            FormatText(def, kNumberChars, L"%d", static_cast<int>(field));
            reader_.AskProfile(keyName, def, text, kNumberChars);
            break;
        }
        }
        field = static_cast<T>(_wtoi(text));
    }

    // Late keys load as any other; one that holds another value than unset is marked.
    template <size_t N>
    void Text(const wchar_t* name, wchar_t (&field)[N], size_t readChars, const wchar_t* unset) {
        Text(name, field, readChars);
        MarkLate(wcscmp(field, unset) != 0);
    }
    template <typename T> void Number(const wchar_t* name, T& field, int unset) {
        Number(name, field);
        MarkLate(static_cast<int>(field) != unset);
    }

  private:
    SectionReader& reader_;
    DWORD textReadChars_;
    wchar_t buffer_[kAccountTextChars];
};

// The account field names, as keys carry them after "A<i>-".
struct AccountFieldNames {
    std::wstring_view names[48];
    size_t count = 0;
    template <size_t N> void Text(const wchar_t* name, wchar_t (&)[N], size_t) { names[count++] = name; }
    template <typename T> void Number(const wchar_t* name, T&) { names[count++] = name; }
    template <size_t N> void Text(const wchar_t* name, wchar_t (&)[N], size_t, const wchar_t*) {
        names[count++] = name;
    }
    template <typename T> void Number(const wchar_t* name, T&, int) { names[count++] = name; }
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
bool GroupsHeld(SectionReader& reader, unsigned& held) {
    held = 0;
    auto see = [&](std::wstring_view name) {
        std::wstring_view field;
        long group = GroupOfName(name, field);
        if (group >= 0 && static_cast<unsigned>(group) + 1 > held && AccountFields().Has(field))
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
    return group >= 0 && AccountFields().Has(field) ? static_cast<unsigned>(group) + 1 : 0;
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

void AccountDeleter(_ACCOUNT_DATA* account) {
    AccountRelease(account);
}
using AccountHolder = std::unique_ptr<_ACCOUNT_DATA, decltype(&AccountDeleter)>;

// Makes `count` records from the file and puts them into the empty list.
// Stops early when a record or the list's storage cannot be allocated.
void LoadAccounts(_DOCKLET_DATA* d, SectionReader& reader, unsigned count) {
    std::vector<AccountHolder> records;
    try {
        records.reserve(count);
    } catch (const std::bad_alloc&) {
        count = 0;
    }
    FieldLoader loader(reader, kAccountTextChars);
    d->LateAccountKeysInFile = 0;
    for (unsigned i = 0; i < count; ++i) {
        AccountHolder record(CreateAccount(), &AccountDeleter);
        if (!record)
            break;
        SetNewAccountDefaults(record.get()); // the values of missing keys; hInstance stays null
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
// values, to a sink.
class SavedKeys : public KeyNamer {
  public:
    explicit SavedKeys(KeySink& sink) : sink_(sink) {}

    template <size_t N> void Text(const wchar_t* name, wchar_t (&field)[N], size_t) {
        wchar_t key[kKeyChars];
        sink_.Text(KeyName(key, name), field);
    }

    template <typename T> void Number(const wchar_t* name, T& field) {
        wchar_t key[kKeyChars];
        sink_.Number(KeyName(key, name), static_cast<int>(field));
    }

    // Late keys go to the sink when set or marked.
    template <size_t N>
    void Text(const wchar_t* name, wchar_t (&field)[N], size_t chars, const wchar_t* unset) {
        if (MarkLate(wcscmp(field, unset) != 0))
            Text(name, field, chars);
    }
    template <typename T> void Number(const wchar_t* name, T& field, int unset) {
        if (MarkLate(static_cast<int>(field) != unset))
            Number(name, field);
    }

  private:
    KeySink& sink_;
};

// Every key of a save, in order: the docklet keys, then AccountCount groups
// (never past the list), then the late keys that are set or were.
class SavedSettings final : public KeySource {
  public:
    explicit SavedSettings(_DOCKLET_DATA* d) : d_(d) {}
    void Give(KeySink& sink) const override {
        SavedKeys keys(sink);
        VisitDockletKeys(keys, *d_);
        unsigned count = SavedAccounts(d_);
        for (unsigned i = 0; i < count; ++i) {
            if (!d_->AccountList[i])
                continue;
            keys.SetAccount(i);
            keys.SetLateMarks(&d_->LateAccountKeysInFile);
            VisitAccountKeys(keys, *d_->AccountList[i]);
        }
        SavedKeys late(sink);
        late.SetLateMarks(&d_->LateKeysInFile);
        VisitLateDockletKeys(late, *d_);
    }
    static unsigned SavedAccounts(const _DOCKLET_DATA* d) {
        unsigned listed = d->AccountList.GetCount();
        return d->AccountCount < listed ? d->AccountCount : listed;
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

// ---- Moving

// The places of the docklet's fields that its keys visit, in visiting order.
struct FieldPlaces {
    template <size_t N> void Text(const wchar_t*, wchar_t (&field)[N], size_t) { Add(field, sizeof field); }
    template <size_t N> void Text(const wchar_t*, wchar_t (&field)[N], size_t, const wchar_t*) {
        Add(field, sizeof field);
    }
    template <typename T> void Number(const wchar_t*, T& field) { Add(&field, sizeof field); }
    template <typename T> void Number(const wchar_t*, T& field, int) { Add(&field, sizeof field); }

    explicit FieldPlaces(_DOCKLET_DATA& d) {
        VisitDockletKeys(*this, d);
        VisitLateDockletKeys(*this, d);
    }
    void Add(void* field, size_t bytes) { places.emplace_back(field, bytes); } // may throw
    std::vector<std::pair<void*, size_t>> places;
};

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
    SectionReader reader(file, section);
    SetDockletDefaults(docklet);
    FieldLoader loader(reader, 0);
    VisitDockletKeys(loader, *docklet);

    docklet->ConnectOnSelect = docklet->ConnectOnSelect != 0;
    unsigned count = AccountsToLoad(static_cast<int>(docklet->AccountCount), reader);
    docklet->AccountCount = 0;
    LoadAccounts(docklet, reader, count);
    docklet->LateKeysInFile = 0;
    FieldLoader late(reader, 0);
    late.SetLateMarks(&docklet->LateKeysInFile);
    VisitLateDockletKeys(late, *docklet);
    docklet->ShowAnswering = docklet->ShowAnswering != 0;

    if (docklet->CurrentAccount < -1 || docklet->CurrentAccount >= static_cast<int>(docklet->AccountCount))
        docklet->CurrentAccount = -1;
}

void WriteIntSetting(const wchar_t* section, const wchar_t* key, int value, const wchar_t* file) {
    wchar_t text[kNumberTextChars] = L"";
    _itow_s(value, text, kNumberTextChars, 10);
    WriteKey(section, key, text, file);
}

void SaveSettingsKeyByKey(_DOCKLET_DATA* docklet, const wchar_t* file, const wchar_t* section) {
    if (!docklet || !file || !section)
        return;
    KeyByKeySink sink(file, section);
    SavedSettings(docklet).Give(sink);
}

void SaveSettingsFile(_DOCKLET_DATA* docklet, const wchar_t* file, const wchar_t* section) {
    if (!docklet || !file || !section)
        return;
    SavedSettings keys(docklet);
    MergeMode mode = SavedSettings::SavedAccounts(docklet) <= kKeyByKeyMaxAccounts ? MergeMode::Exact
                                                                                   : MergeMode::Normalizing;
    if (!MergeIntoSection(file, section, keys, mode))
        SaveSettingsKeyByKey(docklet, file, section);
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
}

void MoveLoadedSettings(_DOCKLET_DATA* to, _DOCKLET_DATA* from) {
    if (!to || !from || to == from)
        return;
    FieldPlaces target(*to); // may throw: nothing is moved yet
    FieldPlaces source(*from);
    ReleaseAccounts(to);
    to->AccountList = from->AccountList; // may throw: to then holds no account, from keeps its own
    from->AccountList.Clear();
    for (size_t i = 0; i < target.places.size(); ++i)
        memcpy(target.places[i].first, source.places[i].first, target.places[i].second);
    from->AccountCount = 0;
    to->LateKeysInFile = from->LateKeysInFile;
    to->LateAccountKeysInFile = from->LateAccountKeysInFile;
}

void ReleaseSettingsMemory() {
    ReleaseSectionMemory();
}
