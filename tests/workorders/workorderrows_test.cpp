// The rows a work-order save writes, made from the grids: part lines with their stock test, staff,
// services, and the summary columns of the header, on a copy of the blank database.
#include "data/tables/freshdb.h"

#include "common/modules/windowinputs.h"
#include "platform/datetime.h"
#include "workorders/workordermodel.h"
#include "workorders/workorderrows.h"

#include <gtest/gtest.h>

namespace {

using Cells = WorkOrderGridCells::Cells;

// Sets up the order as the window would leave it: the kind, its rules, the header and the grids.
// Assembling reads the header and also writes its summary columns, so tests check both the
// returned rows and workOrderHeader.
class WorkOrderRowsTest : public FreshDbTest {
protected:
    void SetUp() override
    {
        FreshDbTest::SetUp();
        // The clock reads 10:30 while the header's RQ says 09:00, so a test can see which of the
        // two a row's time came from.
        platform::setClockForTesting([] { return platform::makeDateTime(2024, 3, 15, 10, 30, 0); });
        // The work-order model is global and outlives a test, so it is reset before the values
        // below are set and again in TearDown. The id is cleared there by a statement of its own.
        resetWorkOrderState();
        workOrderId = "41";
        workOrderKind.set("ID", "1");
        // With direction "o" the parts leave the warehouse and their quantities are stored
        // negative. Together with the next line this puts the stock test in force, unless a test
        // changes either rule.
        workOrderKindRules.setStep1Direction("o");
        workOrderKindRules.setForbidNegativeStock("1");
        // LM names the record column that a grid column fills, in grid order after the leading No
        // cell. The keys must stay in step with the parts headings below, or cells land in the
        // wrong columns.
        for (const char* key : {"BH", "MC", "SL", "DJ", "JJRK"}) {
            RecordRow column;
            column.set("LM", key);
            workOrderPartColumns.add(column);
        }
        const std::pair<const char*, const char*> header[] = {{"BH", "WX0001"}, {"YGID", "3"}, {"RQ", "2024-03-15 09:00"},
                                                              {"DWID", "7"},     {"ZHID", "2"}, {"KFID", "1"},
                                                              {"MDID", "1"},     {"HHZT", "在修"}};
        for (const auto& [name, value] : header) workOrderHeader.set(name, value);
        // Row 0 of a grid holds its headings and the data starts at row 1. Row numbers in the
        // refusals count that way, and resize(1) empties a grid without losing the headings.
        grids.parts = {{"No", "编号", "货品名称", "数量", "单价", "旧件入库", "id"}};
        grids.repairers = {{"工号", "姓名", "提成", "其它提成", "ID"}};
        grids.services = {{"No", "编号", "服务名称", "结算方式", "服务费", "备注", "ID"}};
        grids.otherFees = {{"No", "费用名称", "金额", "结算方式", "ID"}};
        grids.parameters = {{"参数项目", "参数内容"}};
    }
    void TearDown() override
    {
        resetWorkOrderState();
        workOrderId.clear();
        platform::setClockForTesting({});
        FreshDbTest::TearDown();
    }
    // The code and name are derived from the id, so part 12 shows as P12 and 件12. The takeOld cell
    // holds 真 or 假 as text.
    void part(const std::string& id, const std::string& quantity, const std::string& price = "50",
              const std::string& takeOld = "假")
    {
        grids.parts.push_back({"", "P" + id, "件" + id, quantity, price, takeOld, id});
    }
    // Adds a line the order already held when it was opened. The quantity is given as stored, so 2
    // pieces taken out are "-2".
    void loaded(const std::string& id, const std::string& storedQuantity, const std::string& warehouse = "1")
    {
        RecordRow line;
        line.set("PJID", id);
        line.set("SL", storedQuantity);
        line.set("KFID", warehouse);
        loadedWorkOrderLines.add(line);
    }
    void repairer(const std::string& id, const std::string& commission = "10", const std::string& other = "0")
    {
        grids.repairers.push_back({"YG" + id, "员工" + id, commission, other, id});
    }
    // By default the order is not completed and no warehouse for old parts is chosen.
    WorkOrderRows assemble(const std::string& completed = "", const std::string& oldPartsWarehouse = "0")
    {
        return assembleWorkOrderRows(grids, completed, oldPartsWarehouse);
    }

    WorkOrderGridCells grids;
};

TEST_F(WorkOrderRowsTest, APartLineTakesItsCellsThenCostSignedQuantityAndTheHeaderValues)
{
    run("insert into pjkc (PJID, KFID, Qty, Price) values ('12', '1', 5, 30)");
    grids.parts.push_back({"", "", "", "", "", "", ""});  // the blank row: no line, nothing in SYPJ
    part("12", "2", "50");
    // A row whose id is "0" gives no line even though its other cells are filled, just like the
    // blank row above. Neither of them shows in SYPJ.
    grids.parts.push_back({"", "X", "Y", "1", "1", "假", "0"});
    const WorkOrderRows rows = assemble();
    ASSERT_EQ("", rows.refusal);
    ASSERT_EQ(1, rows.lines.count());
    const RecordRow& line = rows.lines.at(1);
    EXPECT_EQ("件12", line.get("MC"));
    EXPECT_DOUBLE_EQ(30, std::stod(line.get("CBDJ")));  // the stored Price as read
    EXPECT_EQ("-2", line.get("SL"));
    // The amount carries the sign of the quantity: 2 pieces at 50, going out, give -100.
    EXPECT_EQ("-100", line.get("JE"));
    EXPECT_EQ("12", line.get("PJID"));
    EXPECT_EQ("41", line.get("DJID"));
    EXPECT_EQ("1", line.get("KID"));
    EXPECT_EQ("WX0001", line.get("BH"));  // the order's number, not the part's code
    for (const char* name : {"YGID", "RQ", "DWID", "ZHID", "KFID", "MDID"})
        EXPECT_EQ(workOrderHeader.get(name), line.get(name)) << name;
    EXPECT_EQ("P12:件12 ", workOrderHeader.get("SYPJ"));
}

TEST_F(WorkOrderRowsTest, AnIncomingKindKeepsTheQuantityAndAPartWithoutStockHasNoCost)
{
    // Coming in, 2.5 at 4 stays positive and gives 10. There is no pjkc row for the part, yet
    // nothing is refused although negative stock is forbidden: the test concerns outgoing parts
    // only. The missing row shows only as an empty cost.
    workOrderKindRules.setStep1Direction("i");
    part("12", "2.5", "4");
    const WorkOrderRows rows = assemble();
    ASSERT_EQ("", rows.refusal);
    EXPECT_EQ("2.5", rows.lines.at(1).get("SL"));
    EXPECT_EQ("10", rows.lines.at(1).get("JE"));
    EXPECT_EQ("", rows.lines.at(1).get("CBDJ"));
}

// What may be used is the stock in the order's warehouse plus what the order's loaded lines took
// from that same warehouse. With 1 left and 2 held, 3 pieces pass and 4 are refused. Without that
// addition, saving an unchanged order again could fail for want of its own parts.
TEST_F(WorkOrderRowsTest, TheStockTestCountsWhatTheOrderHeldBefore)
{
    struct Case {
        const char* what;
        const char* forbidNegative;
        const char* stock;                       // "" for no pjkc row
        std::vector<const char*> storedQuantities;  // loaded lines of part 12, stored negative; "3:" in warehouse 3
        std::vector<const char*> gridQuantities;    // rows of part 12
        const char* refusal;
    };
    // Rows of one part are added up before the comparison. Two rows of 3 need 6 against a stock of
    // 5, and the message names grid row 2, the first of them, not row 3 where a running total
    // would go over.
    const Case cases[] = {
        {"2 to 3 with 1 left", "1", "1", {"-2"}, {"3"}, ""},
        {"2 to 4 with 1 left", "1", "1", {"-2"}, {"4"}, "第 2 行，库存不足！"},
        {"no stock row, as before", "1", "", {"-2"}, {"2"}, ""},
        {"no stock row, one more", "1", "", {"-2"}, {"3"}, "第 2 行，库存不足！"},
        {"two rows of one part together", "1", "5", {}, {"3", "3"}, "第 2 行，库存不足！"},
        {"two stored lines both given back", "1", "0", {"-1", "-1"}, {"2"}, ""},
        {"negative stock allowed", "0", "0", {}, {"9"}, ""},
        // Taken from another warehouse before: that one gets them back, not the order's.
        {"2 held in warehouse 3, 3 asked of 1 left", "1", "1", {"3:-2"}, {"3"}, "第 2 行，库存不足！"},
        {"2 held in warehouse 3, 1 asked of 1 left", "1", "1", {"3:-2"}, {"1"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run("delete from pjkc where 1 = 1");
        // An empty stock leaves the table without a row for the part, which counts as 0 in stock
        // and not as an error.
        if (*c.stock) run(std::string("insert into pjkc (PJID, KFID, Qty, Price) values ('12', '1', ") + c.stock + ", 3)");
        workOrderKindRules.setForbidNegativeStock(c.forbidNegative);
        loadedWorkOrderLines.clear();
        // A "3:" prefix is cut off and puts the line in warehouse 3; otherwise it is in warehouse
        // 1, the order's own.
        for (const std::string q : c.storedQuantities)
            q.rfind("3:", 0) == 0 ? loaded("12", q.substr(2), "3") : loaded("12", q);
        grids.parts.resize(1);
        part("15", "0");  // row 1: another part, so the shortage names the grid row
        for (const char* q : c.gridQuantities) part("12", q);
        // A marker to show whether the header was written. A refused assembly must leave it alone
        // and return no lines, so that the operator can correct the grid and save again.
        workOrderHeader.set("SYPJ", "before");
        const WorkOrderRows rows = assemble();
        EXPECT_EQ(c.refusal, rows.refusal);
        if (*c.refusal) {
            EXPECT_EQ(0, rows.lines.count());
            EXPECT_EQ("before", workOrderHeader.get("SYPJ"));
        } else {
            // The extra line is the one for part 15. Its quantity of 0 does not keep it from being
            // written.
            EXPECT_EQ(static_cast<long long>(c.gridQuantities.size()) + 1, rows.lines.count());
            EXPECT_EQ(std::string("-") + c.gridQuantities.back(), rows.lines.at(rows.lines.count()).get("SL"));
        }
    }
}

TEST_F(WorkOrderRowsTest, TheWarehouseReachesTheStockQueryQuoted)
{
    run("insert into pjkc (PJID, KFID, Qty, Price) values ('12', '1', 5, 30)");
    // Put into the query unquoted, this value would match the stock row and find 5 pieces. As a
    // quoted literal it names no warehouse, so there is no stock and a single piece is already too
    // many.
    workOrderHeader.set("KFID", "1' or '1'='1");
    part("12", "1");
    EXPECT_EQ("第 1 行，库存不足！", assemble().refusal);
}

TEST_F(WorkOrderRowsTest, AnOldPartToReceiveNeedsItsWarehouse)
{
    // Part 12 has no stock here. With the stock test off, the only refusal left is the one about
    // the old parts.
    workOrderKindRules.setForbidNegativeStock("0");
    part("12", "1", "5", "真");
    workOrderHeader.set("WXYID", "9 ");
    repairer("10");
    // Warehouse "0" means none chosen, which is refused as soon as a row asks for its old part.
    // The page number goes with the message, and WXYID keeps its old value although the grid lists
    // repairer 10.
    const WorkOrderRows refused = assemble("", "0");
    EXPECT_EQ("【旧件仓库】还没有选择！", refused.refusal);
    EXPECT_EQ(2, refused.refusalPage);
    EXPECT_EQ("9 ", workOrderHeader.get("WXYID"));

    const WorkOrderRows rows = assemble("", "4");
    EXPECT_EQ("", rows.refusal);
    EXPECT_EQ(-1, rows.refusalPage);
    EXPECT_EQ("真", rows.lines.at(1).get("JJRK"));
}

TEST_F(WorkOrderRowsTest, RepairersGiveStaffRowsTheSummaryAndOnlyTheNewIds)
{
    // The header lists the repairers of the last save, each id followed by a blank. New ones are
    // those in the grid but not in this list. Ids must be compared whole, because a plain text
    // search would find "1" inside "11".
    workOrderHeader.set("WXYID", "9 11 ");
    repairer("9", "10", "2");
    repairer("1", " 5 ", "0");  // "1" is not "11"
    // A row without an id gives neither a staff row nor an entry in the summary columns.
    grids.repairers.push_back({"", "无人", "1", "1", ""});
    const WorkOrderRows rows = assemble();
    ASSERT_EQ("", rows.refusal);
    ASSERT_EQ(2, rows.staff.count());
    const RecordRow& staff = rows.staff.at(1);
    EXPECT_EQ("9", staff.get("YGID"));
    EXPECT_EQ("10", staff.get("WXYTC"));
    EXPECT_EQ("2", staff.get("WXYQTTC"));
    EXPECT_EQ("41", staff.get("DJID"));
    EXPECT_EQ("2024-03-15 10:30", staff.get("RQ"));
    EXPECT_EQ("在修", staff.get("S1"));
    // Each new id is preceded by a comma, the first one too.
    EXPECT_EQ(",1", rows.newRepairerIds);
    EXPECT_EQ("9 1 ", workOrderHeader.get("WXYID"));
    EXPECT_EQ("员工9 员工1 ", workOrderHeader.get("WXYXM"));
    // The cell text is kept with its own blanks and one more is added after it, so "10" and " 5 "
    // give two blanks in both places.
    EXPECT_EQ("10  5  ", workOrderHeader.get("WXYTC"));
    EXPECT_EQ("2 0 ", workOrderHeader.get("WXYQTTC"));

    // Saved again: nobody is new. Not in repair: nobody is reported.
    EXPECT_EQ("", assemble().newRepairerIds);
    // Emptying the list would make both repairers new again, so the empty result below is due to
    // the state 已修 alone.
    workOrderHeader.set("WXYID", "");
    workOrderHeader.set("HHZT", "已修");
    EXPECT_EQ("", assemble().newRepairerIds);
}

// A completion of 0000-00-00 00:00 counts as not completed. Until then a negative commission is
// stored as typed.
TEST_F(WorkOrderRowsTest, ANegativeCommissionIsRefusedOnlyOnceTheOrderIsCompleted)
{
    workOrderHeader.set("WXYID", "9 ");
    repairer("9", "10", "- 1");
    EXPECT_EQ("", assemble("0000-00-00 00:00").refusal);
    EXPECT_EQ("- 1", workOrderHeader.get("WXYQTTC").substr(0, 3));

    workOrderHeader.set("WXYID", "9 ");
    // The cell "- 1" is read as minus one despite its inner blank. It is refused on its own:
    // together with the commission of 10 the sum would still be 9.
    const WorkOrderRows refused = assemble("2024-03-14 18:00");
    EXPECT_EQ("提成金额不能小于零，请修改！", refused.refusal);
    EXPECT_EQ(0, refused.staff.count());
    EXPECT_EQ("9 ", workOrderHeader.get("WXYID"));
}

TEST_F(WorkOrderRowsTest, ServicesKeepTheirSettlementFeeAndRemark)
{
    grids.services.push_back({"1", "FW01", "上门", "厂家结算", "30", "客户's 备注", "5"});
    // A service row without an id is left out. The quote in the remark above stays as typed,
    // because rows hold plain values and not SQL text.
    grids.services.push_back({"2", "", "", "", "", "", ""});
    const WorkOrderRows rows = assemble();
    ASSERT_EQ(1, rows.services.count());
    const RecordRow& service = rows.services.at(1);
    EXPECT_EQ("5", service.get("FWID"));
    EXPECT_EQ("厂家结算", service.get("JSLX"));
    EXPECT_EQ("30", service.get("FWJE"));
    EXPECT_EQ("客户's 备注", service.get("BZ"));
    EXPECT_EQ("2024-03-15 10:30", service.get("RQ"));
    EXPECT_EQ("41", service.get("DJID"));
}

TEST_F(WorkOrderRowsTest, OtherFeesAreWrittenSoThatTheyReadBackAsTyped)
{
    // An entry is written as name-amount-settlement and ended by a blank. Blanks inside the cells
    // are therefore removed, or " 上 门 " would break into several entries. A fee of 0 is not
    // written at all.
    grids.otherFees.push_back({"1", "运费", "12.5", "用户结算"});
    grids.otherFees.push_back({"2", "空", "0", "用户结算"});
    grids.otherFees.push_back({"3", "运-费", "-5", "厂家结算"});
    grids.otherFees.push_back({"4", " 上 门 ", " 3 ", "用户 结算"});
    grids.otherFees.push_back({"5", "a--b", "1e1", "用户结算"});
    assemble();
    // "1e1" is read with its exponent, as every stored number is.
    EXPECT_EQ("运费-12.5-用户结算 运-费--5-厂家结算 上门-3-用户结算 a--b-10-用户结算 ", workOrderHeader.get("HJFXX"));
    // The total takes the signs into account: 12.5 - 5 + 3 + 10 = 20.5, written with two decimals.
    EXPECT_EQ("20.50", workOrderHeader.get("QTF"));

    // Names may contain the separator, so splitting at the first "-" would not do. In 运-费--5-厂家结算
    // the second minus of the pair belongs to the amount, while in a--b-10 both belong to the
    // name.
    const std::vector<std::vector<std::string>> back = splitOtherFees(workOrderHeader.get("HJFXX"));
    const std::vector<std::vector<std::string>> expected = {{"运费", "12.5", "用户结算"},
                                                            {"运-费", "-5", "厂家结算"},
                                                            {"上门", "3", "用户结算"},
                                                            {"a--b", "10", "用户结算"}};
    EXPECT_EQ(expected, back);

    // With the rows gone the columns must be overwritten, or the fees of the earlier save would
    // stay in the header.
    grids.otherFees.resize(1);
    assemble();
    EXPECT_EQ("", workOrderHeader.get("HJFXX"));
    EXPECT_EQ("0.00", workOrderHeader.get("QTF"));
}

// What could not be read back as typed is refused with its row and page, the header untouched.
TEST_F(WorkOrderRowsTest, ListEntriesThatWouldNotReadBackAreRefused)
{
    struct Case {
        std::vector<std::string> fees;
        std::vector<std::string> parameters;
        const char* refusal;
        int page;
    };
    // A name ending in "-" cannot be told from a negative amount: 运费- with 5 would be written
    // 运费--5 and read back as 运费 with -5. The ending is judged after blanks are removed, so "运费 - "
    // is refused too. A bar in a parameter would shift the pairs that follow it.
    const Case cases[] = {
        {{"运费-", "5", "用户结算"}, {}, "其它费第 2 行，费用名称不能以“-”结尾，请修改！", 3},
        {{"运费 - ", "-5", "用户结算"}, {}, "其它费第 2 行，费用名称不能以“-”结尾，请修改！", 3},
        {{"-", "1", "用户结算"}, {}, "其它费第 2 行，费用名称不能以“-”结尾，请修改！", 3},
        // A fee of no amount is not written, so its name does not matter.
        {{"运费-", "0", "用户结算"}, {}, "", -1},
        {{"运-费", "5", "用户结算"}, {"電源", "東芝|億"}, "参数第 2 行，参数项目和参数内容不能含有“|”，请修改！", 4},
        {{}, {"型|号", "KF"}, "参数第 2 行，参数项目和参数内容不能含有“|”，请修改！", 4},
        // 東 and 億 end in the byte of "|": no bar.
        {{}, {"東芝", "億"}, "", -1},
    };
    for (const Case& c : cases) {
        workOrderHeader.set("HJFXX", "before");
        workOrderHeader.set("DQCS", "before");
        // A good row comes first in both grids, so the row under test is row 2, as the messages
        // say.
        grids.otherFees = {{"No", "费用名称", "金额", "结算方式", "ID"}, {"1", "上门费", "10", "用户结算"}};
        grids.parameters = {{"参数项目", "参数内容"}, {"电压", "220V"}};
        if (!c.fees.empty()) grids.otherFees.push_back({"2", c.fees[0], c.fees[1], c.fees[2]});
        if (!c.parameters.empty()) grids.parameters.push_back(c.parameters);
        const WorkOrderRows rows = assemble();
        EXPECT_EQ(c.refusal, rows.refusal) << c.refusal;
        EXPECT_EQ(c.page, rows.refusalPage) << c.refusal;
        // The header must be rewritten exactly when nothing is refused, that is when the page is
        // -1.
        EXPECT_EQ(c.page < 0, workOrderHeader.get("DQCS") != "before") << c.refusal;
    }
}

TEST_F(WorkOrderRowsTest, ParametersArePairsJoinedWithBars)
{
    grids.parameters.push_back({"品牌", "海尔"});
    // An empty pair is kept as two empty fields, which gives the three bars in a row. Leaving it
    // out would make the list read back with two pairs and not three.
    grids.parameters.push_back({"", ""});
    grids.parameters.push_back({"型号", "KF-35"});
    assemble();
    EXPECT_EQ("品牌|海尔|||型号|KF-35", workOrderHeader.get("DQCS"));
    const std::vector<std::pair<std::string, std::string>> expected = {{"品牌", "海尔"}, {"", ""}, {"型号", "KF-35"}};
    EXPECT_EQ(expected, splitApplianceParameters(workOrderHeader.get("DQCS")));

    grids.parameters.resize(1);
    assemble();
    EXPECT_EQ("", workOrderHeader.get("DQCS"));
}

}  // namespace
