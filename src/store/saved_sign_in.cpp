#include "store/saved_sign_in.h"
#include "ground/handles.h"
#include "ground/host_port.h"

#include <wincred.h>

#include <algorithm>

namespace {

const wchar_t kTargetPrefix[] = L"TERMSRV/";

// The types the client's saved sign-in may have, in the order they are read.
const DWORD kSavedTypes[] = {CRED_TYPE_DOMAIN_PASSWORD, CRED_TYPE_GENERIC};

// A user name as shown: at most a credential's longest user name.
std::wstring BoundedUser(const wchar_t* user) {
    if (!user)
        return std::wstring();
    return std::wstring(user, wcsnlen(user, CRED_MAX_USERNAME_LENGTH));
}

} // namespace

std::wstring SavedSignInTarget(const wchar_t* computer) {
    HostAndPort address;
    if (!computer || !ParseHostAndPort(computer, address))
        return std::wstring();
    return kTargetPrefix + address.host;
}

bool FindSavedSignIn(const wchar_t* computer, SavedSignIn& found) {
    std::wstring target = SavedSignInTarget(computer);
    if (target.empty())
        return false;
    for (DWORD type : kSavedTypes) {
        UniqueCredential credential;
        if (!CredReadW(target.c_str(), type, 0, credential.put()) || !credential)
            continue;
        found.target = target;
        found.type = type;
        found.user = BoundedUser(credential.get()->UserName);
        return true;
    }
    return false;
}

DWORD ForgetSavedSignIn(const SavedSignIn& found) {
    // Only a name SavedSignInTarget gives: "TERMSRV/*" and the like name others.
    const size_t prefix = wcslen(kTargetPrefix);
    bool saved =
        found.target.compare(0, prefix, kTargetPrefix) == 0 &&
        SavedSignInTarget(found.target.c_str() + std::min(prefix, found.target.size())) == found.target;
    if (!saved || (found.type != CRED_TYPE_DOMAIN_PASSWORD && found.type != CRED_TYPE_GENERIC))
        return ERROR_INVALID_PARAMETER;
    if (CredDeleteW(found.target.c_str(), found.type, 0))
        return ERROR_SUCCESS;
    return GetLastError();
}
