// The handle owners' out-parameter and the slim reader/writer lock guards.
#include "ground/handles.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

bool IsOpenHandle(HANDLE handle) {
    DWORD flags = 0;
    return GetHandleInformation(handle, &flags) != 0;
}

HANDLE NewEvent() {
    return CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

TEST(OwnerPut, ReleasesWhatItHeldAndTakesWhatTheCallWrites) {
    HANDLE first = NewEvent();
    ASSERT_TRUE(first);
    UniqueHandle owner(first);
    HANDLE* place = owner.put();
    EXPECT_FALSE(IsOpenHandle(first)) << "the old handle is closed before the call";
    EXPECT_FALSE(owner) << "and the owner is empty";
    ASSERT_TRUE(place);
    EXPECT_EQ(*place, nullptr);

    HANDLE event = NewEvent();
    ASSERT_TRUE(event);
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), event, GetCurrentProcess(), place, 0, FALSE,
                                DUPLICATE_SAME_ACCESS));
    HANDLE duplicate = owner.get();
    EXPECT_TRUE(IsOpenHandle(duplicate));
    EXPECT_NE(duplicate, event);
    owner.reset();
    EXPECT_FALSE(IsOpenHandle(duplicate)) << "the written handle is the owner's to close";
    CloseHandle(event);
}

TEST(OwnerPut, ACallThatWritesNothingLeavesTheOwnerEmpty) {
    UniqueFile file;
    HANDLE* place = file.put();
    EXPECT_EQ(*place, INVALID_HANDLE_VALUE) << "a file's owner is empty at INVALID_HANDLE_VALUE";
    EXPECT_FALSE(file);

    UniqueRegistryKey key;
    EXPECT_NE(
        RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Pelorin tests\\no such key", 0, KEY_READ, key.put()),
        ERROR_SUCCESS);
    EXPECT_FALSE(key);
}

// Whether another thread may take lock shared, or exclusively, at once.
bool OtherThreadTakes(SRWLOCK& lock, bool exclusive) {
    bool taken = false;
    std::thread([&] {
        taken = exclusive ? TryAcquireSRWLockExclusive(&lock) : TryAcquireSRWLockShared(&lock);
        if (taken) {
            if (exclusive)
                ReleaseSRWLockExclusive(&lock);
            else
                ReleaseSRWLockShared(&lock);
        }
    }).join();
    return taken;
}

TEST(SrwLockGuards, HoldTheLockInTheirModeUntilTheyGo) {
    SRWLOCK lock = SRWLOCK_INIT;
    {
        ExclusiveLock held(lock);
        EXPECT_FALSE(OtherThreadTakes(lock, false)) << "an exclusive hold keeps readers out";
        EXPECT_FALSE(OtherThreadTakes(lock, true));
    }
    EXPECT_TRUE(OtherThreadTakes(lock, true)) << "released when the guard goes";
    {
        SharedLock held(lock);
        EXPECT_TRUE(OtherThreadTakes(lock, false)) << "readers share it";
        EXPECT_FALSE(OtherThreadTakes(lock, true)) << "a writer waits for them";
    }
    EXPECT_TRUE(OtherThreadTakes(lock, true));
}

} // namespace
