#pragma once
// Who is logged in at this workstation and where its settings live: set by the start-up and login
// windows, read by every window of the run.
#include <string>

#include "data/record.h"
// currentOperatorRow, the logged-in operator's ygsj row (its rights text QX included) plus
// "version", the database's, lives with the rights test.
#include "data/rights.h"

// The operator's name (MC), record ID and store ID (MDID; 0 or empty: no store).
extern std::string currentOperatorName;
extern std::string currentOperatorId;
extern std::string currentStoreId;

// Full paths (GBK) of the workstation's sys.ini and of sys_gsgl.ini.
extern std::string sysIniPath;
extern std::string gsglIniPath;
// A value of the workstation's sys.ini (fallback when absent), and its writing.
std::string sysIniValue(const std::string& section, const std::string& key, const std::string& fallback = std::string());
void writeSysIniValue(const std::string& section, const std::string& key, const std::string& value);

// The run folder's folder (GBK, no trailing "\\") of the print templates' working files and of
// the print file; start-up makes it.
std::string reportFolder();

// 1 when the login window opened the database, 0 when that failed.
extern int dbConnected;

// Decimal places of amounts shown as text by the document and report windows (the main window
// sets 2).
extern int amountDecimals;
// The business setting 单位名称, refreshed by every layout of the main window.
extern std::string companyName;
