#pragma once
// The staff windows on their own copy of the new database (the administrator, ID 1, BH "000",
// the only member), registered by name, the administrator logged in.
#include "data/tables/freshdb.h"
#include "support/operatorinput.h"
#include "support/panelinput.h"

#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/session.h"
#include "data/rights.h"
#include "data/systemsettings.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/bars.h"
#include "platform/forms/qtbridge.h"
#include "staff/staffwindows.h"

#include <QApplication>
#include <QToolButton>
#include <sqlite3.h>

#include <string>
#include <vector>
#include "support/testsupport.h"
#include "support/messageanswers.h"
#include "support/toolclick.h"

class StaffTest : public FreshDbTest {
protected:
    void SetUp() override
    {
        FreshDbTest::SetUp();
        forms::setEndWhenNoWindowLeft(false);
        registerStaffWindows();
        listPageSize = 100;
        currentStoreId.clear();
        currentOperatorId = "1";
        sysIniPath = dir.gbkPath() + "\\sys.ini";
        RecordRow admin;
        admin.setId(1);
        currentOperatorRow = admin;
        staffEditId.clear();
    }
    void TearDown() override
    {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FreshDbTest::TearDown();
    }

    // Logs in an operator other than the administrator with this rights text.
    static void operatorWithRights(const std::string& rights, const std::string& store = std::string())
    {
        RecordRow op;
        op.setId(7);
        op.set("QX", rights);
        currentOperatorRow = op;
        currentOperatorId = "7";
        currentStoreId = store;
    }

    // A staff row written past the program; answers its ID.
    std::string member(const std::string& id, const std::string& bh, const std::string& mc,
                       const std::string& extra = std::string())
    {
        run("insert into ygsj (ID, BH, MC, XS, CZY, YWY, QXZID) values (" + id + ", '" + bh + "', '" + mc +
            "', '假', '假', '真', '真')");
        if (!extra.empty()) run("update ygsj set " + extra + " where ID = " + id);
        return id;
    }

    // The toolbar button of that caption, clicked with the mouse.
    static void clickTool(forms::ToolBar& toolbar, const std::string& caption) { testsupport::clickTool(toolbar, caption); }

    static void whenModal(platform::ModalStep step) { platform::scriptedModalSteps().push_back(std::move(step)); }
    static void answer(int result) { platform::scriptedMessageAnswers().push_back(result); }
    // The press of the button with this caption, as the operator sees it.
    static void answer(const char* caption) { testsupport::answerMessage(caption); }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> out;
        for (const auto& m : platform::shownMessages()) out.push_back(m.text);
        return out;
    }
    std::string lastMessage() const { return messages().empty() ? std::string() : messages().back(); }
    static std::string renderingPath(const std::string& name) { return testsupport::renderingPath("staff", name); }
};
