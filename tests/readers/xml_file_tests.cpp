// The bounded XML reader every reader of another manager's file uses, over
// the system's XmlLite: the walk it gives, and what it refuses with which
// words.
#include "test_support.h"

#include "readers/xml_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The walk over a reader as one line: "+name/depth" at a start, "-name" at
// an end, the text of elements named in textOf as "=text", and a final
// "!refusal" or "." when it ends.
std::string Walk(XmlFile& xml, const std::wstring& textOf = L"", size_t maxChars = 100) {
    std::wstring walk;
    for (;;) {
        XmlFile::Step step = xml.Next();
        if (step == XmlFile::Step::Done)
            return test::Narrow(walk + L".");
        if (step == XmlFile::Step::Failed)
            return test::Narrow(walk + L"!" + xml.Refusal());
        if (step == XmlFile::Step::End) {
            walk += L"-" + xml.Name() + L" ";
            continue;
        }
        walk += L"+" + xml.Name() + L"/" + std::to_wstring(xml.Depth()) + L" ";
        if (xml.Name() == textOf) {
            std::wstring text;
            if (xml.Text(text, maxChars))
                walk += L"=" + text + L" ";
        }
    }
}

std::string WalkText(const std::wstring& text, const std::wstring& textOf = L"", size_t maxChars = 100) {
    XmlFile xml;
    if (!xml.OpenText(text.c_str(), text.size()))
        return "!" + test::Narrow(xml.Refusal());
    return Walk(xml, textOf, maxChars);
}

std::string WalkBytes(const std::string& bytes, const std::wstring& textOf = L"") {
    XmlFile xml;
    if (!xml.OpenBytes(bytes.data(), bytes.size()))
        return "!" + test::Narrow(xml.Refusal());
    return Walk(xml, textOf);
}

std::wstring Nested(const wchar_t* name, size_t levels) {
    std::wstring text;
    for (size_t i = 0; i < levels; ++i)
        text += L"<" + std::wstring(name) + L">";
    for (size_t i = 0; i < levels; ++i)
        text += L"</" + std::wstring(name) + L">";
    return text;
}

TEST(XmlFile, WalksElementsWithDepthsAndPassesOverEverythingElse) {
    EXPECT_EQ(WalkText(L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- note -->\n<a x=\"1\">\n  <b/>\n"
                       L"  <?pi data?>text<c><d></d></c>\n</a>\n<!-- after -->"),
              "+a/1 +b/2 -b +c/2 +d/3 -d -c -a .")
        << "the declaration names UTF-8 and the text is UTF-16: the text's own encoding holds";
}

TEST(XmlFile, TextResolvesPredefinedEntitiesAndCdataAndStopsAtTheElementsEnd) {
    EXPECT_EQ(WalkText(L"<a><v>one &amp; &lt;two&gt; &#x41;<![CDATA[<x>]]></v><w/></a>", L"v"),
              "+a/1 +v/2 =one & <two> A<x> -v +w/2 -w -a .");
    EXPECT_EQ(WalkText(L"<a><v>out<inner>in</inner>side</v></a>", L"v"), "+a/1 +v/2 =outside -v -a .")
        << "an element inside is passed over, its text with it";
    EXPECT_EQ(WalkText(L"<a><v/><v></v></a>", L"v"), "+a/1 +v/2 = -v +v/2 = -v -a .");
}

TEST(XmlFile, AttributesAreFoundByNameWithoutPrefixAndBounded) {
    XmlFile xml;
    std::wstring text = L"<m:root xmlns:m=\"urn:x\" Name=\"N &amp; M\" Long=\"0123456789\"><child/></m:root>";
    ASSERT_TRUE(xml.OpenText(text.c_str(), text.size()));
    ASSERT_EQ(xml.Next(), XmlFile::Step::Start);
    EXPECT_EQ(xml.Name(), L"root");
    std::wstring value;
    EXPECT_TRUE(xml.Attribute(L"Name", value, 5));
    EXPECT_EQ(value, L"N & M");
    EXPECT_FALSE(xml.Attribute(L"Missing", value, 5));
    EXPECT_FALSE(xml.Failed()) << "a missing attribute is no failure";
    ASSERT_EQ(xml.Next(), XmlFile::Step::Start) << "looking at attributes leaves the reader on its element";
    EXPECT_EQ(xml.Name(), L"child");
    XmlFile bounded;
    ASSERT_TRUE(bounded.OpenText(text.c_str(), text.size()));
    ASSERT_EQ(bounded.Next(), XmlFile::Step::Start);
    EXPECT_FALSE(bounded.Attribute(L"Long", value, 9));
    EXPECT_EQ(bounded.Refusal(), L"line 1: the attribute \"Long\" of <root> is longer than 9 characters");
    EXPECT_EQ(bounded.Next(), XmlFile::Step::Failed) << "a failed reader stays failed";
}

TEST(XmlFile, BytesAreReadInTheEncodingTheySay) {
    EXPECT_EQ(WalkBytes("<a><v>caf\xC3\xA9</v></a>", L"v"), test::Narrow(L"+a/1 +v/2 =caf\u00E9 -v -a ."));
    EXPECT_EQ(WalkBytes(std::string("\xFF\xFE<\0a\0/\0>\0", 10)), "+a/1 -a .");
    // UTF-16 with its declaration, and a text long enough to matter for
    // the reader's buffers.
    std::wstring text = L"\xFEFF<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<a><v>" +
                        std::wstring(40000, L'x') + L"\u00E9</v><w/></a>";
    std::string utf16(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    XmlFile xml;
    ASSERT_TRUE(xml.OpenBytes(utf16.data(), utf16.size()));
    ASSERT_EQ(xml.Next(), XmlFile::Step::Start);
    EXPECT_EQ(xml.Line(), 2u) << "lines count as in the file";
    ASSERT_EQ(xml.Next(), XmlFile::Step::Start);
    std::wstring value;
    ASSERT_TRUE(xml.Text(value, 50000)) << test::Narrow(xml.Refusal());
    EXPECT_EQ(value, std::wstring(40000, L'x') + L"\u00E9");
    EXPECT_EQ(Walk(xml), "-v +w/2 -w -a .");
    EXPECT_EQ(WalkText(std::wstring(L"<a>\xD800</a>")), "!the file's text is not in the encoding it names");
}

struct Hostile {
    const char* what;
    std::wstring text;
    std::string refusal;
};

// Each refused with words that say what is wrong, and never read past.
TEST(XmlFile, DamagedAndHostileInputIsRefusedWithWhatIsWrong) {
    const std::wstring bomb = L"<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n"
                              L" <!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
                              L" <!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">\n]>\n"
                              L"<lolz>&lol3;</lolz>";
    const std::string dtd = "the file holds a document type definition, which Pelorin does not read";
    const Hostile cases[] = {
        {"an entity bomb", bomb, dtd},
        {"an external entity", L"<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///c:/windows/win.ini\">]><a>&x;</a>",
         dtd},
        {"an external document type", L"<!DOCTYPE a SYSTEM \"http://127.0.0.1/a.dtd\"><a/>", dtd},
        {"tags that do not match", L"<a>\n<b>\n</a>", "+a/1 +b/2 !line 3: the file's XML is damaged"},
        {"a file cut inside a text", L"<a><b>text", "+a/1 +b/2 !the file ends in the middle of its XML"},
        {"a file cut after a start tag", L"<a><b>", "+a/1 +b/2 !the file ends in the middle of its XML"},
        {"a file cut inside a comment", L"<a><!-- x >", "+a/1 !the file ends in the middle of its XML"},
        {"a file cut inside CDATA", L"<a><![CDATA[ >", "+a/1 !the file ends in the middle of its XML"},
        {"a file cut inside a tag", L"<a><b x=\"1", "!line 1: the file's XML is damaged"},
        {"no element", L"  ", "!the file holds no XML"},
        {"nothing", L"", "!the file holds no XML"},
        {"two roots", L"<a/><b/>", "+a/1 -a !line 1: the file's XML is damaged"},
    };
    for (const Hostile& c : cases) {
        std::string walk = WalkText(c.text);
        EXPECT_NE(walk.find(c.refusal), std::string::npos) << c.what << ": " << walk;
    }
}

TEST(XmlFile, NestingIsBoundedAt64Levels) {
    EXPECT_EQ(WalkText(Nested(L"g", 64)).back(), '.');
    std::string deeper = WalkText(Nested(L"g", 65));
    EXPECT_EQ(deeper.substr(deeper.find('!')), "!line 1: the file nests deeper than 64 levels");
    std::string deepest = WalkText(Nested(L"g", 100000));
    EXPECT_EQ(deepest.substr(deepest.find('!')), "!line 1: the file nests deeper than 64 levels");
    std::wstring inText = L"<a><v>" + Nested(L"i", 70) + L"</v></a>";
    XmlFile xml;
    ASSERT_TRUE(xml.OpenText(inText.c_str(), inText.size()));
    ASSERT_EQ(xml.Next(), XmlFile::Step::Start);
    ASSERT_EQ(xml.Next(), XmlFile::Step::Start);
    std::wstring text;
    EXPECT_FALSE(xml.Text(text, 10)) << "elements passed over inside a text count too";
    EXPECT_EQ(xml.Refusal(), L"line 1: the file nests deeper than 64 levels");
}

TEST(XmlFile, TextIsBoundedAndAHugeTextIsRefusedNamingItsElement) {
    std::string bounded = WalkText(L"<a>\n<v>0123456789</v></a>", L"v", 9);
    EXPECT_EQ(bounded, "+a/1 +v/2 !line 2: the text of <v> is longer than 9 characters");
    std::wstring huge = L"<a><v>" + std::wstring(8 * 1024 * 1024, L'x') + L"</v></a>";
    std::string walk = WalkText(huge, L"v", 4096);
    EXPECT_NE(walk.find("the text of <v> is longer than 4096 characters"), std::string::npos)
        << walk.substr(0, 80);
}

TEST(XmlFile, FilesAreReadWholeAndALargeOneIsRefusedUnread) {
    test::TempFolder folder;
    std::wstring small = folder.File(L"small.xml");
    test::WriteBytes(small, "\xEF\xBB\xBF<a><v>1</v></a>");
    XmlFile xml;
    ASSERT_TRUE(xml.OpenFile(small.c_str())) << test::Narrow(xml.Refusal());
    EXPECT_EQ(Walk(xml, L"v"), "+a/1 +v/2 =1 -v -a .");

    std::wstring large = folder.File(L"large.xml");
    {
        UniqueFile file(CreateFileW(large.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        ASSERT_TRUE(file);
        LARGE_INTEGER end{};
        end.QuadPart = static_cast<LONGLONG>(kMaxXmlBytes) + 1;
        ASSERT_TRUE(SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN));
        ASSERT_TRUE(SetEndOfFile(file.get()));
    }
    XmlFile refused;
    EXPECT_FALSE(refused.OpenFile(large.c_str()));
    EXPECT_EQ(refused.Refusal(), L"the file is larger than 64 MB");
    XmlFile missing;
    EXPECT_FALSE(missing.OpenFile(folder.File(L"absent.xml").c_str()));
    EXPECT_EQ(missing.Refusal(), L"the file cannot be read");
}

} // namespace
