// The line of the account editor's General page that says when Windows
// keeps a saved sign-in for the computer in the page's computer box
// (store/saved_sign_in.h), and its "Forget it" button. Both are hidden while
// there is none. The line names the credential's user and nothing else of
// it.
#pragma once
#include <windows.h>

// Shows or hides the line and the button for the computer the box holds
// now: at the page's load and after each change of the box.
void ShowSavedSignIn(HWND page);

// After "Forget it": asks first (naming the computer and the user, No the
// default) and, at Yes, has Windows delete that one credential; a deletion
// Windows refuses is named in a message. The line then follows what is left.
void ForgetSavedSignInAsked(HWND page);
