// The goods documents of a new database name their warehouse: a new one starts in the operator's
// store's own (总仓库 for head office), else the first goods warehouse he may use; the list offers
// only those; the save moves the goods in or out of the warehouse chosen, and refuses one he may not
// use. A loan to a repairer names the warehouse its parts leave. An older file's kinds keep the
// header they had.
#include "common/picker/pickerform.h"
#include "common/picker/pickersearch.h"
#include "documents/documentgrid.h"
#include "documents/documentsave.h"
#include "documents/window/windowfixture.h"
#include "support/documentstate.h"
#include "support/panelinput.h"
#include "support/testsupport.h"

#include <QPoint>
#include <QtTest/QTest>

namespace {

class GoodsWarehouse : public DocumentWindowTest {
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        run("insert into kfsj (ID, BH, MC, XS, SX1, SX2) values (3, '00003', '分店仓库', '假', '0', '0'), "
            "(4, '00004', '李强库', '假', '1', '0')");
    }
    static FieldPanel& panel() { return testsupport::documentState().fieldPanel; }
    static std::string fieldText(const char* key) { return panel().getFieldText(panel().findField(key)); }
    // Partner 5, salesman 9 and one line of part 12 typed in.
    static void fillPurchase(GenericDocumentForm& form, const std::string& quantity)
    {
        for (const auto& [key, id, text] : {std::tuple<const char*, const char*, const char*>{"DWID", "5", "华南配件供应商"},
                                            {"YGID", "9", "王五"}}) {
            panel().setFieldId(panel().findField(key), id);
            panel().setFieldText(panel().findField(key), text);
        }
        forms::EGrid& grid = form.高级表格配件;
        const auto& columns = testsupport::documentState().gridColumns;
        grid.setCellText(1, grid.colCount() - 1, "12");
        grid.setCellText(1, documentGridColumn(columns, "SL"), quantity);
        grid.setCellText(1, documentGridColumn(columns, "DJ"), "100");
        form.recomputeDocumentTotals();
    }
    static void save(const char* tag = "save")
    {
        for (const auto& ref : testsupport::documentState().toolbarButtons)
            if (forms::SuperBtn* b = ref.get(); b && b->tag == tag) QTest::mouseClick(b->widget(), Qt::LeftButton, {}, QPoint(5, 5));
    }
    // Two stores: the branch 东城分店 (2), whose 赵管 keeps 分店仓库 and whose 李强 owns 李强库; head
    // office's 张师傅 owns 张师傅库. The clerk 4 of the branch is logged in with the rights given.
    void twoStores(const char* rights)
    {
        run("insert into mdxx (ID, MC) values (2, '东城分店')");
        run("insert into ygsj (ID, BH, MC, MDID, QXZID, YWY, XS) values (30, 'YG-0030', '赵管', '2', '假', '真', '假'),"
            "(31, 'YG-0031', '李强', '2', '真', '真', '假'), (32, 'YG-0032', '张师傅', '1', '真', '真', '假')");
        run("update kfsj set YGID = '30' where ID = 3");
        run("update kfsj set SXYGID = '31' where ID = 4");
        run("insert into kfsj (ID, BH, MC, XS, SX1, SX2, SXYGID) values (5, '00005', '张师傅库', '假', '1', '0', '32')");
        currentOperatorRow.set("ID", "4");
        currentOperatorRow.set("QX", rights);
        currentStoreId = "2";
    }
    static void setWarehouse(const char* key, const std::string& id, const std::string& name)
    {
        panel().setFieldId(panel().findField(key), id);
        panel().setFieldText(panel().findField(key), name);
    }
    // What the field's list offers; the field keeps its choice.
    static std::vector<std::string> offered(const char* key)
    {
        const std::string shown = fieldText(key);
        testsupport::clickField(panel(), key, true);
        std::vector<std::string> names = testsupport::dropDownNames();
        testsupport::chooseInDropDown(shown);
        return names;
    }
    std::string stock() { return scalar("select group_concat(KFID || '=' || printf('%g', Qty), ' ') from (select * from pjkc order by KFID)"); }
};

TEST_F(GoodsWarehouse, ABranchClerksPurchaseGoesIntoTheWarehouseHeChose)
{
    currentOperatorRow.set("ID", "4");
    currentOperatorRow.set("QX", "#0000=1#9111=0#");
    open("2", "", [&](GenericDocumentForm& form) {
        ASSERT_GT(panel().findField("KFID"), 0);
        EXPECT_EQ("分店仓库", fieldText("KFID"));
        testsupport::clickField(panel(), "KFID", true);
        // Neither the warehouse he may not use, nor the old parts' nor a repairer's store.
        EXPECT_EQ((std::vector<std::string>{"", "分店仓库"}), testsupport::dropDownNames());
        testsupport::chooseInDropDown("分店仓库");
        fillPurchase(form, "4");
        save();
        EXPECT_EQ(std::vector<std::string>{}, messages());
    });
    EXPECT_EQ("3=4", stock());
    EXPECT_EQ("3", scalar("select KFID from wxsj where KID = '2'"));
}

TEST_F(GoodsWarehouse, EachGoodsKindStartsInTheHeadOfficesWarehouseAndSellsFromTheOneChosen)
{
    run("insert into pjkc (KFID, PJID, Qty, JJSL, Price) values ('1', '12', 5, 0, 80), ('3', '12', 5, 0, 80)");
    for (const char* kind : {"2", "33", "3", "34"}) {
        SCOPED_TRACE(kind);
        open(kind, "", [&](GenericDocumentForm&) { EXPECT_EQ("总仓库", fieldText("KFID")); });
    }
    open("3", "", [&](GenericDocumentForm& form) {
        testsupport::clickField(panel(), "KFID", true);
        EXPECT_EQ((std::vector<std::string>{"", "总仓库", "分店仓库"}), testsupport::dropDownNames());
        testsupport::chooseInDropDown("分店仓库");
        fillPurchase(form, "2");
        save();
        EXPECT_EQ(std::vector<std::string>{}, messages());
    });
    EXPECT_EQ("1=5 3=3", stock());
}

TEST_F(GoodsWarehouse, AnOlderFilesKindsKeepTheHeaderTheyHad)
{
    run("update klb set SHWL = '{往来单位:1}{启用单据:真}' where ID in (2, 33, 3, 34)");
    open("2", "", [&](GenericDocumentForm& form) {
        EXPECT_LT(panel().findField("KFID"), 1);
        fillPurchase(form, "1");
        save();
    });
    EXPECT_EQ("1=1", stock());
}

// A branch clerk allowed every warehouse starts his purchases and sales in his store's own, whether
// or not he may see every store; without that right he is offered his store's warehouses alone.
TEST_F(GoodsWarehouse, ABranchClerkStartsInHisStoresWarehouseAndIsOfferedHisStoresAlone)
{
    struct Case {
        const char* rights;
        std::vector<std::string> offered;
    };
    for (const Case& c : {Case{"#0000=1#90012=0#", {"", "分店仓库"}}, Case{"#0000=1#", {"", "总仓库", "分店仓库"}}}) {
        SCOPED_TRACE(c.rights);
        run("delete from mdxx where ID = 2");
        run("delete from ygsj where ID >= 30");
        run("delete from kfsj where ID = 5");
        twoStores(c.rights);
        for (const char* kind : {"2", "3"}) {
            SCOPED_TRACE(kind);
            open(kind, "", [&](GenericDocumentForm&) {
                EXPECT_EQ("分店仓库", fieldText("KFID"));
                EXPECT_EQ(c.offered, offered("KFID"));
            });
        }
    }
}

// A warehouse named before the clerk's rights or its store changed, or by a loaded document, is
// refused by the save with the field's caption; nothing is written.
TEST_F(GoodsWarehouse, ASaveNamingAWarehouseTheClerkMayNotUseIsRefused)
{
    twoStores("#0000=1#90012=0#");
    open("2", "", [&](GenericDocumentForm& form) {
        setWarehouse("KFID", "1", "总仓库");
        fillPurchase(form, "4");
        save();
        EXPECT_EQ(std::vector<std::string>{"【仓库】 您不能使用仓库“总仓库”（没有它的权限，或它不是本门店的仓库），请重新选择！"},
                  messages());
    });
    EXPECT_EQ("0", scalar("select count(*) from wxsj"));
    EXPECT_EQ("", stock());
}

// 员工借件单 names the warehouse its parts leave (借出仓库), starting in the clerk's store's own; both
// of its warehouses offer his store's alone, its picker shows that warehouse's stock, and the audit
// takes the goods and the inventory account (39) out of it into the repairer's store, each store's
// account staying its warehouses' stock at cost.
TEST_F(GoodsWarehouse, ABranchLoanLeavesTheBranchsWarehouseForItsRepairersStore)
{
    twoStores("#0000=1#90012=0#");
    run("update pjsj set XS = '假' where ID > 0");
    run("insert into pjkc (KFID, PJID, Qty, JJSL, Price) values ('1', '12', 4, 0, 100), ('3', '12', 5, 0, 80)");
    run("insert into djfygl (DJID, ZHID, KFID, JE, KID, MDID) values ('qc', '39', '1', 400, '25', '1'), ('qc', '39', '3', 400, '25', '2')");
    const std::string booksByStore = "select MDID, printf('%.2f', total(JE)) from djfygl where ZHID = '39' group by MDID order by MDID";
    const std::string stockByStore =
        "select case when KFID in ('3', '4') then '2' else '1' end, printf('%.2f', total(Qty * Price)) from pjkc group by 1 order by 1";
    ASSERT_EQ(sqliteTool(stockByStore), sqliteTool(booksByStore));
    open("15", "", [&](GenericDocumentForm& form) {
        ASSERT_GT(panel().findField("KFID"), 0);
        EXPECT_EQ("借出仓库", panel().getFieldCaption(panel().findField("KFID")));
        EXPECT_EQ("分店仓库", fieldText("KFID"));
        EXPECT_EQ((std::vector<std::string>{"", "分店仓库"}), offered("KFID"));
        EXPECT_EQ((std::vector<std::string>{"", "李强库"}), offered("TOKFID"));
        setWarehouse("TOKFID", "4", "李强库");
        setWarehouse("YGID", "9", "王五");

        // The picker's stock is 分店仓库's 5, not the 9 of both warehouses.
        std::vector<std::string> shown;
        platform::scriptedModalSteps().push_back([&shown](forms::Window& window) {
            auto* picker = dynamic_cast<PickerForm*>(&window);
            ASSERT_NE(nullptr, picker);
            for (int r = 1; r < picker->grid.rowCount(); ++r)
                shown.push_back(picker->grid.cellText(r, 1) + "=" + picker->grid.cellText(r, 5));
        });
        testsupport::doubleClickCell(form.高级表格配件, 1, documentGridColumn(testsupport::documentState().gridColumns, "MC"));
        EXPECT_EQ(std::vector<std::string>{"PJ-0012=5.0"}, shown);

        forms::EGrid& grid = form.高级表格配件;
        const auto& columns = testsupport::documentState().gridColumns;
        grid.setCellText(1, grid.colCount() - 1, "12");
        grid.setCellText(1, documentGridColumn(columns, "SL"), "2");
        grid.setCellText(1, documentGridColumn(columns, "DJ"), "80");
        form.recomputeDocumentTotals();
        save("sh");
        EXPECT_EQ(std::vector<std::string>{}, messages());
        form.savePng(testsupport::renderingPath("documents", "branch-loan-audited"));
    });
    EXPECT_EQ("3|4|3", sqliteTool("select KFID, TOKFID, SH from wxsj where KID = '15'"));
    EXPECT_EQ("1=4 3=3 4=2", stock());
    EXPECT_EQ("2|3|-160.0\n2|4|160.0", sqliteTool("select MDID, KFID, JE from djfygl where ZHID = '39' and KID = '15' order by KFID"));
    EXPECT_EQ("1|400.00\n2|400.00", sqliteTool(booksByStore));
    EXPECT_EQ(sqliteTool(stockByStore), sqliteTool(booksByStore));
}

// A goods kind without a warehouse field (订购进货单 in a new file, 进货单 in an older one) posts
// its goods into the clerk's own store's warehouse, never into 总仓库: head office's stock and its
// inventory account (39) stay as they were, the branch's take the goods at cost.
TEST_F(GoodsWarehouse, AGoodsKindWithoutAWarehouseFieldPostsIntoTheClerksStore)
{
    const std::string booksByStore = "select MDID, printf('%.2f', total(JE)) from djfygl where ZHID = '39' group by MDID order by MDID";
    struct Case {
        const char* name;
        const char* kind;
        bool olderFile;
    };
    for (const Case& c : {Case{"订购进货单", "14", false}, Case{"older 进货单", "2", true}}) {
        SCOPED_TRACE(c.name);
        run("delete from wxmx where ID > 0");
        run("delete from wxsj where ID > 0");
        run("delete from djfygl where ID > 0");
        run("delete from pjkc where ID > 0");
        run("delete from mdxx where ID = 2");
        run("delete from ygsj where ID >= 30");
        run("delete from kfsj where ID = 5");
        if (c.olderFile) run("update klb set SHWL = '{往来单位:1}{启用单据:真}' where ID in (2, 33, 3, 34)");
        twoStores("#0000=1#90012=0#");
        run("insert into pjkc (KFID, PJID, Qty, JJSL, Price) values ('1', '12', 4, 0, 100)");
        run("insert into djfygl (DJID, ZHID, KFID, JE, KID, MDID) values ('qc', '39', '1', 400, '25', '1')");
        open(c.kind, "", [&](GenericDocumentForm& form) {
            ASSERT_LT(panel().findField("KFID"), 1);
            fillPurchase(form, "3");
            save("sh");
            EXPECT_EQ(std::vector<std::string>{}, messages());
        });
        EXPECT_EQ("3|3", sqliteTool("select KFID, SH from wxsj where KID = '" + std::string(c.kind) + "'"));
        EXPECT_EQ("1=4 3=3", stock());
        EXPECT_EQ("1|400.00\n2|300.00", sqliteTool(booksByStore));
    }
}

// A warehouse name typed into the field rather than picked: refused naming the field when the
// clerk may not use it or no warehouse has it, nothing saved; taken when it names one he may use.
TEST_F(GoodsWarehouse, AWarehouseTypedByNameIsTakenOnlyWhenTheClerkMayUseIt)
{
    twoStores("#0000=1#90012=0#");
    struct Case {
        const char* kind;
        const char* typed;
        std::string refusal;
    };
    const Case cases[] = {
        {"2", "总仓库", "【仓库】 您不能使用仓库“总仓库”（没有它的权限，或它不是本门店的仓库），请重新选择！"},
        {"2", "西城库", "【仓库】 没有名为“西城库”的仓库，请重新选择！"},
        {"15", "总仓库", "【借出仓库】 您不能使用仓库“总仓库”（没有它的权限，或它不是本门店的仓库），请重新选择！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.typed);
        platform::shownMessages().clear();
        open(c.kind, "", [&](GenericDocumentForm& form) {
            ASSERT_EQ("分店仓库", fieldText("KFID"));
            if (std::string(c.kind) == "15") setWarehouse("TOKFID", "4", "李强库");
            fillPurchase(form, "4");
            setWarehouse("KFID", "3", c.typed);
            save();
            EXPECT_EQ(std::vector<std::string>{c.refusal}, messages());
            EXPECT_EQ(c.typed, fieldText("KFID")) << "what he typed stays";
        });
        EXPECT_EQ("0", scalar("select count(*) from wxsj"));
        EXPECT_EQ("", stock());
    }
    // His store's warehouse typed by name, nothing picked: the purchase goes into it.
    platform::shownMessages().clear();
    open("2", "", [&](GenericDocumentForm& form) {
        fillPurchase(form, "4");
        setWarehouse("KFID", "", "分店仓库");
        save();
        EXPECT_EQ(std::vector<std::string>{}, messages());
    });
    EXPECT_EQ("3", scalar("select KFID from wxsj where KID = '2'"));
    EXPECT_EQ("3=4", stock());
}

// What another workstation may do to a warehouse between a check and the write that posts into it.
struct WarehouseChange {
    const char* what;
    const char* change;
    const char* refusal;
};
const WarehouseChange kBranchWarehouseChanges[] = {
    {"moved to head office", "update kfsj set MDID = '1' where ID = 3",
     "【仓库】 您不能使用仓库“分店仓库”（没有它的权限，或它不是本门店的仓库），请重新选择！"},
    {"retired", "update kfsj set XS = '真' where ID = 3", "【仓库】 仓库“分店仓库”已停用，不能再入出库，请重新选择！"},
};

// The warehouse check runs again inside the save's write lock, not only before it: a warehouse
// another workstation moved to head office or retired after the window's check is refused there,
// and nothing is written.
TEST_F(GoodsWarehouse, TheLockedWriteRefusesAWarehouseMovedToAnotherStore)
{
    twoStores("#0000=1#90012=0#");
    for (const WarehouseChange& c : kBranchWarehouseChanges) {
        SCOPED_TRACE(c.what);
        run("update kfsj set MDID = '2', XS = '假' where ID = 3");
        open("2", "", [&](GenericDocumentForm& form) {
            fillPurchase(form, "4");
            GenericDocumentState& doc = testsupport::documentState();
            RecordRow header;
            header.set("KFID", "3");
            header.set("KID", "2");
            header.set("DWID", "5");
            header.set("BH", "JH-X");
            DocumentSaveContext context{header, doc.gridColumns, doc.rules, doc.lines, doc.rowSourceLineIds, doc.id, doc.kindId, false};
            context.warehouses.push_back({"仓库", "3"});
            forms::EGrid& grid = form.高级表格配件;
            const DocumentGridView view{grid.rowCount(), grid.colCount() - 1, [&](int row, int column) { return grid.cellText(row, column); }};
            writeElsewhere(c.change);
            RecordList lines;
            EXPECT_EQ(c.refusal, writeDocumentFromGrid(context, view, header, lines));
        });
        EXPECT_EQ("0", scalar("select count(*) from wxsj"));
        EXPECT_EQ("", stock());
    }
}

// The audit after the save takes its own write lock: a warehouse moved to head office or retired
// by another workstation after the save (here, as the save writes its line) is refused there by the
// field's caption. The purchase stays saved and unaudited: its goods where the save put them,
// nothing posted on any account.
TEST_F(GoodsWarehouse, TheAuditRefusesAWarehouseChangedSinceTheSave)
{
    twoStores("#0000=1#90012=0#");
    for (const WarehouseChange& c : kBranchWarehouseChanges) {
        SCOPED_TRACE(c.what);
        run("update kfsj set MDID = '2', XS = '假' where ID = 3");
        writeElsewhere(std::string("drop trigger if exists meanwhile; create trigger meanwhile after insert on wxmx begin ") + c.change +
                       "; end");
        platform::shownMessages().clear();
        open("2", "", [&](GenericDocumentForm& form) {
            ASSERT_EQ("分店仓库", fieldText("KFID"));
            fillPurchase(form, "4");
            save("sh");
            EXPECT_EQ(std::vector<std::string>{c.refusal}, messages());
        });
        EXPECT_EQ("3|", sqliteTool("select KFID, ifnull(SH, '') from wxsj where KID = '2' and SH <> '3'"));
        EXPECT_EQ("3=4", stock());
        EXPECT_EQ("0|0", sqliteTool("select (select count(*) from djfygl), (select count(*) from sfkmx)"));
        writeElsewhere("drop trigger meanwhile; delete from wxmx; delete from wxsj; delete from pjkc");
    }
}

}  // namespace
