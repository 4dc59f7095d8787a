#include "store/option_tables.h"

const wchar_t* const ResolutionLabels[kResolutionCount] = {
    L"640 by 480 pixels",   L"800 by 600 pixels",   L"1024 by 768 pixels", L"1152 by 864 pixels",
    L"1280 by 1024 pixels", L"1680 by 1050 pixels", L"Full Screen",
};
// The zeros in the last row, kFullScreenIndex, are no size: full screen has none of its own.
const int ResolutionWidths[kResolutionCount] = {640, 800, 1024, 1152, 1280, 1680, 0};
const int ResolutionHeights[kResolutionCount] = {480, 600, 768, 864, 1024, 1050, 0};

const wchar_t* const ColorDepthLabels[kColorDepthCount] = {
    L"256 Colors",          L"High Color (15 bit)",      L"High Color (16 bit)",
    L"True Color (24 bit)", L"Highest Quality (32 bit)",
};
const int ColorDepthBits[kColorDepthCount] = {8, 15, 16, 24, 32};

const wchar_t* const RemoteSoundLabels[kRemoteSoundCount] = {
    L"Bring to this computer",
    L"Leave at remote computer",
    L"Do not play",
};

const wchar_t* const KeyboardLabels[kKeyboardCount] = {
    L"On the local computer",
    L"On the remote computer",
    L"In full screen mode only",
};

const wchar_t* const ServerAuthenticationLabels[kServerAuthenticationCount] = {
    L"Connect and don't warn me",
    L"Do not connect",
    L"Warn me",
};

const wchar_t* const PerformanceLabels[kPerformanceCount] = {
    L"Modem (28.8 Kbps)",       L"Modem (56 Kbps)", L"Broadband (128 Kbps - 1.5 Mbps)",
    L"LAN (10 Mbps or higher)", L"Custom",
};
const int PerformancePresets[kPerformanceCount] = {192, 224, 252, 255, 0};

const wchar_t* const GatewayLogonLabels[kGatewayLogonCount] = {
    L"Ask for password",
    L"Smart card",
    L"Allow me to select later",
};
// The codes are not the positions: GatewayLogonMethod 2 gives 4, so the stored number cannot be
// used in place of this lookup.
const int GatewayCredentialSources[kGatewayLogonCount] = {0, 1, 4};

int FittingResolution(long long width, long long height, bool& exact) {
    int chosen = 0;
    for (int i = 0; i < kResolutionCount; ++i)
        if (i != kFullScreenIndex && ResolutionWidths[i] <= width && ResolutionHeights[i] <= height)
            chosen = i;
    exact = ResolutionWidths[chosen] == width && ResolutionHeights[chosen] == height;
    return chosen;
}
