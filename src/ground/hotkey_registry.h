// One instance's hotkeys: the examination of a key for one owner (the menu
// or an account), which the page's check before it keeps a key and the
// registration of every key the settings hold both run, and the one place
// that words a refusal.
//
// A key is refused, in this order: when it breaks the rule (ground/hotkeys.h),
// when the menu or another account of the list has it, when another instance
// of Pelorin in this process holds it, or when Windows or another program
// does. Every key is registered with MOD_NOREPEAT, so that a key held down
// presses once. An instance's keys live on a message-only window of its own,
// made on the host's thread, so that a press reaches Pelorin whatever the host
// does with its own messages; a press calls the handler on that thread.
#pragma once
#include <windows.h>

#include "ground/hotkeys.h"
#include "ground/running_parts.h"

#include <cstddef>
#include <string>
#include <vector>

struct _ACCOUNT_DATA;
struct _DOCKLET_DATA;

// Whose key is examined: the menu's (accountName null) or the account
// named accountName; record is that account's record in the list, which does
// not count against it (null for an account not in the list yet).
struct HotkeyOwner {
    const wchar_t* accountName = nullptr;
    const _ACCOUNT_DATA* record = nullptr;
};

enum class HotkeyRefusal { kNone, kRule, kMenuHasIt, kAccountHasIt, kOtherIcon, kSystem };
struct HotkeyVerdict {
    HotkeyRefusal refusal = HotkeyRefusal::kNone;
    HotkeyRule rule = HotkeyRule::kFits; // with kRule
    const wchar_t* account = nullptr;    // with kAccountHasIt: the account that has the key
    bool Free() const { return refusal == HotkeyRefusal::kNone; }
};

// "Ctrl+Alt+R cannot be the hotkey of the account "Office": the menu has it."
constexpr size_t kHotkeyMessageChars = 700;
void RefusalText(wchar_t (&text)[kHotkeyMessageChars], Hotkey key, const HotkeyOwner& owner,
                 const HotkeyVerdict& verdict);
// The line a page shows beside a key that breaks the rule, which is never
// registered: "Enter is not in use: a hotkey needs Ctrl or Alt."; empty for a
// key that fits.
void RuleNoteText(wchar_t (&text)[kHotkeyMessageChars], Hotkey key);

// The check a page runs before it keeps key for owner in list (the list being
// edited, whose instance's window names the instance; may be null). The
// list's menu key counts for an account, and every account in use but the
// owner's record. A key the instance itself holds is free unless the list
// gives it to another. A trial registration asks the system.
HotkeyVerdict CheckHotkey(Hotkey key, const HotkeyOwner& owner, const _DOCKLET_DATA* list);

// The instance's hotkeys part (ground/running_parts.h): its Stop releases
// every key and ends the window, as its destructor does when not stopped.
class HotkeyRegistry : public RunningPart {
  public:
    using Handler = void (*)(void* context, int id);
    // The window class, as tests find the window.
    static constexpr const wchar_t* kClassName = L"PelorinHotkeys";
    // The ids the keys register under: the menu's, then one per account place.
    static constexpr int kMenuId = 1;
    static constexpr int kFirstAccountId = 2;

    HotkeyRegistry(HINSTANCE module, HWND instance, Handler handler, void* context);
    ~HotkeyRegistry() override;
    HotkeyRegistry(const HotkeyRegistry&) = delete;
    HotkeyRegistry& operator=(const HotkeyRegistry&) = delete;

    // Whether the window was made; without it no key registers.
    bool Made() const { return window_ != nullptr; }
    // Releases every key, then registers those list holds (the menu's, then
    // each account's in use), each examined as CheckHotkey does against the
    // keys before it and then registered for real. Each refused key adds one
    // line to refused; with drop it is also cleared in list.
    void Apply(_DOCKLET_DATA& list, bool drop, std::wstring& refused);
    void ReleaseAll();
    void Stop(const Deadline& deadline) override;

    // Which instance of this process holds key, as the instance whose
    // docklet window is instance asks.
    enum class Holder { kNone, kThisInstance, kOtherInstance };
    static Holder HolderOf(Hotkey key, HWND instance);

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool Register(int id, Hotkey key);
    struct Held {
        int id;
        Hotkey key;
    };
    HINSTANCE module_;
    HWND instance_;
    Handler handler_;
    void* context_;
    HWND window_ = nullptr;
    std::vector<Held> held_;
};
