// Two workstations on one order: a save, audit or print from a window whose order another
// workstation saved since it was loaded writes nothing, tells who changed it and keeps what was
// typed; a change to nothing the window loaded lets the save through. The other workstation's
// save is written through a connection of its own between the window's load and its save.
#include "workorders/window/workorderfixture.h"

#include "data/writeguard.h"
#include "platform/messageanswers.h"
#include "support/operatorinput.h"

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
    void save() { click(workOrderMainToolbarButtons, "save"); }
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
                       " update wxsj set BXGZ = '冰箱不制冷', BZ = '' where ID = 40");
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

TEST_F(WorkOrderTwoWorkstations, ChangesToNothingTheWindowLoadedLetTheSaveThrough)
{
    const std::pair<const char*, const char*> cases[] = {
        {"nothing", ""},
        {"the print and picture counters", "update wxsj set DYCS = 2, TPSL = 1 where ID = 40"},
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

}  // namespace
