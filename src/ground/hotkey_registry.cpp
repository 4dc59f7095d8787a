#include "ground/hotkey_registry.h"
#include "ground/docklet.h"
#include "ground/seams.h"
#include "ground/text.h"

#include <algorithm>
#include <cstddef>
#include <new>

namespace {

// The registries of every instance in the process; instances live on the
// host's thread, tests may make theirs on others.
SRWLOCK registriesLock = SRWLOCK_INIT;
std::vector<HotkeyRegistry*>* registries = nullptr;

// A trial id on the window of nobody: the thread's own, released at once.
constexpr int kTrialId = 0xBFFF;

UINT RegisteredModifiers(Hotkey key) {
    return key.Modifiers() | MOD_NOREPEAT;
}

// The examination both the page's check and the registration run: the rule,
// the list (its menu key for an account, and its first accounts accounts
// other than the owner's record), then the other instances.
HotkeyVerdict Examine(Hotkey key, const HotkeyOwner& owner, const _DOCKLET_DATA* list, unsigned accounts,
                      HotkeyRegistry::Holder* holder) {
    HotkeyVerdict verdict;
    *holder = HotkeyRegistry::Holder::kNone;
    if (!key.IsSet())
        return verdict;
    verdict.rule = RuleOf(key);
    if (verdict.rule != HotkeyRule::kFits) {
        verdict.refusal = HotkeyRefusal::kRule;
        return verdict;
    }
    if (list) {
        if (owner.accountName && Hotkey::FromValue(list->MenuHotkey) == key) {
            verdict.refusal = HotkeyRefusal::kMenuHasIt;
            return verdict;
        }
        for (unsigned i = 0; i < accounts; ++i) {
            const _ACCOUNT_DATA* account = list->AccountList[i];
            if (account && account != owner.record && Hotkey::FromValue(account->Hotkey) == key) {
                verdict.refusal = HotkeyRefusal::kAccountHasIt;
                verdict.account = account->AccountName;
                return verdict;
            }
        }
    }
    *holder = HotkeyRegistry::HolderOf(key, list ? list->hwndDocklet : nullptr);
    if (*holder == HotkeyRegistry::Holder::kOtherInstance)
        verdict.refusal = HotkeyRefusal::kOtherIcon;
    return verdict;
}

const wchar_t* RuleReason(HotkeyRule rule) {
    switch (rule) {
    case HotkeyRule::kNeedsCtrlOrAlt:
        return L"a hotkey needs Ctrl or Alt.";
    case HotkeyRule::kCommonShortcut:
        return L"programs and Windows use it as a shortcut.";
    case HotkeyRule::kTypesCharacter:
        return L"the keyboard layout types a character with it.";
    default:
        return L"";
    }
}

void AppendAccount(wchar_t (&text)[kHotkeyMessageChars], const wchar_t* name) {
    AppendText(text, kHotkeyMessageChars, L"the account \"");
    AppendText(text, kHotkeyMessageChars, name);
    AppendText(text, kHotkeyMessageChars, L"\"");
}

} // namespace

void RefusalText(wchar_t (&text)[kHotkeyMessageChars], Hotkey key, const HotkeyOwner& owner,
                 const HotkeyVerdict& verdict) {
    wchar_t name[kHotkeyTextChars];
    HotkeyText(name, key);
    CopyText(text, kHotkeyMessageChars, name);
    AppendText(text, kHotkeyMessageChars, L" cannot be the hotkey of ");
    if (owner.accountName)
        AppendAccount(text, owner.accountName);
    else
        AppendText(text, kHotkeyMessageChars, L"the menu");
    AppendText(text, kHotkeyMessageChars, L": ");
    switch (verdict.refusal) {
    case HotkeyRefusal::kRule:
        AppendText(text, kHotkeyMessageChars, RuleReason(verdict.rule));
        break;
    case HotkeyRefusal::kMenuHasIt:
        AppendText(text, kHotkeyMessageChars, L"the menu has it.");
        break;
    case HotkeyRefusal::kAccountHasIt:
        AppendAccount(text, verdict.account ? verdict.account : L"");
        AppendText(text, kHotkeyMessageChars, L" has it.");
        break;
    case HotkeyRefusal::kOtherIcon:
        AppendText(text, kHotkeyMessageChars, L"another Pelorin icon has it.");
        break;
    default:
        AppendText(text, kHotkeyMessageChars, L"Windows or another program has it.");
        break;
    }
}

void RuleNoteText(wchar_t (&text)[kHotkeyMessageChars], Hotkey key) {
    text[0] = 0;
    HotkeyRule rule = RuleOf(key);
    if (rule == HotkeyRule::kFits)
        return;
    wchar_t name[kHotkeyTextChars];
    HotkeyText(name, key);
    CopyText(text, kHotkeyMessageChars, name);
    AppendText(text, kHotkeyMessageChars, L" is not in use: ");
    AppendText(text, kHotkeyMessageChars, RuleReason(rule));
}

HotkeyVerdict CheckHotkey(Hotkey key, const HotkeyOwner& owner, const _DOCKLET_DATA* list) {
    HotkeyRegistry::Holder holder;
    HotkeyVerdict verdict = Examine(key, owner, list, list ? AccountsInUse(*list) : 0, &holder);
    // The instance's own key, which the list gives no one else, is free
    // without asking the system, which would say that it is taken.
    if (!verdict.Free() || !key.IsSet() || holder == HotkeyRegistry::Holder::kThisInstance)
        return verdict;
    if (!RegisterHotKey(nullptr, kTrialId, RegisteredModifiers(key), key.VirtualKey()))
        verdict.refusal = HotkeyRefusal::kSystem;
    else
        UnregisterHotKey(nullptr, kTrialId);
    return verdict;
}

HotkeyRegistry::Holder HotkeyRegistry::HolderOf(Hotkey key, HWND instance) {
    Holder holder = Holder::kNone;
    SharedLock lock(registriesLock);
    if (registries)
        for (const HotkeyRegistry* each : *registries)
            for (const Held& held : each->held_)
                if (held.key == key && holder != Holder::kThisInstance)
                    holder = each->instance_ == instance ? Holder::kThisInstance : Holder::kOtherInstance;
    return holder;
}

HotkeyRegistry::HotkeyRegistry(HINSTANCE module, HWND instance, Handler handler, void* context)
    : module_(module), instance_(instance), handler_(handler), context_(context) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = module;
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass); // fails harmlessly while another instance's window has it
    window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, module, nullptr);
    if (!window_)
        return;
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    bool listed = false;
    {
        ExclusiveLock lock(registriesLock);
        if (!registries)
            registries = new (std::nothrow) std::vector<HotkeyRegistry*>();
        if (registries) {
            try {
                registries->push_back(this);
                listed = true;
            } catch (...) {
            }
        }
    }
    if (!listed) {
        DestroyWindow(window_);
        window_ = nullptr;
    }
}

HotkeyRegistry::~HotkeyRegistry() {
    Stop(Deadline(0));
}

void HotkeyRegistry::Stop(const Deadline&) {
    if (!window_)
        return;
    ReleaseAll();
    DestroyWindow(window_);
    window_ = nullptr;
    bool last = false;
    {
        ExclusiveLock lock(registriesLock);
        if (registries) {
            registries->erase(std::remove(registries->begin(), registries->end(), this), registries->end());
            if (registries->empty()) {
                delete registries;
                registries = nullptr;
                last = true;
            }
        }
    }
    // The class names this library's procedure: it goes with the last window,
    // so that a library loaded again registers its own.
    if (last)
        UnregisterClassW(kClassName, module_);
}

bool HotkeyRegistry::Register(int id, Hotkey key) {
    bool registered = false;
    {
        ExclusiveLock lock(registriesLock);
        if (RegisterHotKey(window_, id, RegisteredModifiers(key), key.VirtualKey())) {
            try {
                held_.push_back({id, key});
                registered = true;
            } catch (...) {
                UnregisterHotKey(window_, id);
            }
        }
    }
    HotkeyRecorder recorder = registered ? CurrentSeams().recordHotkey : nullptr;
    if (recorder)
        recorder(RegisteredModifiers(key), key.VirtualKey());
    return registered;
}

void HotkeyRegistry::Apply(_DOCKLET_DATA& list, bool drop, std::wstring& refused) {
    if (!window_)
        return;
    ReleaseAll();
    auto apply = [&](int id, INT& value, const HotkeyOwner& owner, unsigned accountsBefore) {
        Hotkey key = Hotkey::FromValue(value);
        if (!key.IsSet())
            return;
        HotkeyRegistry::Holder holder;
        HotkeyVerdict verdict = Examine(key, owner, &list, accountsBefore, &holder);
        if (verdict.Free() && !Register(id, key))
            verdict.refusal = HotkeyRefusal::kSystem;
        if (verdict.Free())
            return;
        wchar_t line[kHotkeyMessageChars];
        RefusalText(line, key, owner, verdict);
        refused += line;
        refused += L"\n";
        if (drop)
            value = 0;
    };
    apply(kMenuId, list.MenuHotkey, HotkeyOwner{}, 0);
    unsigned count = AccountsInUse(list);
    for (unsigned i = 0; i < count; ++i)
        if (_ACCOUNT_DATA* account = list.AccountList[i])
            apply(kFirstAccountId + static_cast<int>(i), account->Hotkey,
                  HotkeyOwner{account->AccountName, account}, i);
}

void HotkeyRegistry::ReleaseAll() {
    ExclusiveLock lock(registriesLock);
    for (const Held& held : held_)
        UnregisterHotKey(window_, held.id);
    held_.clear();
}

LRESULT CALLBACK HotkeyRegistry::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_HOTKEY) {
        auto* self = reinterpret_cast<HotkeyRegistry*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && self->handler_)
            self->handler_(self->context_, static_cast<int>(wParam));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
