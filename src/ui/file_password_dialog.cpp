#include "ui/file_password_dialog.h"
#include "ground/center_window.h"
#include "res/resource.h"
#include "ui/modal_dialog.h"

#include <vector>

namespace {

constexpr int kPasswordChars = 1024;

struct PasswordRequest {
    const wchar_t* file;
    bool again;
    std::wstring* password;
};

// Fills the request's password at OK; the box is emptied as the dialog closes.
class PasswordDialog : public ModalDialog {
  public:
    explicit PasswordDialog(LPARAM parameter) : request_(reinterpret_cast<PasswordRequest*>(parameter)) {}

    INT_PTR Init(HWND dialog) override {
        CenterWindow(dialog, CenterOn::kParent);
        if (!request_) {
            EndDialog(dialog, IDCANCEL);
            return FALSE;
        }
        std::wstring text = std::wstring(request_->again ? L"That password is not the one of " : L"") +
                            (request_->again ? L"" : L"The passwords in ") + request_->file +
                            (request_->again ? L". Type its password again, or Cancel to import it without "
                                               L"its passwords."
                                             : L" are kept under a password of the file. Type it, or Cancel "
                                               L"to import the file without its passwords.");
        SetDlgItemTextW(dialog, IDC_FILE_PASSWORD_TEXT, text.c_str());
        SendDlgItemMessageW(dialog, IDC_FILE_PASSWORD, EM_LIMITTEXT, kPasswordChars - 1, 0);
        SetFocus(GetDlgItem(dialog, IDC_FILE_PASSWORD));
        return FALSE;
    }

    void Closing(HWND dialog) override { SetDlgItemTextW(dialog, IDC_FILE_PASSWORD, L""); }

  protected:
    void Accept(HWND dialog) override {
        std::vector<wchar_t> typed(kPasswordChars, L'\0');
        GetDlgItemTextW(dialog, IDC_FILE_PASSWORD, typed.data(), kPasswordChars);
        request_->password->assign(typed.data());
        SecureZeroMemory(typed.data(), typed.size() * sizeof(wchar_t));
        EndDialog(dialog, IDOK);
    }

  private:
    PasswordRequest* request_;
};

INT_PTR CALLBACK PasswordDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DialogProcedure<PasswordDialog>(window, message, wParam, lParam);
}

} // namespace

bool AskListPassword(HINSTANCE module, HWND owner, const wchar_t* file, bool again, std::wstring& password) {
    PasswordRequest request{file, again, &password};
    return DialogBoxParamW(module, MAKEINTRESOURCEW(IDD_FILE_PASSWORD), owner, PasswordDialogProc,
                           reinterpret_cast<LPARAM>(&request)) == IDOK;
}
