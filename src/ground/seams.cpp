#include "ground/seams.h"
#include "ground/handles.h"

namespace {

SRWLOCK g_lock = SRWLOCK_INIT;
Seams g_seams; // guarded by g_lock

} // namespace

Seams CurrentSeams() {
    SharedLock lock(g_lock);
    return g_seams;
}

void ReplaceSeams(const Seams& seams) {
    ExclusiveLock lock(g_lock);
    g_seams = seams;
}
