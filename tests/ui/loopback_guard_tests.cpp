// The test programs' guard on traffic, through an instance of the real
// Pelorin.dll: what would resolve a name or send a packet beyond the loopback
// address (the checks of which computers answer, a click's wake-up packet)
// goes nowhere and fails the test that caused it, naming the destination.
#include "docklet_exports.h"
#include "test_support.h"
#include "ui_support.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

class LoopbackGuard : public test::ConfiguredDocklet {
  protected:
    // Whether the guard noted destination within 15 s; the note stays.
    static bool Noted(const std::string& destination) {
        return test::PumpUntil(15000, [&] {
            for (const std::string& refused : devhost::RefusedDestinations())
                if (refused == destination)
                    return true;
            return false;
        });
    }
};

// "Show which computers answer" checks each computer as the instance starts.
TEST_F(LoopbackGuard, AChecksNameQueryFailsTheTest) {
    WriteSettings({"Accounts=1", "CurrentAccount=0", "A0-AccountName=Build server",
                   "A0-ComputerName=build01.example.test", "ShowAnswering=1"});
    Create();
    ASSERT_TRUE(Noted("build01.example.test"));
    EXPECT_NONFATAL_FAILURE(test::ExpectTrafficOnLoopbackOnly(),
                            "\"build01.example.test\", which is not on the loopback address");
}

// A click on an account that wakes its computer sends the packet to the
// account's broadcast address; the computer it then waits for is on the
// loopback address. OnDestroy ends the wait.
TEST_F(LoopbackGuard, AWakeUpPacketToABroadcastAddressFailsTheTest) {
    WriteSettings({"Accounts=1", "CurrentAccount=0", "A0-AccountName=Sleeper", "A0-ComputerName=127.0.0.1:1",
                   "A0-WakeOnLan=1", "A0-WakeMac=00-11-22-AA-BB-CC", "A0-WakeAddress=255.255.255.255"});
    Create();
    test::Exports().OnLeftButtonClick(instance, nullptr, nullptr);
    ASSERT_TRUE(Noted("255.255.255.255"));
    EXPECT_NONFATAL_FAILURE(test::ExpectTrafficOnLoopbackOnly(),
                            "\"255.255.255.255\", which is not on the loopback address");
}

} // namespace
