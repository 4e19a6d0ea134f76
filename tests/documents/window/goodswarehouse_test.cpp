// The goods documents of a new database name their warehouse: a new one starts in 总仓库, or in
// the first goods warehouse the operator may use; the list offers only those; the save moves the
// goods in or out of the warehouse chosen. An older file's kinds keep the header they had.
#include "documents/documentgrid.h"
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
    static void save()
    {
        for (const auto& ref : testsupport::documentState().toolbarButtons)
            if (forms::SuperBtn* b = ref.get(); b && b->tag == "save") QTest::mouseClick(b->widget(), Qt::LeftButton, {}, QPoint(5, 5));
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

}  // namespace
