// The Programs page of the account editor: the program the remote computer
// starts on connection and its working folder. The two boxes keep their texts
// while disabled, and the page stores them either way.
#include "ground/account.h"
#include "res/resource.h"
#include "ui/account_editor.h"
#include "ui/controls.h"
#include "ui/dialog_text.h"
#include "ui/property_page.h"

#include <iterator>

namespace {

const OneLineBox kOneLineBoxes[] = {
    {IDC_PROGRAMS_PATH, L"The program to start"},
    {IDC_PROGRAMS_FOLDER, L"The program's folder"},
};

void EnableProgramBoxes(HWND page, bool enabled) {
    EnableWindow(GetDlgItem(page, IDC_PROGRAMS_PATH), enabled);
    EnableWindow(GetDlgItem(page, IDC_PROGRAMS_FOLDER), enabled);
}

class ProgramsPage : public PropertyPage<_ACCOUNT_EDIT_DATA> {
  public:
    void Load(HWND page, _ACCOUNT_EDIT_DATA& edit) override {
        const _ACCOUNT_DATA& account = *edit.Account;
        SetDlgItemTextW(page, IDC_PROGRAMS_PATH, account.ProgramToRun);
        SetDlgItemTextW(page, IDC_PROGRAMS_FOLDER, account.ProgramFolder);
        SetChecked(page, IDC_PROGRAMS_RUN, account.RunProgram);
        EnableProgramBoxes(page, account.RunProgram != 0);
    }

    // Checked while disabled too: the page stores them either way.
    bool CanStore(HWND page, _ACCOUNT_EDIT_DATA&) override { return CheckOneLine(page, kOneLineBoxes); }

    void Store(HWND page, _ACCOUNT_EDIT_DATA& edit) override {
        _ACCOUNT_DATA& account = *edit.Account;
        account.RunProgram = IsChecked(page, IDC_PROGRAMS_RUN) ? 1 : 0;
        GetDlgItemTextW(page, IDC_PROGRAMS_PATH, account.ProgramToRun, std::size(account.ProgramToRun));
        GetDlgItemTextW(page, IDC_PROGRAMS_FOLDER, account.ProgramFolder, std::size(account.ProgramFolder));
    }

    bool Command(HWND page, _ACCOUNT_EDIT_DATA&, WORD id, WORD code) override {
        if (id != IDC_PROGRAMS_RUN || code != BN_CLICKED)
            return false;
        EnableProgramBoxes(page, IsChecked(page, IDC_PROGRAMS_RUN));
        return true;
    }
};

} // namespace

INT_PTR CALLBACK ProgramsPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return PageProcedure<ProgramsPage>(window, message, wParam, lParam);
}
