#include "store/settings_file.h"
#include "core/docklet.h"
#include "core/exports.h"
#include "core/host_services.h"
#include "core/text.h"
#include "store/account.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr size_t kNameChars = 260;        // path and section, converted from the host's 8-bit texts
constexpr DWORD kNumberChars = 20;        // a number key is read as at most 19 characters
constexpr DWORD kAccountTextChars = 1500; // account texts are read into this, then cut to their field
constexpr size_t kKeyChars = 50;          // "A<i>-<field>"
constexpr size_t kNumberTextChars = 100;  // a number as written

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

void AccountKey(wchar_t (&key)[kKeyChars], unsigned index, const wchar_t* field) {
    FormatText(key, kKeyChars, L"A%u-%s", index, field);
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
}

// Reads keys of one section, each with its field's current value as the default.
class KeyReader {
  public:
    KeyReader(const wchar_t* file, const wchar_t* section) : file_(file), section_(section) {}

    // key into out (outChars); a missing key gives def.
    void Read(const wchar_t* key, const wchar_t* def, wchar_t* out, DWORD outChars) {
        GetPrivateProfileStringW(section_, key, def, out, outChars, file_);
    }

  private:
    const wchar_t* file_;
    const wchar_t* section_;
};

// Fills the fields it visits from the file; a missing key leaves the field's
// value, which the caller set to the default beforehand.
class FieldLoader {
  public:
    FieldLoader(KeyReader& reader, DWORD textReadChars) : reader_(reader), textReadChars_(textReadChars) {}

    // Account keys get the prefix "A<index>-"; docklet keys none.
    void SetAccount(unsigned index) {
        account_ = true;
        index_ = index;
    }

    template <size_t N> void Text(const wchar_t* name, wchar_t (&field)[N], size_t readChars) {
        wchar_t key[kKeyChars];
        const wchar_t* keyName = KeyName(key, name);
        // Account texts are read into a large buffer and cut to their field;
        // docklet texts are read straight at their size.
        DWORD room = textReadChars_ ? textReadChars_ : static_cast<DWORD>(readChars);
        static_assert(N <= kAccountTextChars, "a field fits the read buffer");
        wchar_t def[N];
        CopyText(def, field);
        buffer_[0] = 0;
        reader_.Read(keyName, def, buffer_, room);
        CopyText(field, readChars < N ? readChars : N, buffer_);
    }

    template <typename T> void Number(const wchar_t* name, T& field) {
        wchar_t key[kKeyChars];
        const wchar_t* keyName = KeyName(key, name);
        wchar_t def[kNumberChars];
        FormatText(def, kNumberChars, L"%d", static_cast<int>(field));
        wchar_t text[kNumberChars] = L"";
        reader_.Read(keyName, def, text, kNumberChars);
        field = static_cast<T>(_wtoi(text));
    }

  private:
    const wchar_t* KeyName(wchar_t (&key)[kKeyChars], const wchar_t* name) {
        if (!account_)
            return name;
        AccountKey(key, index_, name);
        return key;
    }

    KeyReader& reader_;
    DWORD textReadChars_;
    bool account_ = false;
    unsigned index_ = 0;
    wchar_t buffer_[kAccountTextChars];
};

void AccountDeleter(_ACCOUNT_DATA* account) {
    AccountRelease(account);
}
using AccountHolder = std::unique_ptr<_ACCOUNT_DATA, decltype(&AccountDeleter)>;

// Drops the list's references to its records and empties it.
void ReleaseAccounts(_DOCKLET_DATA* d) {
    for (unsigned i = 0; i < d->AccountList.GetCount(); ++i) {
        AccountRelease(d->AccountList[i]);
        d->AccountList[i] = nullptr;
    }
    d->AccountList.Clear();
    d->AccountCount = 0;
}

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

// Writes the fields it visits, one profile write per key.
class KeyByKeyWriter {
  public:
    KeyByKeyWriter(const wchar_t* file, const wchar_t* section) : file_(file), section_(section) {}

    void SetAccount(unsigned index) {
        account_ = true;
        index_ = index;
    }

    template <size_t N> void Text(const wchar_t* name, wchar_t (&field)[N], size_t) {
        wchar_t key[kKeyChars];
        WritePrivateProfileStringW(section_, KeyName(key, name), field, file_);
    }

    template <typename T> void Number(const wchar_t* name, T& field) {
        wchar_t key[kKeyChars];
        WriteIntSetting(section_, KeyName(key, name), static_cast<int>(field), file_);
    }

  private:
    const wchar_t* KeyName(wchar_t (&key)[kKeyChars], const wchar_t* name) {
        if (!account_)
            return name;
        AccountKey(key, index_, name);
        return key;
    }

    const wchar_t* file_;
    const wchar_t* section_;
    bool account_ = false;
    unsigned index_ = 0;
};

// The accounts that are saved: AccountCount of them, never past the list.
unsigned SavedAccountCount(_DOCKLET_DATA* d) {
    unsigned count = d->AccountCount;
    return count < d->AccountList.GetCount() ? count : d->AccountList.GetCount();
}

} // namespace

void LoadSettings(_DOCKLET_DATA* docklet, const char* path, const char* section) {
    if (!docklet)
        return;
    // The list owns its records: whatever it still holds is replaced.
    ReleaseAccounts(docklet);
    if (!path || !section) {
        SetFirstRunValues(docklet);
        return;
    }
    WideNames names(path, section);
    KeyReader reader(names.file, names.section);
    SetDockletDefaults(docklet);
    FieldLoader loader(reader, 0);
    VisitDockletKeys(loader, *docklet);

    docklet->ConnectOnSelect = docklet->ConnectOnSelect != 0;
    int counted = static_cast<int>(docklet->AccountCount);
    unsigned count = counted < 0 ? 0 : static_cast<unsigned>(counted);
    if (count > kMaxAccounts)
        count = kMaxAccounts;
    docklet->AccountCount = 0;
    LoadAccounts(docklet, reader, count);

    if (docklet->CurrentAccount < -1 || docklet->CurrentAccount >= static_cast<int>(docklet->AccountCount))
        docklet->CurrentAccount = -1;
}

void WriteIntSetting(const wchar_t* section, const wchar_t* key, int value, const wchar_t* file) {
    wchar_t text[kNumberTextChars] = L"";
    _itow_s(value, text, kNumberTextChars, 10);
    WritePrivateProfileStringW(section, key, text, file);
}

void SaveSettingsKeyByKey(_DOCKLET_DATA* docklet, const wchar_t* file, const wchar_t* section) {
    if (!docklet || !file || !section)
        return;
    KeyByKeyWriter writer(file, section);
    VisitDockletKeys(writer, *docklet);
    unsigned count = SavedAccountCount(docklet);
    for (unsigned i = 0; i < count; ++i) {
        _ACCOUNT_DATA* account = docklet->AccountList[i];
        if (!account)
            continue;
        writer.SetAccount(i);
        VisitAccountKeys(writer, *account);
    }
}

void __stdcall OnSave(_DOCKLET_DATA* docklet, char* path, char* section, BOOL) {
    Contained([&] {
        if (!docklet || !path || !section)
            return;
        WideNames names(path, section);
        SaveSettingsKeyByKey(docklet, names.file, names.section);
    });
}
