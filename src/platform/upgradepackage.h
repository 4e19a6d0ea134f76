#pragma once
// What the main program and the upgrade program agree on about an upgrade package.
#include <string>

#include "platform/datetime.h"

namespace platform {

// run folder + "\TEMP\#updata" + the day as 2019年6月18日: both programs build it on the same day.
std::string upgradePackageFolder(const std::string& runFolder, DateTime day);

// The upgrade program's note in the run folder while it upgrades (platform::WorkNote): the time it
// began, the package folder and, once made, the backup before it. Left by an upgrade program cut
// short, the main program's next start tells it and takes away what it left.
inline constexpr const char* kUpgradeNoteName = "update.note";
// The note's fourth line once the upgrade is in the database.
inline constexpr const char* kUpgradeNoteCommitted = "committed";

}  // namespace platform
