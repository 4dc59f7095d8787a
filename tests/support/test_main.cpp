#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "test_support.h"

#include <cstdio>
#include <string>

namespace {

// Fails each test whose docklet asked for traffic beyond the loopback address.
class LoopbackOnly : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { test::ExpectTrafficOnLoopbackOnly(); }
};

} // namespace

int main(int argc, char** argv) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    test::StartProgramGdiplus();
    testing::InitGoogleTest(&argc, argv);
    // Appended after the printer: a test's end reaches it first (the end events
    // go in reverse order), so its failures count for the test that ends.
    testing::UnitTest::GetInstance()->listeners().Append(new LoopbackOnly);
    int result = RUN_ALL_TESTS();
    // What a worker asked for after the last test ended fails the program.
    for (const std::string& destination : devhost::TakeRefusedDestinations()) {
        std::printf("[  FAILED  ] after the tests, the docklet asked to resolve or reach \"%s\"\n",
                    destination.c_str());
        result = 1;
    }
    test::StopProgramGdiplus();
    return result;
}
