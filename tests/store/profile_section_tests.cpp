// The section engine on its own, with keys of no meaning to the docklet: a
// merge, in either mode, must leave the bytes that one
// WritePrivateProfileStringW per key leaves, whatever order and case the
// section already holds the keys in.
#include "settings_support.h"
#include "store/profile_section.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const wchar_t kSection[] = L"Tools";

// Gives a fixed list of keys as texts.
class Keys final : public KeySource {
  public:
    explicit Keys(const store_test::KeyValues& keys) : keys_(keys) {}
    void Give(KeySink& sink) const override {
        for (const auto& kv : keys_)
            sink.Text(kv.first.c_str(), kv.second.c_str());
    }

  private:
    const store_test::KeyValues& keys_;
};

TEST(ProfileSection, MergeLeavesWhatKeyByKeyWritesLeave) {
    const store_test::KeyValues keys = {
        {L"Zeta", L"1"}, {L"alpha", L"two words"}, {L"Beta", L""}, {L"Fresh", L"x=y"}};
    struct Case {
        const char* what;
        const char* start; // null: no file yet
        bool written;      // whether the section is written at all
    };
    const Case cases[] = {
        {"no file yet", nullptr, true},
        {"another section only", "[Other]\r\nZeta=9\r\n", true},
        {"the keys in another order and case, others between",
         "[tools]\r\nbeta=old\r\nKeep=1\r\nZETA=1\r\n[Other]\r\nq=2\r\n", true},
        {"a name twice: the first is the key", "[Tools]\r\nAlpha=a\r\nalpha=b\r\nZeta=0\r\n", true},
        {"every value already there, out of order",
         "[Tools]\r\nFresh=x=y\r\nalpha = two words\r\nZeta=1\r\nBeta=\r\n", false},
    };
    test::TempFolder folder;
    int n = 0;
    for (const Case& c : cases) {
        for (MergeMode mode : {MergeMode::Exact, MergeMode::Normalizing}) {
            SCOPED_TRACE(std::string(c.what) + (mode == MergeMode::Exact ? ", exact" : ", normalizing"));
            std::wstring merged = folder.File((L"merged" + std::to_wstring(n) + L".ini").c_str());
            std::wstring keyed = folder.File((L"keyed" + std::to_wstring(n) + L".ini").c_str());
            ++n;
            if (c.start) {
                test::WriteBytes(merged, c.start);
                test::WriteBytes(keyed, c.start);
            }
            ProfileCallCounts calls = store_test::ProfileCallsOf(
                [&] { EXPECT_TRUE(MergeIntoSection(merged.c_str(), kSection, Keys(keys), mode)); });
            EXPECT_EQ(calls.sectionReads, c.start ? 1u : 0u);
            EXPECT_EQ(calls.sectionWrites, c.written ? 1u : 0u);
            store_test::WriteKeyByKey(keys, keyed, kSection);
            std::vector<unsigned char> a = test::ReadBytes(merged), b = test::ReadBytes(keyed);
            EXPECT_EQ(std::string(a.begin(), a.end()), std::string(b.begin(), b.end()));
        }
    }
}

} // namespace
