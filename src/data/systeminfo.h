#pragma once
// Loads the business settings from sysinfo (the company JSON of row 1 and the 9997 option rows)
// and turns settings back into the company JSON text that row 1 stores.
#include "data/systemsettings.h"

#include <string>

class SystemInfo {
public:
    // A fresh object set from the rows; an empty or spoiled company text is replaced by the
    // built-in defaults first.
    SystemSettings loadSettings();
    // The 24 company members, in their fixed order, every value a JSON string. Writes nothing.
    std::string settingsToJson(const SystemSettings& settings);
};

// The company text that stands in for an empty or spoiled one.
extern const char* const kDefaultCompanySettings;
