#include "store/sign_ins.h"
#include "ground/account.h"
#include "ground/docklet.h"
#include "ground/text.h"

#include <cwchar>
#include <iterator>
#include <utility>

namespace {

template <size_t N> void CutAtLineBreak(WCHAR (&field)[N]) {
    if (wchar_t* cut = const_cast<wchar_t*>(FindLineBreak(field, N)))
        *cut = 0;
}

bool NamesItsDomain(const wchar_t* user) {
    return wcschr(user, L'\\') || wcschr(user, L'@');
}

} // namespace

bool SameSignInName(const wchar_t* a, const wchar_t* b) {
    return CompareStringOrdinal(a, -1, b, -1, TRUE) == CSTR_EQUAL;
}

const SignInSettings* FindSignIn(const SignInList& signIns, const wchar_t* name) {
    if (!name || !name[0])
        return nullptr;
    for (const SignInSettings& signIn : signIns)
        if (SameSignInName(signIn.Name, name))
            return &signIn;
    return nullptr;
}

void SignInUserLine(const SignInSettings& signIn, wchar_t* out, size_t outChars) {
    if (signIn.Domain[0] && signIn.User[0] && !NamesItsDomain(signIn.User))
        FormatText(out, outChars, L"%s\\%s", signIn.Domain, signIn.User);
    else
        CopyText(out, outChars, signIn.User);
}

void ApplySignIn(AccountSettings& account, const SignInList& signIns) {
    if (!account.SignIn[0])
        return;
    if (const SignInSettings* signIn = FindSignIn(signIns, account.SignIn)) {
        SignInUserLine(*signIn, account.User, std::size(account.User));
        CopyText(account.PasswordHash, signIn->PasswordHash);
    }
    account.SignIn[0] = 0;
}

AccountReference EffectiveAccount(const _ACCOUNT_DATA& account, const SignInList& signIns) {
    AccountReference copy(CreateAccount());
    if (!copy)
        return nullptr;
    CopyAccountSettings(copy.get(), &account);
    ApplySignIn(*copy, signIns);
    return copy;
}

unsigned AccountsUsingSignIn(const _DOCKLET_DATA& docklet, const wchar_t* name) {
    unsigned using_ = 0;
    if (!name || !name[0])
        return 0;
    for (unsigned i = 0; i < docklet.AccountList.GetCount(); ++i)
        if (docklet.AccountList[i] && SameSignInName(docklet.AccountList[i]->SignIn, name))
            ++using_;
    return using_;
}

void SettleSignIns(_DOCKLET_DATA& docklet) {
    SignInList& signIns = docklet.SignIns;
    size_t kept = 0;
    for (size_t i = 0; i < signIns.size(); ++i) {
        SignInSettings& signIn = signIns[i];
        CutAtLineBreak(signIn.Name);
        CutAtLineBreak(signIn.User);
        CutAtLineBreak(signIn.Domain);
        CutAtLineBreak(signIn.PasswordHash);
        bool taken = false;
        for (size_t j = 0; j < kept && !taken; ++j)
            taken = SameSignInName(signIns[j].Name, signIn.Name);
        if (!signIn.Name[0] || taken) {
            SecureZeroMemory(signIn.PasswordHash, sizeof signIn.PasswordHash);
            continue;
        }
        if (kept != i) {
            signIns[kept] = signIn;
            SecureZeroMemory(signIn.PasswordHash, sizeof signIn.PasswordHash);
        }
        ++kept;
    }
    signIns.resize(kept);
    docklet.SignInCount = static_cast<INT>(kept);
    for (unsigned i = 0; i < docklet.AccountList.GetCount(); ++i) {
        _ACCOUNT_DATA* account = docklet.AccountList[i];
        if (account && account->SignIn[0] && !FindSignIn(signIns, account->SignIn))
            account->SignIn[0] = 0;
    }
}

std::wstring UniqueSignInName(const SignInList& signIns, const wchar_t* name) {
    if (!FindSignIn(signIns, name))
        return name;
    for (unsigned n = 2;; ++n) {
        wchar_t suffix[16];
        FormatText(suffix, std::size(suffix), L" (%u)", n);
        wchar_t candidate[kSignInNameChars];
        size_t room = kSignInNameChars - 1 - wcslen(suffix);
        CopyText(candidate, room + 1, name);
        AppendText(candidate, kSignInNameChars, suffix);
        if (!FindSignIn(signIns, candidate))
            return candidate;
    }
}

std::vector<std::wstring> AddSignIns(SignInList& signIns, const SignInList& added,
                                     std::vector<AccountReference>& accounts) {
    size_t before = signIns.size();
    std::vector<std::wstring> names;
    names.reserve(added.size());
    signIns.reserve(before + added.size());
    try {
        for (const SignInSettings& signIn : added) {
            names.push_back(UniqueSignInName(signIns, signIn.Name[0] ? signIn.Name : L"Sign-in"));
            signIns.push_back(signIn); // reserved: does not throw
            CopyText(signIns.back().Name, names.back().c_str());
        }
    } catch (...) {
        for (size_t i = before; i < signIns.size(); ++i)
            SecureZeroMemory(signIns[i].PasswordHash, sizeof signIns[i].PasswordHash);
        signIns.resize(before);
        throw;
    }
    // Each account by the name it came with, never by a name given on the way.
    for (AccountReference& account : accounts) {
        if (!account || !account->SignIn[0])
            continue;
        for (size_t i = 0; i < added.size(); ++i)
            if (SameSignInName(account->SignIn, added[i].Name)) {
                CopyText(account->SignIn, names[i].c_str());
                break;
            }
    }
    return names;
}

void WipeSignIns(SignInList& signIns) {
    for (SignInSettings& signIn : signIns)
        SecureZeroMemory(signIn.PasswordHash, sizeof signIn.PasswordHash);
}
