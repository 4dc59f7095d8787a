#include "account_builder.h"
#include "store/account_defaults.h"

#include <new>

namespace test {

AccountBuilder::AccountBuilder() : account_(CreateAccount()) {
    if (!account_)
        throw std::bad_alloc();
    SetNewAccountDefaults(account_.get());
}

} // namespace test
