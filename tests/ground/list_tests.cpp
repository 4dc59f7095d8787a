// The account list's growth, shrink and ownership rules.
#include "ground/dyn_array.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using List = AeDynArray<int*>;
int g_records[300];

std::vector<int*> Elements(List& list) {
    std::vector<int*> out;
    for (unsigned i = 0; i < list.GetCount(); ++i)
        out.push_back(list[i]);
    return out;
}

struct SizeCase {
    const char* what;
    void (*act)(List&);
    unsigned count;
    unsigned capacity;
};

void AddN(List& list, int n) {
    for (int i = 0; i < n; ++i)
        list.Add(&g_records[i]);
}

const SizeCase kSizeCases[] = {
    {"new list", [](List&) {}, 0, 128},
    {"129th Add doubles the room", [](List& l) { AddN(l, 129); }, 129, 256},
    {"257th Add doubles again", [](List& l) { AddN(l, 257); }, 257, 512},
    {"SetCount below half fits exactly", [](List& l) { l.SetCount(3); }, 3, 3},
    {"Add after a fitted SetCount doubles it", [](List& l) { l.SetCount(3), l.Add(&g_records[0]); }, 4, 6},
    {"SetCount at or above half keeps the room", [](List& l) { l.SetCount(100); }, 100, 128},
    {"SetCount of exactly half keeps the room", [](List& l) { l.SetCount(64); }, 64, 128},
    {"SetCount above the room fits exactly", [](List& l) { l.SetCount(200); }, 200, 200},
    {"SetCount(0) clears", [](List& l) { AddN(l, 200), l.SetCount(0); }, 0, 128},
    {"Clear returns to 128", [](List& l) { AddN(l, 200), l.Clear(); }, 0, 128},
    {"RemoveAt on one element clears", [](List& l) { l.SetCount(1), l.RemoveAt(5); }, 0, 128},
    {"RemoveAt keeps the room", [](List& l) { AddN(l, 200), l.RemoveAt(0); }, 199, 256},
};

TEST(AccountList, SizesFollowTheGrowthAndShrinkRules) {
    for (const SizeCase& c : kSizeCases) {
        List list;
        c.act(list);
        EXPECT_EQ(list.GetCount(), c.count) << c.what;
        EXPECT_EQ(list.GetCapacity(), c.capacity) << c.what;
    }
}

TEST(AccountList, GrowthKeepsEveryPointerInOrder) {
    List list;
    AddN(list, 300);
    ASSERT_EQ(list.GetCount(), 300u);
    for (unsigned i = 0; i < 300; ++i)
        ASSERT_EQ(list[i], &g_records[i]);
}

TEST(AccountList, RemoveAtMovesTheRestForward) {
    List list;
    AddN(list, 3);
    list.RemoveAt(1);
    EXPECT_EQ(Elements(list), (std::vector<int*>{&g_records[0], &g_records[2]}));
    list.RemoveAt(1);
    EXPECT_EQ(Elements(list), (std::vector<int*>{&g_records[0]}));
}

TEST(AccountList, AssignmentSharesThePointersAndOwnsNothing) {
    List source;
    AddN(source, 5);
    List copy;
    copy = source;
    EXPECT_EQ(Elements(copy), Elements(source));
    copy.RemoveAt(0);
    EXPECT_EQ(source.GetCount(), 5u) << "the copy is a list of its own";

    copy = copy; // self-assignment changes nothing
    EXPECT_EQ(copy.GetCount(), 4u);

    List empty;
    copy = empty;
    EXPECT_EQ(copy.GetCount(), 0u);
    EXPECT_EQ(copy.GetCapacity(), 128u);

    List big;
    AddN(big, 200);
    copy = big;
    EXPECT_EQ(Elements(copy), Elements(big));
}

TEST(AccountList, FailedAllocationThrowsZeroAndKeepsTheList) {
    struct Case {
        const char* what;
        unsigned count;
    } cases[] = {
        {"bytes beyond size_t, refused before any allocation", 0x7FFFFFF0u},
        {"4 GB less 64 bytes, refused by the allocator", 0x3FFFFFF0u},
    };
    for (const Case& c : cases) {
        List list;
        AddN(list, 3);
        bool thrown = false;
        try {
            list.SetCount(c.count);
        } catch (List::exception e) {
            thrown = true;
            EXPECT_EQ(e, 0) << c.what;
        }
        EXPECT_TRUE(thrown) << c.what;
        EXPECT_EQ(list.GetCount(), 3u) << c.what;
        EXPECT_EQ(list.GetCapacity(), 128u) << c.what;
        EXPECT_EQ(list[2], &g_records[2]) << c.what;
    }
}

} // namespace
