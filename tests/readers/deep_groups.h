// Folders nested past what a group path holds, for each reader's test: the
// folders' names from the top, and the Group their innermost account keeps.
#pragma once
#include <string>
#include <vector>

namespace test {

struct DeepGroups {
    const char* name;
    std::vector<std::wstring> folders;
    std::wstring group;
};

// Twenty levels keep the first sixteen; fourteen of 40 characters are cut at
// the 511 characters the Group field keeps.
inline std::vector<DeepGroups> DeepGroupCases() {
    struct {
        const char* name;
        int levels;
        size_t nameChars;
        int keptLevels;
        size_t keptChars;
    } shapes[] = {{"twenty levels", 20, 8, 16, 16 * 9 - 1}, {"a long path", 14, 40, 13, 511}};
    std::vector<DeepGroups> cases;
    for (const auto& shape : shapes) {
        DeepGroups made{shape.name, {}, {}};
        for (int i = 0; i < shape.levels; ++i) {
            std::wstring name = L"L" + std::to_wstring(100 + i);
            made.folders.push_back(name + std::wstring(shape.nameChars - name.size(), L'x'));
        }
        for (int i = 0; i < shape.keptLevels; ++i)
            made.group += (i ? L"\\" : L"") + made.folders[i];
        made.group.resize(shape.keptChars);
        cases.push_back(made);
    }
    return cases;
}

} // namespace test
