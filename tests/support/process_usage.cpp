/*
 * Measures what the current process holds by asking the system directly, with fallbacks for Wine
 * where a usual call reports nothing. MeasureProcessUsage gathers the four figures in one go, and
 * a source that cannot be read leaves its figure at 0 instead of failing. The thread functions
 * work as a pair: RunningThreads takes a set of ids, and StillRunning later narrows such a set to
 * those that have not ended. Entry points in ntdll.dll are looked up at run time, and each caller
 * handles a missing one.
 */
#include "process_usage.h"

#include <psapi.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <vector>

namespace test {

DWORD ProcessHandleCount() {
    struct Entry {
        USHORT processId; // the low 16 bits
        USHORT creator;
        UCHAR type;
        UCHAR flags;
        USHORT handle;
        PVOID object;
        ACCESS_MASK access;
    };
    struct Table {
        ULONG count;
        Entry entries[1];
    };
    typedef LONG(WINAPI * QueryProc)(ULONG, PVOID, ULONG, PULONG);
    const ULONG kSystemHandleInformation = 16;
    const LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004);
    auto query = reinterpret_cast<QueryProc>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    if (!query)
        return 0;
    // The table covers the whole system and its size is not known beforehand, so the buffer starts
    // at 1 MiB and doubles while the call reports a length mismatch. It stops growing at 256 MiB,
    // and a mismatch there ends in 0.
    std::vector<char> buffer(1 << 20);
    LONG status;
    while ((status = query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()),
                           nullptr)) == kInfoLengthMismatch &&
           buffer.size() < (1u << 28))
        buffer.resize(buffer.size() * 2);
    if (status != 0)
        return 0;
    const Table* table = reinterpret_cast<const Table*>(buffer.data());
    // Entries carry only 16 bits of the process id, so the own id is cut to the same width before
    // comparing.
    USHORT self = static_cast<USHORT>(GetCurrentProcessId());
    DWORD count = 0;
    for (ULONG i = 0; i < table->count; ++i)
        count += table->entries[i].processId == self ? 1 : 0;
    return count;
}

// The committed private memory of the address space, region by region.
SIZE_T CommittedPrivateBytes() {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    SIZE_T total = 0;
    auto at = static_cast<const char*>(system.lpMinimumApplicationAddress);
    auto end = static_cast<const char*>(system.lpMaximumApplicationAddress);
    MEMORY_BASIC_INFORMATION region;
    // Each step jumps to the end of the region just queried: one at 0x10000 of size 0x3000 leads
    // to 0x13000. The test for a nonzero size guarantees progress. Images and mapped files are not
    // MEM_PRIVATE and stay out of the sum.
    while (at < end && VirtualQuery(at, &region, sizeof region) == sizeof region && region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            total += region.RegionSize;
        at = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
    }
    return total;
}

DWORD GdiObjectCount() {
    // A count of 0 is final unless ntdll exports wine_get_version, which only Wine's does.
    DWORD count = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (count || !GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
        return count;
    // Wine reports no count, but keeps the process's GDI handle table where
    // Windows keeps its own (the PEB's GdiSharedHandleTable), with entries of
    // its own layout: an entry whose type is not 0 holds a live object.
    struct Entry {
        UINT64 object;
        ULONG owner;
        USHORT unique;
        UCHAR type;
        UCHAR flags;
        UINT64 userPointer;
    };
    static_assert(sizeof(Entry) == 24, "Wine's GDI handle entry");
    const size_t kEntries = 0x10000;
    const size_t kTableOffset = 0x94; // in the 32-bit PEB
    typedef LONG(WINAPI * QueryProc)(HANDLE, ULONG, PVOID, ULONG, PULONG);
    auto query = reinterpret_cast<QueryProc>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION basic{};
    if (!query ||
        query(GetCurrentProcess(), 0 /* ProcessBasicInformation */, &basic, sizeof basic, nullptr) != 0)
        return 0;
    const char* peb = reinterpret_cast<const char*>(basic.PebBaseAddress);
    const Entry* table = *reinterpret_cast<const Entry* const*>(peb + kTableOffset);
    // The loop below reads 0x10000 entries of 24 bytes, 1.5 MiB, so the committed region must
    // reach that far past the table's start; otherwise reading it could fault.
    MEMORY_BASIC_INFORMATION region{};
    if (!table || !VirtualQuery(table, &region, sizeof region) || region.State != MEM_COMMIT ||
        static_cast<size_t>(static_cast<const char*>(region.BaseAddress) + region.RegionSize -
                            reinterpret_cast<const char*>(table)) < kEntries * sizeof(Entry))
        return 0;
    for (size_t i = 0; i < kEntries; ++i)
        count += table[i].type ? 1 : 0;
    return count;
}

DWORD MenuCount() {
    // User handles are 0x0020 + 2 * slot, up to 0xFFEF.
    DWORD count = 0;
    for (ULONG_PTR handle = 0x0020; handle <= 0xFFEF; handle += 2)
        count += IsMenu(reinterpret_cast<HMENU>(handle)) ? 1 : 0;
    return count;
}

ProcessUsage MeasureProcessUsage() {
    ProcessUsage usage;
    PROCESS_MEMORY_COUNTERS_EX counters{};
    // The size in cb and in the call tells the system that the longer EX structure, with
    // PrivateUsage, is wanted.
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                             sizeof counters))
        usage.privateBytes = counters.PrivateUsage;
    if (usage.privateBytes == 0) // Wine leaves it out
        usage.privateBytes = CommittedPrivateBytes();
    // Taken after the private bytes, so the buffer of 1 MiB or more used here does not count in
    // them.
    usage.handles = ProcessHandleCount();
    usage.gdiObjects = GdiObjectCount();
    usage.menus = MenuCount();
    return usage;
}

namespace {

// Whether the thread's start address (ThreadQuerySetWin32StartAddress, 9)
// lies in module's image.
bool StartedIn(DWORD id, HMODULE module) {
    using QueryThread = LONG(WINAPI*)(HANDLE, int, PVOID, ULONG, PULONG);
    static const QueryThread query = reinterpret_cast<QueryThread>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationThread")));
    HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, id);
    if (!thread || !query)
        return false;
    ULONG_PTR start = 0;
    LONG status = query(thread, 9, &start, sizeof start, nullptr);
    CloseHandle(thread);
    // A module handle is the image's base address, where its headers lie. With base 0x10000000 and
    // SizeOfImage 0x5000, a start of 0x10004FFF is inside and 0x10005000 is not.
    auto base = reinterpret_cast<ULONG_PTR>(module);
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    return status >= 0 && start >= base && start < base + nt->OptionalHeader.SizeOfImage;
}

} // namespace

std::set<DWORD> RunningThreads(HMODULE startedIn) {
    std::set<DWORD> ids;
    // A thread snapshot covers every process whatever id is passed, hence the owner check in the
    // loop.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return ids;
    THREADENTRY32 entry{};
    // Thread32First fails unless dwSize is set.
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId() &&
            (!startedIn || StartedIn(entry.th32ThreadID, startedIn)))
            ids.insert(entry.th32ThreadID);
    CloseHandle(snapshot);
    return ids;
}

std::set<DWORD> StillRunning(const std::set<DWORD>& threads) {
    std::set<DWORD> running;
    for (DWORD id : threads) {
        HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, id);
        // A thread object is signalled once its thread ends, so a wait of 0 ms tells without
        // blocking. An id that cannot be opened counts as ended.
        if (thread && WaitForSingleObject(thread, 0) != WAIT_OBJECT_0)
            running.insert(id);
        if (thread)
            CloseHandle(thread);
    }
    return running;
}

} // namespace test
