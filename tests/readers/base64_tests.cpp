// The base64 of the managers' files: the strict alphabet only.
#include "readers/base64.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

TEST(Base64, DecodesOnlyTheStrictAlphabet) {
    struct {
        const wchar_t* text;
        bool ok;
        const char* bytes;
    } cases[] = {
        {L"", true, ""},          {L"TWFu", true, "Man"}, {L"TWE=", true, "Ma"},    {L"TQ==", true, "M"},
        {L"TQ=", false, ""},      {L"T===", false, ""},   {L"TQ==TWFu", false, ""}, {L"TW=u", false, ""},
        {L"TW\r\nFu", false, ""}, {L"TWF-", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<BYTE> bytes;
        EXPECT_EQ(c.ok, DecodeBase64(c.text, wcslen(c.text), bytes));
        EXPECT_EQ(std::string(c.bytes), std::string(bytes.begin(), bytes.end()));
    }
    const BYTE man[] = {'M', 'a', 'n', 'M'};
    EXPECT_EQ(L"TWFuTQ==", EncodeBase64(man, sizeof man));
}

} // namespace
