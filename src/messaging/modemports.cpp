#include "messaging/modemports.h"

#include "platform/codepage.h"
#include "platform/ini.h"
#include "platform/serialport.h"

namespace messaging {

std::vector<ModemPortChoice> modemPortChoices(std::string_view devDir)
{
    std::vector<ModemPortChoice> choices;
    for (int n = 1; n <= 6; ++n) choices.push_back({"com" + std::to_string(n), n, {}});
    // Shown by name (ttyUSB0), which the narrow list shows whole; the path is what is stored.
    for (const std::string& device : platform::serialDevices(devDir))
        choices.push_back({platform::utf8ToGbk(device.substr(device.rfind('/') + 1)), 1, device});
    return choices;
}

int takeModemPortChoice(const ModemPortChoice& choice, const std::string& sysIniPath)
{
    if (choice.device.empty()) return choice.portNumber;
    if (!platform::writePrivateProfileString("串口", "com1", platform::utf8ToGbk(choice.device), sysIniPath)) return 0;
    return 1;
}

}  // namespace messaging
