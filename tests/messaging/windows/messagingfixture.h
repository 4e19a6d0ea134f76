#pragma once
// The SMS windows on their own copy of the new database, registered by name, the administrator
// logged in, and the web service stood in for: each request is recorded and answered from a script.
#include "data/tables/freshdb.h"
#include "support/messageanswers.h"
#include "support/operatorinput.h"
#include "support/treeinput.h"

#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/session.h"
#include "data/dbconnection.h"
#include "data/systemsettings.h"
#include "messaging/windows/messagingwindows.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/bars.h"
#include "platform/forms/lists.h"
#include "platform/forms/qtbridge.h"
#include "support/toolclick.h"

#include <QApplication>
#include <QToolButton>
#include <QTreeWidget>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class MessagingTest : public FreshDbTest {
protected:
    void SetUp() override
    {
        FreshDbTest::SetUp();
        forms::setEndWhenNoWindowLeft(false);
        registerMessagingWindows();
        currentOperatorId = "1";
        currentOperatorName = "admin";
        sysIniPath = dir.gbkPath() + "\\sys.ini";
        smsMessageId.clear();
        smsOrderId.clear();
        systemSettings.setCloudAccount("");
        systemSettings.setCloudPassword("");
        dbConnection.setRemoteCallHandlerForTesting([this](const std::string& request) {
            requests.push_back(request);
            if (replies.empty()) return std::string();
            std::string reply = replies.front();
            replies.pop_front();
            return reply;
        });
    }
    void TearDown() override
    {
        dbConnection.setRemoteCallHandlerForTesting({});
        releaseSharedModemWorker();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FreshDbTest::TearDown();
    }

    // Pumps window events until the condition holds (at most half a minute, for a condition that
    // never comes: a busy machine may take its time).
    static bool waitFor(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end) {
            forms::pumpEventsFor(10);
            if (done()) return true;
        }
        return false;
    }
    static void clickRow(forms::ListView& list, int row)
    {
        auto* view = static_cast<QTreeWidget*>(list.widget());
        QTreeWidgetItem* item = view->topLevelItem(row);
        ASSERT_NE(nullptr, item);
        const QRect rect = view->visualItemRect(item);
        testsupport::click(view->viewport(), QPoint(rect.left() + 120, rect.center().y()));
        forms::pumpEvents();
    }
    static void rightClickRow(forms::ListView& list, int row)
    {
        auto* view = static_cast<QTreeWidget*>(list.widget());
        const QRect rect = view->visualItemRect(view->topLevelItem(row));
        testsupport::click(view->viewport(), QPoint(rect.left() + 120, rect.center().y()), Qt::RightButton);
        forms::pumpEvents();
    }
    static std::vector<std::string> messages()
    {
        std::vector<std::string> out;
        for (const auto& m : platform::shownMessages()) out.push_back(m.text);
        return out;
    }
    static std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }
    static void answer(const char* caption) { testsupport::answerMessage(caption); }
    // A click on the visible tool button with the caption (blanks around it ignored).
    static void clickTool(forms::ToolBar& toolbar, const std::string& caption) { testsupport::clickTool(toolbar, caption); }
    // The page window of the name as the registry makes it, loaded on its own.
    template <class Form>
    static std::unique_ptr<Form> openPage(const std::string& name)
    {
        std::unique_ptr<forms::Window> made;
        setPageOpener([&made](std::unique_ptr<forms::Window> window) { made = std::move(window); });
        openWindow(name, {WindowPlacement::Page, nullptr, std::string()});
        setPageOpener({});
        std::unique_ptr<Form> form(dynamic_cast<Form*>(made.get()));
        if (!form) return nullptr;
        made.release();
        form->load();
        forms::pumpEvents();
        return form;
    }
    static void choose(const char* menuItem) { platform::scriptedMenuChoices().push_back(menuItem); }

    std::vector<std::string> requests;
    std::deque<std::string> replies;
};
