/*
 * Gives stock window tests a known catalogue, clean shared variables and an operator who answers
 * from queues. Setup fills the database and resets what the windows share through global
 * variables; a test then queues its answers and menu choices, acts on the widgets, and reads back
 * the messages shown. Answers must be queued before the click that raises the question, since the
 * box is answered while that click is still being handled.
 */
#pragma once
// The goods catalogue on its own copy of the blank database: part categories 3 空调配件 and
// 12 电视配件 under the root, 7 压缩机 and 8 电机 under 3; five parts, one of them retired; the
// stock windows registered; message boxes, menus and modal windows answered from a script.
#include "data/tables/freshdb.h"
#include "forms/qtapp.h"
#include "support/operatorinput.h"
#include "support/testsupport.h"
#include "support/treeinput.h"

#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/session.h"
#include "data/systemsettings.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/lists.h"
#include "stock/stockwindows.h"
#include "common/dialogs/dateconditionform.h"
#include "support/messageanswers.h"

#include <QApplication>
#include <QTreeWidget>

#include <algorithm>
#include <string>
#include <vector>

class StockTest : public FreshDbTest {
protected:
    // Derived fixtures call this before their own setup, because it creates the database and the
    // parts they build on.
    void SetUp() override
    {
        FreshDbTest::SetUp();
        // Tests open and close windows one after another; closing the last one must not end the
        // application under the tests still to run.
        forms::setEndWhenNoWindowLeft(false);
        registerStockWindows();
        registerDateConditionForm();
        listPageSize = 100;
        // Points the settings file into the test's own directory, so saved settings do not pass
        // from one test to the next.
        sysIniPath = dir.gbkPath() + "\\sys.ini";
        RecordRow admin;
        admin.setId(1);
        currentOperatorRow = admin;
        // The edit and move windows take their input from these globals; values left by an earlier
        // test would open them on the wrong part or category.
        partEditId.clear();
        partEditCategoryId = -1;
        partEditRow.clear();
        moveToIds.clear();
        moveToRows.clear();
        moveToTable.clear();
        moveToMode.clear();
        moveToNodeName.clear();
        moveToNodeParent = 0;
        // FXMBH names the parent: -1 puts 3 and 12 under the root, and 3 puts 7 and 8 under 空调配件.
        run("insert into pjlbsj (ID, MC, XMBH, FXMBH, PX) values (3, '空调配件', '3', '-1', '1'), (12, '电视配件', '12', '-1', '2'),"
            "(7, '压缩机', '7', '3', '1'), (8, '电机', '8', '3', '2')");
        part("20", "PJ-0001", "铜管", "00000003#", "1");
        // The fourth argument lists categories as eight-digit IDs, each closed by #. Part 21 is
        // thus in both 12 and 3, part 22 in 7 only, and part 24 in none.
        part("21", "PJ-0002", "遥控器", "00000012#00000003#", "2");
        part("22", "PJ-0003", "压缩机A", "00000007#", "备件");
        part("23", "PJ-0004", "旧电机", "00000008#", "配件", "XS = '真'");
        part("24", "PJ-0005", "螺丝", "", "3");
    }
    void TearDown() override
    {
        // Widgets given to deleteLater are destroyed here, while the database still stands;
        // ordinary event pumping outside an event loop can leave them waiting.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FreshDbTest::TearDown();
    }

    // Inserts a part in use, with XS 假; extra is then applied as raw assignments and can override
    // that, as it does for the retired part 23. The texts are pasted into the SQL, so quotes must
    // come doubled.
    void part(const std::string& id, const std::string& bh, const std::string& mc, const std::string& lbbm,
              const std::string& kind, const std::string& extra = std::string())
    {
        run("insert into pjsj (ID, BH, MC, LBBM, PJFL, XS) values (" + id + ", '" + bh + "', '" + mc + "', '" + lbbm + "', '" +
            kind + "', '假')");
        if (!extra.empty()) run("update pjsj set " + extra + " where ID = " + id);
    }

    // Takes a copy and orders it by bytes, for comparing lists whose order does not matter.
    static std::vector<std::string> sorted(std::vector<std::string> names)
    {
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> out;
        for (const auto& m : platform::shownMessages()) out.push_back(m.text);
        return out;
    }
    // Gives the first item with the caption, or -1; with equal captions in two branches the later
    // one cannot be reached this way.
    static int itemOf(const forms::TreeBox& t, const std::string& caption)
    {
        for (int i = 0; i < t.count(); ++i)
            if (t.itemCaption(i) == caption) return i;
        return -1;
    }
    // The menu item the operator picks from the next pop-up.
    static void pick(const std::string& item) { platform::scriptedMenuChoices().push_back(item); }
    static void answer(int result) { platform::scriptedMessageAnswers().push_back(result); }
    // The press of the button with this caption, as the operator sees it.
    static void answer(const char* caption) { testsupport::answerMessage(caption); }
    // A right click on the tree item, as the operator's mouse gives it.
    static void rightClickItem(forms::TreeBox& tree, int index)
    {
        auto* view = static_cast<QTreeWidget*>(tree.widget());
        QTreeWidgetItem* item = testsupport::treeItem(tree, index);
        // An item under a collapsed parent has no rectangle to click, so its ancestors are opened
        // first.
        for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) p->setExpanded(true);
        // Scroll before taking the rectangle: it is in viewport coordinates, which scrolling
        // shifts.
        view->scrollToItem(item);
        const QPoint at = view->visualItemRect(item).center();
        // The left click makes the item current before the right click asks for its menu.
        testsupport::click(view->viewport(), at);
        testsupport::click(view->viewport(), at, Qt::RightButton);
        forms::pumpEvents();
    }
    static void doubleClickItem(forms::TreeBox& tree, int index)
    {
        auto* view = static_cast<QTreeWidget*>(tree.widget());
        QTreeWidgetItem* item = testsupport::treeItem(tree, index);
        view->scrollToItem(item);
        const QPoint at = view->visualItemRect(item).center();
        // A plain click comes first, as with a real mouse, so the item is already current when the
        // double click arrives.
        testsupport::click(view->viewport(), at);
        testsupport::doubleClick(view->viewport(), at);
        forms::pumpEvents();
    }
    static std::string renderingPath(const std::string& name) { return testsupport::renderingPath("goods", name); }
};
