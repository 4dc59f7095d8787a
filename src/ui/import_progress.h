// Reading lists on a worker thread while the settings sheet keeps
// answering: the progress dialog ("Importing Connections", owner's window
// disabled meanwhile) shows once the reading takes longer than
// kProgressAfterMs, and its Cancel asks the reading to stop. A reader's
// AskFilePassword is answered on the calling thread, in the password
// dialog (ui/file_password_dialog.h).
#pragma once
#include <windows.h>

#include "readers/imported_list.h"

#include <functional>

constexpr DWORD kProgressAfterMs = 300;

// Runs work on a worker of its own with a context whose Continue is false
// once the user cancelled (Seams::importStepPauseMs is waited at each step);
// returns when work has returned. True when it ended without a cancel and
// without an exception; work's results are the caller's either way. Work
// that cannot get a thread runs here, without a dialog.
bool ReadWithProgress(HINSTANCE module, HWND owner, const std::function<void(ImportContext&)>& work);
