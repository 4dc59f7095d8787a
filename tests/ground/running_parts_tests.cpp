// A slot of one running part: its stop, once, with the slot already empty,
// then the part's end; a part let go of without its stop ends unstopped.
#include "ground/running_parts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class TracedPart;
using TracedSlot = PartSlot<TracedPart>;

// Writes what happens to it into a trace: "stop(<ms left>, <slot empty>)" and "end".
class TracedPart : public RunningPart {
  public:
    TracedPart(std::string& trace, const TracedSlot& slot) : trace_(trace), slot_(slot) {}
    ~TracedPart() override { trace_ += "end;"; }
    void Stop(const Deadline& deadline) override {
        trace_ += deadline.LeftMs() > 60000 ? "stop(far" : "stop(near";
        trace_ += slot_ == nullptr ? ",empty);" : ",held);";
    }

  private:
    std::string& trace_;
    const TracedSlot& slot_;
};

TEST(PartSlot, StopEmptiesTheSlotThenStopsAndEndsThePartOnce) {
    std::string trace;
    TracedSlot slot;
    slot.Stop(Deadline(0)); // an empty slot stops nothing
    slot.reset(std::make_unique<TracedPart>(trace, slot));
    ASSERT_TRUE(slot);
    ASSERT_EQ(trace, "");

    slot.Stop(Deadline(120000));
    EXPECT_EQ(trace, "stop(far,empty);end;");
    EXPECT_EQ(slot, nullptr);
    slot.Stop(Deadline(120000));
    EXPECT_EQ(trace, "stop(far,empty);end;") << "a stopped slot stops nothing again";
}

TEST(PartSlot, APartLetGoOfWithoutItsStopEndsUnstopped) {
    std::string trace;
    {
        TracedSlot slot;
        slot.reset(std::make_unique<TracedPart>(trace, slot));
        slot.reset(std::make_unique<TracedPart>(trace, slot)); // the first one goes
        EXPECT_EQ(trace, "end;");
    } // the record's end takes the second
    EXPECT_EQ(trace, "end;end;");
}

} // namespace
