// The settings of ground/settings_list.h as the store walks them: the keys in
// file order, each with where its field lies, and the values of a docklet's
// missing keys (a new account's are in store/account_defaults.h).
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstring>

struct AccountSettings;
struct DockletSettings;
struct SignInSettings;

// One key of the settings file.
struct SettingKey {
    const wchar_t* name; // the docklet's key, or an account's key after "A<i>-"
    size_t nameChars;
    bool text;
    // Came later: written only when set or when the file held another value
    // (see store/settings_file.h); unsetText or unsetNumber is its unset value.
    bool later;
    bool edited;      // a docklet setting the settings sheet edits
    size_t offset;    // of the field in AccountSettings, DockletSettings or SignInSettings
    size_t chars;     // a text's field, in characters
    size_t readChars; // how many characters of a text loading reads, with the terminator
    const wchar_t* unsetText;
    int unsetNumber;
};

struct SettingKeys {
    const SettingKey* first;
    size_t count;
    const SettingKey* begin() const { return first; }
    const SettingKey* end() const { return first + count; }
};

// The keys of one account group, and the docklet's keys (the later ones come
// after the account groups), in file order.
SettingKeys AccountKeys();
SettingKeys DockletKeys();
// The keys of one shared sign-in's group, after "S<i>-", in file order; each
// is always written.
SettingKeys SignInKeys();

// A number field of a record; every number setting is 32 bits wide.
inline int NumberAt(const void* record, const SettingKey& key) {
    int value;
    memcpy(&value, static_cast<const char*>(record) + key.offset, sizeof value);
    return value;
}
inline void SetNumberAt(void* record, const SettingKey& key, int value) {
    memcpy(static_cast<char*>(record) + key.offset, &value, sizeof value);
}
inline wchar_t* TextAt(void* record, const SettingKey& key) {
    return reinterpret_cast<wchar_t*>(static_cast<char*>(record) + key.offset);
}
inline const wchar_t* TextAt(const void* record, const SettingKey& key) {
    return reinterpret_cast<const wchar_t*>(static_cast<const char*>(record) + key.offset);
}

// The values the docklet's keys take when the file lacks them.
void SetDockletDefaults(DockletSettings& docklet);
