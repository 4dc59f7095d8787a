// What the settings sheet's Cancel leaves of its shared sign-ins
// (ui/settings_sheet.h): the accounts' names of them given back, and the
// sign-ins that accounts edited in place were left with kept.
#include "ground/account.h"
#include "ground/docklet.h"
#include "ground/text.h"
#include "store/sign_ins.h"
#include "ui/settings_sheet.h"

#include <cwchar>
#include <utility>
#include <vector>

namespace {

// The name the working copy's sign-in named name had as the sheet opened,
// through the page's renames; empty when it was added since.
std::wstring NameAsOpened(const _SETTINGS_EDIT_DATA& context, const wchar_t* name) {
    std::wstring named = name;
    for (auto naming = context.SignInsNamed.rbegin(); naming != context.SignInsNamed.rend(); ++naming) {
        if (!SameSignInName(naming->after.c_str(), named.c_str()))
            continue;
        if (naming->before.empty())
            return L"";
        named = naming->before;
    }
    return named;
}

bool SameSignIn(const SignInSettings& a, const SignInSettings& b) {
    return SameSignInName(a.Name, b.Name) && wcscmp(a.User, b.User) == 0 && wcscmp(a.Domain, b.Domain) == 0 &&
           wcscmp(a.PasswordHash, b.PasswordHash) == 0;
}

} // namespace

void NoteSignInNamed(_SETTINGS_EDIT_DATA& context, const wchar_t* before, const wchar_t* after) {
    context.SignInsNamed.push_back({before ? before : L"", after});
}

void NoteAccountSignIn(_SETTINGS_EDIT_DATA& context, _ACCOUNT_DATA& account) {
    auto& kept = context.SignInsKept;
    for (auto held = kept.begin(); held != kept.end(); ++held)
        if (held->account.get() == &account) {
            kept.erase(held);
            break;
        }
    const SignInSettings* signIn = FindSignIn(context.Docklet->SignIns, account.SignIn);
    if (!signIn)
        return;
    SignInKept note;
    note.opened = NameAsOpened(context, signIn->Name);
    note.signIn = *signIn;
    AccountAddRef(&account);
    note.account.reset(&account);
    kept.push_back(std::move(note));
}

void GiveBackSignIns(_DOCKLET_DATA& live, _SETTINGS_EDIT_DATA& context) {
    for (auto change = context.SignInNamesChanged.rbegin(); change != context.SignInNamesChanged.rend();
         ++change)
        if (change->account && change->after == change->account->SignIn)
            CopyText(change->account->SignIn, change->before.c_str());
    // Sign-ins live held as the sheet opened are found by that name; one
    // added since joins once, for every account left with it.
    size_t held = live.SignIns.size();
    std::vector<const SignInSettings*> joined; // as noted, for live.SignIns[held + i]
    for (const SignInKept& note : context.SignInsKept) {
        if (!note.account)
            continue;
        const SignInSettings* given = nullptr;
        for (size_t i = 0; i < held && !given && !note.opened.empty(); ++i)
            if (SameSignInName(live.SignIns[i].Name, note.opened.c_str()))
                given = &live.SignIns[i];
        for (size_t i = 0; i < joined.size() && !given; ++i)
            if (SameSignIn(*joined[i], note.signIn))
                given = &live.SignIns[held + i];
        if (!given) {
            std::wstring name = UniqueSignInName(live.SignIns, note.signIn.Name);
            joined.push_back(&note.signIn);
            live.SignIns.push_back(note.signIn);
            CopyText(live.SignIns.back().Name, name.c_str());
            given = &live.SignIns.back();
        }
        CopyText(note.account->SignIn, given->Name);
    }
}
