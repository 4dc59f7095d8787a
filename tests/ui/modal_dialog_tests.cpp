// The dialog protocol that the About dialog, Advanced Display Settings and the
// settings sheet's placeholder stand on: one object per window, made from the
// creation parameter at WM_INITDIALOG, told at WM_DESTROY while the controls
// still exist, and dropped once at WM_NCDESTROY; no exception leaves it.
#include "ui/modal_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

const WORD kButton = 100;
const WORD kThrowing = 101;

// What the probe saw, kept by the test.
struct Seen {
    int made = 0;
    int dropped = 0;
    LPARAM parameter = 0;
    bool keptAtInit = false;    // the window already leads to the object in Init
    bool buttonAtClose = false; // the control still existed at Closing
    bool keptAtClose = false;
    std::vector<WORD> commands;
};

class Probe : public ModalDialog {
  public:
    explicit Probe(LPARAM parameter) : seen_(*reinterpret_cast<Seen*>(parameter)) {
        ++seen_.made;
        seen_.parameter = parameter;
    }
    ~Probe() override { ++seen_.dropped; }
    INT_PTR Init(HWND dialog) override {
        seen_.keptAtInit = dialog_protocol::DialogOf<Probe>(dialog) == this;
        return TRUE;
    }
    bool Command(HWND, WORD id, WORD) override {
        if (id == kThrowing)
            throw std::runtime_error("contained");
        seen_.commands.push_back(id);
        return true;
    }
    void Closing(HWND dialog) override {
        seen_.buttonAtClose = GetDlgItem(dialog, kButton) != nullptr;
        seen_.keptAtClose = dialog_protocol::DialogOf<Probe>(dialog) == this;
    }

  private:
    Seen& seen_;
};

INT_PTR CALLBACK ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DialogProcedure<Probe>(window, message, wParam, lParam);
}

// A dialog template in memory: a caption-less popup with one push button.
std::vector<WORD> Template() {
    std::vector<WORD> words(64, 0);
    DLGTEMPLATE header{};
    header.style = WS_POPUP | DS_MODALFRAME;
    header.cdit = 1;
    header.cx = 100;
    header.cy = 50;
    memcpy(words.data(), &header, sizeof header);
    size_t at = sizeof header / sizeof(WORD) + 3; // no menu, default class, no title
    at = (at + 1) & ~size_t(1);                   // items start on a DWORD
    DLGITEMTEMPLATE item{};
    item.style = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON;
    item.cx = 40;
    item.cy = 14;
    item.id = kButton;
    memcpy(&words[at], &item, sizeof item);
    at += sizeof item / sizeof(WORD);
    words[at++] = 0xFFFF;
    words[at++] = 0x0080; // button class
    words[at++] = 0;      // no text
    words[at++] = 0;      // no creation data
    return words;
}

TEST(DialogProtocol, KeepsOneObjectFromInitialisationToTheLastMessageAndContainsExceptions) {
    Seen seen;
    std::vector<WORD> dialogTemplate = Template();
    HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                                             reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data()),
                                             nullptr, ProbeProc, reinterpret_cast<LPARAM>(&seen));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(seen.made, 1);
    EXPECT_EQ(seen.parameter, reinterpret_cast<LPARAM>(&seen));
    EXPECT_TRUE(seen.keptAtInit);

    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kButton, BN_CLICKED), 0);
    // A throwing handler: the exception stays inside and the dialog lives on.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kThrowing, BN_CLICKED), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(seen.commands, (std::vector<WORD>{kButton, IDOK}));
    EXPECT_EQ(seen.dropped, 0);

    DestroyWindow(dialog);
    EXPECT_TRUE(seen.buttonAtClose);
    EXPECT_TRUE(seen.keptAtClose);
    EXPECT_EQ(seen.made, 1);
    EXPECT_EQ(seen.dropped, 1);
}

} // namespace
