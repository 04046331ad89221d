/*
 * Tests the serial port in two layers: the pure translation of line settings into termios flags,
 * and the port object working on a pseudo-terminal that stands in for hardware. The port opens the
 * slave side while the test plays the remote device on the master side. A port has to be opened
 * and configured before its bytes are compared, because raw mode is what keeps the terminal layer
 * from altering them.
 */
#include "devices/serial/CSerialPort.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <chrono>
#include <string>

#include "core/threads/CStopWake.h"
#include "support/SerialPty.h"

namespace {

using qm::test::PtyPair;

// Asks the terminal itself, so the tests compare what the device holds and not what the port
// object was told.
termios LineOf(const PtyPair& pty) {
    termios state{};
    tcgetattr(pty.Slave(), &state);
    return state;
}

}  // namespace

TEST(SerialControlFlags, StopBitParityAndSizeCodesBecomeTermiosFlags) {
    struct Case {
        SerialLineSettings settings;
        tcflag_t set;
    };
    // Each row lists rate, stop bit code, parity code and data bits. For example, {9600, 0, 3, 5}
    // means five data bits with mark parity: PARENB turns parity on, CMSPAR makes the bit constant
    // and PARODD makes that constant a one. Without PARODD, as in the row with code 4, the
    // constant is a zero.
    const Case cases[] = {
        {{9600, 0, 0, 8}, CS8},
        {{9600, 1, 0, 8}, CS8 | CSTOPB},  // one and a half: two
        {{9600, 2, 0, 8}, CS8 | CSTOPB},
        {{9600, 0, 1, 7}, CS7 | PARENB | PARODD},
        {{9600, 0, 2, 6}, CS6 | PARENB},
        {{9600, 0, 3, 5}, CS5 | PARENB | PARODD | CMSPAR},
        {{9600, 0, 4, 8}, CS8 | PARENB | CMSPAR},
    };
    const tcflag_t line = CSIZE | CSTOPB | PARENB | PARODD | CMSPAR;
    for (const Case& c : cases) {
        // The bits read are replaced (here all set), others kept (HUPCL).
        const auto flags = SerialControlFlagsFor(c.settings, line | HUPCL | CRTSCTS);
        ASSERT_TRUE(flags);
        EXPECT_EQ(flags->controlFlags & line, c.set) << c.settings.stopBitsCode << " " << c.settings.parityCode;
        // HUPCL and CRTSCTS were passed in and must survive. CREAD and CLOCAL were not, so the
        // function has to add them itself.
        EXPECT_EQ(flags->controlFlags & (HUPCL | CRTSCTS | CREAD | CLOCAL), HUPCL | CRTSCTS | CREAD | CLOCAL);
    }
}

TEST(SerialControlFlags, StandardRatesUseTheirCodeAndOthersTheirNumber) {
    struct Case {
        std::int32_t rate;
        tcflag_t code;
    };
    // 31250 has no termios speed constant, so its row expects 0010000 in the speed bits, and the
    // actual rate is carried by the two speed fields.
    const Case cases[] = {{9600, B9600}, {115200, B115200}, {300, B300}, {4000000, B4000000}, {31250, 0010000}};
    for (const Case& c : cases) {
        // Starts from flags that already hold B38400, so an old speed code that was not cleared
        // first would mix into the result.
        const auto flags = SerialControlFlagsFor({c.rate, 0, 0, 8}, B38400);
        ASSERT_TRUE(flags);
        EXPECT_EQ(flags->controlFlags & CBAUD, c.code) << c.rate;
        EXPECT_EQ(flags->outputSpeed, static_cast<std::uint32_t>(c.rate));
        EXPECT_EQ(flags->inputSpeed, static_cast<std::uint32_t>(c.rate));
    }
}

TEST(SerialControlFlags, ImpossibleSettingsGiveNothing) {
    // The rows lie just outside the accepted ranges: data bits 5 to 8, stop bit codes 0 to 2,
    // parity codes 0 to 4, and a rate above zero.
    const SerialLineSettings bad[] = {
        {9600, 0, 0, 4}, {9600, 0, 0, 9}, {9600, 0, 0, 0}, {9600, 3, 0, 8},
        {9600, -1, 0, 8}, {9600, 0, 5, 8}, {9600, 0, -1, 8}, {0, 0, 0, 8}, {-9600, 0, 0, 8},
    };
    for (const SerialLineSettings& settings : bad)
        EXPECT_FALSE(SerialControlFlagsFor(settings, 0))
            << settings.baudRate << " " << settings.stopBitsCode << " " << settings.parityCode << " "
            << settings.dataBits;
}

TEST(SerialPort, ConfiguresRawModeAndTheLineOnTheDevice) {
    const PtyPair pty;
    auto port = CSerialPort::Open(pty.SlavePath());
    ASSERT_TRUE(port);
    EXPECT_TRUE(port->CanReadState());
    ASSERT_TRUE(port->Configure({115200, 2, 0, 8}));
    const termios line = LineOf(pty);
    EXPECT_EQ(cfgetospeed(&line), B115200);
    EXPECT_EQ(line.c_cflag & CSIZE, CS8);
    EXPECT_TRUE(line.c_cflag & CSTOPB);
    EXPECT_FALSE(line.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_FALSE(line.c_oflag & OPOST);
    EXPECT_FALSE(line.c_iflag & (ICRNL | IXON));
    // Nine data bits are impossible, so the call fails before touching the device, and the earlier
    // 115200 must still be there.
    EXPECT_FALSE(port->Configure({9600, 0, 0, 9}));
    const termios after = LineOf(pty);
    EXPECT_EQ(cfgetospeed(&after), B115200);  // left as it was
}

TEST(SerialPort, AnOpenPortIsExclusiveUntilItIsClosed) {
    const PtyPair pty;
    auto first = CSerialPort::Open(pty.SlavePath());
    ASSERT_TRUE(first);
    EXPECT_FALSE(CSerialPort::Open(pty.SlavePath()));
    EXPECT_TRUE(first->Close());
    // The second Close has nothing left to close and says so with false.
    EXPECT_FALSE(first->Close());
    EXPECT_TRUE(CSerialPort::Open(pty.SlavePath()));
    EXPECT_FALSE(CSerialPort::Open("/nonexistent/ttyUSB0"));
}

TEST(SerialPort, APortHeldExclusivelyByAnotherProgramDoesNotOpen) {
    const PtyPair pty;
    // What another serial program does: exclusive mode (refused to others unless they run as root)
    // and a lock.
    const int other = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::ioctl(other, TIOCEXCL), 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(CSerialPort::Open(pty.SlavePath()));
    ::ioctl(other, TIOCNXCL);
    ::close(other);
    // Opens once the other descriptor has given up exclusive mode and its lock, which shows that
    // the refusal came from those and not from the path.
    EXPECT_TRUE(CSerialPort::Open(pty.SlavePath()));
}

TEST(SerialPort, ReadsBytesOneAtATimeAndWritesThemAll) {
    const PtyPair pty;
    auto port = CSerialPort::Open(pty.SlavePath());
    ASSERT_TRUE(port && port->Configure({9600, 0, 0, 8}));
    // The length is given because the text contains a zero byte. Built from the literal alone, the
    // string would stop after three characters.
    pty.Write(std::string("A\r\n\0", 4));
    std::string read;
    std::uint8_t byte = 0;
    // Tries at most 100 reads of 10 ms, so missing bytes fail the comparison after about a second
    // and do not hang the test.
    for (int i = 0; i < 100 && read.size() < 4; ++i)
        if (port->ReadByte(byte, 10, -1)) read += static_cast<char>(byte);
    EXPECT_EQ(read, std::string("A\r\n\0", 4));  // raw: nothing translated
    EXPECT_FALSE(port->ReadByte(byte, 10, -1));

    const std::uint8_t bytes[] = {'h', 'i', 0, '\n'};
    EXPECT_TRUE(port->Write(bytes, -1));
    EXPECT_EQ(pty.Read(4), std::string("hi\0\n", 4));
}

TEST(SerialPort, AWakeEndsAReadAndAWriteAtOnce) {
    const PtyPair pty;
    auto port = CSerialPort::Open(pty.SlavePath());
    ASSERT_TRUE(port && port->Configure({9600, 0, 0, 8}));
    CStopWake wake;
    // Signalled before the read begins. The wake stays signalled afterwards, so the same one also
    // ends the write further down.
    wake.Signal();
    std::uint8_t byte = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(port->ReadByte(byte, 5000, wake.Descriptor()));
    // Four seconds is well short of the 5000 ms time-out, so passing means the wake ended the
    // read, even on a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    // Fill the pty's buffer so the write has to wait, then it is woken.
    const std::vector<std::uint8_t> lots(1 << 20, 'x');
    EXPECT_FALSE(port->Write(lots, wake.Descriptor()));
}

TEST(SerialPort, AfterAHangUpEveryReadStillWaitsItsTime) {
    PtyPair pty;
    auto port = CSerialPort::Open(pty.SlavePath());
    ASSERT_TRUE(port && port->Configure({9600, 0, 0, 8}));
    pty.CloseMaster();
    std::uint8_t byte = 0;
    const auto start = std::chrono::steady_clock::now();
    // A hung-up terminal reports itself ready at once, so ReadByte must wait out its time by
    // another route. Five reads of 10 ms make up the 50 ms expected below.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(port->ReadByte(byte, 10, -1));
    // A read that came back at once would let the reader's loop spin.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    const std::uint8_t bytes[] = {'x'};
    EXPECT_FALSE(port->Write(bytes, -1));
}
