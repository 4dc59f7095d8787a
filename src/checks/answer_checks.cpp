#include "checks/answer_checks.h"
#include "ground/computer_check.h"
#include "ground/contained.h"
#include "ground/docklet.h"
#include "ground/handles.h"
#include "ground/seams.h"
#include "ground/worker_group.h"
#include "store/connection_options.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <new>
#include <set>

namespace {

bool IsSet(HANDLE event) {
    return event && WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

// What is known of one address.
struct Known {
    Answer state = Answer::kNotKnown;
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
            Answer result =
                CheckComputer(address.c_str(), table.resolve, table.cancel.get(), table.timeoutMs);
            SectionGuard lock(table.lock);
            auto found = table.known.find(address);
            if (found == table.known.end())
                continue;
            found->second.pending = false;
            if (result == Answer::kNotKnown)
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

// An instance's checks, its Answers part; used on the host's thread only.
class AnswerChecks : public RunningPart {
  public:
    ~AnswerChecks() override { Cancel(); }
    void Stop(const Deadline& deadline) override {
        Cancel();
        workers.Stop(deadline);
    }
    // Cancels the table's checks and forgets what they found.
    void Cancel() {
        if (table)
            SetEvent(table->cancel.get());
        table.reset();
    }

    std::shared_ptr<CheckTable> table; // null while the option is off
    WorkerGroup workers;               // of this table and of the tables before it
};

namespace {

std::shared_ptr<CheckTable> MakeTable() {
    std::shared_ptr<CheckTable> table = std::make_shared<CheckTable>();
    table->cancel.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!table->cancel)
        return nullptr;
    Seams seams = CurrentSeams();
    table->resolve = seams.resolve ? seams.resolve : SystemResolver;
    table->timeoutMs = seams.answerTimeoutMs;
    table->recheckMs = seams.answerRecheckMs;
    return table;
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
    unsigned count = AccountsInUse(*docklet);
    for (unsigned i = 0; i < count; ++i)
        if (const _ACCOUNT_DATA* account = docklet->AccountList[i])
            if (!UsesGateway(*account)) // its client never reaches the computer directly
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
            docklet->Answers->Cancel();
        return;
    }
    if (!docklet->Answers) {
        std::unique_ptr<AnswerChecks> made(new (std::nothrow) AnswerChecks);
        if (!made || !made->workers)
            return;
        docklet->Answers.reset(std::move(made));
    }
    AnswerChecks& checks = *docklet->Answers;
    if (!checks.table)
        checks.table = MakeTable();
    if (checks.table)
        QueueDue(docklet, checks);
}

Answer AnswerOf(const _DOCKLET_DATA* docklet, const _ACCOUNT_DATA* account) {
    if (!docklet || !account || docklet->ShowAnswering <= 0 || !docklet->Answers || !docklet->Answers->table)
        return Answer::kNotKnown;
    if (UsesGateway(*account))
        return Answer::kThroughGateway;
    CheckTable& table = *docklet->Answers->table;
    SectionGuard lock(table.lock);
    auto found = table.known.find(account->ComputerName);
    return found == table.known.end() ? Answer::kNotKnown : found->second.state;
}

void StopAnswerChecks(_DOCKLET_DATA* docklet, const Deadline& deadline) {
    if (docklet)
        docklet->Answers.Stop(deadline);
}
