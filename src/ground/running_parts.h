// The parts an instance runs beside the host's calls: its hotkeys, its checks
// of which computers answer and its launches. Each part is one class derived
// from RunningPart, in its own folder, held in its slot on the instance record
// (one row below); the part's folder makes it, and the instance's one stop
// ends every part in the order of the rows, within one deadline, and frees it.
//
// Slots are used on the host's thread only. A part freed without its Stop
// (a record that was never started) cancels its work and lets its threads end
// on their own.
#pragma once
#include "ground/worker_group.h"

#include <cstddef>
#include <memory>
#include <utility>

class RunningPart {
  public:
    virtual ~RunningPart() = default;
    // On the host's thread, once, just before the part is freed: ends its
    // work, waiting for its threads no longer than deadline allows.
    virtual void Stop(const Deadline& deadline) = 0;
};

// One part's place on the record: empty, or owning one Part.
template <class Part> class PartSlot {
  public:
    Part* get() const { return static_cast<Part*>(part_.get()); }
    Part* operator->() const { return get(); }
    Part& operator*() const { return *get(); }
    explicit operator bool() const { return part_ != nullptr; }
    friend bool operator==(const PartSlot& slot, std::nullptr_t) { return !slot.part_; }
    friend bool operator!=(const PartSlot& slot, std::nullptr_t) { return slot.part_ != nullptr; }

    // Holds part in place of the one held, which is freed without its Stop.
    void reset(std::unique_ptr<Part> part = nullptr) { part_ = std::move(part); }
    // Empties the slot, then stops and frees the part it held, if any.
    void Stop(const Deadline& deadline) {
        std::unique_ptr<RunningPart> part = std::move(part_);
        if (part)
            part->Stop(deadline);
    }

  private:
    std::unique_ptr<RunningPart> part_;
};

// The parts, one row each (its class, its slot's name), in the order the stop
// ends them: the hotkeys first, so that no press reaches the instance while
// the others stop; then the checks; then the launches, whose stop also ends
// the key era (certs/signing_certificate.h).
#define PELORIN_RUNNING_PARTS(X)                                                                             \
    X(HotkeyRegistry, Hotkeys) /* ground/hotkey_registry.h, made by OnCreate */                              \
    X(AnswerChecks, Answers)   /* checks/answer_checks.h, made while the option is on */                     \
    X(LaunchGroup, Launches)   /* launch/launch_worker.h, made by OnCreate or the first click */

#define PELORIN_DECLARE_PART(Type, Name) class Type;
PELORIN_RUNNING_PARTS(PELORIN_DECLARE_PART)
#undef PELORIN_DECLARE_PART

// The slots of the instance record (ground/docklet.h).
struct RunningParts {
#define PELORIN_PART_SLOT(Type, Name) PartSlot<Type> Name;
    PELORIN_RUNNING_PARTS(PELORIN_PART_SLOT)
#undef PELORIN_PART_SLOT

    // On the host's thread (OnDestroy): stops and frees every part, in the
    // rows' order, all within deadline.
    void StopParts(const Deadline& deadline) {
#define PELORIN_STOP_PART(Type, Name) Name.Stop(deadline);
        PELORIN_RUNNING_PARTS(PELORIN_STOP_PART)
#undef PELORIN_STOP_PART
    }
};
