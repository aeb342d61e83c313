/*
 * Opens the serial port layer on the slave side of a pseudo terminal, while the test plays the
 * device on the other side with Send and Received. Openings hand back a CommPort record whose
 * status tells the outcome, so the tests read status before they use the port. The list of open
 * ports, the number-to-device mapping and the idle hook outlive a single test, and the fixture
 * puts them back after its tests. Timed reads report through their result and through the port's
 * count, and the idle hook runs while they wait.
 */
#include "platform/serial.h"

#include <gtest/gtest.h>

#include <sys/file.h>

#include <cstring>
#include <string>

#include "platform/testing/PseudoTerminal.h"

using namespace platform;
using platform::testing::PseudoTerminal;

namespace {

class SerialTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test goes on without a working
    // terminal.
    void SetUp() override { ASSERT_TRUE(pty.ok()); }
    void TearDown() override
    {
        // Runs even when an ASSERT left the body early, so ports opened there are still closed.
        // The terminal is a member and is destroyed only after this.
        CloseAllCommPorts();
        ResetCommPortDevices();
        // A test's hook may capture locals by reference, which are gone once its body returns, so
        // it must not stay installed for the next test.
        SetCommIdleHook({});
    }
    CommPort* Open(unsigned rate = 9600, char parity = 'N', int bits = 8, int stop = 1)
    {
        return OpenCommDevice(pty.slavePath(), 0, rate, parity, bits, stop);
    }
    PseudoTerminal pty;
};

TEST_F(SerialTest, OpensAPseudoTerminalAndMovesBytesBothWays)
{
    CommPort* port = Open();
    ASSERT_EQ(port->status, COMM_OK);
    EXPECT_EQ(OpenCommPortCount(), 1);
    // ReadChar does not wait: with nothing queued it answers COMM_RX_EMPTY at once.
    EXPECT_EQ(port->ReadChar(), COMM_RX_EMPTY);

    ASSERT_EQ(WriteBufferTimed(port,
                               "zu\x1b"
                               "MA",
                               5, 250),
              COMM_OK);
    EXPECT_EQ(port->count, 5u);
    EXPECT_EQ(pty.Received(), "zu\x1b"
                              "MA");

    // 0x04 is a terminal's default end-of-file character and no newline follows, so line mode
    // would swallow or hold these bytes. Getting all five back shows that the port reads raw.
    ASSERT_TRUE(pty.Send(std::string("\x04\x10\x01\x20\x02", 5)));
    unsigned char rec[5] = {};
    ASSERT_EQ(ReadBufferTimed(port, rec, 5, 1000), COMM_OK);
    EXPECT_EQ(port->count, 5u);
    EXPECT_EQ(std::memcmp(rec, "\x04\x10\x01\x20\x02", 5), 0);

    ASSERT_TRUE(pty.Send("A"));
    ASSERT_EQ(ReadBufferTimed(port, rec, 1, 1000), COMM_OK);
    EXPECT_EQ(rec[0], 'A');
    EXPECT_EQ(port->ClosePort(), 0);
    EXPECT_EQ(OpenCommPortCount(), 0);
}

TEST_F(SerialTest, TimedReadOfMoreThanArrivedRunsOutWithTheCountOfWhatCame)
{
    CommPort* port = Open();
    ASSERT_EQ(port->status, COMM_OK);
    ASSERT_TRUE(pty.Send("abc"));
    unsigned char rec[5] = {};
    // Five bytes are asked for and three come: the call reports COMM_RX_EMPTY, yet the three stay
    // in the buffer and in count, so a caller can still use them.
    EXPECT_EQ(ReadBufferTimed(port, rec, 5, 100), COMM_RX_EMPTY);
    EXPECT_EQ(port->count, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rec), 3), "abc");
}

TEST_F(SerialTest, TimedReadWithoutLimitWaitsForEveryByte)
{
    CommPort* port = Open();
    ASSERT_EQ(port->status, COMM_OK);
    ASSERT_TRUE(pty.Send("ab"));
    // The stand-in device sends the rest once the reader has waited a few rounds.
    int rounds = 0;
    // A result of 0 lets the wait go on. Two bytes are there at the start; the third call sends
    // the other three, which completes the five asked for.
    SetCommIdleHook([&](CommPort*) {
        if (++rounds == 3)
            pty.Send("cde");
        return 0;
    });
    unsigned char rec[5] = {};
    EXPECT_EQ(ReadBufferTimed(port, rec, 5, -1), COMM_OK);
    EXPECT_EQ(port->count, 5u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rec), 5), "abcde");
}

TEST_F(SerialTest, IdleHookEndsAWaitWithItsResult)
{
    CommPort* port = Open();
    ASSERT_EQ(port->status, COMM_OK);
    SetCommIdleHook([](CommPort*) { return -77; });
    unsigned char rec[2];
    // Nothing is sent and -1 sets no limit, so the hook's nonzero result is the only thing that
    // can end this read.
    EXPECT_EQ(ReadBufferTimed(port, rec, 2, -1), -77);
    EXPECT_EQ(CommWait(port, 1000), -77);
}

TEST_F(SerialTest, LineParametersAreCheckedBeforeAnythingIsApplied)
{
    CommPort* port = Open();
    ASSERT_EQ(port->status, COMM_OK);
    struct Case {
        unsigned rate;
        char parity;
        int bits;
        int stop;
        int result;
    };
    // Parity letters are taken in either case. The refused rows spoil one parameter at a time, so
    // the expected code points to the one that was refused.
    const Case cases[] = {
        {9600, 'e', 7, 2, COMM_OK},
        {9600, 'E', 8, 1, COMM_OK},
        {19200, 'o', 8, 1, COMM_OK},
        {9600, 'm', 8, 1, COMM_OK},
        {9600, 's', 8, 1, COMM_OK},
        {115200, 'N', 8, 1, COMM_OK},
        {921600, 'N', 8, 1, COMM_OK},
        {9600, 'X', 8, 1, COMM_BAD_PARITY},
        {9600, 'N', 8, 3, COMM_BAD_STOP_BITS},
        {12345, 'N', 8, 1, COMM_BAD_BAUD},
        {128000, 'N', 8, 1, COMM_BAD_BAUD},
        {9600, 'N', 4, 1, COMM_BAD_WORD_LENGTH},
        {9600, 'N', 9, 1, COMM_BAD_WORD_LENGTH},
    };
    for (const Case& c : cases) {
        // Clears the status left by the row before, so that the check of status below speaks for
        // this row alone.
        port->ClearPortError();
        EXPECT_EQ(port->SetCommParameters(c.rate, c.parity, c.bits, c.stop), c.result)
            << c.rate << " " << c.parity << " " << c.bits << " " << c.stop;
        EXPECT_EQ(port->status, c.result);
    }
    // A refused rate at the opening leaves the port open with the refusal in its status.
    port->ClosePort();
    // The port above had to be closed first: a second opening of the same device would come back
    // as COMM_PORT_IN_USE, not with the refused rate.
    CommPort* bad = Open(12345);
    EXPECT_EQ(bad->status, COMM_BAD_BAUD);
    EXPECT_TRUE(bad->IsOpen());
    bad->ClosePort();
}

TEST_F(SerialTest, StandardTermiosRatesAreTheSupportedOnes)
{
    for (unsigned rate :
         {110u, 300u, 1200u, 2400u, 4800u, 9600u, 19200u, 38400u, 57600u, 115200u, 230400u, 460800u, 921600u})
        EXPECT_TRUE(IsSupportedCommRate(rate)) << rate;
    // Zero is refused as well, although termios has a B0: that one hangs up the line and is no
    // speed.
    for (unsigned rate : {0u, 100u, 14400u, 128000u, 256000u})
        EXPECT_FALSE(IsSupportedCommRate(rate)) << rate;
}

TEST_F(SerialTest, FailedOpeningsCarryTheirStatusAndAreReleased)
{
    CommPort* missing = OpenCommDevice("/nonexistent/ttyS99", 3, 9600, 'N', 8, 1);
    // A failed opening still gives a record, not null. It counts in the list until ClosePort, so a
    // caller closes it like a working port.
    EXPECT_EQ(missing->status, COMM_NO_HARDWARE);
    EXPECT_FALSE(missing->IsOpen());
    EXPECT_EQ(missing->ReadChar(), COMM_NOT_SUPPORTED);
    EXPECT_EQ(OpenCommPortCount(), 1);
    EXPECT_EQ(missing->ClosePort(), 0);
    EXPECT_EQ(OpenCommPortCount(), 0);

    // A port another opening holds is in use.
    CommPort* first = Open();
    ASSERT_EQ(first->status, COMM_OK);
    CommPort* second = Open();
    EXPECT_EQ(second->status, COMM_PORT_IN_USE);
    second->ClosePort();
    first->ClosePort();
    EXPECT_EQ(OpenCommPortCount(), 0);

    CommPort* invalid = OpenCommPort(-1, 9600, 'N', 8, 1);
    EXPECT_EQ(invalid->status, COMM_INVALID_PORT);
    invalid->ClosePort();
}

TEST_F(SerialTest, PortNumbersMapToDevicesAndCloseAllEmptiesTheList)
{
    EXPECT_EQ(CommPortDevice(1), "/dev/ttyS1");
    // Port 1 now leads to the pseudo terminal, which lets OpenCommPort be tested by number without
    // real hardware.
    SetCommPortDevice(1, pty.slavePath());
    EXPECT_EQ(CommPortDevice(1), pty.slavePath());
    CommPort* port = OpenCommPort(1, 9600, 'E', 7, 2);
    ASSERT_EQ(port->status, COMM_OK);
    EXPECT_EQ(port->portNumber, 1);
    CommPort* other = OpenCommDevice("/nonexistent/tty", 2, 9600, 'N', 8, 1);
    (void)other;
    // The failed opening is counted beside the working one, 1 + 1 = 2, and CloseAllCommPorts
    // releases both. Called again on the empty list it still returns 0.
    EXPECT_EQ(OpenCommPortCount(), 2);
    EXPECT_EQ(CloseAllCommPorts(), 0);
    EXPECT_EQ(OpenCommPortCount(), 0);
    EXPECT_EQ(CloseAllCommPorts(), 0);
    SetCommPortDevice(1, "");
    EXPECT_EQ(CommPortDevice(1), "/dev/ttyS1");
}

TEST_F(SerialTest, QueueCountsAndLineStatusOnAPseudoTerminal)
{
    CommPort* port = Open();
    ASSERT_EQ(port->status, COMM_OK);
    ASSERT_TRUE(pty.Send("12345"));
    // The bytes reach the slave's queue shortly after the write.
    unsigned char one;
    // Waiting for the first byte makes sure the data has arrived before the queue is counted: five
    // sent less one read leaves 4.
    ASSERT_EQ(ReadBufferTimed(port, &one, 1, 1000), COMM_OK);
    EXPECT_EQ(port->RxSpaceUsed(), 4);
    EXPECT_EQ(port->RxSpaceFree(), static_cast<int>(CommQueueSize) - 4);
    EXPECT_EQ(port->GetLineStatus(), 0);
    EXPECT_EQ(port->ClearLineStatus(), 0);
    EXPECT_EQ(port->UseXonXoff(true), 0);
    EXPECT_EQ(port->UseXonXoff(false), 0);
    // A pseudo terminal has no modem lines, yet setting DTR is expected to report success.
    EXPECT_EQ(port->SetDtr(true), 0);
    EXPECT_EQ(port->ClearTxBuffer(), 0);
}

TEST(SerialFailedRecord, SharedFailureRecordIsNeverFreed)
{
    CommPort* failed = FailedCommPort();
    EXPECT_EQ(failed->status, COMM_NO_MEMORY);
    EXPECT_EQ(failed->portNumber, -1);
    EXPECT_EQ(failed->ClosePort(), 0);
    // The same record comes back after ClosePort, and it never enters the list of open ports, so
    // the count stays 0.
    EXPECT_EQ(FailedCommPort(), failed);
    EXPECT_EQ(OpenCommPortCount(), 0);
}

}  // namespace
