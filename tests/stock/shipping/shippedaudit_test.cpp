// A branch clerk's sale with 需发货 through the sale window and the shipping desk: the goods, the
// inventory account 39 and the desk stay in step through every order of audit, cancellation, audit
// again, shipment, and the cancellation or deletion tried once shipped. Read after every step by
// the sqlite3 program: the branch warehouse's stock, 39 against the stock at cost, and the desk's
// state of the sale with its line.
#include "documents/documentengine.h"
#include "documents/documentgrid.h"
#include "documents/engineparts.h"
#include "documents/window/windowfixture.h"
#include "stock/shipping.h"
#include "stock/shipping/shipout.h"
#include "support/documentstate.h"
#include "support/gridinput.h"
#include "support/messageanswers.h"
#include "support/testsupport.h"

#include <QPoint>
#include <QtTest/QTest>

#include <string>
#include <vector>

namespace shippedaudittest {

class ShippedAudit : public DocumentWindowTest {
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        // The branch's warehouse holds 5 compressors at 105, booked on 39 at that cost; the clerk may
        // not use 总仓库, so his sale starts in 东城仓库.
        run("insert into kfsj (ID, BH, MC, XS, SX1, SX2) values (3, '00003', '东城仓库', '假', '0', '0')");
        run("insert into pjkc (KFID, PJID, Qty, JJSL, Price) values ('3', '12', 5, 0, 105)");
        run("insert into djfygl (DJID, ZHID, KFID, JE, KID, MDID) values ('qc', '39', '3', 525, '25', '2')");
        currentOperatorRow.set("ID", "4");
        currentOperatorRow.set("QX", "#0000=1#9111=0#");
    }

    std::string says(const std::string& sql) const { return testsupport::sqlite3Says(dir.file("kv_data.wdb"), sql); }
    // The branch warehouse's stock | 39 | the stock at cost | the sale's audit, desk state and
    // waybill | its line's posted and waiting quantities.
    std::string books(const std::string& sale) const
    {
        return says("select (select Qty from pjkc where KFID = '3' and PJID = '12') || ' | ' ||"
                    " (select printf('%.2f', total(JE)) from djfygl where ZHID = '39') || ' | ' ||"
                    " (select printf('%.2f', total(Qty * Price)) from pjkc) || ' | ' ||"
                    " (select SH || ',' || ifnull(HFJG, '') || ',' || ifnull(FJPH, '') from wxsj where ID = " + sale + ") || ' | ' ||"
                    " (select SL || ',' || XSL from wxmx where DJID = '" + sale + "')");
    }
    // Whether the shipping desk lists the sale under 等待发货, by the desk's own search.
    std::string waiting(const std::string& sale) const
    {
        shipping::ShipmentFilter filter;
        filter.start = platform::makeDateTime(2024, 3, 1, 0, 0, 0);
        filter.end = platform::makeDateTime(2024, 3, 5, 0, 0, 0);
        filter.stateIndex = 1;
        std::string sql = shipping::shipmentSearchSql(filter);
        sql.replace(sql.find("select *"), 8, "select wxsj.ID");
        return says("select count(*) from (" + sql + ") where ID = " + sale);
    }

    static void click(const std::string& tag)
    {
        for (const auto& ref : testsupport::documentState().toolbarButtons)
            if (forms::SuperBtn* b = ref.get(); b && b->tag == tag) {
                QTest::mouseClick(b->widget(), Qt::LeftButton, {}, QPoint(5, 5));
                return;
            }
        ADD_FAILURE() << "no button " << tag;
    }
    static void unaudit()
    {
        platform::scriptedMenuChoices().push_back("取消审核");
        click("xl4");
    }
    // Customer 7, salesman 9, two compressors at 150 ticked 需发货, saved and audited from the toolbar.
    static void fillAndAudit(GenericDocumentForm& form)
    {
        FieldPanel& panel = testsupport::documentState().fieldPanel;
        panel.setFieldId(panel.findField("DWID"), "7");
        panel.setFieldText(panel.findField("DWID"), "李四家电");
        panel.setFieldId(panel.findField("YGID"), "9");
        panel.setFieldText(panel.findField("YGID"), "王五");
        forms::EGrid& grid = form.高级表格配件;
        const auto& columns = testsupport::documentState().gridColumns;
        grid.setCellText(1, grid.colCount() - 1, "12");
        grid.setCellText(1, documentGridColumn(columns, "SL"), "2");
        grid.setCellText(1, documentGridColumn(columns, "DJ"), "150");
        form.recomputeDocumentTotals();
        testsupport::clickTickBox(grid, 1, documentGridColumn(columns, "XHY"));
        click("sh");
    }
    static std::string ship(const std::string& sale) { return shippingtest::shipOut(sale, "YD001"); }
};

TEST_F(ShippedAudit, ASaleIsBookedOnceThroughItsAuditsAndOnceShippedItsAuditStands)
{
    std::string sale;
    open("3", "", [&](GenericDocumentForm& form) {
        EXPECT_EQ("东城仓库", testsupport::documentState().fieldPanel.getFieldText(testsupport::documentState().fieldPanel.findField("KFID")));
        fillAndAudit(form);
        EXPECT_EQ(std::vector<std::string>{}, messages());
        sale = testsupport::documentState().id;
        ASSERT_FALSE(sale.empty());
        // Audited, waiting to ship: nothing has left, nothing is booked.
        EXPECT_EQ("5.0 | 525.00 | 525.00 | 3,, | 0.0,-2.0", books(sale));
        EXPECT_EQ("1", waiting(sale));

        // Not shipped yet, its audit may be cancelled and made again: still nothing moves.
        testsupport::answerMessage("是");
        unaudit();
        EXPECT_EQ("5.0 | 525.00 | 525.00 | 1,, | 0.0,-2.0", books(sale));
        click("sh");
        EXPECT_EQ("5.0 | 525.00 | 525.00 | 3,, | 0.0,-2.0", books(sale));
        EXPECT_EQ("1", waiting(sale));
    });

    // Shipped once: the two leave the branch's warehouse and 39 at their cost, 2 × 105.
    ASSERT_EQ("", ship(sale));
    EXPECT_EQ("3.0 | 315.00 | 315.00 | 3,2,YD001 | -2.0,-2.0", books(sale));
    EXPECT_EQ("0", waiting(sale));

    // Once shipped, cancelling the audit is refused naming the shipment, before any question, and
    // nothing moves: no save can give the shipped goods back while the desk calls them shipped.
    const std::string refusal = "此单已发货（运单号【YD001】），不能删除或反审核！";
    platform::clearShownMessages();
    open("3", sale, [&](GenericDocumentForm&) {
        testsupport::answerMessage("是");
        unaudit();
        platform::scriptedMessageAnswers().clear();
        EXPECT_EQ(std::vector<std::string>{refusal}, messages());
        EXPECT_EQ("3.0 | 315.00 | 315.00 | 3,2,YD001 | -2.0,-2.0", books(sale));
        // Its audit stands: 审核 again neither saves nor moves anything.
        click("sh");
        EXPECT_EQ("3.0 | 315.00 | 315.00 | 3,2,YD001 | -2.0,-2.0", books(sale));
        EXPECT_EQ("0", waiting(sale));
    });
    // A second attempt at shipping finds it shipped.
    EXPECT_EQ(shipping::kAlreadyShippedText, ship(sale));
    EXPECT_EQ("3.0 | 315.00 | 315.00 | 3,2,YD001 | -2.0,-2.0", books(sale));

    // Deleting it, as the document query does, is refused with the same words; signed off, the
    // refusal says so.
    std::vector<std::string> statements;
    EXPECT_EQ(refusal, documentEngine.deleteDocument(sale, statements));
    EXPECT_EQ("3.0 | 315.00 | 315.00 | 3,2,YD001 | -2.0,-2.0", books(sale));
    run("update wxsj set HFJG = '3' where ID = " + sale);
    EXPECT_EQ("此单已签收（运单号【YD001】），不能删除或反审核！", documentEngine.unauditDocument(sale, true));
    EXPECT_EQ("此单已签收（运单号【YD001】），不能删除或反审核！", documentEngine.deleteDocument(sale, statements));
    EXPECT_EQ("3.0 | 315.00 | 315.00 | 3,3,YD001 | -2.0,-2.0", books(sale));
}

// Only a document with lines marked for shipping is a shipment: a repair order's follow-up result
// in the same column never blocks its cancellation.
TEST_F(ShippedAudit, AnOrderWhoseFollowUpResultReadsLikeAShippingStateIsNoShipment)
{
    run("insert into wxsj (ID, BH, KID, DWID, SH, SHYG, HFJG, MDID) values (70, 'WX-70', '1', '7', '3', '张三', '2', '2')");
    run("insert into wxmx (DJID, PJID, KFID, SL, XSL, XHY) values ('70', '12', '3', 0, 0, '')");
    EXPECT_EQ("", documentEngine.unauditDocument("70", true));
    EXPECT_EQ("1", says("select SH from wxsj where ID = 70"));
}

}  // namespace shippedaudittest
