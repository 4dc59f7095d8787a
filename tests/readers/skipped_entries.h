// The entries a reader's list skipped for one reason, in the list's order.
#pragma once
#include "readers/imported_list.h"

#include <string>
#include <vector>

namespace test {

inline std::vector<std::wstring> Skipped(const ImportedList& list, SkipReason reason) {
    std::vector<std::wstring> entries;
    for (const ImportSkip& skip : list.skipped)
        if (skip.reason == reason)
            entries.push_back(skip.entry);
    return entries;
}

} // namespace test
