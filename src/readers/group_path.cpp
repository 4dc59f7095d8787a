#include "readers/group_path.h"
#include "ground/account.h"
#include "ground/text.h"
#include "store/account_groups.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr size_t kGroupChars = std::size(AccountSettings{}.Group);

} // namespace

std::wstring GroupPathWith(const std::wstring& path, const std::wstring& name) {
    if (name.empty())
        return path;
    size_t levels = path.empty() ? 0 : 1 + static_cast<size_t>(std::count(path.begin(), path.end(), L'\\'));
    if (levels >= kMaxGroupDepth || path.size() >= kGroupChars - 1)
        return path;
    std::wstring joined = path.empty() ? std::wstring() : path + L"\\";
    size_t room = kGroupChars - 1 - joined.size();
    size_t start = joined.size();
    joined.append(name, 0, std::min(room, name.size()));
    std::replace(joined.begin() + start, joined.end(), L'\\', L'/');
    return joined;
}

void SetGroupPath(_ACCOUNT_DATA& account, const std::wstring& path) {
    CopyText(account.Group, path.c_str());
    SettleGroupPath(account.Group, std::size(account.Group));
}
