// The plain password exists only in the password box and in wiped local
// buffers; the sign-in keeps its protected text.
#include "ui/sign_in_dialog.h"
#include "ground/center_window.h"
#include "ground/text.h"
#include "res/resource.h"
#include "store/password.h"
#include "ui/dialog_text.h"
#include "ui/edit_result.h"
#include "ui/modal_dialog.h"

#include <cwchar>
#include <iterator>

namespace {

const int kPasswordLimit = static_cast<int>(kPasswordChars) - 1;

const OneLineBox kOneLineBoxes[] = {
    {IDC_SIGN_IN_NAME, L"The sign-in's name"},
    {IDC_SIGN_IN_USER, L"The user name"},
    {IDC_SIGN_IN_DOMAIN, L"The domain"},
};

// The box's text without the spaces around it.
template <size_t N> void TrimmedText(HWND dialog, int id, WCHAR (&out)[N]) {
    wchar_t typed[N] = L"";
    GetDlgItemTextW(dialog, id, typed, static_cast<int>(N));
    size_t end = wcslen(typed);
    while (end > 0 && typed[end - 1] == L' ')
        typed[--end] = 0;
    const wchar_t* start = typed;
    while (*start == L' ')
        ++start;
    CopyText(out, start);
}

void Refuse(HWND dialog, int id, const wchar_t* message) {
    MessageBoxW(dialog, message, L"Sign-in", MB_OK | MB_ICONWARNING);
    HWND box = GetDlgItem(dialog, id);
    SetFocus(box);
    SendMessageW(box, EM_SETSEL, 0, -1);
}

class SignInDialog : public ModalDialog {
  public:
    explicit SignInDialog(LPARAM parameter) : edit_(reinterpret_cast<_SIGN_IN_EDIT_DATA*>(parameter)) {}

    INT_PTR Init(HWND dialog) override {
        CenterWindow(dialog, CenterOn::kParent);
        if (edit_ && (!edit_->SignIn || !edit_->List))
            edit_ = nullptr;
        ReportTo(edit_ ? &edit_->Result : nullptr);
        SendDlgItemMessageW(dialog, IDC_SIGN_IN_NAME, EM_LIMITTEXT, kSignInNameChars - 1, 0);
        SendDlgItemMessageW(dialog, IDC_SIGN_IN_USER, EM_LIMITTEXT, kSignInUserChars - 1, 0);
        SendDlgItemMessageW(dialog, IDC_SIGN_IN_DOMAIN, EM_LIMITTEXT, kSignInDomainChars - 1, 0);
        SendDlgItemMessageW(dialog, IDC_SIGN_IN_PASSWORD, EM_LIMITTEXT, kPasswordLimit, 0);
        if (edit_) {
            const SignInSettings& signIn = *edit_->SignIn;
            if (edit_->Result == kEditNew)
                SetWindowTextW(dialog, L"New Sign-in");
            SetDlgItemTextW(dialog, IDC_SIGN_IN_NAME, signIn.Name);
            SetDlgItemTextW(dialog, IDC_SIGN_IN_USER, signIn.User);
            SetDlgItemTextW(dialog, IDC_SIGN_IN_DOMAIN, signIn.Domain);
            SetDlgItemTextW(dialog, IDC_SIGN_IN_PASSWORD_NOTE,
                            signIn.PasswordHash[0]
                                ? L"A password is saved. Leave the box as it is to keep it."
                                : L"No password is saved.");
        }
        passwordChanged_ = false;
        return TRUE;
    }

    bool Command(HWND dialog, WORD id, WORD code) override {
        if (id == IDC_SIGN_IN_PASSWORD) {
            if (code == EN_CHANGE)
                passwordChanged_ = true;
            return true;
        }
        return StandardButtons(dialog, id);
    }

    // The typed password leaves the box before the window goes.
    void Closing(HWND dialog) override { SetDlgItemTextW(dialog, IDC_SIGN_IN_PASSWORD, L""); }

  private:
    void Accept(HWND dialog) override {
        if (!edit_) {
            ModalDialog::Accept(dialog);
            return;
        }
        if (!CheckOneLine(dialog, kOneLineBoxes))
            return;
        SignInSettings& signIn = *edit_->SignIn;
        wchar_t name[kSignInNameChars] = L"";
        TrimmedText(dialog, IDC_SIGN_IN_NAME, name);
        if (!name[0]) {
            Refuse(dialog, IDC_SIGN_IN_NAME, L"Give the sign-in a name: accounts choose it by its name.");
            return;
        }
        const SignInSettings* taken = FindSignIn(*edit_->List, name);
        if (taken && taken != edit_->Original) {
            wchar_t message[kSignInNameChars + 120];
            FormatText(message, std::size(message),
                       L"There is already a sign-in named \x201C%s\x201D. Give this one another name.",
                       taken->Name);
            Refuse(dialog, IDC_SIGN_IN_NAME, message);
            return;
        }
        CopyText(signIn.Name, name);
        TrimmedText(dialog, IDC_SIGN_IN_USER, signIn.User);
        TrimmedText(dialog, IDC_SIGN_IN_DOMAIN, signIn.Domain);
        WipedBuffer<wchar_t, kPasswordChars> password;
        GetDlgItemTextW(dialog, IDC_SIGN_IN_PASSWORD, password.data, static_cast<int>(kPasswordChars));
        if (password.data[0])
            ProtectPassword(password.data, signIn.PasswordHash);
        else if (passwordChanged_)
            SecureZeroMemory(signIn.PasswordHash, sizeof signIn.PasswordHash);
        edit_->Result = kEditAccepted;
        EndDialog(dialog, IDOK);
    }

    _SIGN_IN_EDIT_DATA* edit_;
    bool passwordChanged_ = false; // the password box's text changed since the dialog opened
};

} // namespace

INT_PTR CALLBACK SignInDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DialogProcedure<SignInDialog>(window, message, wParam, lParam);
}
