// Two workstations on one order: a save, audit or print from a window whose order another
// workstation saved since it was loaded writes nothing, tells who changed it and keeps what was
// typed; a change to nothing the window loaded lets the save through. The other workstation's
// save is written through a connection of its own between the window's load and its save. The
// window's own writes besides its save (客户编辑, the remark of an audited order) are checked and
// taken as its own.
#include "workorders/window/workorderfixture.h"

#include "data/writeguard.h"
#include "workorders/window/statementsseen.h"
#include "masterdata/partners/partnereditform.h"
#include "platform/messageanswers.h"
#include "support/messageanswers.h"
#include "support/operatorinput.h"
#include "support/panelinput.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What the other workstation's save leaves in its log entry.
const char* const kOtherLog =
    "insert into czjl (MC, RQ, SZ, DJID) values ('李强(192.168.1.8)', '2024-03-05 10:41', '修改工单WX-0040', '40')";
// Its save adding a part line: the pump leaves warehouse 1, 2 → 1.
const char* const kOtherPartLine =
    "insert into wxmx (DJID, BH, KID, PJID, SL, DJ, CBDJ, JE, KFID, MDID, ZT) values "
    "('40', 'WX-0040', '1', '12', -1, 150, 100, -150, '1', '2', '用户结算');"
    "update pjkc set Qty = Qty - 1 where PJID = '12' and KFID = '1'";

class WorkOrderTwoWorkstations : public WorkOrderWindowTest {
protected:
    void SetUp() override
    {
        WorkOrderWindowTest::SetUp();
        run("insert into pjkc (PJID, KFID, Qty, Price) values ('12', '1', 2, 100)");
        run("insert into wxsj (ID, BH, NO, KID, MDID, ZH, DWID, KHXM, GDDH, BX, HHZT, SH, RQ, BXGZ) values"
            " (40, 'WX-0040', 40, '1', '2', '0', '7', '李四家电', '13800000000', '保外', '在修', '', '2024-03-05 09:00',"
            " '冰箱不制冷'),"
            " (41, 'WX-0041', 41, '1', '2', '0', '7', '李四家电', '13800000000', '保外', '在修', '', '2024-03-05 09:00', '')");
    }
    void TearDown() override
    {
        registerWindow("PartnerEditForm", nullptr);
        WorkOrderWindowTest::TearDown();
    }
    void save() { click(workOrderMainToolbarButtons, "save"); }
    // 客户编辑 with the partner editor of the program; in it, edit runs (before its save, when it
    // saves). True when the editor opened.
    bool editCustomer(const std::function<void(PartnerEditForm&)>& edit, bool savePartner = true)
    {
        registerWindow("PartnerEditForm", [](const WindowRequest&) { return std::make_unique<PartnerEditForm>(); });
        bool opened = false;
        platform::scriptedModalSteps().push_back([&](forms::Window& window) {
            auto* editor = dynamic_cast<PartnerEditForm*>(&window);
            ASSERT_NE(nullptr, editor);
            opened = true;
            edit(*editor);
            if (savePartner)
                testsupport::click(editor->saveButton.widget());
            else
                editor->close();
        });
        click(workOrderSubToolbarButtons, "khbj");
        platform::scriptedModalSteps().clear();
        return opened;
    }
    static void typePartner(PartnerEditForm& editor, const std::string& key, const std::string& text)
    {
        const int i = editor.partnerEditPanel.findField(key);
        ASSERT_GT(i, 0) << key;
        editor.partnerEditPanel.setFieldText(i, text);
    }
    std::string contact() { return sqliteTool("select KHXM || '|' || GDDH || '|' || BXGZ from wxsj where ID = 40"); }
    static void typeRemark(WorkOrderForm& form, const std::string& text)
    {
        testsupport::click(form.编辑框备注.widget());
        testsupport::typeGbk(form.编辑框备注.widget(), text);
    }
    static int partLines(const forms::EGrid& grid)
    {
        int lines = 0;
        for (int r = 1; r < grid.rowCount(); ++r) lines += grid.cellText(r, grid.colCount() - 1) == "12";
        return lines;
    }
    std::string order() { return sqliteTool("select BXGZ || '|' || ifnull(BZ, '') from wxsj where ID = 40"); }
    // Another workstation saves the order's header, then the window saves a remark over it, 否
    // answering whatever it is asked.
    void saveAfterAnotherWorkstationsSave(WorkOrderForm& form)
    {
        writeElsewhere(std::string("update wxsj set BXGZ = '冰箱不制冷(分店补记)' where ID = 40;") + kOtherLog);
        typeRemark(form, "第三次");
        platform::clearShownMessages();
        platform::scriptedMessageAnswers().push_back(kMessageNo);
        save();
    }
    std::string partRows() { return sqliteTool("select PJID, SL from wxmx where DJID = '40'"); }
    std::string stock() { return sqliteTool("select Qty from pjkc where PJID = '12' and KFID = '1'"); }
};

TEST_F(WorkOrderTwoWorkstations, ASaveAfterAnotherWorkstationsSaveIsRefusedWholeAndKeepsWhatWasTyped)
{
    struct Case {
        const char* what;
        std::string elsewhere;
        std::string order, parts, stock;
    };
    const Case cases[] = {
        {"a part line added", std::string(kOtherPartLine) + ";" + kOtherLog, "冰箱不制冷|", "12|-1.0", "1.0"},
        {"a header field", std::string("update wxsj set BXGZ = '冰箱不制冷(分店补记)' where ID = 40;") + kOtherLog,
         "冰箱不制冷(分店补记)|", "", "2.0"},
        {"a repairer added", std::string("insert into wxyg (DJID, YGID, WXYTC) values ('40', '9', 20);") + kOtherLog, "冰箱不制冷|",
         "", "2.0"},
        // 派工 from the repair list: the state and the repairer change.
        {"dispatched to a repairer",
         std::string("delete from wxyg where DJID = '40'; update wxsj set HHZT = '在修', PGRQ = '2024-03-05 10:35', WXYXM = '王五',"
                     " WXYID = '9' where ID = 40; insert into wxyg (YGID, DJID, WXYTC, WXYQTTC, RQ) values ('9', '40', '', '',"
                     " '2024-03-05 10:35');") +
             kOtherLog,
         "冰箱不制冷|", "", "2.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openOrder("40", [&](WorkOrderForm& form) {
            writeElsewhere(c.elsewhere);
            typeRemark(form, "总店补记");
            platform::clearShownMessages();
            platform::scriptedMessageAnswers().push_back(kMessageNo);
            save();
            ASSERT_EQ(1u, messageCount());
            const std::string told = lastMessage();
            for (const char* part : {"WX-0040", "其他工作站", "李强(192.168.1.8)", "2024-03-05 10:41", "没有写入", "打开已保存的单据"})
                EXPECT_NE(std::string::npos, told.find(part)) << part << " in " << told;
            // Nothing written: the other save stands whole, its stock moved once.
            EXPECT_EQ(c.order, order());
            EXPECT_EQ(c.parts, partRows());
            EXPECT_EQ(c.stock, stock());
            EXPECT_EQ("1", scalar("select count(*) from czjl where DJID = '40'"));
            // 否 keeps what was typed on screen.
            EXPECT_EQ("总店补记", form.编辑框备注.text());
            EXPECT_EQ(0, partLines(form.高级表格配件));
            // Saved again from the same stale window: refused again.
            platform::scriptedMessageAnswers().push_back(kMessageNo);
            save();
            EXPECT_EQ(2u, messageCount());
            EXPECT_EQ(c.order, order());
        });
        closeOwnedWindows();
        forms::pumpEvents();
        // The next case starts from the order as it was.
        writeElsewhere("delete from wxmx; delete from wxyg; delete from czjl; update pjkc set Qty = 2;"
                       " update wxsj set BXGZ = '冰箱不制冷', BZ = '', WXYXM = '', WXYID = '' where ID = 40");
    }
}

TEST_F(WorkOrderTwoWorkstations, OpeningTheStoredOrderShowsTheOtherSaveAndTheTypedChangeThenGoesThrough)
{
    openOrder("40", [&](WorkOrderForm& form) {
        writeElsewhere(std::string(kOtherPartLine) + ";" + kOtherLog);
        typeRemark(form, "总店补记");
        platform::scriptedMessageAnswers().push_back(kMessageYes);
        save();
        // 是 shows the order as stored: the other workstation's line, no remark.
        EXPECT_EQ(1, partLines(form.高级表格配件));
        EXPECT_EQ("", form.编辑框备注.text());

        typeRemark(form, "总店补记");
        platform::clearShownMessages();
        save();
        EXPECT_EQ("  数据保存成功！      ", form.气球提示框1.text()) << lastMessage();
        EXPECT_TRUE(messages().empty()) << lastMessage();
        EXPECT_EQ("冰箱不制冷|总店补记", order());
        // The line was written back once and its stock moved once.
        EXPECT_EQ("12|-1.0", partRows());
        EXPECT_EQ("1.0", stock());
    });
}

// After its own save the window holds the order as that save left it, without reading it again:
// its next save goes through, and one after another workstation's save since is refused.
TEST_F(WorkOrderTwoWorkstations, AfterItsOwnSaveTheWindowSavesAgainAndRefusesAnotherWorkstationsSaveSince)
{
    openOrder("40", [&](WorkOrderForm& form) {
        for (const char* remark : {"第一次", "第二次"}) {
            SCOPED_TRACE(remark);
            typeRemark(form, remark);
            const std::string typed = form.编辑框备注.text();
            platform::clearShownMessages();
            save();
            EXPECT_TRUE(messages().empty()) << lastMessage();
            EXPECT_EQ("  数据保存成功！      ", form.气球提示框1.text());
            EXPECT_EQ("冰箱不制冷|" + typed, order());
            EXPECT_EQ(typed, form.编辑框备注.text());
        }
        const std::string saved = order();
        saveAfterAnotherWorkstationsSave(form);
        ASSERT_EQ(1u, messageCount());
        // Named by the other's entry, the first after the window's own.
        for (const char* part : {"其他工作站", "李强(192.168.1.8)", "2024-03-05 10:41"})
            EXPECT_NE(std::string::npos, lastMessage().find(part)) << part << " in " << lastMessage();
        EXPECT_EQ("冰箱不制冷(分店补记)|" + saved.substr(saved.find('|') + 1), order());
    });
}

TEST_F(WorkOrderTwoWorkstations, ChangesToNothingTheWindowLoadedLetTheSaveThrough)
{
    const std::pair<const char*, const char*> cases[] = {
        {"nothing", ""},
        {"the print and picture counters", "update wxsj set DYCS = 2, TPSL = 1 where ID = 40"},
        // 派单 to another store: the order's own columns stay, its notice outlives the saves.
        {"a hand-over to a store", "update wxsj set PDBMID = '3', PDRQ = '2024-03-05 10:20', JDYID = '', JDRQ = '0000-00-00' where ID = 40;"
                                   "insert into tctx (DJID, KID, NR, TXSZ) values ('40', '派单', '【派单到】城西店', '按小时{1}')"},
        {"another order", "update wxsj set BXGZ = '洗衣机不脱水' where ID = 41;"
                          "insert into wxmx (DJID, PJID, SL, KFID) values ('41', '12', -1, '1')"},
    };
    for (const auto& [what, elsewhere] : cases) {
        SCOPED_TRACE(what);
        run("update wxsj set BZ = '' where ID = 40");
        openOrder("40", [&](WorkOrderForm& form) {
            if (*elsewhere) writeElsewhere(elsewhere);
            typeRemark(form, "总店补记");
            platform::clearShownMessages();
            save();
            EXPECT_TRUE(messages().empty()) << lastMessage();
            EXPECT_EQ("冰箱不制冷|总店补记", order());
            // Saved twice from the window it left open: its own save is no other workstation's.
            typeRemark(form, "再补");
            save();
            EXPECT_TRUE(messages().empty()) << lastMessage();
            EXPECT_EQ("冰箱不制冷|总店补记再补", order());
        });
        closeOwnedWindows();
        forms::pumpEvents();
    }
    EXPECT_EQ("2", sqliteTool("select DYCS from wxsj where ID = 40"));
    EXPECT_EQ("3|派单", sqliteTool("select PDBMID || '|' || group_concat(tctx.KID) from wxsj join tctx on DJID = wxsj.ID where wxsj.ID = 40"));
}

TEST_F(WorkOrderTwoWorkstations, AuditAndPrintFromAStaleWindowAreRefused)
{
    openOrder("40", [&](WorkOrderForm& form) {
        writeElsewhere(std::string(kOtherPartLine) + ";" + kOtherLog);
        platform::scriptedMessageAnswers().push_back(kMessageNo);
        form.auditWorkOrder();
        EXPECT_NE(std::string::npos, lastMessage().find("其他工作站")) << lastMessage();
        EXPECT_EQ("", sqliteTool("select ifnull(SH, '') from wxsj where ID = 40"));
        EXPECT_EQ("0", sqliteTool("select count(*) from djfygl where DJID = '40'"));

        platform::clearShownMessages();
        platform::scriptedMessageAnswers().push_back(kMessageNo);
        form.printWorkOrder("");
        ASSERT_EQ(1u, messageCount());
        EXPECT_NE(std::string::npos, lastMessage().find("WX-0040")) << lastMessage();
        EXPECT_EQ("1.0", stock());
    });
}

TEST_F(WorkOrderTwoWorkstations, TheWindowsOwnCustomerEditIsNoOtherWorkstationsChange)
{
    openOrder("40", [&](WorkOrderForm& form) {
        ASSERT_TRUE(editCustomer([](PartnerEditForm& editor) {
            typePartner(editor, "MC", "李四家电城东");
            typePartner(editor, "GDDH", "0571-6666");
        }));
        EXPECT_TRUE(messages().empty()) << lastMessage();
        EXPECT_EQ("0571-6666", field("GDDH"));
        EXPECT_EQ("李四家电城东", field("DWID"));
        EXPECT_EQ("7", fieldId("DWID"));
        EXPECT_EQ("李四家电城东|0571-6666|冰箱不制冷", contact());

        // The order's next save is its own: the typed fault goes in beside the partner's contact.
        testsupport::typeAndEnter(workOrderHeaderPanel, "BXGZ", "冰箱不制冷门封破");
        typeRemark(form, "总店补记");
        save();
        EXPECT_TRUE(messages().empty()) << lastMessage();
        EXPECT_EQ("  数据保存成功！      ", form.气球提示框1.text());
        EXPECT_EQ("李四家电城东|0571-6666|冰箱不制冷门封破", contact());
        EXPECT_EQ("冰箱不制冷门封破|总店补记", order());
        EXPECT_EQ("李四家电城东|0571-6666", sqliteTool("select MC || '|' || GDDH from khsj where ID = 7"));

        // 客户编辑 once more and a save straight after it, without the order read in between.
        ASSERT_TRUE(editCustomer([](PartnerEditForm& editor) { typePartner(editor, "GDDH", "0571-7777"); }));
        typeRemark(form, "再补");
        save();
        EXPECT_TRUE(messages().empty()) << lastMessage();
        EXPECT_EQ("李四家电城东|0571-7777|冰箱不制冷门封破", contact());
        EXPECT_EQ("冰箱不制冷门封破|总店补记再补", order());
    });
}

TEST_F(WorkOrderTwoWorkstations, TheCustomerEditOfAnOrderChangedElsewhereWritesNothingIntoIt)
{
    const std::string otherPhone = std::string("update wxsj set GDDH = '0571-1111' where ID = 40;") + kOtherLog;
    struct Case {
        const char* when;
        bool beforeTheClick;  // else while the partner editor is open
        bool openStored;      // the answer to the offer
    };
    const Case cases[] = {{"between the load and the click", true, false}, {"while the partner editor is open", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        openOrder("40", [&](WorkOrderForm& form) {
            platform::clearShownMessages();
            if (c.beforeTheClick) writeElsewhere(otherPhone);
            testsupport::answerMessage(c.openStored ? "是" : "否");
            const bool opened = editCustomer([&](PartnerEditForm& editor) {
                if (!c.beforeTheClick) writeElsewhere(otherPhone);
                typePartner(editor, "GDDH", "0571-6666");
            });
            // Refused before the editor opens when it is known then: nothing is edited for nothing.
            EXPECT_EQ(!c.beforeTheClick, opened);
            ASSERT_EQ(1u, messageCount());
            for (const char* part : {"WX-0040", "其他工作站", "李强(192.168.1.8)", "没有写入", "打开已保存的单据"})
                EXPECT_NE(std::string::npos, lastMessage().find(part)) << part << " in " << lastMessage();
            // The other workstation's phone stands in the order; the partner is a record of its own.
            EXPECT_EQ("李四家电|0571-1111|冰箱不制冷", contact());
            EXPECT_EQ(c.beforeTheClick ? "" : "0571-6666", sqliteTool("select ifnull(GDDH, '') from khsj where ID = 7"));
            EXPECT_EQ(c.openStored ? "0571-1111" : "13800000000", field("GDDH"));
            // Its save stays refused until the stored order is opened.
            if (!c.openStored) {
                typeRemark(form, "总店补记");
                testsupport::answerMessage("否");
                save();
                EXPECT_EQ(2u, messageCount());
                EXPECT_EQ("冰箱不制冷|", order());
            }
        });
        closeOwnedWindows();
        forms::pumpEvents();
        writeElsewhere("delete from czjl; update wxsj set GDDH = '13800000000' where ID = 40; update khsj set GDDH = '' where ID = 7");
    }
}

TEST_F(WorkOrderTwoWorkstations, TheRemarkOfAnAuditedOrderChangedElsewhereIsRefused)
{
    run("update wxsj set SH = '3', SHYG = '张三', BZ = '旧' where ID = 40");
    const std::pair<const char*, const char*> cases[] = {
        {"its remark saved", "update wxsj set BZ = '分店补记' where ID = 40"},
        {"its audit cancelled", "update wxsj set SH = '1', SHYG = '' where ID = 40"},
    };
    for (const auto& [what, elsewhere] : cases) {
        SCOPED_TRACE(what);
        openOrder("40", [&](WorkOrderForm& form) {
            platform::clearShownMessages();
            writeElsewhere(std::string(elsewhere) + ";" + kOtherLog);
            const std::string theOthers = sqliteTool("select SH || '|' || BZ from wxsj where ID = 40");
            typeRemark(form, "总店补记");
            testsupport::answerMessages({"是", "否"});
            // The bar's 保存 serves no audited order: the save is reached as its other callers reach it.
            form.tellWorkOrderRefusal(form.saveWorkOrder());
            ASSERT_EQ(2u, messageCount());
            EXPECT_EQ("此单已审核，只能修改 [备注] 栏，是否继续保存？", messages().front());
            for (const char* part : {"WX-0040", "其他工作站", "李强(192.168.1.8)", "没有写入", "打开已保存的单据"})
                EXPECT_NE(std::string::npos, lastMessage().find(part)) << part << " in " << lastMessage();
            EXPECT_EQ(theOthers, sqliteTool("select SH || '|' || BZ from wxsj where ID = 40"));
            EXPECT_EQ("旧总店补记", form.编辑框备注.text());
        });
        closeOwnedWindows();
        forms::pumpEvents();
        writeElsewhere("delete from czjl; update wxsj set SH = '3', SHYG = '张三', BZ = '旧' where ID = 40");
    }
    // Nothing changed elsewhere: stored, and stored again from the same window.
    openOrder("40", [&](WorkOrderForm& form) {
        platform::clearShownMessages();
        for (const char* typed : {"一", "二"}) {
            typeRemark(form, typed);
            testsupport::answerMessage("是");
            form.saveWorkOrder();
        }
        EXPECT_EQ(2u, messageCount()) << lastMessage();
        EXPECT_EQ("3|旧一二", sqliteTool("select SH || '|' || BZ from wxsj where ID = 40"));
    });
}

// A save checks the order as the window loaded it once under its lock, its warehouse once, and
// takes it again once after its write; after the lock it reads neither the order's number nor the
// log's last entry again, knowing both from what it read and wrote.
TEST_F(WorkOrderTwoWorkstations, ASaveReadsWhatItChecksOnceAndNothingOfItAgainAfterItsLock)
{
    run("update wxsj set KFID = '1' where ID = 40");
    openOrder("40", [&](WorkOrderForm& form) {
        typeRemark(form, "总店补记");
        platform::clearShownMessages();
        StatementsSeen seen;
        save();
        EXPECT_TRUE(messages().empty()) << lastMessage();
        ASSERT_EQ("冰箱不制冷|总店补记", order());
        const std::string begin = "BEGIN IMMEDIATE", commit = "COMMIT";
        // The header whole: once under the lock (its audit and settlement), once to show it.
        EXPECT_EQ(1, seen.count("select  wxsj.* from wxsj  where wxsj.ID =", begin, commit));
        EXPECT_EQ(2, seen.count("select  wxsj.* from wxsj  where wxsj.ID ="));
        // Its identity: checked once, taken once after the write.
        EXPECT_EQ(2, seen.count("select ID,KID,ZDYG,ZDRQ from wxsj where ID ="));
        EXPECT_EQ(2, seen.count("select * from wxyg where DJID ="));
        EXPECT_EQ(1, seen.count("select MC, XS from kfsj where ID ="));
        EXPECT_EQ(1, seen.count("select ifnull(max(ID), 0) as ID from czjl where DJID ="));
        EXPECT_EQ(0, seen.count("select ID,BH from wxsj", commit));
    });
    // The window's next save, after another workstation's, is still refused by name.
    openOrder("40", [&](WorkOrderForm& form) {
        typeRemark(form, "再补记");
        save();
        saveAfterAnotherWorkstationsSave(form);
        ASSERT_EQ(1u, messageCount());
        EXPECT_NE(std::string::npos, lastMessage().find("李强(192.168.1.8)")) << lastMessage();
    });
}

}  // namespace
