#pragma once
// What the main program and the upgrade program agree on about an upgrade package.
#include <string>

#include "platform/datetime.h"

namespace platform {

// run folder + "\TEMP\#updata" + the day as 2019年6月18日: both programs build it on the same day.
std::string upgradePackageFolder(const std::string& runFolder, DateTime day);

}  // namespace platform
