// The parts of a Remote Desktop Connection Manager file as the reader
// holds them between reading its XML (rdg_file.cpp) and making its accounts
// (rdg_accounts.cpp).
#pragma once
#include <windows.h>

#include "readers/imported_list.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// The settings blocks a server, a group or the file may hold.
enum Kind { Logon, Connection, Gateway, Display, Resources, Security, Encryption, kKinds };

// Each kind's element name.
extern const wchar_t* const kRdgBlockNames[kKinds];

// The program's own value of a block's value that no block above gives;
// null when it has none.
const wchar_t* RdgProgramDefault(Kind kind, const wchar_t* name);

// One block's own values: its child elements' texts, the profile's scope,
// and the items of its list of drives.
struct Block {
    std::vector<std::pair<std::wstring, std::wstring>> values;
    std::wstring scope;
    std::vector<std::wstring> drives;
    // Whether the passwords of this block are sealed to a certificate: the
    // encryption in effect where the block stands, set as the tree is walked.
    bool certificate = false;

    const std::wstring* Find(const wchar_t* name) const {
        for (const auto& value : values)
            if (value.first == name)
                return &value.second;
        return nullptr;
    }
};
using Settings = std::shared_ptr<Block>[kKinds];

struct Server {
    std::wstring computer;
    std::wstring display;
    UINT line = 0;
    Settings settings;
};

struct Profile {
    std::wstring name;
    std::wstring user;
    std::wstring domain;
    std::wstring password;
    const struct Group* owner = nullptr;
};

struct Group {
    std::wstring name;
    Settings settings;
    std::vector<std::unique_ptr<Group>> groups;
    std::vector<Server> servers;
    // The file's order of both: true for the next of groups, false for the
    // next of servers.
    std::vector<bool> order;
    // In effect here, set as the tree is walked.
    bool certificate = false;
};

// text is word, case ignored.
inline bool SameWord(const std::wstring& text, const wchar_t* word) {
    return CompareStringOrdinal(text.c_str(), -1, word, -1, TRUE) == CSTR_EQUAL;
}

// The tree into accounts, sign-ins and skips (rdg_accounts.cpp); false with
// list.refused set when a value cannot be stored as given or on a cancel.
bool MakeRdgAccounts(Group& root, std::vector<Profile>& profiles, ImportedList& list, ImportContext& context);
