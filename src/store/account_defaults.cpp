#include "store/account_defaults.h"
#include "ground/account.h"
#include "ground/text.h"
#include "store/connection_options.h"
#include "store/option_tables.h"
#include "store/wake_options.h"

namespace {
// Writes a new account's values; over settings known to be zero, only the
// texts that are not empty.
template <bool kOverZero> void WriteNewAccountValues(AccountSettings& a) {
#define NEW_ACCOUNT_TEXT(field, chars, read, place, value, unset)                                            \
    if (!kOverZero || value[0])                                                                              \
        CopyText(a.field, value);
#define NEW_ACCOUNT_NUMBER(field, type, place, value, unset) a.field = value;
    PELORIN_ACCOUNT_SETTINGS(NEW_ACCOUNT_TEXT, NEW_ACCOUNT_NUMBER)
#undef NEW_ACCOUNT_TEXT
#undef NEW_ACCOUNT_NUMBER
}
} // namespace

void SetNewAccountDefaults(_ACCOUNT_DATA* account) {
    WriteNewAccountValues<false>(*account);
}

_ACCOUNT_DATA* CreateNewAccount() {
    _ACCOUNT_DATA* account = CreateAccount();
    if (account)
        WriteNewAccountValues<true>(*account);
    return account;
}
