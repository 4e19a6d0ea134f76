#pragma once
// The template designer opened as the operator opens it: from 样式设计 of the generic document
// window or of the work-order window, then driven with clicks and keys on its grid, toolbars,
// menus and panels.
#include "printing/documents/printfixture.h"

#include "common/modules/windowinputs.h"
#include "platform/datasrc.h"
#include "platform/dialogs.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/grid.h"
#include "platform/forms/inputs.h"
#include "platform/forms/lists.h"
#include "platform/forms/menu.h"
#include "platform/forms/superbtn.h"
#include "printing/templatedesigner.h"
#include "printing/templatestore.h"
#include "support/operatorinput.h"
#include "support/messageanswers.h"

#include <QApplication>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace designertest {

using namespace printtest;

class Designer : public PrintThroughWindows {
protected:
    void SetUp() override
    {
        PrintThroughWindows::SetUp();
        platform::createDirectory(dir.gbkPath() + "\\RePort");
    }
    void TearDown() override
    {
        printTemplateModified = 0;
        currentPrintTemplateId.clear();
        currentPrintTemplateKind.clear();
        PrintThroughWindows::TearDown();
    }

    using Check = std::function<void(PrintTemplateForm&)>;
    // The designer's next opening runs the check while it is open.
    void expectDesigner(const Check& check)
    {
        platform::scriptedModalSteps().push_back([this, check](forms::Window& w) {
            auto* form = dynamic_cast<PrintTemplateForm*>(&w);
            ASSERT_NE(nullptr, form) << w.formName();
            ++designerOpened;
            check(*form);
        });
    }
    // 样式设计 in the print balloon of a generic document of the kind.
    void designFromDocument(const std::string& kind, const Check& check)
    {
        const std::string id = storeDocument(kind, "BH|'D-0001'", {});
        open(kind, id, [&](GenericDocumentForm& form) {
            DocumentToolbar::click("xl2");
            expectDesigner(check);
            clickBalloonLink(form.气球提示框1, "样式设计");
        });
    }
    // 样式设计 in the print balloon of the work-order window.
    void designFromOrder(const Check& check)
    {
        run("insert into wxsj (ID, BH, NO, KID, MDID, ZH, RQ) values (40, 'WX-0040', 40, '1', '2', '0', '2024-03-05 10:30')");
        openOrder("40", [&](WorkOrderForm& form) {
            click(workOrderMainToolbarButtons, "xl2");
            expectDesigner(check);
            clickBalloonLink(form.气球提示框1, "样式设计");
        });
    }

    static void clickTool(forms::ToolBar& toolbar, int index)
    {
        auto* bar = static_cast<QToolBar*>(toolbar.widget());
        QWidget* button = bar->widgetForAction(bar->actions().at(index));
        ASSERT_NE(nullptr, button) << index;
        testsupport::click(button);
        QApplication::processEvents();
    }
    static QPoint centreOf(forms::Grid& grid, int row, int col)
    {
        return {grid.cellX(col) + grid.cellWidth(col) / 2, grid.cellY(row) + grid.cellHeight(row) / 2};
    }
    static void clickCell(PrintTemplateForm& f, int row, int col, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseClick(f.表格1.viewport(), Qt::LeftButton, mods, centreOf(f.表格1, row, col));
        QApplication::processEvents();
    }
    // A block selected as the operator does: a click on one corner, a shift-click on the other.
    static void selectBlock(PrintTemplateForm& f, int row, int col, int lastRow, int lastCol)
    {
        clickCell(f, row, col);
        if (lastRow != row || lastCol != col) clickCell(f, lastRow, lastCol, Qt::ShiftModifier);
    }
    static void rightClickCell(PrintTemplateForm& f, int row, int col)
    {
        QTest::mouseClick(f.表格1.viewport(), Qt::RightButton, {}, centreOf(f.表格1, row, col));
        QApplication::processEvents();
    }
    static std::string menu(PrintTemplateForm& f, const std::string& top, const std::string& item)
    {
        platform::scriptedMenuChoices().push_back(item);
        return f.菜单栏.open(top);
    }
    static void answer(int code) { platform::scriptedMessageAnswers().push_back(code); }
    // The press of the button with this caption, as the operator sees it.
    static void answer(const char* caption) { testsupport::answerMessage(caption); }
    static void typeIntoInputBox(const std::string& text, bool confirm = true)
    {
        platform::scriptedModalSteps().push_back([text, confirm](forms::Window& w) {
            auto* edit = w.findAs<forms::EditBox>("编辑框_输入");
            ASSERT_NE(nullptr, edit);
            edit->setText("");
            edit->setFocus();
            testsupport::type(edit->widget(), text.c_str());
            w.findAs<forms::Button>(confirm ? "按钮_确定" : "按钮_取消")->click();
        });
    }
    // Double-clicks the list's item (by reference, or by caption for an information item) as the
    // operator picks a field.
    static void pick(forms::ListView& list, const std::string& reference, int column = 1)
    {
        auto* tree = static_cast<QTreeWidget*>(list.widget());
        for (int i = 0; i < list.count(); ++i)
            if (list.itemText(i, column) == reference) {
                tree->scrollToItem(tree->topLevelItem(i));
                const QPoint at = tree->visualItemRect(tree->topLevelItem(i)).center();
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
                QApplication::processEvents();
                return;
            }
        FAIL() << "no item " << reference;
    }
    std::string sqlite(const std::string& sql) { return sqliteTool(sql); }

    int designerOpened = 0;
};

}  // namespace designertest
