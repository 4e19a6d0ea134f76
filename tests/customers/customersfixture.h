#pragma once
// The customer-care windows on their own copy of the new database (the root follow-up group, ID 1,
// nodeid "7"), registered by name, the administrator logged in and the clock fixed.
#include "data/tables/freshdb.h"
#include "support/operatorinput.h"
#include "support/treeinput.h"

#include "common/dates.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/session.h"
#include "customers/customerswindows.h"
#include "data/rights.h"
#include "data/systemsettings.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/lists.h"
#include "platform/forms/qtbridge.h"
#include "support/messageanswers.h"
#include "support/toolclick.h"

#include <QApplication>
#include <QKeyEvent>
#include <QToolButton>

#include <string>
#include <vector>

class CustomersTest : public FreshDbTest {
protected:
    void SetUp() override
    {
        FreshDbTest::SetUp();
        forms::setEndWhenNoWindowLeft(false);
        registerCustomerWindows();
        listPageSize = 100;
        currentStoreId.clear();
        currentOperatorId = "1";
        sysIniPath = dir.gbkPath() + "\\sys.ini";
        RecordRow admin;
        admin.setId(1);
        currentOperatorRow = admin;
        platform::setClockForTesting([] { return platform::makeDateTime(2026, 3, 9, 14, 5, 30); });
        lastCurrentTime = getCurrentDateTime();
    }
    void TearDown() override
    {
        platform::setClockForTesting({});
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FreshDbTest::TearDown();
    }

    static void operatorWithRights(const std::string& rights, const std::string& store)
    {
        RecordRow op;
        op.setId(7);
        op.set("QX", rights);
        currentOperatorRow = op;
        currentOperatorId = "7";
        currentStoreId = store;
    }

    // A catalogue row written past the program, under the parent path; answers its ID.
    std::string catalogueRow(const std::string& id, const std::string& parentPath, bool group, const std::string& mc,
                             const std::string& je = "", const std::string& xs = "假")
    {
        writeElsewhere("insert into hfxx (ID, isgroup, nodeid, BH, MC, JE, XS, SPYM, BZ) values (" + id + ", '" +
                       (group ? "1" : "0") + "', '" + parentPath + "." + id + "', 'B" + id + "', '" + mc + "', " +
                       (je.empty() ? "''" : je) + ", '" + xs + "', '', '')");
        return id;
    }

    static void clickTool(forms::ToolBar& toolbar, const std::string& caption) { testsupport::clickTool(toolbar, caption); }
    // A click on the list row, as the operator makes it.
    static void clickRow(forms::ListView& list, int row)
    {
        auto* view = static_cast<QTreeWidget*>(list.widget());
        QTreeWidgetItem* item = view->topLevelItem(row);
        ASSERT_NE(nullptr, item);
        view->scrollToItem(item);
        const QRect rect = view->visualItemRect(item);
        testsupport::click(view->viewport(), QPoint(rect.left() + 200, rect.center().y()));
        forms::pumpEvents();
    }
    static void doubleClickRow(forms::ListView& list, int row)
    {
        auto* view = static_cast<QTreeWidget*>(list.widget());
        const QRect rect = view->visualItemRect(view->topLevelItem(row));
        testsupport::doubleClick(view->viewport(), QPoint(rect.left() + 200, rect.center().y()));
        forms::pumpEvents();
    }
    // Each row as indent + caption, "*" marking a ticked one.
    static std::vector<std::string> rows(const forms::ListView& list)
    {
        std::vector<std::string> out;
        for (int r = 0; r < list.count(); ++r)
            out.push_back(std::string(static_cast<std::size_t>(list.itemIndent(r)), '>') + list.itemCaption(r) +
                          (list.itemChecked(r) ? "*" : ""));
        return out;
    }

    // Typed into the box as key presses carrying the text (Chinese included), after a click into it.
    static void typeInto(forms::EditBox& box, const std::string& text)
    {
        box.setText("");
        QWidget* target = box.widget();
        testsupport::click(target);
        if (QWidget* focused = QApplication::focusWidget()) target = focused;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, forms::toQ(text));
        QApplication::sendEvent(target, &press);
    }
    static void whenModal(platform::ModalStep step) { platform::scriptedModalSteps().push_back(std::move(step)); }
    static void answer(int result) { platform::scriptedMessageAnswers().push_back(result); }
    // The press of the button with this caption, as the operator sees it.
    static void answer(const char* caption) { testsupport::answerMessage(caption); }
    static std::vector<std::string> messages()
    {
        std::vector<std::string> out;
        for (const auto& m : platform::shownMessages()) out.push_back(m.text);
        return out;
    }
    static std::string renderingPath(const std::string& name) { return testsupport::renderingPath("customers", name); }
};
