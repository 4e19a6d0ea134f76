/*
 * Builds the package folder's path from the day alone, dropping the time.
 */
#include "platform/upgradepackage.h"

namespace platform {

std::string upgradePackageFolder(const std::string& runFolder, DateTime day)
{
    return runFolder + "\\TEMP\\#updata" + dateTimeToText(datePart(day));
}

}  // namespace platform
