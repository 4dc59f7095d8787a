#include "ground/account.h"
#include "ground/text.h"

#include <new>

namespace {

// The memory of released records, kept for the next records made: a load
// makes one record of about 10 KB per account, and memory the heap gave
// back and takes again costs here several times what filling the record
// does (see store/profile_section.h on memory kept between reads). At most
// kKeptRecords (about 5 MB), until ReleaseKeptAccountMemory; the last
// reference may go on a launch worker's thread, hence the lock.
constexpr size_t kKeptRecords = 512;
SRWLOCK keptLock = SRWLOCK_INIT;
void* kept[kKeptRecords];
size_t keptCount = 0;

void* TakeRecordMemory() {
    void* memory = nullptr;
    {
        ExclusiveLock lock(keptLock);
        if (keptCount)
            memory = kept[--keptCount];
    }
    return memory ? memory : ::operator new(sizeof(_ACCOUNT_DATA), std::nothrow);
}

void GiveRecordMemory(void* memory) {
    bool keep = false;
    {
        ExclusiveLock lock(keptLock);
        keep = keptCount < kKeptRecords;
        if (keep)
            kept[keptCount++] = memory;
    }
    if (!keep)
        ::operator delete(memory);
}

} // namespace

_ACCOUNT_DATA* CreateAccount() {
    void* memory = TakeRecordMemory();
    if (!memory)
        return nullptr;
    _ACCOUNT_DATA* account = new (memory) _ACCOUNT_DATA{};
    account->RefCount = 1;
    return account;
}

void AccountAddRef(_ACCOUNT_DATA* account) {
    if (account)
        InterlockedIncrement(&account->RefCount);
}

void AccountReleaser::operator()(_ACCOUNT_DATA* account) const {
    AccountRelease(account);
}

void AccountRelease(_ACCOUNT_DATA* account) {
    if (!account || InterlockedDecrement(&account->RefCount) != 0)
        return;
    SecureZeroMemory(account->PasswordHash, sizeof account->PasswordHash);
    account->~_ACCOUNT_DATA(); // closes the client's process handle; the client keeps running
    GiveRecordMemory(account);
}

void ReleaseKeptAccountMemory() {
    ExclusiveLock lock(keptLock);
    while (keptCount)
        ::operator delete(kept[--keptCount]);
}

void CopyAccountSettings(_ACCOUNT_DATA* to, const _ACCOUNT_DATA* from) {
    if (!to || !from || to == from)
        return;
    static_cast<AccountSettings&>(*to) = *from;
}
