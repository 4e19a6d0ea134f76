/*
 * Talks through a serial port to a simulated modem on a pseudo-terminal, and looks up devices in a
 * temporary directory used in place of /dev. The modem is given its answer before the port opens,
 * then writes alternate with reads that collect text until an expected ending arrives. The lookup
 * turns a port number counted from 1 into a path, and an entry in the ini file goes before the
 * devices found.
 */
#include "platform/ini.h"
#include "platform/serialport.h"
#include "support/modemsimulator.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace platform;

namespace {

// What the port receives until `until` is in it or a second passes.
std::string readUntil(SerialPort& port, const std::string& until)
{
    std::string got;
    // When time runs out the partial text is returned, so a missing answer fails a comparison
    // instead of hanging the test.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (got.find(until) == std::string::npos && std::chrono::steady_clock::now() < end) got += port.read(50);
    return got;
}

}  // namespace

TEST(SerialPort, TalksToAModemOnAPseudoTerminal)
{
    testsupport::ModemSimulator modem;
    ASSERT_FALSE(modem.device().empty());
    modem.script("AT+CSQ", "\r\n+CSQ: 23,99\r\n\r\nOK\r\n");
    modem.setByteDelay(std::chrono::milliseconds(1));
    SerialPort port;
    ASSERT_TRUE(port.open(modem.device(), 9600, "1.5"));
    ASSERT_TRUE(port.write("AT+CSQ\r\n"));
    // The modem echoes the command with its carriage return, so two of them stand before the first
    // line feed.
    EXPECT_EQ("AT+CSQ\r\r\n+CSQ: 23,99\r\n\r\nOK\r\n", readUntil(port, "OK\r\n"));
    // A PDU after the prompt, ended by Ctrl-Z.
    ASSERT_TRUE(port.write("AT+CMGS=19\r\n\r\n"));
    EXPECT_NE(std::string::npos, readUntil(port, "> \r\n> ").find("> \r\n> "));
    ASSERT_TRUE(port.write("0011000D91\x1A\r\n"));
    EXPECT_NE(std::string::npos, readUntil(port, "OK\r\n").find("+CMGS: 1"));
    EXPECT_EQ((std::vector<std::string>{"AT+CSQ", "AT+CMGS=19", "0011000D91"}), modem.lines());
    port.close();
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(port.write("AT\r\n"));
    EXPECT_EQ("", port.read(10));
}

TEST(SerialPort, RefusesWhatItCannotOpen)
{
    SerialPort port;
    EXPECT_FALSE(port.open("", 9600));
    EXPECT_FALSE(port.open("/nonexistent/ttyUSB0", 9600));
    testsupport::ModemSimulator modem;
    EXPECT_FALSE(port.open(modem.device(), 12345));  // no such baud rate
    EXPECT_FALSE(port.isOpen());
}

TEST(SerialPort, PortNumbersFindDevices)
{
    testsupport::TempDir dev;
    for (const char* name : {"ttyS10", "ttyS2", "ttyACM0", "ttyUSB1", "ttyUSB0", "tty0", "ttyS", "null"})
        testsupport::writeFile(dev.file(name), "");
    const std::string d = dev.path();
    // USB devices come first, then ACM, then ttyS, each sorted by number, so ttyS2 precedes
    // ttyS10.
    EXPECT_EQ((std::vector<std::string>{d + "/ttyUSB0", d + "/ttyUSB1", d + "/ttyACM0", d + "/ttyS2", d + "/ttyS10"}),
              serialDevices(d));
    const std::string ini = dev.gbkPath() + "/sys.ini";
    EXPECT_EQ(d + "/ttyUSB1", serialDevicePath(2, ini, d));
    EXPECT_EQ("", serialDevicePath(0, ini, d));
    // Five devices were found, so 1 to 5 are valid.
    EXPECT_EQ("", serialDevicePath(6, ini, d));
    writePrivateProfileString("串口", "com2", "/dev/ttyAMA0", ini);
    EXPECT_EQ("/dev/ttyAMA0", serialDevicePath(2, ini, d));
    EXPECT_EQ(d + "/ttyUSB0", serialDevicePath(1, ini, d));
}
