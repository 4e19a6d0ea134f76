#pragma once
// The overdue reminder page on the work-order window's fixture, with the time zone set eight hours
// east of Coordinated Universal Time so that the engine's own 'now' and the local clock differ.
// "Now" (lastCurrentTime) is the engine's local time, held with the program's at the evening of a
// month's last day; orders are dated relative to it through the engine, so the ages the statements
// measure are known to the hour.
#include "workorders/window/workorderfixture.h"

#include "common/dates.h"
#include "orderlists/overduereminderform.h"
#include "orderlists/overduereminders.h"
#include "platform/forms/html.h"
#include "platform/forms/htmlview.h"
#include "support/heldclock.h"
#include "support/operatorinput.h"

#include <QPoint>
#include <QTreeWidget>
#include <QWidget>
#include <QtTest/QTest>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

class OverdueTest : public WorkOrderWindowTest {
protected:
    void SetUp() override
    {
        if (const char* tz = std::getenv("TZ")) savedTz = tz, hadTz = true;
        setenv("TZ", "CST-8", 1);
        tzset();
        clock = std::make_unique<testsupport::HeldClock>(platform::makeDateTime(2026, 6, 30, 21, 40, 15));
        WorkOrderWindowTest::SetUp();
        registerOverdueReminderWindow();
        lastCurrentTime = platform::textToDateTime(stored("select strftime('%Y-%m-%d %H:%M:%S','now','localtime')"));
        systemSettings.setVisitOverdueLimit("3");
        run("delete from ztk where ID > 0");
        // Limits 3 and 1.5 days; a quote in a name; no limit; no name; nothing overdue.
        run("insert into ztk (ID, MC, BJSJ) values (1, '待修', 3), (2, '在修', 1.5), (5, 'O''待', 2), (7, '已完工', ''),"
            " (8, '', 2), (9, '检测', 9)");
    }
    void TearDown() override
    {
        form.reset();
        forms::pumpEvents();
        systemSettings.setVisitOverdueLimit("");
        overduePageQuery = PageQuery();
        overdueColumnKeys = RecordList();
        WorkOrderWindowTest::TearDown();
        clock.reset();
        if (hadTz)
            setenv("TZ", savedTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    // The engine's local time the hours before now, as an order date "yyyy-mm-dd hh:mm".
    static std::string hoursAgo(int hours)
    {
        return "strftime('%Y-%m-%d %H:%M','now','localtime','-" + std::to_string(hours) + " hours')";
    }
    // The date of now plus the days, then the text after it (" 23:59", " 10:00").
    static std::string dayText(int days, const std::string& time)
    {
        return formatDate(lastCurrentTime + days, 0) + time;
    }
    // An order: its state, audit mark, date expression, completion text, follow-up and appointment.
    void addOrder(int id, const std::string& state, const std::string& audit, const std::string& dateExpression,
                  const std::string& completed = "", const std::string& followUp = "", const std::string& appointment = "")
    {
        run("insert into wxsj (ID, KID, BH, KHXM, HHZT, SH, RQ, WGRQ, HFJG, YYRQ, ZH) values (" + std::to_string(id) +
            ", '1', 'WX-" + std::to_string(id) + "', '客户" + std::to_string(id) + "', " + quoteSql(state) + ", '" + audit +
            "', " + dateExpression + ", " + quoteSql(completed) + ", " + quoteSql(followUp) + ", " + quoteSql(appointment) + ", '')");
    }

    OverdueReminderForm& openPage()
    {
        auto made = std::make_unique<OverdueReminderForm>();
        OverdueReminderForm& f = *made;
        form = std::move(made);
        f.load();
        f.showNormal();
        forms::pumpEvents();
        f.setOuterSize(1100, 700);
        forms::pumpEvents();
        return f;
    }
    // The page opened by a clerk (not the administrator) with the rights.
    OverdueReminderForm& openPageAsClerk(const std::string& rights)
    {
        RecordRow clerk;
        clerk.setId(7);
        clerk.set("QX", rights);
        currentOperatorRow = clerk;
        return openPage();
    }
    static std::vector<std::string> entries(const OverdueReminderForm& f)
    {
        std::vector<std::string> out;
        for (int i = 0; i < f.卷帘式菜单1.entryCount(); ++i)
            out.push_back(f.卷帘式菜单1.entryText(i) + "#" + std::to_string(f.卷帘式菜单1.entryNumber(i)));
        return out;
    }
    // A mouse click on the entry's header.
    static void clickEntry(OverdueReminderForm& f, int index)
    {
        int l = 0, t = 0, w = 0, h = 0;
        ASSERT_TRUE(f.卷帘式菜单1.headerRect(index, l, t, w, h));
        QWidget* header = f.卷帘式菜单1.widget()->childAt(QPoint(l + w / 2, t + h / 2));
        ASSERT_NE(nullptr, header) << index;
        testsupport::click(header);
        forms::pumpEvents();
    }
    static int entryOf(const OverdueReminderForm& f, int number)
    {
        for (int i = 0; i < f.卷帘式菜单1.entryCount(); ++i)
            if (f.卷帘式菜单1.entryNumber(i) == number) return i;
        return -1;
    }
    static QTreeWidget* tree(OverdueReminderForm& f) { return static_cast<QTreeWidget*>(f.超级列表框1.widget()); }
    // The list's rows as their column texts joined by "|".
    static std::vector<std::string> rows(const OverdueReminderForm& f)
    {
        std::vector<std::string> out;
        for (int i = 0; i < f.超级列表框1.count(); ++i) {
            std::string row;
            for (int c = 0; c < f.超级列表框1.captionedColumnCount(); ++c) row += (c ? "|" : "") + f.超级列表框1.itemText(i, c);
            out.push_back(row);
        }
        return out;
    }
    static std::vector<int> values(const OverdueReminderForm& f)
    {
        std::vector<int> out;
        for (int i = 0; i < f.超级列表框1.count(); ++i) out.push_back(f.超级列表框1.itemValue(i));
        return out;
    }
    static void clickLink(OverdueReminderForm& f, const std::string& code)
    {
        forms::HtmlView& view = f.简单超文本框1.view();
        const QPoint at = view.linkPosition(code);
        ASSERT_GE(at.x(), 0) << code;
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
        forms::pumpEvents();
    }
    // A right click on the row (-1: below the rows), then the menu item.
    static void chooseMenu(OverdueReminderForm& f, int row, const std::string& item)
    {
        QTreeWidget* t = tree(f);
        const QPoint at = row >= 0 ? QPoint(20, t->visualItemRect(t->topLevelItem(row)).center().y()) : QPoint(20, t->viewport()->height() - 5);
        platform::scriptedMenuChoices().push_back(item);
        QTest::mouseClick(t->viewport(), Qt::RightButton, {}, at);
        forms::pumpEvents();
    }
    std::vector<std::string> shownTexts() const
    {
        std::vector<std::string> out;
        for (const auto& m : platform::shownMessages()) out.push_back(m.text);
        return out;
    }

    std::unique_ptr<forms::Window> form;
    std::unique_ptr<testsupport::HeldClock> clock;
    std::string savedTz;
    bool hadTz = false;
};
