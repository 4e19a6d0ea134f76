#pragma once
// The finance windows on their own copy of the new database (its chart of accounts as shipped),
// registered by name; message boxes, modal windows and pop-up menus answered from a script.
#include "data/tables/freshdb.h"
#include "support/operatorinput.h"

#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/session.h"
#include "finance/financewindows.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/qtbridge.h"
#include "platform/forms/window.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <string>
#include <vector>
#include "support/testsupport.h"
#include "support/messageanswers.h"
#include "support/toolclick.h"

class FinanceTest : public FreshDbTest {
protected:
    void SetUp() override
    {
        FreshDbTest::SetUp();
        forms::ensureApplication();
        forms::setEndWhenNoWindowLeft(false);
        registerFinanceWindows();
        currentStoreId.clear();
        sysIniPath = dir.gbkPath() + "\\sys.ini";
        subjectEditId.clear();
        subjectEditParent.clear();
        subjectSaved = 0;
    }
    void TearDown() override
    {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FreshDbTest::TearDown();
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
    static std::string renderingPath(const std::string& name) { return testsupport::renderingPath("finance", name); }

    // The toolbar button of that caption, clicked with the mouse.
    static void clickTool(forms::ToolBar& toolbar, const std::string& caption) { testsupport::clickTool(toolbar, caption); }
    static void clickButton(forms::Control& button)
    {
        testsupport::click(button.widget());
        forms::pumpEvents();
    }
    // Replaces the box's text as the operator would: select all, type (GBK text).
    static void typeInto(forms::Control& box, const std::string& gbk)
    {
        testsupport::click(box.widget());
        QTest::keyClick(box.widget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box.widget(), Qt::Key_Delete);
        for (QChar c : forms::toQ(gbk)) QTest::sendKeyEvent(QTest::Click, box.widget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
};
