// The ports the modem settings window offers, and where a chosen device is kept.
#include "messaging/modemports.h"
#include "platform/ini.h"
#include "platform/serialport.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace messaging;

TEST(ModemPorts, ComEntriesThenTheSystemsDevicesAndTheChoiceKeptAsTheFirstPort)
{
    testsupport::TempDir dev;
    for (const char* name : {"ttyS10", "ttyS2", "ttyACM0", "ttyUSB1", "console", "ttyprintk"})
        testsupport::writeFile(dev.file(name), "");
    const std::vector<ModemPortChoice> choices = modemPortChoices(dev.path());
    std::vector<std::string> captions;
    for (const ModemPortChoice& c : choices) captions.push_back(c.caption);
    EXPECT_EQ((std::vector<std::string>{"com1", "com2", "com3", "com4", "com5", "com6", "ttyUSB1", "ttyACM0", "ttyS2", "ttyS10"}),
              captions);
    EXPECT_EQ(6, choices[5].portNumber);
    EXPECT_EQ("", choices[5].device);
    EXPECT_EQ(dev.file("ttyUSB1"), choices[6].device);

    testsupport::TempDir dir;
    const std::string ini = dir.gbkPath() + "\\sys.ini";
    // A com entry opens its own number and writes nothing.
    EXPECT_EQ(4, takeModemPortChoice(choices[3], ini));
    EXPECT_EQ("", platform::getPrivateProfileString("串口", "com4", "", ini));
    // A device becomes port 1, where the search begins and the port of a number is read.
    EXPECT_EQ(1, takeModemPortChoice(choices[8], ini));
    EXPECT_EQ(dev.file("ttyS2"), platform::serialDevicePath(1, ini, "/nonexistent"));
    // An ini file that cannot be written keeps nothing and opens nothing.
    EXPECT_EQ(0, takeModemPortChoice(choices[6], dir.gbkPath() + "\\no such folder\\sys.ini"));
}
