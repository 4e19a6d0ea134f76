/*
 * Puts a test in front of the real knowledge base window, with an operator set and the database
 * marked as connected. A test first writes its rows with addNote, then calls open, which loads the
 * window, and then drives it with the click and typing helpers. These pump the event queue after
 * the input, so a test can check the result straight away. What the program showed is read back
 * from the platform's records of messages and dialogs. The fixture owns the window and destroys it
 * before the database is taken down.
 */
#pragma once
// The repair knowledge base on a fresh database: the window opened as the main menu opens it,
// entries written past the program, and the operator's input through real events.
#include "data/tables/freshdb.h"

#include "common/session.h"
#include "data/rights.h"
#include "data/sqltext.h"
#include "orderlists/knowledgebase.h"
#include "orderlists/repairassistantform.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/qtbridge.h"
#include "platform/ini.h"
#include "support/gridinput.h"
#include "support/operatorinput.h"
#include "support/testsupport.h"

#include <QPoint>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QWidget>
#include <QtTest/QTest>

#include <memory>
#include <string>
#include <vector>

class KnowledgeTest : public FreshDbTest {
protected:
    void SetUp() override
    {
        // Qt needs its application object before any widget is made, so this comes first.
        forms::ensureApplication();
        FreshDbTest::SetUp();
        sysIniPath = dir.gbkPath() + "\\sys.ini";
        currentOperatorRow.clear();
        currentOperatorRow.set("ID", "1");
        dbConnected = 1;
    }
    void TearDown() override
    {
        // The window goes first and its remaining events are run while the session is still set,
        // before the base class clears up.
        form.reset();
        forms::pumpEvents();
        dbConnected = 0;
        currentOperatorRow.clear();
        FreshDbTest::TearDown();
    }

    // The group counts from 0 and is stored from 1: group 0 is written as LBBM '1'. Texts pass
    // through quoteSql, so names with quotes can be used.
    void addNote(int id, int group, const std::string& name, const std::string& models, const std::string& bz = "",
                 const std::string& i1 = "1", const std::string& fj = "", const std::string& yj = "")
    {
        run("insert into wxzl (ID,MC,XH,BZ,LBBM,I1,FJ,YJ) values (" + std::to_string(id) + "," + quoteSql(name) + "," +
            quoteSql(models) + "," + quoteSql(bz) + "," + quoteSql(std::to_string(group + 1)) + "," + quoteSql(i1) + "," +
            quoteSql(fj) + "," + quoteSql(yj) + ")");
    }

    // The reference is good until the next open or the end of the test. A second call builds the
    // new window before the old one is destroyed.
    RepairAssistantForm& open(int width = 1000, int height = 660)
    {
        form = std::make_unique<RepairAssistantForm>();
        RepairAssistantForm& f = *form;
        f.load();
        f.showNormal();
        forms::pumpEvents();
        f.setOuterSize(width, height);
        forms::pumpEvents();
        return f;
    }

    // Clicks the middle of the group's header. A failed ASSERT here, as in the other helpers,
    // leaves only the helper and marks the test failed; the test itself runs on.
    static void clickGroup(RepairAssistantForm& f, int index)
    {
        int l = 0, t = 0, w = 0, h = 0;
        ASSERT_TRUE(f.卷帘式菜单1.headerRect(index, l, t, w, h));
        QWidget* header = f.卷帘式菜单1.widget()->childAt(QPoint(l + w / 2, t + h / 2));
        ASSERT_NE(nullptr, header);
        testsupport::click(header);
        forms::pumpEvents();
    }
    static void press(forms::ToolBar& bar, int index)
    {
        auto* qbar = static_cast<QToolBar*>(bar.widget());
        // The index is the place among the toolbar's actions, so the form's button constants have
        // to follow that order.
        QWidget* button = qbar->widgetForAction(qbar->actions().at(index));
        ASSERT_NE(nullptr, button);
        testsupport::click(button);
        forms::pumpEvents();
    }
    // A click on the list's item.
    static void clickItem(RepairAssistantForm& f, int index)
    {
        auto* tree = static_cast<QTreeWidget*>(f.超级列表框资料.widget());
        // The item's rectangle is in viewport coordinates, which is why the click goes to the
        // viewport and not to the tree.
        const QRect r = tree->visualItemRect(tree->topLevelItem(index));
        testsupport::click(tree->viewport(), r.center());
        forms::pumpEvents();
    }
    // One string for each row, its first two columns joined as "first|second", so a whole list can
    // be compared at once.
    static std::vector<std::string> listed(const RepairAssistantForm& f)
    {
        std::vector<std::string> out;
        for (int i = 0; i < f.超级列表框资料.count(); ++i)
            out.push_back(f.超级列表框资料.itemText(i, 0) + "|" + f.超级列表框资料.itemText(i, 1));
        return out;
    }
    static void typeInto(forms::Control& box, const std::string& gbk)
    {
        // The focus change is handled before the first key is sent, so that the box is ready to
        // take the typing.
        box.setFocus();
        forms::pumpEvents();
        testsupport::typeGbk(box.widget(), gbk);
        forms::pumpEvents();
    }
    // Types the answer into the input box and confirms it.
    static void answer(forms::Window& box, const std::string& text)
    {
        auto* edit = box.findAs<forms::EditBox>("编辑框_输入");
        auto* ok = box.findAs<forms::Button>("按钮_确定");
        // Both controls are looked up by name, and the check keeps a renamed one from being used
        // as a null pointer.
        ASSERT_TRUE(edit && ok);
        edit->setText(text);
        ok->click();
    }
    static QTextEdit& remarkEditor(RepairAssistantForm& f) { return f.编辑框备注.editor(); }
    static std::vector<std::string> messages()
    {
        std::vector<std::string> texts;
        for (const auto& m : platform::shownMessages()) texts.push_back(m.text);
        return texts;
    }
    static std::vector<std::string> modals()
    {
        std::vector<std::string> out;
        // The caption follows a colon only if there is one, so a dialog without a caption is
        // listed by its form name alone.
        for (const auto& m : platform::shownModals()) out.push_back(m.form + (m.caption.empty() ? "" : ":" + m.caption));
        return out;
    }

    // Empty until open is called.
    std::unique_ptr<RepairAssistantForm> form;
};
