#include "store/setting_tables.h"
#include "ground/settings_list.h"
#include "ground/text.h"
#include "store/account_defaults.h"
#include "store/connection_options.h"
#include "store/option_tables.h"
#include "store/wake_options.h"

#include <array>
#include <cstring>

namespace {

// The unset column of a row.
struct Unset {
    bool later;
    const wchar_t* text;
    int number;
};
constexpr Unset kAlwaysWritten{false, nullptr, 0};
constexpr Unset UnsetAs(int number) {
    return {true, nullptr, number};
}
constexpr Unset UnsetAs(const wchar_t* text) {
    return {true, text, 0};
}

struct PlacedKey {
    SettingKey key;
    size_t place;
};

constexpr SettingKey TextKey(const wchar_t* name, size_t nameChars, size_t offset, size_t chars,
                             size_t readChars, Unset unset, bool edited) {
    return {name, nameChars, true, unset.later, edited, offset, chars, readChars, unset.text, 0};
}
constexpr SettingKey NumberKey(const wchar_t* name, size_t nameChars, size_t offset, Unset unset,
                               bool edited) {
    return {name, nameChars, false, unset.later, edited, offset, 0, 0, nullptr, unset.number};
}

// The keys put in their places; each place is taken once, and a late key
// comes after every key that is not.
template <size_t N> constexpr bool PlacesHold(const PlacedKey (&rows)[N]) {
    bool taken[N] = {};
    size_t firstLater = N;
    for (const PlacedKey& row : rows) {
        if (row.place >= N || taken[row.place])
            return false;
        taken[row.place] = true;
        if (row.key.later && row.place < firstLater)
            firstLater = row.place;
    }
    for (const PlacedKey& row : rows)
        if (!row.key.later && row.place > firstLater)
            return false;
    return true;
}
template <size_t N> constexpr std::array<SettingKey, N> InFileOrder(const PlacedKey (&rows)[N]) {
    std::array<SettingKey, N> keys{};
    for (const PlacedKey& row : rows)
        keys[row.place] = row.key;
    return keys;
}

#define PELORIN_NAME(field) L"" #field, sizeof(#field) - 1
#define ACCOUNT_TEXT_KEY(field, chars, read, place, value, unset)                                            \
    {TextKey(PELORIN_NAME(field), offsetof(AccountSettings, field), chars, read, unset, false), place},
#define ACCOUNT_NUMBER_KEY(field, type, place, value, unset)                                                 \
    {NumberKey(PELORIN_NAME(field), offsetof(AccountSettings, field), unset, false), place},
#define DOCKLET_TEXT_KEY(field, key, chars, read, place, value, unset, edited)                               \
    {TextKey(key, sizeof(key) / sizeof(wchar_t) - 1, offsetof(DockletSettings, field), chars, read, unset,   \
             edited),                                                                                        \
     place},
#define DOCKLET_NUMBER_KEY(field, key, type, place, value, unset, edited)                                    \
    {NumberKey(key, sizeof(key) / sizeof(wchar_t) - 1, offsetof(DockletSettings, field), unset, edited),     \
     place},

#define SIGN_IN_TEXT_KEY(field, chars, read, place)                                                          \
    {TextKey(PELORIN_NAME(field), offsetof(SignInSettings, field), chars, read, kAlwaysWritten, false),      \
     place},

constexpr PlacedKey kAccountRows[] = {PELORIN_ACCOUNT_SETTINGS(ACCOUNT_TEXT_KEY, ACCOUNT_NUMBER_KEY)};
constexpr PlacedKey kDockletRows[] = {PELORIN_DOCKLET_SETTINGS(DOCKLET_TEXT_KEY, DOCKLET_NUMBER_KEY)};
constexpr PlacedKey kSignInRows[] = {PELORIN_SIGN_IN_SETTINGS(SIGN_IN_TEXT_KEY)};
static_assert(PlacesHold(kAccountRows), "each account key has a place of its own, the later ones last");
static_assert(PlacesHold(kDockletRows), "each docklet key has a place of its own, the later ones last");

constexpr auto kAccountKeys = InFileOrder(kAccountRows);
constexpr auto kDockletKeys = InFileOrder(kDockletRows);
static_assert(PlacesHold(kSignInRows), "each sign-in key has a place of its own");
constexpr auto kSignInKeys = InFileOrder(kSignInRows);

// Every number setting is read and written as a 32-bit int.
#define CHECK_ACCOUNT_NUMBER(field, type, ...) static_assert(sizeof(type) == sizeof(int), #field);
#define CHECK_DOCKLET_NUMBER(field, key, type, ...) static_assert(sizeof(type) == sizeof(int), #field);
#define CHECK_TEXT(...)
PELORIN_ACCOUNT_SETTINGS(CHECK_TEXT, CHECK_ACCOUNT_NUMBER)
PELORIN_DOCKLET_SETTINGS(CHECK_TEXT, CHECK_DOCKLET_NUMBER)

} // namespace

SettingKeys AccountKeys() {
    return {kAccountKeys.data(), kAccountKeys.size()};
}

SettingKeys DockletKeys() {
    return {kDockletKeys.data(), kDockletKeys.size()};
}

SettingKeys SignInKeys() {
    return {kSignInKeys.data(), kSignInKeys.size()};
}

void SetDockletDefaults(DockletSettings& docklet) {
#define DOCKLET_DEFAULT_TEXT(field, key, chars, read, place, value, unset, edited)                           \
    CopyText(docklet.field, value);
#define DOCKLET_DEFAULT_NUMBER(field, key, type, place, value, unset, edited) docklet.field = value;
    PELORIN_DOCKLET_SETTINGS(DOCKLET_DEFAULT_TEXT, DOCKLET_DEFAULT_NUMBER)
}
