// The group path of a list's folders, as each reader builds it: one level
// for each folder's name, within what an account's Group keeps.
#pragma once
#include <windows.h>

#include <string>

struct _ACCOUNT_DATA;

// path (held by the folder above, empty at the top) with the folder's name
// as one more level: a '\' inside the name becomes '/', so that it stays one
// level; an empty name adds none. A path of kMaxGroupDepth levels takes no
// more, and a path is cut at the characters the Group field keeps.
std::wstring GroupPathWith(const std::wstring& path, const std::wstring& name);

// path into the account's Group, as SettleGroupPath leaves it.
void SetGroupPath(_ACCOUNT_DATA& account, const std::wstring& path);
