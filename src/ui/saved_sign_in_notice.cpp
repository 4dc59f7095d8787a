#include "ui/saved_sign_in_notice.h"
#include "ground/account.h"
#include "ground/text.h"
#include "res/resource.h"
#include "store/saved_sign_in.h"

#include <iterator>
#include <string>

namespace {

const wchar_t kCaption[] = L"Saved Sign-in";
constexpr size_t kComputerChars = sizeof(_ACCOUNT_DATA::ComputerName) / sizeof(wchar_t);
constexpr size_t kMessageChars = 1024;

std::wstring BoxComputer(HWND page) {
    wchar_t computer[kComputerChars] = L"";
    GetDlgItemTextW(page, IDC_ACCOUNT_COMPUTER, computer, static_cast<int>(std::size(computer)));
    return computer;
}

// A name as one line: a control character a credential may hold shows as a space.
std::wstring OneLine(std::wstring text) {
    for (wchar_t& c : text)
        if (BreaksLine(c))
            c = L' ';
    return text;
}

// The computer as the credential's name holds it, without "TERMSRV/".
std::wstring HostOf(const SavedSignIn& signIn) {
    size_t slash = signIn.target.find(L'/');
    return OneLine(slash == std::wstring::npos ? signIn.target : signIn.target.substr(slash + 1));
}

void ShowLine(HWND page, const SavedSignIn* signIn) {
    HWND line = GetDlgItem(page, IDC_ACCOUNT_SAVED_SIGN_IN);
    HWND button = GetDlgItem(page, IDC_ACCOUNT_FORGET_SIGN_IN);
    if (!signIn) {
        if (GetFocus() == button)
            SetFocus(GetDlgItem(page, IDC_ACCOUNT_COMPUTER));
        ShowWindow(line, SW_HIDE);
        ShowWindow(button, SW_HIDE);
        SetWindowTextW(line, L"");
        return;
    }
    std::wstring text =
        signIn->user.empty()
            ? std::wstring(L"Windows keeps a saved sign-in for this computer.")
            : L"Windows keeps a saved sign-in for this computer: " + OneLine(signIn->user) + L".";
    SetWindowTextW(line, text.c_str());
    ShowWindow(line, SW_SHOWNA);
    ShowWindow(button, SW_SHOWNA);
}

} // namespace

void ShowSavedSignIn(HWND page) {
    SavedSignIn found;
    std::wstring computer = BoxComputer(page);
    ShowLine(page, FindSavedSignIn(computer.c_str(), found) ? &found : nullptr);
}

void ForgetSavedSignInAsked(HWND page) {
    SavedSignIn found;
    std::wstring computer = BoxComputer(page);
    if (!FindSavedSignIn(computer.c_str(), found)) {
        ShowLine(page, nullptr);
        return;
    }
    HWND owner = GetAncestor(page, GA_ROOT);
    std::wstring host = HostOf(found);
    wchar_t question[kMessageChars] = L"";
    if (found.user.empty())
        FormatText(question, std::size(question),
                   L"Windows keeps a saved sign-in for %s.\n\nHave Windows forget it? The Remote Desktop "
                   L"client then asks for a sign-in at the next connection, unless the account gives one.",
                   host.c_str());
    else
        FormatText(question, std::size(question),
                   L"Windows keeps a saved sign-in for %s: %s.\n\nHave Windows forget it? The Remote Desktop "
                   L"client then asks for a sign-in at the next connection, unless the account gives one.",
                   host.c_str(), OneLine(found.user).c_str());
    if (MessageBoxW(owner, question, kCaption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    DWORD error = ForgetSavedSignIn(found);
    if (error != ERROR_SUCCESS && error != ERROR_NOT_FOUND) {
        wchar_t message[kMessageChars] = L"";
        FormatText(message, std::size(message),
                   L"Windows did not forget the saved sign-in for %s (error %lu).", host.c_str(), error);
        MessageBoxW(owner, message, kCaption, MB_OK | MB_ICONWARNING);
    }
    ShowSavedSignIn(page);
}
