#pragma once
// Each master-data test has its own copy of the blank database, a sys.ini of its own, the
// master-data windows registered and message boxes and modal windows answered from a script.
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/session.h"
#include "data/core/dbfixture.h"
#include "data/dbconnection.h"
#include "data/systemsettings.h"
#include "masterdata/masterdatawindows.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/window.h"
#include "support/operatorinput.h"
#include "support/testdb.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "support/testsupport.h"
#include "support/messageanswers.h"

class MasterDataTest : public DbTest {
protected:
    void SetUp() override
    {
        forms::ensureApplication();
        forms::setEndWhenNoWindowLeft(false);
        testsupport::freshDatabase(dir);
        DbTest::SetUp();
        sysIniPath = dir.gbkPath() + "\\sys.ini";
        listPageSize = 20;
        registerMasterDataWindows();
    }
    void TearDown() override
    {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DbTest::TearDown();
    }

    static std::vector<std::string> messages()
    {
        std::vector<std::string> texts;
        for (const auto& m : platform::shownMessages()) texts.push_back(m.text);
        return texts;
    }
    static std::string lastMessage()
    {
        return platform::shownMessages().empty() ? std::string() : platform::shownMessages().back().text;
    }
    // The next modal window gets this step.
    static void whenModal(platform::ModalStep step) { platform::scriptedModalSteps().push_back(std::move(step)); }
    static void answer(int result) { platform::scriptedMessageAnswers().push_back(result); }
    // The press of the button with this caption, as the operator sees it.
    static void answer(const char* caption) { testsupport::answerMessage(caption); }
};

inline std::string renderingPath(const std::string& name)
{
    return testsupport::renderingPath("masterdata", name);
}

// The texts of one grid column from row 1 on.
template <class Grid>
std::vector<std::string> columnTexts(const Grid& grid, int column)
{
    std::vector<std::string> out;
    for (int r = 1; r < grid.rowCount(); ++r) out.push_back(grid.cellText(r, column));
    return out;
}
