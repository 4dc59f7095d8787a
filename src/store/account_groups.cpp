#include "store/account_groups.h"
#include "ground/account.h"
#include "ground/docklet.h"
#include "ground/text.h"

#include <cwchar>
#include <iterator>

namespace {

bool ContainsNoCase(const wchar_t* text, const wchar_t* part, int partChars) {
    return FindStringOrdinal(FIND_FROMSTART, text, -1, part, partChars, TRUE) >= 0;
}

} // namespace

void SettleGroup(_ACCOUNT_DATA& account) {
    if (wchar_t* cut = const_cast<wchar_t*>(FindLineBreak(account.Group, std::size(account.Group))))
        *cut = 0;
}

bool SameGroup(const wchar_t* a, const wchar_t* b) {
    return CompareStringOrdinal(a, -1, b, -1, TRUE) == CSTR_EQUAL;
}

void GroupAccounts(const _DOCKLET_DATA& docklet, unsigned count, std::vector<unsigned>& ungrouped,
                   std::vector<AccountGroup>& groups) {
    ungrouped.clear();
    groups.clear();
    if (count > docklet.AccountList.GetCount())
        count = docklet.AccountList.GetCount();
    for (unsigned i = 0; i < count; ++i) {
        const _ACCOUNT_DATA* account = docklet.AccountList[i];
        if (!account->Group[0]) {
            ungrouped.push_back(i);
            continue;
        }
        // Groups are few beside accounts: a look along them is enough.
        AccountGroup* group = nullptr;
        for (AccountGroup& each : groups)
            if (SameGroup(each.name, account->Group)) {
                group = &each;
                break;
            }
        if (!group) {
            groups.push_back({account->Group, {}});
            group = &groups.back();
        }
        group->accounts.push_back(i);
    }
}

bool AccountMatches(const _ACCOUNT_DATA& account, const wchar_t* text) {
    if (!text || !text[0])
        return true;
    int chars = static_cast<int>(wcslen(text));
    return ContainsNoCase(account.AccountName, text, chars) ||
           ContainsNoCase(account.ComputerName, text, chars) || ContainsNoCase(account.Group, text, chars);
}

bool BeginsWithNoCase(const wchar_t* text, const wchar_t* prefix) {
    size_t chars = wcslen(prefix);
    return wcslen(text) >= chars && CompareStringOrdinal(text, static_cast<int>(chars), prefix,
                                                         static_cast<int>(chars), TRUE) == CSTR_EQUAL;
}
