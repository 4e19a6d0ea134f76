// The login state of the run.
#include "common/session.h"

#include "platform/files.h"

std::string currentOperatorName;
std::string currentOperatorId;
std::string currentStoreId;
std::string sysIniPath;
std::string gsglIniPath;
int dbConnected = 0;

int amountDecimals = 2;
std::string companyName;

std::string reportFolder() { return platform::runFolder() + "\\RePort"; }
