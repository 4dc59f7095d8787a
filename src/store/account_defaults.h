// The values of a new account, as the Add button, the import and loading give them.
#pragma once

struct _ACCOUNT_DATA;

void SetNewAccountDefaults(_ACCOUNT_DATA* account);
