/*
 * Checks how serial devices get their COM numbers: pinned lines are parsed into number and path
 * pairs, then devices found in the folder fill the numbers left free. The tests point the code at
 * a scratch folder of plain files and at pins of their own, and compare the whole table as one
 * line of text.
 */
#include "devices/serial/SerialPortTable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/SerialPty.h"

namespace {

using qm::test::ScopedSerialDeviceFolder;
using qm::test::ScopedSerialPins;

// Writes the table as "COM1=ttyUSB2;" and so on. Paths inside the given folder lose that prefix,
// so expectations do not depend on where the folder is, while others, such as /dev/special, stay
// whole.
std::string Listed(const std::vector<SerialPortEntry>& table, const std::string& folder = "") {
    std::string text;
    for (const SerialPortEntry& entry : table) {
        std::string path = entry.path;
        // rfind with position 0 matches at the very start only. The extra 1 drops the slash.
        if (!folder.empty() && path.rfind(folder, 0) == 0) path = path.substr(folder.size() + 1);
        text += "COM" + std::to_string(entry.number) + "=" + path + ";";
    }
    return text;
}

void Touch(const std::string& path) { std::ofstream(path).put('\n'); }

}  // namespace

TEST(SerialPortPins, LinesNameAPortNumberAndAPath) {
    struct Case {
        const char* text;
        const char* pins;
    };
    const Case cases[] = {
        {"COM7=/dev/rfcomm0", "COM7=/dev/rfcomm0;"},
        {"com3 = /dev/ttyUSB4 \r\nCoM12=/dev/x\n", "COM3=/dev/ttyUSB4;COM12=/dev/x;"},
        {"COM7=/a\nCOM7=/b", "COM7=/a;"},                     // the first pin of a number holds
        {"COM0=/a\nCOM-1=/b\nCOMx=/c\nCOM=/d\nCOM5\nCOM6=\n", ""},  // no number, no path
        {"PORT3=/a\nCOM 4=/b\nCOM4x=/c", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Listed(ParseSerialPortPins(c.text)), c.pins) << c.text;
}

TEST(SerialPortTable, PinsComeFirstAndPresentDevicesTakeTheFreeNumbersInKindOrder) {
    const ScopedSerialDeviceFolder devices;
    const std::string folder = devices.Path();
    for (const char* name : {"ttyUSB10", "ttyUSB2", "ttyACM0", "rfcomm0", "rfcomm1", "ttyS0", "ttyUSBx", "tty0",
                             "ttyUSB"})
        Touch(folder + "/" + name);
    // rfcomm1 is pinned, so it is not numbered again; a ttyS node without a serial driver (a plain
    // file here) is not a port.
    const ScopedSerialPins pins("COM2=/dev/special\nCOM9=" + folder + "/rfcomm1");
    // Pins hold 2 and 9, so devices receive 1, 3, 4 and 5. ttyUSB2 precedes ttyUSB10 because their
    // numbers are compared as numbers, and names without a proper number are left out.
    EXPECT_EQ(Listed(SerialPortTable(), folder),
              "COM1=ttyUSB2;COM2=/dev/special;COM3=ttyUSB10;COM4=ttyACM0;COM5=rfcomm0;COM9=rfcomm1;");
    EXPECT_EQ(SerialPortPath(3), folder + "/ttyUSB10");
    EXPECT_EQ(SerialPortPath(2), "/dev/special");
    // A number that nothing holds gives an empty path.
    EXPECT_EQ(SerialPortPath(6), "");
}

TEST(SerialPortTable, TheTableIsReadAnewAtEveryCall) {
    const ScopedSerialDeviceFolder devices;
    EXPECT_EQ(Listed(SerialPortTable()), "");
    ScopedSerialPins pins("COM5=/dev/a");
    EXPECT_EQ(Listed(SerialPortTable()), "COM5=/dev/a;");
    Touch(devices.Path() + "/ttyACM3");
    // Moving the pin frees 5 and takes 1, so the device gets 2.
    pins.Set("COM1=/dev/a");
    EXPECT_EQ(Listed(SerialPortTable(), devices.Path()), "COM1=/dev/a;COM2=ttyACM3;");
}
