// A docklet instance built in the test program, as the tests and the figures
// need one: empty, as OnCreate's record starts before its settings are
// loaded, or with a window and the label settings the tests draw with. It
// holds its accounts' references and its menu bitmap, and lets go of both
// when it goes.
#pragma once
#include <windows.h>

#include "account_builder.h"
#include "ground/docklet.h"

namespace test {

class SampleDocklet : public _DOCKLET_DATA {
  public:
    SampleDocklet() = default;
    // For window: images folder "icons", background "background.png", menu
    // icon "menu.png", Tahoma 16 in orange (255, 192, 0) at full opacity on a
    // box of (0x20, 0x40, 0x80) at alpha 140, and no account chosen (-1).
    explicit SampleDocklet(HWND window);
    ~SampleDocklet() { ReleaseAccounts(this); }
    SampleDocklet(const SampleDocklet&) = delete;
    SampleDocklet& operator=(const SampleDocklet&) = delete;

    // Appends a new account with the defaults of a new one, named name and
    // showing image where given; AccountCount follows the list.
    _ACCOUNT_DATA* AddAccount(const wchar_t* name = nullptr, const wchar_t* image = nullptr);
    // Appends a built account, its reference passing to the list.
    _ACCOUNT_DATA* AddAccount(Account account);
    _DOCKLET_DATA* get() { return this; }
};

} // namespace test
