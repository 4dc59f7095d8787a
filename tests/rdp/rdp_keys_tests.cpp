// The one table of .rdp keys that the writer and the import share.
#include "rdp/rdp_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The import folds a line's key to lower case and looks it up by name, so a
// key spelled with a capital or given twice would never be read.
TEST(RdpKeys, EveryKeyIsFoundByItsOwnNameAndNoOther) {
    std::set<std::wstring> names;
    for (int i = 0; i < kRdpKeyCount; ++i) {
        RdpKey key = static_cast<RdpKey>(i);
        const RdpKeySpec& row = RdpKeySpecOf(key);
        std::wstring name = row.name;
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        EXPECT_EQ(row.key, key);
        EXPECT_EQ(FindRdpKey(row.name), key);
        EXPECT_TRUE(names.insert(name).second);
        EXPECT_FALSE(name.empty());
        for (wchar_t c : name)
            EXPECT_TRUE(c == L' ' || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9'))
                << static_cast<int>(c);
        EXPECT_NE(std::wstring(L"isb").find(row.type), std::wstring::npos);
    }
    EXPECT_EQ(FindRdpKey(L"Full Address"), RdpKey::Count);
    EXPECT_EQ(FindRdpKey(L"full address "), RdpKey::Count);
    EXPECT_EQ(FindRdpKey(L""), RdpKey::Count);
    EXPECT_EQ(FindRdpKey(L"span monitors"), RdpKey::Count);
}

} // namespace
