#include "ground/seams.h"

namespace {

SRWLOCK g_lock = SRWLOCK_INIT;
Seams g_seams; // guarded by g_lock

} // namespace

Seams CurrentSeams() {
    AcquireSRWLockShared(&g_lock);
    Seams seams = g_seams;
    ReleaseSRWLockShared(&g_lock);
    return seams;
}

void ReplaceSeams(const Seams& seams) {
    AcquireSRWLockExclusive(&g_lock);
    g_seams = seams;
    ReleaseSRWLockExclusive(&g_lock);
}
