// The option tables as the rest of the docklet reads them, and the bounded
// lookup that keeps stored values from outside the tables out of them.
#include "account_builder.h"
#include "ground/account.h"
#include "store/account_defaults.h"
#include "store/option_tables.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Fixed at compile time, so checked by the build.
static_assert(kFullScreenIndex == kResolutionCount - 1, "Full Screen is the last resolution");
static_assert((RedirectPrinters | RedirectClipboard) == 9, "the stored bits of printers and clipboard");

TEST(OptionTables, EntriesThatOtherPartsRelyOn) {
    EXPECT_STREQ(ResolutionLabels[kFullScreenIndex], L"Full Screen");
    EXPECT_EQ(ResolutionWidths[kFullScreenIndex], 0);
    EXPECT_EQ(ResolutionHeights[kFullScreenIndex], 0);
    EXPECT_STREQ(ResolutionLabels[2], L"1024 by 768 pixels");
    EXPECT_EQ(ColorDepthBits[0], 8);
    EXPECT_EQ(ColorDepthBits[4], 32);
    EXPECT_STREQ(ServerAuthenticationLabels[0], L"Connect and don't warn me");

    // AllowOptions holds the bits themselves; the presets are bit sets.
    int allButBackgroundAndSmoothing = 0xFF & ~(AllowDesktopBackground | AllowFontSmoothing);
    EXPECT_EQ(PerformancePresets[2], allButBackgroundAndSmoothing);
    EXPECT_STREQ(PerformanceLabels[2], L"Broadband (128 Kbps - 1.5 Mbps)");
    EXPECT_EQ(PerformancePresets[3], 255);
    EXPECT_EQ(PerformancePresets[4], 0);
    EXPECT_STREQ(PerformanceLabels[4], L"Custom");

    // A new account's values point into the tables as intended.
    test::Account account = test::AccountBuilder().Build();
    EXPECT_STREQ(ResolutionLabels[account->DesktopSize], L"1024 by 768 pixels");
    EXPECT_EQ(account->Width, ResolutionWidths[2]);
    EXPECT_EQ(account->Height, ResolutionHeights[2]);
    EXPECT_STREQ(ColorDepthLabels[account->DesktopBpp], L"True Color (24 bit)");
    EXPECT_STREQ(RemoteSoundLabels[account->RemoteSound], L"Bring to this computer");
    EXPECT_STREQ(KeyboardLabels[account->ApplyKeys], L"In full screen mode only");
    EXPECT_STREQ(ServerAuthenticationLabels[account->ServerAuthentication], L"Warn me");
    EXPECT_EQ(account->AllowOptions, PerformancePresets[2]);
    EXPECT_EQ(account->RedirectDevices, RedirectPrinters | RedirectClipboard);
    EXPECT_EQ(account->WindowState, kWindowStateWindowed);
    EXPECT_EQ(account->WindowPosition, kWindowPositionAbsolute);
}

TEST(OptionTables, OptionIndexKeepsValuesInsideTheTable) {
    struct Case {
        int value, count, index;
    };
    const Case cases[] = {
        {0, kResolutionCount, 0},         {6, kResolutionCount, 6},      {7, kResolutionCount, -1},
        {-1, kColorDepthCount, -1},       {4, kColorDepthCount, 4},      {5, kColorDepthCount, -1},
        {INT_MIN, kRemoteSoundCount, -1}, {INT_MAX, kKeyboardCount, -1}, {2, kServerAuthenticationCount, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OptionIndex(c.value, c.count), c.index) << c.value << " of " << c.count;
}

} // namespace
