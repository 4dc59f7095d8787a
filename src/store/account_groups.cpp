#include "store/account_groups.h"
#include "ground/account.h"
#include "ground/docklet.h"
#include "ground/text.h"

#include <algorithm>
#include <cwchar>
#include <iterator>

namespace {

bool ContainsNoCase(const wchar_t* text, const wchar_t* part, int partChars) {
    return FindStringOrdinal(FIND_FROMSTART, text, -1, part, partChars, TRUE) >= 0;
}

bool SameLevel(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

// A path's levels, one at a time, as settling leaves them: the path ends at
// its terminator or its first character that cannot stand inside a line,
// each level without the spaces around it, empty levels passed over, no
// more than kMaxGroupDepth of them.
class Levels {
  public:
    explicit Levels(const wchar_t* path) : at_(path ? path : L"") {}

    bool Next(std::wstring_view& level) {
        while (read_ < kMaxGroupDepth && !BreaksLine(*at_)) {
            const wchar_t* start = at_;
            while (!BreaksLine(*at_) && *at_ != L'\\')
                ++at_;
            const wchar_t* end = at_;
            if (*at_ == L'\\')
                ++at_;
            while (start < end && *start == L' ')
                ++start;
            while (end > start && end[-1] == L' ')
                --end;
            if (start == end)
                continue;
            level = std::wstring_view(start, static_cast<size_t>(end - start));
            ++read_;
            return true;
        }
        return false;
    }

  private:
    const wchar_t* at_;
    unsigned read_ = 0;
};

void AppendPaths(const AccountGroups& grouped, const std::vector<unsigned>& level, std::wstring& path,
                 std::vector<std::wstring>& paths) {
    for (unsigned group : level) {
        size_t before = path.size();
        if (before)
            path += L'\\';
        path += grouped.groups[group].name;
        paths.push_back(path);
        AppendPaths(grouped, grouped.groups[group].groups, path, paths);
        path.resize(before);
    }
}

} // namespace

void SettleGroupPath(wchar_t* text, size_t chars) {
    if (!text || chars == 0)
        return;
    text[chars - 1] = 0;
    // Each level moves towards the start of the buffer only, and never over
    // text the reader has still to read.
    Levels levels(text);
    std::wstring_view level;
    size_t at = 0;
    while (levels.Next(level)) {
        if (at)
            text[at++] = L'\\';
        wmemmove(text + at, level.data(), level.size());
        at += level.size();
    }
    text[at] = 0;
}

void SettleGroup(_ACCOUNT_DATA& account) {
    SettleGroupPath(account.Group, std::size(account.Group));
}

bool SameGroup(const wchar_t* a, const wchar_t* b) {
    Levels left(a), right(b);
    std::wstring_view one, other;
    for (;;) {
        bool more = left.Next(one);
        if (more != right.Next(other))
            return false;
        if (!more)
            return true;
        if (!SameLevel(one, other))
            return false;
    }
}

bool SameTextNoCase(const wchar_t* a, const wchar_t* b) {
    return CompareStringOrdinal(a, -1, b, -1, TRUE) == CSTR_EQUAL;
}

void GroupAccounts(const _DOCKLET_DATA& docklet, unsigned count, AccountGroups& grouped) {
    grouped.ungrouped.clear();
    grouped.top.clear();
    grouped.groups.clear();
    count = std::min(count, docklet.AccountList.GetCount());
    for (unsigned i = 0; i < count; ++i) {
        Levels levels(docklet.AccountList[i]->Group);
        std::wstring_view level;
        unsigned at = kNoGroup;
        while (levels.Next(level)) {
            // A level holds few groups beside the accounts: a look along them is enough.
            const std::vector<unsigned>& among = at == kNoGroup ? grouped.top : grouped.groups[at].groups;
            auto found = std::find_if(among.begin(), among.end(), [&](unsigned each) {
                return SameLevel(grouped.groups[each].name, level);
            });
            if (found != among.end()) {
                at = *found;
                continue;
            }
            unsigned added = static_cast<unsigned>(grouped.groups.size());
            grouped.groups.push_back({level, at, {}, {}});
            (at == kNoGroup ? grouped.top : grouped.groups[at].groups).push_back(added);
            at = added;
        }
        (at == kNoGroup ? grouped.ungrouped : grouped.groups[at].accounts).push_back(i);
    }
}

std::wstring GroupPath(const AccountGroups& grouped, unsigned group) {
    std::vector<std::wstring_view> names;
    for (unsigned at = group; at < grouped.groups.size(); at = grouped.groups[at].parent)
        names.push_back(grouped.groups[at].name);
    std::wstring path;
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        if (!path.empty())
            path += L'\\';
        path += *name;
    }
    return path;
}

std::vector<std::wstring> GroupPaths(const AccountGroups& grouped) {
    std::vector<std::wstring> paths;
    paths.reserve(grouped.groups.size());
    std::wstring path;
    AppendPaths(grouped, grouped.top, path, paths);
    return paths;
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
