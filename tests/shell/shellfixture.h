#pragma once
// Each shell test has a run folder of its own with a copy of the blank database, the sys.ini path
// there, and the global objects in their start state.
#include "common/fieldpanel/fieldbox.h"
#include "common/session.h"
#include "data/dbconnection.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/forms/app.h"
#include "platform/forms/qtbridge.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"
#include "platform/ini.h"
#include "platform/processes.h"
#include "shell/loginform.h"
#include "shell/program.h"
#include "shell/shellwindows.h"
#include "support/testdb.h"
#include "support/testsupport.h"

#include <QImage>
#include <QRect>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

class ShellTest : public ::testing::Test {
protected:
    // The next 退出系统 dialog is answered with a click on the button.
    static void answerExitDialog(const std::string& button)
    {
        platform::scriptedModalSteps().push_back([button](forms::Window& w) {
            EXPECT_EQ("退出系统", w.caption());
            QTest::mouseClick(w.findAs<forms::SuperBtn>(button)->widget(), Qt::LeftButton);
        });
    }
    void SetUp() override
    {
        forms::ensureApplication();
        forms::setEndWhenNoWindowLeft(false);
        platform::clearShownMessages();
        platform::setRunFolderForTesting(dir.gbkPath());
        testsupport::freshDatabase(dir);
        createGlobalObjects();
        sysIniPath = dir.gbkPath() + "\\sys.ini";
        loginFillPause = 0;
        // Tests of this program run side by side: the single-instance test counts copies of a
        // program name of this test's own.
        platform::setOwnExecutableNameForTesting(programName);
    }
    void TearDown() override
    {
        releaseShellWindows();
        forms::pumpEvents();
        releaseGlobalObjects();
        platform::clearShownMessages();
        platform::setOwnExecutableNameForTesting("");
    }

    void openDatabase() { ASSERT_TRUE(dbConnection.open()); }

    // Runs SQL on the run folder's database through a connection of its own.
    void sql(const std::string& gbkSql)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dir.file("kv_data.wdb").c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        int rc = sqlite3_exec(db, gbkSql.c_str(), nullptr, nullptr, &error);
        std::string message = error ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << message;
    }
    // The first value of a query, read by a connection of its own.
    std::string value(const std::string& gbkSql)
    {
        sqlite3* db = nullptr;
        std::string out = "<none>";
        if (sqlite3_open_v2(dir.file("kv_data.wdb").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, gbkSql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                out.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return out;
    }
    // An operator account with a stored password as given (clear or hashed).
    void addOperator(int id, const std::string& number, const std::string& storedPassword,
                     const std::string& czy = "真", const std::string& xs = "假")
    {
        sql("insert into ygsj (ID, BH, MC, MM, XS, CZY, MDID, QX) values (" + std::to_string(id) + ", '" + number +
            "', '员工" + std::to_string(id) + "', '" + storedPassword + "', '" + xs + "', '" + czy + "', '3', '')");
    }

    std::string loginKey(const char* key)
    {
        return platform::getPrivateProfileString("login", key, "<none>", sysIniPath);
    }
    void setLoginKey(const char* key, const std::string& value)
    {
        platform::writePrivateProfileString("login", key, value, sysIniPath);
    }

    static std::vector<std::string> messages()
    {
        std::vector<std::string> texts;
        for (const auto& m : platform::shownMessages()) texts.push_back(m.text);
        return texts;
    }

    // The login fields, driven as an operator does: a click on a field's value box opens it, typing
    // replaces its content, a click on an empty part of the canvas commits it.
    static QPoint loginFieldPoint(int field, int dx = 0)
    {
        FieldBox b;
        splitFieldBox(loginFieldPanel.getFieldOptions(field), b, false);
        return QPoint(dx > 0 ? b.left + b.width + dx : b.left + b.width / 2, b.top + b.height / 2);
    }
    static void clickLoginCanvas(const QPoint& at)
    {
        QWidget* canvas = loginForm()->画板1.widget();
        QTest::mousePress(canvas, Qt::LeftButton, {}, at);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, at);
    }
    static void typeIntoLoginField(int field, const std::string& gbk)
    {
        clickLoginCanvas(loginFieldPoint(field));
        QWidget* editor = loginForm()->编辑框1.widget();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, forms::toQ(gbk));
    }
    static void commitLoginField() { clickLoginCanvas(QPoint(5, 5)); }

    // The bound is for a condition that never comes: a busy machine may take its time.
    static bool waitFor(const std::function<bool()>& condition, int ms = 30000)
    {
        return QTest::qWaitFor(condition, ms);
    }

    testsupport::TempDir dir;
    const std::string programName = "korvel_main_" + std::to_string(getpid());
};

inline std::string renderingPath(const std::string& name)
{
    return testsupport::renderingPath("shell", name);
}

// The window rendered into renderings/shell/<name>.png and read back from the file, as it shows;
// a null image when nothing was written.
inline QImage renderWindow(const forms::Window& window, const std::string& name)
{
    const std::string path = renderingPath(name);
    if (!window.savePng(path)) return QImage();
    return QImage(QString::fromStdString(path));
}

// Where a control lies in the rendering of its window, less an inset that leaves out its frame.
inline QRect renderedArea(const forms::Control& control, int inset = 3)
{
    return QRect(control.widget()->mapTo(control.window().widget(), QPoint(0, 0)), control.widget()->size())
        .adjusted(inset, inset, -inset, -inset);
}

// Pixels of the area (of a control, by default the whole image) that stand out from the colour
// most of them have: drawn text, lines and pictures. 0 when the area shows one plain colour or
// lies outside the image.
inline int inkPixels(const QImage& image, QRect area = QRect())
{
    if (area.isNull()) area = image.rect();
    area &= image.rect();
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y)];
    if (counts.empty()) return 0;
    QRgb ground = counts.begin()->first;
    for (const auto& [colour, n] : counts)
        if (n > counts[ground]) ground = colour;
    int ink = 0;
    for (const auto& [colour, n] : counts) {
        const int distance = std::abs(qRed(colour) - qRed(ground)) + std::abs(qGreen(colour) - qGreen(ground)) +
                             std::abs(qBlue(colour) - qBlue(ground));
        if (distance > 96) ink += n;
    }
    return ink;
}
inline int inkPixels(const QImage& image, const forms::Control& control, int inset = 3)
{
    return inkPixels(image, renderedArea(control, inset));
}

// The colour at (x, y) of the rendering as a Windows colour value (0xBBGGRR).
inline int renderedColour(const QImage& image, int x, int y)
{
    const QRgb c = image.pixel(x, y);
    return qRed(c) | qGreen(c) << 8 | qBlue(c) << 16;
}
