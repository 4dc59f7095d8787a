// The Connect to dialog that the account menu opens: one box that completes
// as the user types, from every account's name, computer and group, and the
// list of the accounts whose name, computer or group holds the typed text,
// case ignored (store/account_groups.h). Connect (Enter) or a double click
// chooses the selected account; with none selected, a box that holds a
// computer name (checked as the gateway's address is,
// store/connection_options.h) chooses that computer. A line under the list
// says what Connect will do, for a computer exactly what goes to it. Escape
// and Cancel close the dialog.
#pragma once
#include <windows.h>

struct _DOCKLET_DATA;

struct _CONNECT_TO_ACTION {
    // kEditAccepted after Connect, kEditCancelled after Cancel (ui/edit_result.h).
    INT Result;
    const _DOCKLET_DATA* Docklet; // whose accounts are offered
    // After Connect: the chosen account's place in the list, or -1 when the
    // choice is the computer in Computer.
    INT Account;
    WCHAR Computer[254];
    // After Connect to a computer: TRUE when it takes every setting of the
    // current account (docklet/connect_to.h).
    BOOL UseSettings;
};

// The dialog IDD_CONNECT_TO, opened with DialogBoxParamW and the action as its parameter.
// Typing completes the text to the first name, computer or group, in list
// order, that begins with it, the completed part selected, so typing on
// replaces it and Backspace or Delete takes it away. The account whose name,
// computer or group the box holds whole is selected (for a group, its first
// account); the arrow keys in the box move the selection. For a computer,
// "Use the settings of <current account>" (unticked when the dialog opens,
// hidden without a current account) says whether it gets every setting of
// the current account, sign-in and shared resources included, or only its
// display, sound, experience and keyboard settings.
INT_PTR CALLBACK ConnectToDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
