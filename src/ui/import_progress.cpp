#include "ui/import_progress.h"
#include "ground/center_window.h"
#include "ground/contained.h"
#include "ground/seams.h"
#include "ground/text.h"
#include "ground/worker_group.h"
#include "res/resource.h"
#include "ui/file_password_dialog.h"
#include "ui/modal_dialog.h"

#include <commctrl.h>

#include <iterator>
#include <memory>

namespace {

// Posted by the worker once the work has returned.
constexpr UINT kReadDone = WM_APP + 1;
// Sent by the worker for a password: lParam is a PasswordAsked.
constexpr UINT kAskPassword = WM_APP + 2;
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kCountTimer = 2;
constexpr UINT kCountEveryMs = 100;

struct PasswordAsked {
    const wchar_t* file;
    bool again;
    std::wstring* password;
    bool given;
};

// What the worker and the dialog share; each holds it.
struct Reading {
    std::function<void(ImportContext&)> work;
    HINSTANCE module = nullptr;
    HWND dialog = nullptr; // set before the worker starts
    volatile LONG cancelled = 0;
    volatile LONG failed = 0;
    volatile LONG done = 0;
    volatile LONG total = 0;
    bool finished = false; // the dialog's thread only
};

class ReadingContext : public ImportContext {
  public:
    ReadingContext(Reading& reading, HANDLE cancel) : reading_(reading), cancel_(cancel) {}

    bool Continue(unsigned done, unsigned total) override {
        InterlockedExchange(&reading_.done, static_cast<LONG>(done));
        InterlockedExchange(&reading_.total, static_cast<LONG>(total));
        DWORD pause = CurrentSeams().importStepPauseMs;
        if (pause && cancel_)
            WaitForSingleObject(cancel_, pause);
        else if (pause)
            Sleep(pause);
        return InterlockedCompareExchange(&reading_.cancelled, 0, 0) == 0;
    }

    bool AskFilePassword(const wchar_t* file, bool again, std::wstring& password) override {
        if (!reading_.dialog)
            return AskListPassword(reading_.module, nullptr, file, again, password);
        PasswordAsked asked{file, again, &password, false};
        SendMessageW(reading_.dialog, kAskPassword, 0, reinterpret_cast<LPARAM>(&asked));
        return asked.given;
    }

  private:
    Reading& reading_;
    HANDLE cancel_;
};

void RunWork(Reading& reading, HANDLE cancel) {
    ReadingContext context(reading, cancel);
    try {
        reading.work(context);
    } catch (...) {
        InterlockedExchange(&reading.failed, 1);
    }
}

class ReadJob : public WorkerJob {
  public:
    explicit ReadJob(std::shared_ptr<Reading> reading) : reading_(std::move(reading)) {}
    void Run(HANDLE cancel) override {
        RunWork(*reading_, cancel);
        PostMessageW(reading_->dialog, kReadDone, 0, 0);
    }

  private:
    std::shared_ptr<Reading> reading_;
};

class ProgressDialog : public ModalDialog {
  public:
    explicit ProgressDialog(LPARAM parameter) : reading_(reinterpret_cast<Reading*>(parameter)) {}

    INT_PTR Init(HWND dialog) override {
        CenterWindow(dialog, CenterOn::kParent);
        SendDlgItemMessageW(dialog, IDC_IMPORT_PROGRESS_BAR, PBM_SETMARQUEE, TRUE, 50);
        SetTimer(dialog, kShowTimer, kProgressAfterMs, nullptr);
        SetTimer(dialog, kCountTimer, kCountEveryMs, nullptr);
        return FALSE;
    }

    bool Command(HWND dialog, WORD id, WORD) override {
        if (id != IDCANCEL)
            return false;
        InterlockedExchange(&reading_->cancelled, 1);
        EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
        SetDlgItemTextW(dialog, IDC_IMPORT_PROGRESS_TEXT, L"Cancelling...");
        return true;
    }

    bool Message(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override {
        switch (message) {
        case WM_TIMER:
            if (wParam == kShowTimer) {
                KillTimer(dialog, kShowTimer);
                Show(dialog);
            } else if (wParam == kCountTimer) {
                ShowCount(dialog);
            }
            return true;
        case kReadDone:
            reading_->finished = true;
            return true;
        case kAskPassword: {
            auto* asked = reinterpret_cast<PasswordAsked*>(lParam);
            result = 0;
            if (InterlockedCompareExchange(&reading_->cancelled, 0, 0))
                return true;
            Show(dialog);
            asked->given =
                AskListPassword(reading_->module, dialog, asked->file, asked->again, *asked->password);
            result = 0;
            return true;
        }
        default:
            return false;
        }
    }

    void Closing(HWND dialog) override {
        KillTimer(dialog, kShowTimer);
        KillTimer(dialog, kCountTimer);
    }

  private:
    static void Show(HWND dialog) {
        if (!IsWindowVisible(dialog))
            ShowWindow(dialog, SW_SHOW);
    }

    void ShowCount(HWND dialog) {
        if (InterlockedCompareExchange(&reading_->cancelled, 0, 0))
            return;
        LONG done = InterlockedCompareExchange(&reading_->done, 0, 0);
        LONG total = InterlockedCompareExchange(&reading_->total, 0, 0);
        if (total <= 0 || done == shownDone_)
            return;
        shownDone_ = done;
        wchar_t text[96];
        FormatText(text, std::size(text), L"Reading the connections: %ld of %ld...", done, total);
        SetDlgItemTextW(dialog, IDC_IMPORT_PROGRESS_TEXT, text);
    }

    Reading* reading_;
    LONG shownDone_ = -1;
};

INT_PTR CALLBACK ProgressDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DialogProcedure<ProgressDialog>(window, message, wParam, lParam);
}

} // namespace

bool ReadWithProgress(HINSTANCE module, HWND owner, const std::function<void(ImportContext&)>& work) {
    auto reading = std::make_shared<Reading>();
    reading->work = work;
    reading->module = module;
    HWND window = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    WorkerGroup group;
    UniqueWindow dialog(CreateDialogParamW(module, MAKEINTRESOURCEW(IDD_IMPORT_PROGRESS), window,
                                           ProgressDialogProc, reinterpret_cast<LPARAM>(reading.get())));
    if (dialog)
        reading->dialog = dialog.get();
    std::unique_ptr<WorkerJob> job(new (std::nothrow) ReadJob(reading));
    UniqueHandle thread;
    if (!dialog || !group || !job || !group.Start(job, &thread)) {
        reading->dialog = nullptr;
        dialog.reset();
        RunWork(*reading, nullptr);
        return !reading->failed;
    }
    // Modal to the sheet from here on: the sheet paints but takes no input.
    bool enabled = window && !EnableWindow(window, FALSE);
    MSG message;
    bool quit = false;
    int exitCode = 0;
    while (!reading->finished) {
        BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            quit = got == 0;
            exitCode = static_cast<int>(message.wParam);
            break;
        }
        if (IsDialogMessageW(dialog.get(), &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (!reading->finished) {
        // The work writes into the caller's results: it ends before this returns.
        InterlockedExchange(&reading->cancelled, 1);
        HANDLE ends = thread.get();
        while (ends &&
               MsgWaitForMultipleObjects(1, &ends, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1)
            PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    if (quit)
        PostQuitMessage(exitCode);
    if (enabled)
        EnableWindow(window, TRUE);
    dialog.reset();
    return !reading->cancelled && !reading->failed;
}
