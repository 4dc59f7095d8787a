// The menu bitmap and the previews in real picture controls, from PNG files
// made here and loaded through the host's image service.
#include "render/image_thumbnails.h"
#include "render_support.h"
#include "test_support.h"
#include "ui/image_preview.h"

#include <gtest/gtest.h>

namespace {

using render::Picture;

// Opaque, with a different value in each colour channel (16, 64, 192), so a picture whose red and
// blue were swapped would fall well outside the tolerance of 8 used below.
const Gdiplus::ARGB kBlue = 0xFF1040C0;

// Gives each test a window of its own with three empty picture controls, and a temporary folder
// that its images are written to.
class Previews : public ::testing::Test {
  protected:
    // SS_BITMAP makes a STATIC control hold a bitmap, and a child window takes its control id
    // through the menu parameter. If the window can't be made, the fatal assertion ends the setup
    // and GoogleTest skips the test's body.
    void SetUp() override {
        dialog = test::MakeDockletWindow();
        ASSERT_NE(dialog, nullptr);
        for (int id : {1028, 1030, 1073})
            CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, 0, 10, 10, dialog,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                            nullptr);
    }
    // The previews go first, while their controls still exist: a STATIC control does not delete a
    // bitmap that was set into it when it is destroyed.
    void TearDown() override {
        for (int id : {1028, 1030, 1073})
            ClearImagePreview(dialog, id);
        DestroyWindow(dialog);
    }
    // A PNG of that size in the temporary folder; its path.
    std::wstring Image(int width, int height, bool transparentLeft = false) {
        // The name carries everything that varies between images, e.g. 128x128t.png for a half
        // transparent one. The same arguments therefore lead to the same file, which is written
        // once per test and then reused.
        std::wstring path = folder.File((std::to_wstring(width) + L"x" + std::to_wstring(height) +
                                         (transparentLeft ? L"t" : L"") + L".png")
                                            .c_str());
        if (!test::FileExists(path))
            render::WritePng(path, width, height, kBlue, transparentLeft);
        return path;
    }
    // The handle the control holds now, or null if it shows no picture. The caller only looks at
    // it and must not delete it, since the preview code does that when the picture is replaced or
    // cleared.
    HBITMAP Shown(int id) {
        return reinterpret_cast<HBITMAP>(SendDlgItemMessageW(dialog, id, STM_GETIMAGE, IMAGE_BITMAP, 0));
    }
    test::TempFolder folder;
    HWND dialog = nullptr;
};

TEST_F(Previews, FitTheSquareKeepingProportions) {
    // The longer side becomes the preview size and the other follows: 512 x 256 at 96 scales by
    // 0.1875 to 96 x 48, 300 x 100 by 0.32 to 96 x 32, and 16 x 8 grows six times to 96 x 48.
    struct Case {
        int width, height, size;
        int previewWidth, previewHeight;
    } cases[] = {
        {128, 128, 96, 96, 96}, // thumbnail path
        {128, 128, 20, 20, 20}, // the menu icon's preview
        {256, 256, 96, 96, 96}, // still the thumbnail path
        {512, 256, 96, 96, 48}, // scaled directly
        {16, 8, 96, 96, 48},    // enlarged
        {300, 100, 96, 96, 32}, // scaled directly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.size);
        ShowImagePreview(dialog, 1028, Image(c.width, c.height).c_str(), c.size);
        Picture shown = render::Read(Shown(1028));
        EXPECT_EQ(shown.width, c.previewWidth);
        EXPECT_EQ(shown.height, c.previewHeight);
        // The size checks don't stop the test, so an empty picture must not be asked for its
        // middle pixel.
        if (shown.width > 0) {
            EXPECT_TRUE(render::NearRgb(shown.At(shown.width / 2, shown.height / 2), kBlue, 8))
                << std::hex << shown.At(shown.width / 2, shown.height / 2);
        }
    }
}

TEST_F(Previews, MenuBitmapIsSixteenSquareWhateverTheProportions) {
    // Two of the three images are twice as wide as high, so keeping their proportions as the
    // previews do would give 16 x 8 here.
    for (auto [width, height] : {std::pair{128, 128}, {16, 8}, {512, 256}}) {
        HBITMAP bitmap = CreateMenuBitmap(Image(width, height).c_str());
        ASSERT_NE(bitmap, nullptr) << width << "x" << height;
        Picture picture = render::Read(bitmap);
        EXPECT_EQ(picture.width, 16);
        EXPECT_EQ(picture.height, 16);
        EXPECT_TRUE(render::NearRgb(picture.At(8, 8), kBlue, 8)) << std::hex << picture.At(8, 8);
        // The menu bitmap belongs to the caller, unlike a preview's.
        DeleteObject(bitmap);
    }
}

TEST_F(Previews, TransparentAreasShowTheMenuColour) {
    const Gdiplus::ARGB menu = render::MenuColor();
    // Left half transparent, right half blue, through both preview paths and the menu bitmap.
    for (auto [width, height] : {std::pair{128, 128}, {512, 256}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        ShowImagePreview(dialog, 1073, Image(width, height, true).c_str(), 96);
        Picture shown = render::Read(Shown(1073));
        // Fatal, because the pixel at x = 85 is read below. The halves meet at x = 48, and 10 and
        // 85 lie far enough from there to be untouched by the blending of the scaling.
        ASSERT_EQ(shown.width, 96);
        int middle = shown.height / 2;
        EXPECT_TRUE(render::NearRgb(shown.At(10, middle), menu, 8)) << std::hex << shown.At(10, middle);
        EXPECT_TRUE(render::NearRgb(shown.At(85, middle), kBlue, 8)) << std::hex << shown.At(85, middle);
    }
    HBITMAP bitmap = CreateMenuBitmap(Image(128, 128, true).c_str());
    ASSERT_NE(bitmap, nullptr);
    Picture picture = render::Read(bitmap);
    // In 16 pixels the halves meet at x = 8, so 2 and 13 keep clear of the blended columns.
    EXPECT_TRUE(render::NearRgb(picture.At(2, 8), menu, 8)) << std::hex << picture.At(2, 8);
    EXPECT_TRUE(render::NearRgb(picture.At(13, 8), kBlue, 8)) << std::hex << picture.At(13, 8);
    DeleteObject(bitmap);
}

TEST_F(Previews, ReplacedAndClearedBitmapsAreDeleted) {
    ShowImagePreview(dialog, 1028, Image(128, 128).c_str(), 96);
    HBITMAP first = Shown(1028);
    ASSERT_NE(first, nullptr);
    ShowImagePreview(dialog, 1028, Image(512, 256).c_str(), 96);
    HBITMAP second = Shown(1028);
    ASSERT_NE(second, nullptr);
    // The handles must differ for the next check to mean anything: with a reused value,
    // GetObjectType would report on the new bitmap. It returns 0 for a handle that no longer names
    // an object.
    EXPECT_NE(second, first);
    EXPECT_EQ(GetObjectType(first), 0u) << "the replaced bitmap is deleted";

    ClearImagePreview(dialog, 1028);
    EXPECT_EQ(Shown(1028), nullptr);
    EXPECT_EQ(GetObjectType(second), 0u) << "the last bitmap is deleted when the dialog closes";
}

TEST_F(Previews, ImageTooThinForThePreviewLeavesNoPicture) {
    ShowImagePreview(dialog, 1028, Image(128, 128).c_str(), 96);
    HBITMAP before = Shown(1028);
    ASSERT_NE(before, nullptr);
    // The height would be 96 / 300 = 0.32 pixels, which leaves nothing to draw. The image itself
    // loads, so the old preview is removed and deleted, whereas an image that can't be loaded
    // leaves it in place.
    ShowImagePreview(dialog, 1028, Image(300, 1).c_str(), 96); // 96 x 0.32
    EXPECT_EQ(Shown(1028), nullptr);
    EXPECT_EQ(GetObjectType(before), 0u);
}

TEST_F(Previews, ImageTheHostCannotLoadChangesNothing) {
    std::wstring notAnImage = folder.File(L"notes.png");
    test::WriteBytes(notAnImage, "not a picture");
    ShowImagePreview(dialog, 1030, Image(128, 128).c_str(), 20);
    HBITMAP before = Shown(1030);
    ASSERT_NE(before, nullptr);
    for (const std::wstring& path : {folder.File(L"missing.png"), notAnImage}) {
        ShowImagePreview(dialog, 1030, path.c_str(), 20);
        EXPECT_EQ(Shown(1030), before);
        // The same handle in the control is not enough, as it could name a deleted bitmap; the
        // object must still be alive.
        EXPECT_EQ(GetObjectType(before), static_cast<DWORD>(OBJ_BITMAP));
        EXPECT_EQ(CreateMenuBitmap(path.c_str()), nullptr);
    }
}

TEST_F(Previews, ImagesAreLoadedThroughTheHost) {
    devhost::ClearCalls();
    // The PNG is written by GDI+ directly, not through the host, so making it after the calls were
    // cleared adds no load to the count.
    std::wstring path = Image(128, 128);
    ShowImagePreview(dialog, 1028, path.c_str(), 96);
    HBITMAP bitmap = CreateMenuBitmap(path.c_str());
    DeleteObject(bitmap);
    auto loads = devhost::CallsNamed("DockletLoadGDIPlusImage");
    // One load for the preview and one for the menu bitmap. Fatal, because both entries are
    // indexed next.
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].text, test::Narrow(path));
    EXPECT_EQ(loads[1].text, test::Narrow(path));
}

} // namespace
