#pragma once
// The document windows' fixture (a blank database with a few parts and partners, the clock held
// at 5 March 2024 10:30, the administrator of store 2 logged in, sys.ini in the test's folder, the
// toolbar icons) with the work-order window registered. Orders open through openDocument as the modules do: as a
// window of its own when no main window hosts pages, or modally in pop-up mode.
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/session.h"
#include "data/systemsettings.h"
#include "documents/opendocument.h"
#include "documents/window/windowfixture.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/qtbridge.h"
#include "platform/forms/superbtn.h"
#include "platform/ini.h"
#include "workorders/workorderform.h"
#include "workorders/workordermodel.h"
#include "workorders/workorderwindows.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QtTest/QTest>

#include <functional>
#include <string>
#include <vector>
#include "support/testsupport.h"

class WorkOrderWindowTest : public DocumentWindowTest {
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        systemSettings.setOptionChargeInFeedback("假");
        resetWorkOrderState();
        registerWorkOrderWindows();
    }
    void TearDown() override
    {
        closeOwnedWindows();
        forms::pumpEvents();
        resetWorkOrderState();
        workOrderId.clear();
        workOrderKindId.clear();
        workOrderOpenMode.clear();
        workOrderSourceTag.clear();
        systemSettings.setOptionChargeInFeedback("");
        DocumentWindowTest::TearDown();
    }

    // Opens a new order of the mode ("913101" is mode 0, "913110" mode 1) as the modules do; in
    // pop-up mode the check runs while the modal window is open, else on the open window.
    void openNewOrder(int mode, const std::function<void(WorkOrderForm&)>& check)
    {
        const bool popup = platform::getPrivateProfileString("窗口", "工单窗口弹出模式", "", sysIniPath) == "真";
        bool ran = false;
        if (popup)
            platform::scriptedModalSteps().push_back([&](forms::Window& window) {
                auto* form = dynamic_cast<WorkOrderForm*>(&window);
                ASSERT_NE(nullptr, form);
                ran = true;
                check(*form);
            });
        openDocument("1", "", mode, 1);
        if (!popup && currentWorkOrderWindow) {
            ran = true;
            check(*currentWorkOrderWindow);
        }
        platform::scriptedModalSteps().clear();
        EXPECT_TRUE(ran) << "the window did not open";
    }
    // Opens the stored order as the modules do and runs the check on the open window.
    void openOrder(const std::string& id, const std::function<void(WorkOrderForm&)>& check)
    {
        openDocument("1", id, 0, 1);
        ASSERT_NE(nullptr, currentWorkOrderWindow) << "the window did not open";
        check(*currentWorkOrderWindow);
    }
    // The header field's shown text and record ID, and setting them as a picker does.
    static std::string field(const std::string& key)
    {
        return workOrderHeaderPanel.getFieldText(workOrderHeaderPanel.findField(key));
    }
    static std::string fieldId(const std::string& key)
    {
        return workOrderHeaderPanel.getFieldId(workOrderHeaderPanel.findField(key));
    }
    static void setField(const std::string& key, const std::string& text, const std::string& id = std::string())
    {
        const int i = workOrderHeaderPanel.findField(key);
        ASSERT_GT(i, 0) << key;
        workOrderHeaderPanel.setFieldText(i, text);
        if (!id.empty()) workOrderHeaderPanel.setFieldId(i, id);
    }
    // Opens the named module window modally with the tag, as its openers do, and runs the check on
    // it while it is open.
    template <class Form>
    void openModal(const std::string& name, const std::string& tag, const std::function<void(Form&)>& check)
    {
        bool ran = false;
        platform::scriptedModalSteps().push_back([&](forms::Window& window) {
            auto* form = dynamic_cast<Form*>(&window);
            ASSERT_NE(nullptr, form);
            ran = true;
            check(*form);
        });
        openWindow(name, {WindowPlacement::Modal, nullptr, tag});
        platform::scriptedModalSteps().clear();
        EXPECT_TRUE(ran) << name << " did not open";
    }
    static std::vector<std::string> fieldKeys(const FieldPanel& panel)
    {
        std::vector<std::string> keys;
        for (int i = 1; i <= panel.getFieldCount(); ++i) keys.push_back(panel.getFieldKey(i));
        return keys;
    }
    static std::vector<std::string> captions(const forms::EGrid& grid)
    {
        std::vector<std::string> texts;
        for (int c = 0; c < grid.colCount(); ++c) texts.push_back(grid.cellText(0, c));
        return texts;
    }
    static std::vector<int> widths(const forms::EGrid& grid)
    {
        std::vector<int> list;
        for (int c = 0; c < grid.colCount(); ++c) list.push_back(grid.columnWidth(c));
        return list;
    }
    static std::vector<std::string> tags(const ToolbarButtons& buttons)
    {
        std::vector<std::string> list;
        for (const auto& ref : buttons)
            if (const forms::SuperBtn* b = ref.get()) list.push_back(b->tag);
        return list;
    }
    // Types the text into the grid's cell as the operator does: a key opens the cell's editor,
    // Enter ends the edit.
    static void typeIntoCell(forms::EGrid& grid, int row, int col, const std::string& text)
    {
        auto* view = static_cast<QTableView*>(grid.widget());
        grid.setFocusCell(row, col);
        view->edit(view->currentIndex());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // Without focus the open editor is the one not hidden: a closed one waits for deletion.
        if (!editor)
            for (QLineEdit* open : view->findChildren<QLineEdit*>())
                if (!open->isHidden()) editor = open;
        ASSERT_NE(nullptr, editor) << "the cell did not open for editing";
        editor->selectAll();
        QTest::keyClicks(editor, forms::toQ(text));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    // The toolbar button of the tag, and a click on it with the mouse.
    static forms::SuperBtn* button(const ToolbarButtons& buttons, const std::string& tag)
    {
        for (const auto& ref : buttons)
            if (forms::SuperBtn* b = ref.get(); b && b->tag == tag) return b;
        return nullptr;
    }
    static void click(const ToolbarButtons& buttons, const std::string& tag)
    {
        forms::SuperBtn* b = button(buttons, tag);
        ASSERT_NE(nullptr, b) << tag;
        QTest::mouseClick(b->widget(), Qt::LeftButton);
        QApplication::processEvents();
    }
    static std::string renderingPath(const std::string& name)
    {
        return testsupport::renderingPath("workorders", name);
    }
};
