/*
 * Sets up the common controls and GDI+ before GoogleTest runs, stops GDI+ afterwards and returns
 * the tests' result.
 */
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "test_support.h"

int main(int argc, char** argv) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    test::StartProgramGdiplus();
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    test::StopProgramGdiplus();
    return result;
}
