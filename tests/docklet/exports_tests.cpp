// The exports as the host sees them: the real Pelorin.dll, called through the
// names the host looks up, with this program as the host.
#include "docklet_exports.h"
#include "render/module_resources.h"
#include "test_support.h"

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

class Exports : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(test::PelorinDll(), nullptr);
        devhost::ClearCalls();
        devhost::SetRelativeFolder(".\\Docklets\\Pelorin\\");
        window = test::MakeDockletWindow();
    }
    void TearDown() override {
        devhost::ResetStates();
        DestroyWindow(window);
    }
    void* Create(const char* path, const char* section) {
        return test::Exports().OnCreate(window, test::PelorinDll(), const_cast<char*>(path),
                                        const_cast<char*>(section));
    }
    void Destroy(void* instance) { test::Exports().OnDestroy(instance, window); }
    std::vector<std::string> Labels() {
        std::vector<std::string> labels;
        for (const auto& call : devhost::CallsNamed("DockletSetLabel"))
            labels.push_back(call.text);
        return labels;
    }
    HWND window = nullptr;
};

TEST_F(Exports, InformationNeedsNoInstance) {
    char name[256], author[256], notes[2048];
    int version = 0;
    memset(name, 'X', sizeof name);
    test::Exports().OnGetInformation(name, author, &version, notes);
    EXPECT_STREQ(name, "Pelorin");
    EXPECT_STREQ(author, "Quenbrook");
    EXPECT_STREQ(notes, "A Pelorin for ObjectDock");
    EXPECT_EQ(version, 100);
    EXPECT_EQ(name[8], 'X') << "nothing written past the text";
}

TEST_F(Exports, FirstRunWithoutAFileEndsOnTheRefreshLabel) {
    void* instance = Create(nullptr, nullptr);
    ASSERT_NE(instance, nullptr);
    std::vector<std::string> labels = Labels();
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels.front(), "RDP... configure docklet!");
    EXPECT_EQ(labels.back(), "No accounts configured");
    Destroy(instance);

    // Without this, front() below would still be the first instance's label.
    devhost::ClearCalls();
    instance = Create("C:\\settings.ini", nullptr); // a section alone or a path alone is a first run too
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(Labels().front(), "RDP... configure docklet!");
    Destroy(instance);
}

TEST_F(Exports, OverlongSettingsPathAndSectionAreCutNotOverflowed) {
    // Both are cut at 259 characters: the instance loads the section and file the cut names.
    test::TempFolder folder;
    // The path is 255 characters longer than the folder. With a folder of 40 it is 295 long, and
    // the cut at 259 keeps 219 of the p's and drops the rest together with ".ini".
    std::string path = folder.FileA(L"") + std::string(251, 'p') + ".ini";
    std::string section(5000, 's');
    // Keeps at least ten p's after the cut, so the shortened path still names a file inside the
    // folder.
    ASSERT_LT(folder.FileA(L"").size(), 250u);
    // The file is written under the cut path and the cut section, not the ones handed to OnCreate.
    // The label "Cut" can therefore appear only if both are shortened at exactly this length.
    test::WriteBytes(test::Wide(path.substr(0, 259)),
                     "[" + section.substr(0, 259) +
                         "]\r\nAccounts=1\r\nCurrentAccount=0\r\nA0-AccountName=Cut\r\n");
    void* instance = Create(path.c_str(), section.c_str());
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(devhost::StateOf(window).label, "Cut");
    Destroy(instance);
}

TEST_F(Exports, ExportFilesHandsOverTheImagesFolderOnce) {
    void* instance = Create(nullptr, nullptr);
    ASSERT_NE(instance, nullptr);
    auto exportFiles = test::Exports().OnExportFiles;

    char buffer[261 + 8];
    memset(buffer, 'C', sizeof buffer);
    EXPECT_EQ(exportFiles(instance, buffer, 0), TRUE);
    EXPECT_STREQ(buffer, ".\\Docklets\\Pelorin\\icons");

    memset(buffer, 'C', sizeof buffer);
    EXPECT_EQ(exportFiles(instance, buffer, 1), FALSE);
    EXPECT_EQ(buffer[0], 'C') << "index 1 leaves the buffer alone";
    Destroy(instance);
}

TEST_F(Exports, ExportFilesNeverWritesPast261Bytes) {
    // A relative folder that alone fills the host's buffer, then ImagesFolder behind it.
    devhost::SetRelativeFolder(".\\" + std::string(255, 'r') + "\\"); // 258 characters
    void* instance = Create(nullptr, nullptr);
    ASSERT_NE(instance, nullptr);
    char buffer[4 + 261 + 4];
    memset(buffer, 'C', sizeof buffer);
    EXPECT_EQ(test::Exports().OnExportFiles(instance, buffer + 4, 0), TRUE);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(buffer[i], 'C');
        EXPECT_EQ(buffer[4 + 261 + i], 'C');
    }
    EXPECT_EQ(strlen(buffer + 4), 260u);
    EXPECT_EQ(std::string(buffer + 4 + 257, 3), "\\ic") << "cut inside ImagesFolder";
    Destroy(instance);
}

TEST_F(Exports, MessagesAndIdleClicksChangeNothing) {
    void* instance = Create(nullptr, nullptr);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(test::Exports().OnProcessMessage(instance, window, WM_USER + 7, 1, 2),
              static_cast<UINT>(WM_USER + 7));
    POINT cursor{10, 10};
    SIZE size{128, 128};
    devhost::ClearCalls();
    EXPECT_EQ(test::Exports().OnDoubleClick(instance, &cursor, &size), FALSE);
    EXPECT_EQ(test::Exports().OnLeftButtonHeld(instance, &cursor, &size), FALSE);
    EXPECT_EQ(test::Exports().OnLeftButtonClick(instance, &cursor, &size), TRUE);
    EXPECT_TRUE(devhost::Calls().empty()) << "no accounts: a left click calls nothing in the host";
    Destroy(instance);
}

TEST_F(Exports, TwoInstancesEndInEitherOrder) {
    HWND second = test::MakeDockletWindow();
    devhost::ResetStates();
    {
        // GDI+ runs only while the library keeps it running; the host lets go
        // of every overlay before the last instance ends.
        test::ProgramGdiplusPause pause;
        for (int order = 0; order < 2; ++order) {
            SCOPED_TRACE(order == 0 ? "first made, first ended" : "last made, first ended");
            void* a = Create(nullptr, nullptr);
            void* b = test::Exports().OnCreate(second, test::PelorinDll(), nullptr, nullptr);
            ASSERT_NE(a, nullptr);
            ASSERT_NE(b, nullptr);
            devhost::ResetStates();
            if (order == 0) {
                Destroy(a);
                Destroy(b);
            } else {
                Destroy(b);
                Destroy(a);
            }
            // A third instance labels its icon and draws its overlay again.
            // Wine's GDI+ draws even without a start-up, so this shows the
            // path only; ModuleResources below checks that the start-up itself
            // comes back.
            devhost::ClearCalls();
            void* c = Create(nullptr, nullptr);
            ASSERT_NE(c, nullptr);
            std::vector<std::string> labels = Labels();
            ASSERT_FALSE(labels.empty());
            EXPECT_EQ(labels.back(), "No accounts configured");
            for (const std::string& label : labels)
                EXPECT_EQ(label.find("Error"), std::string::npos) << label;
            auto overlays = devhost::CallsNamed("DockletSetImageOverlay");
            ASSERT_EQ(overlays.size(), 1u);
            EXPECT_EQ(overlays[0].hwnd, window);
            auto* overlay = static_cast<Gdiplus::Bitmap*>(devhost::StateOf(window).overlay);
            ASSERT_NE(overlay, nullptr);
            // The first run's label box: black at alpha 160, bordered in white.
            Gdiplus::Color fill, border;
            EXPECT_EQ(overlay->GetPixel(14, 207, &fill), Gdiplus::Ok);
            EXPECT_EQ(overlay->GetPixel(10, 207, &border), Gdiplus::Ok);
            EXPECT_EQ(fill.GetValue(), 0xA0000000u) << std::hex << fill.GetValue();
            EXPECT_GT(static_cast<int>(border.GetA()), 200) << std::hex << border.GetValue();
            EXPECT_GT(border.GetR() + border.GetG() + border.GetB(), 600) << std::hex << border.GetValue();
            devhost::ResetStates();
            Destroy(c);
        }
    }
    DestroyWindow(second);
}

} // namespace

namespace {

// The count goes 1, 2, then 1 with false returned, then 0 with true, and only that last step
// clears the token. This holds only if nothing else in the program has the resources acquired when
// the test starts.
TEST(ModuleResources, SharedByInstancesAndReleasedWithTheLast) {
    ASSERT_EQ(AcquireModuleResources(), 0);
    ASSERT_EQ(AcquireModuleResources(), 0);
    EXPECT_NE(GdiplusToken, 0u);
    EXPECT_FALSE(ReleaseModuleResources()) << "still in use by the other instance";
    EXPECT_NE(GdiplusToken, 0u);
    EXPECT_TRUE(ReleaseModuleResources());
    EXPECT_EQ(GdiplusToken, 0u);

    // The next instance starts GDI+ again. (Wine's GDI+ draws with or without
    // a start-up, so only the token shows that it was repeated.)
    ASSERT_EQ(AcquireModuleResources(), 0);
    EXPECT_NE(GdiplusToken, 0u);
    EXPECT_TRUE(ReleaseModuleResources());
    EXPECT_EQ(GdiplusToken, 0u);
}

} // namespace
