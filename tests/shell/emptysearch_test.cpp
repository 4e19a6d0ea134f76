// A search box left empty limits nothing: rows whose column was never written (NULL, as a window
// that does not show the column leaves it) are listed beside those holding ''. The rows are counted
// by the sqlite3 program from the statement the list runs.
#include "data/tables/freshdb.h"

#include "messaging/calllog.h"
#include "orderlists/batchwork.h"
#include "orderlists/knowledgebase.h"
#include "platform/datetime.h"
#include "stock/shipping.h"
#include "workorders/missingparts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Stores a pair of rows for each list, 101 with its optional columns unwritten and 102 with them
// filled, then counts what the lists' own statements return. An empty box must give both rows. A
// filled one must give 102 alone, which shows that the condition really reaches the statement and
// that the count of two is not just a filter being ignored.
class EmptySearchTest : public FreshDbTest {
protected:
    void SetUp() override
    {
        FreshDbTest::SetUp();
        // One row of each list with its optional columns unwritten, one with them written.
        run("insert into wxsj (ID, KID, BH, RQ, SH, HHZT) values (101, '1', 'WX101', '2026-12-03 09:00', '3', '待修'), "
            "(102, '1', 'WX102', '2026-12-03 10:00', '3', '待修')");
        run("update wxsj set DQPP = 'Gree', WXYXM = '张三', BX = '保内', DQLB = '空调', XXLY = '电话', DJLX = '维修', "
            "FWLX = '上门', FJPH = 'YD1', HFNR = '浙A', HFSM = '快' where ID = 102");
        run("insert into pjsj (ID, BH, MC) values (101, 'PJ101', '电容')");
        run("insert into pjsj (ID, BH, MC, XH, PJCB) values (102, 'PJ102', '电机', 'M2', 'C2')");
        // DJID and PJID tie each line to the order and part of the same number, and KID '77' is
        // the kind the missing-parts cases pass in.
        run("insert into wxmx (ID, DJID, PJID, KFID, SL, XSL, TYSL, RQ, KID, XHY) values "
            "(101, '101', '101', '1', 1, 1, 0, '2026-12-03 09:00', '77', '真'), (102, '102', '102', '1', 1, 1, 0, '2026-12-03 10:00', '77', '真')");
        // Both orders get the same existing employee, so this column cannot be what sets them
        // apart.
        run("update wxsj set YJYGID = (select min(ID) from ygsj) where ID in (101, 102)");
        run("insert into ldrz (ID, RQ) values (101, '2026-12-03 09:00')");
        run("insert into ldrz (ID, LDHM, RQ) values (102, '0571', '2026-12-03 10:00')");
        run("insert into dxsj (ID, HM) values (101, '0571')");
        run("insert into dxsj (ID, HM, NR) values (102, '0572', '到了')");
        run("insert into wxzl (ID, MC, LBBM) values (101, '不制冷', '1')");
        run("insert into wxzl (ID, MC, XH, LBBM) values (102, '不开机', 'K2', '1')");
    }
    // The statement becomes a subquery, so its own conditions decide the count. It must not end in
    // a semicolon, which would break the outer select.
    long long listed(const std::string& sql) { return std::stoll(sqliteTool("select count(*) from (" + sql + ");")); }
};

TEST_F(EmptySearchTest, EmptyBoxesListRowsWhoseColumnsWereNeverWritten)
{
    const platform::DateTime from = platform::makeDateTime(2026, 12, 1, 0, 0);
    const platform::DateTime to = platform::makeDateTime(2026, 12, 31, 0, 0);

    batchwork::OrderFilters open;
    // Both orders are in the state 待修, so this choice drops neither; the brand added to the copy
    // below is the only difference between the two cases.
    open.stateIndex = 1;
    open.stateText = "待修";
    batchwork::OrderFilters gree = open;
    gree.brand = "Gree";

    shipping::ShipmentFilter shipments;
    shipments.start = from;
    shipments.end = to;
    shipping::ShipmentFilter waybill = shipments;
    // A part of the stored 'YD1' is enough. The model "M", the number "057" and the text "到" below
    // are likewise fragments of what row 102 holds.
    waybill.waybill = "YD";

    MissingPartsSearch missing;
    missing.from = from;
    missing.to = to;
    MissingPartsSearch model = missing;
    model.partModel = "M";

    struct Case {
        const char* list;
        std::string sql;
        long long rows;
    };
    // The cases come in pairs, 2 for the empty box and 1 for the filled one. With "057", call 102
    // matches by its 0571, while call 101 has a NULL number, which no comparison makes true, and
    // drops out.
    const Case cases[] = {
        {"batch orders, no filter", batchwork::orderSearchSql(open), 2},
        {"batch orders, a brand", batchwork::orderSearchSql(gree), 1},
        {"shipments, no box", shipping::shipmentSearchSql(shipments), 2},
        {"shipments, a waybill", shipping::shipmentSearchSql(waybill), 1},
        {"missing parts, no box", missingPartsSelect(missingPartsCondition(missing, "77")), 2},
        {"missing parts, a model", missingPartsSelect(missingPartsCondition(model, "77")), 1},
        {"call log, no number", messaging::callLogStatement("2026-12-01", "2026-12-31 23:59", ""), 2},
        {"call log, a number", messaging::callLogStatement("2026-12-01", "2026-12-31 23:59", "057"), 1},
        {"sms, no text", messaging::smsCenterStatement("", messaging::SmsBox::All), 2},
        {"sms, a text", messaging::smsCenterStatement("到", messaging::SmsBox::All), 1},
        {"knowledge, no text", "select * from wxzl " + knowledge::listCondition("", 0), 2},
        {"knowledge, a model", "select * from wxzl " + knowledge::listCondition("K2", 0), 1},
    };
    // EXPECT lets the remaining lists run after a failure, and the message carries the statement
    // so that it can be run by hand.
    for (const Case& c : cases) EXPECT_EQ(c.rows, listed(c.sql)) << c.list << ": " << c.sql;
}

}  // namespace
