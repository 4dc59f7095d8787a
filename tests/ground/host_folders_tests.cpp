// The docklet's folders from what the development host gives: the images
// folder as the host names folders, the docklet's folder as a whole path.
#include "ground/host_folders.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

class HostFolders : public ::testing::Test {
  protected:
    void TearDown() override {
        devhost::SetRelativeFolder(".\\Docklets\\Pelorin\\");
        devhost::SetRootFolder("");
    }
};

TEST_F(HostFolders, ImagesAndDockletFoldersStandBelowTheHostsFolder) {
    const std::wstring program = devhost::ProgramFolder();
    ASSERT_FALSE(program.empty());
    ASSERT_EQ(program.back(), L'\\');
    struct Case {
        const char* relative;
        const wchar_t* imagesSetting;
        const wchar_t* images;
        const wchar_t* below; // the docklet's folder below the host's
    } cases[] = {
        {".\\Docklets\\Pelorin\\", L"icons", L".\\Docklets\\Pelorin\\icons", L"Docklets\\Pelorin\\"},
        {".\\Docklets\\Pelorin\\", L"", L".\\Docklets\\Pelorin\\", L"Docklets\\Pelorin\\"},
        {".\\Docklets\\Pelorin\\", nullptr, L".\\Docklets\\Pelorin\\", L"Docklets\\Pelorin\\"},
        {".\\D\\", L"my pictures\\dock", L".\\D\\my pictures\\dock", L"D\\"},
        {"", L"icons", L"icons", L""}, // a host that names no folder
    };
    for (const Case& c : cases) {
        devhost::SetRelativeFolder(c.relative);
        EXPECT_EQ(ImagesFolderPath(nullptr, c.imagesSetting), c.images) << c.relative;
        EXPECT_EQ(DockletFolder(nullptr), program + c.below) << c.relative;
    }
    EXPECT_EQ(HostFolder(), program);
}

// Backups are offered in the docklet's folder below the root the host names,
// which need not be its program's folder.
TEST_F(HostFolders, BackupFolderStandsBelowTheHostsRoot) {
    devhost::SetRootFolder("D:\\Dock Root\\");
    devhost::SetRelativeFolder(".\\Docklets\\Pelorin\\");
    EXPECT_EQ(DockletFolderUnderRoot(nullptr), L"D:\\Dock Root\\Docklets\\Pelorin\\");
    EXPECT_EQ(DockletFolder(nullptr), devhost::ProgramFolder() + L"Docklets\\Pelorin\\");
}

} // namespace
