#pragma once
// The ports the modem settings window offers: com1 to com6, then each serial device the system has.
// A device chosen there is kept in sys.ini [串口] com1, where the device of a port number is read,
// so that the modem search and later opens find it as the first port.
#include <string>
#include <string_view>
#include <vector>

namespace messaging {

struct ModemPortChoice {
    std::string caption;  // "com3", or the device's name ("ttyUSB0")
    int portNumber = 0;   // the port opened for it
    std::string device;   // a device's path (UTF-8); "" for a com entry
};

// "com1" … "com6" (ports 1 to 6), then the serial devices of devDir (ttyUSB, ttyACM, ttyS), each
// opened as port 1 once stored.
std::vector<ModemPortChoice> modemPortChoices(std::string_view devDir = "/dev");

// The port number to open for the choice; a device is first stored as [串口] com1 of the ini file.
// 0 when it cannot be stored.
int takeModemPortChoice(const ModemPortChoice& choice, const std::string& sysIniPath);

}  // namespace messaging
