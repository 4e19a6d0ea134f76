#pragma once
// The report shop opened as an administrator at a desk finds it: the connection on the indexed
// shop of this many orders (its index upgrade run), sys.ini beside it and amounts with two decimals.
// The window's reads go as in the program, through the reader's worker with the wait sheet's watch,
// and a figure's CPU time counts the worker's with the window thread's.
#include "common/dialogs/waitform.h"
#include "common/session.h"
#include "data/dbconnection.h"
#include "data/longread.h"
#include "platform/files.h"
#include "ratioreporter.h"
#include "shopdata.h"

#include <filesystem>
#include <iostream>

namespace shopdata {

inline bool openReportShop(long orders)
{
    double upgrade = -1;
    const std::filesystem::path file = indexedShopDatabase(orders, upgrade);
    shopdata::useRunFolder(file.parent_path());
    if (!dbConnection.open()) {
        std::cerr << "cannot open " << file << "\n";
        return false;
    }
    sysIniPath = platform::fromNativePath((file.parent_path() / "sys.ini").string());
    amountDecimals = 2;
    currentOperatorRow.set("QX", "#0000=1#");
    installWaitWindow();
    helperCpuSeconds() = [] { return longread::readerCpuSeconds(); };
    return true;
}

}  // namespace shopdata
