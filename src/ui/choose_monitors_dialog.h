// The Choose Monitors dialog that the Display page opens: this computer's
// monitors with a check box each, and the one the session takes as its
// primary monitor.
#pragma once
#include <windows.h>

#include <cstddef>

// The dialog's parameter. Selected holds the account's choice of monitors
// (store/connection_options.h) on entry and, after OK (Result kEditAccepted),
// the chosen one: the ticked monitors, the session's primary first, or empty
// for every monitor (all ticked with the local primary first, or none
// ticked). After
// Cancel, Result kEditCancelled and Selected untouched.
struct _MONITOR_CHOICE_ACTION {
    INT Result;
    WCHAR* Selected;
    size_t SelectedChars;
};

// The dialog IDD_CHOOSE_MONITORS, opened with DialogBoxParamW and the action as its parameter.
INT_PTR CALLBACK ChooseMonitorsDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
