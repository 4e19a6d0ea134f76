#pragma once
// Loads the business settings from sysinfo (the company JSON of row 1 and the 9997 option rows)
// and turns settings back into the company JSON text that row 1 stores.
#include "data/systemsettings.h"

#include <string>
#include <string_view>

class SystemInfo {
public:
    // A fresh object set from the rows; an empty or spoiled company text is replaced by the
    // built-in defaults first.
    SystemSettings loadSettings();
    // The 24 company members, in their fixed order, every value a JSON string. Writes nothing.
    std::string settingsToJson(const SystemSettings& settings);
};

// The cloud SMS password stands in row 1 sealed with the workstation's key (sys.key in the run
// folder, the key of the remembered login password), never in the clear: the sealed text of a
// password, "" when the key cannot be made.
std::string sealCloudPassword(std::string_view password);

// The company text that stands in for an empty or spoiled one.
extern const char* const kDefaultCompanySettings;
