// "Protect my sign-in:" on the account editor's Advanced page, driven as the
// user drives it: the choices in their order, the line under the choice for
// each mode as it changes, and what OK and Cancel leave in the saved file.
#include "account_editor_support.h"
#include "res/resource.h"
#include "ui_support.h"

#include <string>
#include <vector>

namespace {

using namespace editor_test;

const wchar_t kSendNote[] = L"The client sends the user name and saved password to the remote computer.";
const wchar_t kGuardNote[] =
    L"Sends no password. Needs a domain account, and a remote computer on Windows 10 "
    L"1607 or later that allows Remote Credential Guard.";
const wchar_t kRestrictedNote[] = L"Sends no password. Needs an administrator's account, and a remote "
                                  L"computer that allows restricted administration.";

std::vector<std::wstring> Entries(HWND page, int id) {
    std::vector<std::wstring> entries;
    int count = static_cast<int>(SendDlgItemMessageW(page, id, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = L"";
        SendDlgItemMessageW(page, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
    }
    return entries;
}

// A0 without the key, A1 with restricted administration, A2 with a value no
// choice gives (loaded as sending the sign-in), A3 with Remote Credential
// Guard, whose editor is cancelled after a change.
TEST_F(AccountEditor, ProtectionChoiceShowsWhatEachModeNeedsAndIsStored) {
    struct Seen {
        std::wstring selected, note;
    };
    std::vector<Seen> loaded(4);
    std::vector<std::wstring> entries, notes;
    EditEach({{}, {"ProtectSignIn=2"}, {"ProtectSignIn=7"}, {"ProtectSignIn=1"}}, [&](size_t i, HWND editor) {
        HWND advanced = Show(editor, kAdvanced);
        loaded[i] = {SelectedText(advanced, IDC_ADVANCED_PROTECT_SIGN_IN),
                     test::Text(advanced, IDC_ADVANCED_PROTECT_NOTE)};
        if (i == 0) {
            entries = Entries(advanced, IDC_ADVANCED_PROTECT_SIGN_IN);
            for (int mode : {1, 2, 0, 1}) {
                Choose(advanced, IDC_ADVANCED_PROTECT_SIGN_IN, mode);
                notes.push_back(test::Text(advanced, IDC_ADVANCED_PROTECT_NOTE));
            }
        } else if (i == 1) {
            Choose(advanced, IDC_ADVANCED_PROTECT_SIGN_IN, 0);
        } else if (i == 3) {
            Choose(advanced, IDC_ADVANCED_PROTECT_SIGN_IN, 2);
            test::PressCancel(editor);
            return;
        }
        test::PressOk(editor);
    });
    EXPECT_EQ(entries, (std::vector<std::wstring>{L"Send my sign-in (as today)", L"Remote Credential Guard",
                                                  L"Restricted administration"}));
    EXPECT_EQ(notes, (std::vector<std::wstring>{kGuardNote, kRestrictedNote, kSendNote, kGuardNote}))
        << "the line follows the choice";
    const Seen expected[] = {{L"Send my sign-in (as today)", kSendNote},
                             {L"Restricted administration", kRestrictedNote},
                             {L"Send my sign-in (as today)", kSendNote},
                             {L"Remote Credential Guard", kGuardNote}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(loaded[i].selected, expected[i].selected);
        EXPECT_EQ(loaded[i].note, expected[i].note);
    }
    EXPECT_EQ(SavedKey(L"A0-ProtectSignIn"), L"1");
    EXPECT_EQ(SavedKey(L"A1-ProtectSignIn"), L"0") << "sent again: written as such";
    EXPECT_EQ(SavedKey(L"A2-ProtectSignIn"), L"0") << "settled at load";
    EXPECT_EQ(SavedKey(L"A3-ProtectSignIn"), L"1") << "Cancel keeps the stored mode";
}

} // namespace
