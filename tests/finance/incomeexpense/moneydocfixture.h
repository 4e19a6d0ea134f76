#pragma once
// The income and expense and the transfer windows on copies of the new database with a salesman
// and partners of both daily kinds added; the operator holds every right and works in store 1.
#include "finance/financefixture.h"

#include "common/dialogs/messagebox.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/picker/pickerform.h"
#include "common/session.h"
#include "platform/forms/bars.h"
#include "platform/forms/egrid.h"
#include "platform/forms/inputs.h"
#include "support/gridinput.h"
#include "support/testsupport.h"

#include <QToolBar>
#include <QToolButton>

#include <cstdio>
#include <string>
#include <vector>

namespace moneydoctest {

class MoneyDocTest : public FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        currentOperatorRow.set("QX", "#0000=1#");
        currentOperatorName = "管理员";
        currentOperatorId = "7";
        currentStoreId = "1";
        run("insert into ygsj (ID, BH, MC, YWY, XS) values (7, 'YG-7', '王业务', '真', '假')");
        run("insert into khsj (ID, BH, MC, YE, DWLX, XS) values (11, 'DW-11', '华达电器', 0, '日常收入单', '假'), "
            "(12, 'DW-12', '远方配件', 0, '日常支出单', '假'), (13, 'DW-13', '别类客户', 0, '客户', '假')");
    }

    static void choose(forms::ComboBox& box, int data)
    {
        for (int i = 0; i < box.count(); ++i)
            if (box.itemData(i) == data) box.choose(i);
        forms::pumpEvents();
    }
    static std::vector<int> dataOf(const forms::ComboBox& box)
    {
        std::vector<int> out;
        for (int i = 0; i < box.count(); ++i) out.push_back(box.itemData(i));
        return out;
    }
    static std::vector<std::string> row(const forms::EGrid& g, int r)
    {
        std::vector<std::string> out;
        for (int c = 0; c < g.colCount(); ++c) out.push_back(g.cellText(r, c));
        return out;
    }
    // The toolbar button by index, pressed with the mouse: on its arrow or on its face.
    static void press(forms::ToolBar& bar, int index, bool arrow)
    {
        auto* tb = static_cast<QToolBar*>(bar.widget());
        auto* button = qobject_cast<QToolButton*>(tb->widgetForAction(tb->actions().at(index)));
        ASSERT_NE(nullptr, button);
        testsupport::click(button, arrow ? QPoint(button->width() - 4, button->height() / 2) : QPoint(6, button->height() / 2));
        forms::pumpEvents();
    }
    static void menu(forms::ToolBar& bar, int index, const std::string& item)
    {
        platform::scriptedMenuChoices().push_back(item);
        press(bar, index, true);
    }
    // Picks the subject or account in the picker opened by a double click on the row's code cell;
    // the picker's mode is kept in seenMode.
    void pickInGrid(forms::EGrid& grid, int r, const std::string& id)
    {
        whenModal([this, id](forms::Window& w) {
            if (auto* picker = dynamic_cast<PickerForm*>(&w)) seenMode = picker->tag;
            pickerResultIds = id;
            w.close();
        });
        testsupport::doubleClickCell(grid, r, 1);
    }
    // Types the text into the cell as the operator would and ends with Enter.
    static void typeIntoCell(forms::EGrid& grid, int r, int c, const std::string& text)
    {
        testsupport::clickCell(grid, r, c);
        testsupport::typeGbk(testsupport::gridView(grid), text);
        testsupport::key(testsupport::gridView(grid), Qt::Key_Return);
        forms::pumpEvents();
    }
    static std::string iconvToUtf8(const std::string& path) { return testsupport::gbkFileAsUtf8(path); }
    static std::string utf8(const std::u8string& text) { return std::string(text.begin(), text.end()); }
    // How often the window asked before dropping typed content.
    static int questionsAsked()
    {
        int n = 0;
        for (const std::string& m : messages()) n += m == "内容已改变，是否保存？" ? 1 : 0;
        return n;
    }

    std::string seenMode;
};

}  // namespace moneydoctest
