// Winsock 2 must come before windows.h, which would bring the older winsock.h.
#include "launch/winsock_use.h"
#include <ws2tcpip.h>

#include "launch/answer_checks.h"
#include "ground/contained.h"
#include "ground/docklet.h"
#include "ground/handles.h"
#include "ground/worker_group.h"
#include "store/rdp_keys.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <set>

namespace {

// The most addresses of one name that a check tries.
constexpr size_t kMaxAddresses = 16;
// Longest numeric address text with scope, and its terminator.
constexpr DWORD kAddressTextChars = 64;

// What instances take when they start their checks; written by tests only,
// on the host's thread, as every start is.
struct CheckSettings {
    Resolver resolve = SystemResolver;
    DWORD timeoutMs = 2000;
    DWORD recheckMs = 60000;
} g_settings;

bool IsDigits(const std::wstring& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

bool ParsePort(const std::wstring& text, unsigned short& port) {
    if (!IsDigits(text) || text.size() > 5)
        return false;
    unsigned long value = wcstoul(text.c_str(), nullptr, 10);
    if (value < 1 || value > 65535)
        return false;
    port = static_cast<unsigned short>(value);
    return true;
}

bool IsSet(HANDLE event) {
    return event && WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

// A numeric address text with the port set, or false.
bool ToSocketAddress(const std::wstring& text, unsigned short port, SOCKADDR_STORAGE& address, int& length) {
    wchar_t buffer[kAddressTextChars];
    if (text.size() >= kAddressTextChars)
        return false;
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
    for (int family : {AF_INET, AF_INET6}) {
        ZeroMemory(&address, sizeof address);
        length = sizeof address;
        if (WSAStringToAddressW(buffer, family, nullptr, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            continue;
        if (family == AF_INET)
            reinterpret_cast<sockaddr_in&>(address).sin_port = htons(port);
        else
            reinterpret_cast<sockaddr_in6&>(address).sin6_port = htons(port);
        return true;
    }
    return false;
}

// One connect under way: its socket and the event that reports its end.
struct Attempt {
    UniqueSocket socket;
    UniqueHandle event;
};

// Starts a non-blocking connect; false when it failed at once. Sets answered
// when it completed at once.
bool StartAttempt(const SOCKADDR_STORAGE& address, int length, Attempt& attempt, bool& answered) {
    attempt.socket.reset(socket(address.ss_family, SOCK_STREAM, IPPROTO_TCP));
    attempt.event.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!attempt.socket || !attempt.event)
        return false;
    if (WSAEventSelect(attempt.socket.get(), attempt.event.get(), FD_CONNECT) != 0)
        return false;
    if (connect(attempt.socket.get(), reinterpret_cast<const sockaddr*>(&address), length) == 0) {
        answered = true;
        return true;
    }
    return WSAGetLastError() == WSAEWOULDBLOCK;
}

} // namespace

bool SystemResolver(const wchar_t* host, std::vector<std::wstring>& addresses) {
    WinsockUse winsock;
    if (!winsock || !host)
        return false;
    ADDRINFOW hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = AI_NUMERICHOST; // a numeric address first: no query for it
    PADDRINFOW found = nullptr;
    if (GetAddrInfoW(host, nullptr, &hints, &found) != 0) {
        hints.ai_flags = 0;
        found = nullptr;
        if (GetAddrInfoW(host, nullptr, &hints, &found) != 0)
            return false;
    }
    std::unique_ptr<ADDRINFOW, decltype(&FreeAddrInfoW)> list(found, FreeAddrInfoW);
    for (const ADDRINFOW* entry = list.get(); entry; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET && entry->ai_family != AF_INET6)
            continue;
        wchar_t text[kAddressTextChars];
        DWORD chars = kAddressTextChars;
        if (WSAAddressToStringW(entry->ai_addr, static_cast<DWORD>(entry->ai_addrlen), nullptr, text,
                                &chars) == 0)
            addresses.emplace_back(text);
    }
    return !addresses.empty();
}

bool SplitComputerAddress(const wchar_t* computer, std::wstring& host, unsigned short& port) {
    if (!computer)
        return false;
    std::wstring text(computer);
    const wchar_t* spaces = L" \t";
    size_t first = text.find_first_not_of(spaces);
    if (first == std::wstring::npos)
        return false;
    text = text.substr(first, text.find_last_not_of(spaces) - first + 1);
    port = static_cast<unsigned short>(kRemoteDesktopPort);
    if (text[0] == L'[') {
        size_t close = text.find(L']');
        if (close == std::wstring::npos)
            return false;
        host = text.substr(1, close - 1);
        std::wstring rest = text.substr(close + 1);
        if (!rest.empty() && (rest[0] != L':' || !ParsePort(rest.substr(1), port)))
            return false;
        return !host.empty();
    }
    size_t colon = text.find(L':');
    if (colon != std::wstring::npos && text.find(L':', colon + 1) == std::wstring::npos) {
        host = text.substr(0, colon);
        if (!ParsePort(text.substr(colon + 1), port))
            return false;
    } else {
        host = text; // a name, an IPv4 address, or a bare IPv6 address
    }
    return !host.empty();
}

Reach CheckComputer(const wchar_t* computer, Resolver resolve, HANDLE cancel, DWORD timeoutMs) {
    std::wstring host;
    unsigned short port = 0;
    if (!SplitComputerAddress(computer, host, port))
        return Reach::kNoAnswer;
    WinsockUse winsock;
    if (!winsock)
        return Reach::kNotKnown;
    std::vector<std::wstring> texts;
    bool resolved = resolve && resolve(host.c_str(), texts);
    if (IsSet(cancel))
        return Reach::kNotKnown;
    if (!resolved)
        return Reach::kNoAnswer;

    std::vector<Attempt> attempts;
    attempts.reserve(kMaxAddresses);
    for (const std::wstring& text : texts) {
        if (attempts.size() == kMaxAddresses)
            break;
        SOCKADDR_STORAGE address;
        int length = 0;
        if (!ToSocketAddress(text, port, address, length))
            continue;
        Attempt attempt;
        bool answered = false;
        if (!StartAttempt(address, length, attempt, answered))
            continue;
        if (answered)
            return Reach::kAnswers;
        attempts.push_back(std::move(attempt));
    }

    DWORD start = GetTickCount();
    while (!attempts.empty()) {
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs)
            break;
        HANDLE waits[kMaxAddresses + 1];
        DWORD count = 0;
        for (const Attempt& attempt : attempts)
            waits[count++] = attempt.event.get();
        if (cancel)
            waits[count++] = cancel;
        DWORD result = WaitForMultipleObjects(count, waits, FALSE, timeoutMs - elapsed);
        if (result == WAIT_TIMEOUT || result >= WAIT_OBJECT_0 + count)
            break;
        size_t index = result - WAIT_OBJECT_0;
        if (index == attempts.size())
            return Reach::kNotKnown; // cancelled
        Attempt& attempt = attempts[index];
        WSANETWORKEVENTS events{};
        if (WSAEnumNetworkEvents(attempt.socket.get(), attempt.event.get(), &events) != 0) {
            attempts.erase(attempts.begin() + static_cast<std::ptrdiff_t>(index));
            continue;
        }
        if (!(events.lNetworkEvents & FD_CONNECT))
            continue;
        if (events.iErrorCode[FD_CONNECT_BIT] == 0)
            return Reach::kAnswers;
        attempts.erase(attempts.begin() + static_cast<std::ptrdiff_t>(index));
    }
    return IsSet(cancel) ? Reach::kNotKnown : Reach::kNoAnswer;
}

namespace {

// What is known of one address.
struct Known {
    Reach state = Reach::kNotKnown;
    bool pending = false; // queued or being checked
    bool checked = false; // a check has ended
    DWORD checkedAt = 0;  // GetTickCount when it ended
};

// The table the host's thread and the workers share; workers and the
// instance each hold a reference. Everything but the constants is guarded
// by lock.
struct CheckTable {
    CriticalSection lock;
    UniqueHandle cancel; // manual reset; set once, when the checks stop
    Resolver resolve = nullptr;
    DWORD timeoutMs = 0;
    DWORD recheckMs = 0;
    std::map<std::wstring, Known> known; // by the address as the account holds it
    std::deque<std::wstring> queue;
    unsigned workers = 0; // worker threads that may still take from the queue
};

void RunChecks(CheckTable& table) {
    bool counted = true; // this worker is in table.workers
    try {
        for (;;) {
            std::wstring address;
            {
                SectionGuard lock(table.lock);
                if (table.queue.empty() || IsSet(table.cancel.get())) {
                    --table.workers; // under the same hold as the look at the queue
                    counted = false;
                    return;
                }
                address = std::move(table.queue.front());
                table.queue.pop_front();
            }
            Reach result = CheckComputer(address.c_str(), table.resolve, table.cancel.get(), table.timeoutMs);
            SectionGuard lock(table.lock);
            auto found = table.known.find(address);
            if (found == table.known.end())
                continue;
            found->second.pending = false;
            if (result == Reach::kNotKnown)
                continue;
            found->second.state = result;
            found->second.checked = true;
            found->second.checkedAt = GetTickCount();
        }
    } catch (...) {
        if (counted) {
            SectionGuard lock(table.lock);
            --table.workers;
        }
    }
}

// What a worker runs: the checks of its table's queue until the queue is
// empty or the table is cancelled. It holds a reference on the table.
class CheckJob : public WorkerJob {
  public:
    explicit CheckJob(std::shared_ptr<CheckTable> table) : table_(std::move(table)) {}
    // The table's own event cancels the checks: it is set when the option is
    // turned off as well as when the instance stops.
    void Run(HANDLE) override { RunChecks(*table_); }

  private:
    std::shared_ptr<CheckTable> table_;
};

} // namespace

// An instance's checks; used on the host's thread only.
struct AnswerChecks {
    std::shared_ptr<CheckTable> table; // null while the option is off
    WorkerGroup workers;               // of this table and of the tables before it
};

namespace {

std::shared_ptr<CheckTable> MakeTable() {
    std::shared_ptr<CheckTable> table = std::make_shared<CheckTable>();
    table->cancel.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!table->cancel)
        return nullptr;
    table->resolve = g_settings.resolve;
    table->timeoutMs = g_settings.timeoutMs;
    table->recheckMs = g_settings.recheckMs;
    return table;
}

void Cancel(AnswerChecks& checks) {
    if (checks.table)
        SetEvent(checks.table->cancel.get());
    checks.table.reset();
}

// Starts one worker, already counted in table.workers; false when it could
// not be started.
bool StartWorker(AnswerChecks& checks) {
    std::unique_ptr<WorkerJob> job(new (std::nothrow) CheckJob(checks.table));
    return job && checks.workers.Start(job);
}

// Queues every account's address that is due and starts the workers the queue needs.
void QueueDue(_DOCKLET_DATA* docklet, AnswerChecks& checks) {
    CheckTable& table = *checks.table;
    std::set<std::wstring> addresses;
    unsigned count = std::min(docklet->AccountCount, docklet->AccountList.GetCount());
    for (unsigned i = 0; i < count; ++i)
        if (const _ACCOUNT_DATA* account = docklet->AccountList[i])
            addresses.emplace(account->ComputerName);
    unsigned toStart = 0;
    {
        SectionGuard lock(table.lock);
        for (auto it = table.known.begin(); it != table.known.end();) {
            // Addresses no account holds any more go, unless a worker has them.
            if (!addresses.count(it->first) && !it->second.pending)
                it = table.known.erase(it);
            else
                ++it;
        }
        DWORD now = GetTickCount();
        for (const std::wstring& address : addresses) {
            Known& known = table.known[address];
            if (known.pending || (known.checked && now - known.checkedAt < table.recheckMs))
                continue;
            table.queue.push_back(address);
            known.pending = true;
        }
        size_t wanted = std::min<size_t>(table.queue.size(), kChecksAtOnce);
        if (wanted > table.workers) {
            toStart = static_cast<unsigned>(wanted) - table.workers;
            table.workers += toStart;
        }
    }
    for (unsigned i = 0; i < toStart; ++i) {
        if (StartWorker(checks))
            continue;
        SectionGuard lock(table.lock);
        --table.workers;
    }
}

} // namespace

void UpdateAnswerChecks(_DOCKLET_DATA* docklet) {
    if (!docklet)
        return;
    if (docklet->ShowAnswering <= 0) {
        if (docklet->Answers)
            Cancel(*docklet->Answers);
        return;
    }
    if (!docklet->Answers) {
        std::unique_ptr<AnswerChecks> made(new (std::nothrow) AnswerChecks);
        if (!made || !made->workers)
            return;
        docklet->Answers = made.release();
    }
    AnswerChecks& checks = *docklet->Answers;
    if (!checks.table)
        checks.table = MakeTable();
    if (checks.table)
        QueueDue(docklet, checks);
}

Reach AnswerOf(const _DOCKLET_DATA* docklet, const _ACCOUNT_DATA* account) {
    if (!docklet || !account || docklet->ShowAnswering <= 0 || !docklet->Answers || !docklet->Answers->table)
        return Reach::kNotKnown;
    CheckTable& table = *docklet->Answers->table;
    SectionGuard lock(table.lock);
    auto found = table.known.find(account->ComputerName);
    return found == table.known.end() ? Reach::kNotKnown : found->second.state;
}

void StopAnswerChecks(_DOCKLET_DATA* docklet, const Deadline& deadline) {
    if (!docklet || !docklet->Answers)
        return;
    std::unique_ptr<AnswerChecks> checks(docklet->Answers);
    docklet->Answers = nullptr;
    Cancel(*checks);
    checks->workers.Stop(deadline);
}

void SetAnswerChecksForTesting(Resolver resolve, DWORD timeoutMs, DWORD recheckMs) {
    g_settings.resolve = resolve ? resolve : SystemResolver;
    g_settings.timeoutMs = timeoutMs;
    g_settings.recheckMs = recheckMs;
}
