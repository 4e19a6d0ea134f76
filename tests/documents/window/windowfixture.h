#pragma once
// A copy of the blank database with a few parts, a supplier, a customer and an employee; the clock
// held at 5 March 2024 10:30; the operator 1 (a salesman) of store 2 logged in; sys.ini in the
// test's folder; the document windows registered.
#include "common/layouts/kinddefinitions.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/session.h"
#include "data/sqltext.h"
#include "data/tables/freshdb.h"
#include "documents/documentwindows.h"
#include "documents/genericdocumentform.h"
#include "documents/genericdocumentstate.h"
#include "documents/opendocument.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/json/jsonobject.h"
#include "support/toolbaricons.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class DocumentWindowTest : public FreshDbTest {
protected:
    void SetUp() override
    {
        forms::ensureApplication();
        FreshDbTest::SetUp();
        platform::setClockForTesting([] { return platform::makeDateTime(2024, 3, 5, 10, 30, 0); });
        sysIniPath = dir.gbkPath() + "\\sys.ini";
        currentOperatorRow.clear();
        currentOperatorRow.set("ID", "1");
        currentOperatorRow.set("YWY", "真");
        currentOperatorId = "1";
        currentOperatorName = "张三";
        currentStoreId = "2";
        resetGenericDocumentState();
        registerDocumentWindows();
        run("insert into khsj (ID,BH,MC,XS,KFBZ) values (5,'DW-0005','华南配件供应商','假','真'),(7,'DW-0007','李四家电','假','真')");
        run("insert into ygsj (ID,BH,MC) values (9,'YG-0009','王五')");
        run("insert into pjsj (ID,BH,MC,XH,GG,JLDW) values (12,'PJ-0012','压缩机','QXA-1','1.5匹','台'),"
            "(15,'PJ-0015','电容','CBB65','35uF','个'),(16,'PJ-0016','遥控器','KT-8','通用','个')");
    }
    void TearDown() override
    {
        resetGenericDocumentState();
        documentId.clear();
        documentKindId.clear();
        currentOperatorRow.clear();
        currentStoreId.clear();
        platform::setClockForTesting({});
        forms::pumpEvents();
        FreshDbTest::TearDown();
    }

    // Created with the fixture, after the application object.
    testsupport::ToolbarIcons toolbarIcons;

    // Opens the document through openDocument and runs the check on the window while it is open.
    void open(const std::string& kind, const std::string& id, const std::function<void(GenericDocumentForm&)>& check)
    {
        bool ran = false;
        platform::scriptedModalSteps().push_back([&](forms::Window& window) {
            auto* form = dynamic_cast<GenericDocumentForm*>(&window);
            ASSERT_NE(nullptr, form);
            ran = true;
            check(*form);
        });
        openDocument(kind, id);
        EXPECT_TRUE(ran) << "the window did not open";
        platform::scriptedModalSteps().clear();
    }
    // The texts of the message boxes shown so far.
    static std::vector<std::string> messages()
    {
        std::vector<std::string> texts;
        for (const auto& m : platform::shownMessages()) texts.push_back(m.text);
        return texts;
    }

    // The kind's built-in definition with a change, stored under its code.
    void storeDefinition(const std::string& code, const std::function<void(JsonObject&)>& change)
    {
        JsonObject definition;
        ASSERT_TRUE(definition.parse(builtinLayoutDefaults(code)));
        change(definition);
        run("insert into sysinfo (BH, MC, SZ, XS) values (" + quoteSql(code) + ", '', " + quoteSql(definition.toText()) +
            ", '')");
    }
    // A stored document of the kind with lines "part:quantity:price[:ZT]"; its ID.
    std::string storeDocument(const std::string& kind, const std::string& values,
                              const std::vector<std::string>& lines)
    {
        run("insert into wxsj (KID, " + values.substr(0, values.find('|')) + ") values ('" + kind + "', " +
            values.substr(values.find('|') + 1) + ")");
        const std::string id = scalar("select max(ID) from wxsj");
        for (const std::string& line : lines) {
            std::vector<std::string> parts;
            std::size_t start = 0;
            while (true) {
                const auto end = line.find(':', start);
                parts.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
                if (end == std::string::npos) break;
                start = end + 1;
            }
            const std::string zt = parts.size() > 3 ? parts[3] : std::string();
            run("insert into wxmx (DJID, PJID, SL, DJ, JE, ZT, KFID, SM) values ('" + id + "', '" + parts[0] + "', " +
                parts[1] + ", " + parts[2] + ", " + parts[1] + "*" + parts[2] + ", '" + zt + "', '1', '')");
        }
        return id;
    }
};
