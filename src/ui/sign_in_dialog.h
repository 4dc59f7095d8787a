// The Sign-in dialog that the Sign-ins page's Add and Edit open: a shared
// sign-in's name, user name, domain and password.
#pragma once
#include <windows.h>

#include "store/sign_ins.h"

// The dialog's parameter. Result is kEditNew or kEditExisting on entry,
// kEditAccepted after OK, kEditCancelled after Cancel (ui/edit_result.h).
// SignIn is the working copy the dialog shows and, on OK, writes; Cancel
// leaves it untouched. List holds the names the Name must differ from
// (without regard to case), passing over Original, the entry being edited
// (null for a new one).
struct _SIGN_IN_EDIT_DATA {
    INT Result;
    SignInSettings* SignIn;
    const SignInList* List;
    const SignInSettings* Original;
};

// The dialog IDD_SIGN_IN, opened with DialogBoxParamW and the edit data as
// its parameter. The password box starts empty whatever the sign-in keeps:
// the stored password is never shown. Left untouched, OK keeps the stored
// password; a typed one is protected (store/password.h) in its place, and a
// box emptied after typing clears it. OK refuses, naming why, a Name that is
// empty or taken, and any box that holds more than one line.
INT_PTR CALLBACK SignInDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
