#include "store/account_defaults.h"
#include "ground/account.h"
#include "ground/text.h"
#include "store/connection_options.h"
#include "store/option_tables.h"
#include "store/wake_options.h"

void SetNewAccountDefaults(_ACCOUNT_DATA* account) {
    AccountSettings& a = *account;
#define NEW_ACCOUNT_TEXT(field, chars, read, place, value, unset) CopyText(a.field, value);
#define NEW_ACCOUNT_NUMBER(field, type, place, value, unset) a.field = value;
    PELORIN_ACCOUNT_SETTINGS(NEW_ACCOUNT_TEXT, NEW_ACCOUNT_NUMBER)
#undef NEW_ACCOUNT_TEXT
#undef NEW_ACCOUNT_NUMBER
}

_ACCOUNT_DATA* CreateNewAccount() {
    _ACCOUNT_DATA* account = CreateAccount();
    if (!account)
        return nullptr;
    // Its settings are zero: only the values that are not need writing.
    AccountSettings& a = *account;
#define NEW_ACCOUNT_TEXT(field, chars, read, place, value, unset)                                            \
    if (value[0])                                                                                            \
        CopyText(a.field, value);
#define NEW_ACCOUNT_NUMBER(field, type, place, value, unset) a.field = value;
    PELORIN_ACCOUNT_SETTINGS(NEW_ACCOUNT_TEXT, NEW_ACCOUNT_NUMBER)
#undef NEW_ACCOUNT_TEXT
#undef NEW_ACCOUNT_NUMBER
    return account;
}
