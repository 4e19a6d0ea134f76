#pragma once
// The operator's action while another workstation holds the database file: the window's read waits,
// the wait sheet offers 取消, and it is clicked (real events). The other workstation lets go after.
#include "common/dialogs/waitform.h"

#include <QTest>
#include <QTimer>
#include <sqlite3.h>

#include <functional>
#include <string>

namespace testsupport {

// True when the sheet offered 取消 and it was clicked.
inline bool actStoppingTheRead(const std::string& databaseFile, const std::function<void()>& act)
{
    sqlite3* other = nullptr;
    if (sqlite3_open(databaseFile.c_str(), &other) != SQLITE_OK ||
        sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(other);
        return false;
    }
    bool offered = false;
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        WaitForm* sheet = currentWaitForm();
        if (!sheet || !sheet->stop.visible()) return;
        offered = true;
        clicker.stop();
        QTest::mouseClick(sheet->stop.widget(), Qt::LeftButton);
    });
    clicker.start(30);
    act();
    sqlite3_exec(other, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    return offered;
}

}  // namespace testsupport
