// The work-order details window: a stored order shown whole (header, feedback, part lines,
// services, other fees, pictures) with nothing that takes input, driven through real events.
#include "workorders/window/workorderfixture.h"

#include "data/documenttables.h"
#include "platform/files.h"
#include "support/panelinput.h"
#include "workorders/workorderdetailform.h"

#include <QBuffer>
#include <QImage>
#include <QTabBar>

namespace {

using Texts = std::vector<std::string>;

// Seeds one complete order and its part, service and fee rows into the test database, then
// compares what the details window shows with what was stored. The order's ID reaches the window
// through the global workOrderDetailId, set just before the modal opening, and each check runs as
// a callback while the window is open. Checks read panels by field key and grids by row, where row
// 0 holds the column titles. A page other than the first is brought up with clickTab before keys
// are sent to it or its pictures are counted.
class WorkOrderDetail : public WorkOrderWindowTest {
protected:
    void SetUp() override
    {
        WorkOrderWindowTest::SetUp();
        run("insert into wxsj (ID, BH, KID, DWID, KHXM, GDDH, DQPP, PPID, HHZT, RQ, WGRQ, YGID, WXYXM, GZYY, HJFXX)"
            " values (40, 'WX-0040', '1', '7', '李四家电', '0571-1234', '格力', '3', '已修', '2024-03-01 09:15',"
            " '', '9', '王五,赵六', '不制冷', '运费-20-用户结算 上门费-15')");
        // The third line belongs to order 41 and must stay out of order 40's grid. The negative
        // quantity and amount on the first line show that the window drops the sign.
        run("insert into wxmx (ID, DJID, PJID, SL, DJ, JE, SM, JJRK) values"
            " (1, '40', '12', -2, 50, -100, '客户自带', '真'), (2, '40', '15', 1, 8, 8, '', ''),"
            " (3, '41', '16', 1, 5, 5, '', '')");
        run("insert into fwxm (ID, BH, MC, BZ) values (3, 'FW-0003', '清洗', '项目备注')");
        // The service has a remark of its own and another on this order's line; they differ so
        // that the grid check can tell which one is shown.
        run("insert into wxfwxm (ID, DJID, FWID, FWJE, JSLX, BZ) values (1, '40', '3', 80, '厂家结算', '本单备注')");
    }
    // Opens the details window for the order as its openers do and runs the check while it is open.
    void openDetail(const std::string& id, const std::function<void(WorkOrderDetailForm&)>& check)
    {
        // The ID travels in the global, not in the tag, so it has to be set before the window
        // opens.
        workOrderDetailId = id;
        openModal<WorkOrderDetailForm>("WorkOrderDetailForm", std::string(), check);
    }
    static Texts row(const forms::EGrid& grid, int r)
    {
        Texts cells;
        for (int c = 0; c < grid.colCount(); ++c) cells.push_back(grid.cellText(r, c));
        return cells;
    }
    static std::string text(const FieldPanel& panel, const std::string& key)
    {
        // Field numbers start at 1, so anything lower means the key is absent. The marker keeps a
        // missing field from passing for an empty one.
        const int i = panel.findField(key);
        return i > 0 ? panel.getFieldText(i) : "<no field " + key + ">";
    }
    static void clickTab(WorkOrderDetailForm& form, int index)
    {
        auto* bar = form.高级选择夹返馈.widget()->findChild<QTabBar*>();
        ASSERT_NE(nullptr, bar);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        forms::pumpEvents();
        // Confirms that the click really changed the page, so later checks do not run against the
        // wrong one.
        ASSERT_EQ(index, form.高级选择夹返馈.currentItem());
    }
    void storePicture(const std::string& name, Qt::GlobalColor colour)
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        const std::string path = dir.gbkPath() + "\\" + name;
        ASSERT_TRUE(platform::writeFileAtomic(path, bytes.toStdString()));
        // An empty return is the success case here; the picture is attached to order 40.
        ASSERT_EQ("", documentTables.storePicture(path, 1, "40"));
    }
};

TEST_F(WorkOrderDetail, ShowsTheStoredOrderWholeAndReadOnly)
{
    openDetail("40", [&](WorkOrderDetailForm& form) {
        EXPECT_EQ("工单详情", form.caption());
        const Texts pages = {"工单详情 ", "服务项目 ", " 配件管理 ", " 其它支出 ", " 参数 ", " 发件信息 ", " 财务管理 ", " 图片管理 "};
        for (int p = 0; p < 8; ++p) EXPECT_EQ(pages[static_cast<std::size_t>(p)], form.高级选择夹返馈.itemCaption(p));

        FieldPanel& header = form.detailHeaderPanel;
        EXPECT_EQ("WX-0040", text(header, "BH"));
        EXPECT_EQ("李四家电", text(header, "DWID"));
        // The field carries the partner's ID beside the shown name. YGID below likewise is stored
        // as 9 but shown as a name.
        EXPECT_EQ("7", header.getFieldId(header.findField("DWID")));
        EXPECT_EQ("王五", text(header, "YGID"));
        EXPECT_EQ("格力", text(header, "DQPP"));
        EXPECT_EQ("2024-03-01 09:15", text(header, "RQ"));
        // The added last field: the repairers' names.
        EXPECT_EQ("WXYXM", header.getFieldKey(header.getFieldCount()));
        EXPECT_EQ("维修技师", header.getFieldCaption(header.getFieldCount()));
        EXPECT_EQ("王五,赵六", text(header, "WXYXM"));
        FieldPanel& feedback = form.detailFeedbackPanel;
        EXPECT_EQ("不制冷", text(feedback, "GZYY"));
        // The order was stored with an empty completion date, which the panel shows as zeros.
        EXPECT_EQ("0000-00-00 00:00", text(feedback, "WGRQ"));
        // The feedback fields follow the header fields on the first page.
        EXPECT_GE(form.画板3.top(), form.画板1.top() + form.画板1.height());

        // Part lines, blank row at the end; a stored -2 shows 2, a remark as stored.
        forms::EGrid& parts = form.高级表格配件;
        // Title row, the two lines of order 40 and the blank row make 4.
        ASSERT_EQ(4, parts.rowCount());
        const int last = parts.colCount() - 1;
        // The last column holds the part's ID (PJID), not the ID of the line.
        EXPECT_EQ("12", parts.cellText(1, last));
        EXPECT_EQ("15", parts.cellText(2, last));
        EXPECT_EQ("", parts.cellText(3, last));
        // The column list counts from 1 and its position is also the grid column, so the cells are
        // found by key whatever order the columns have.
        for (long long j = 1; j <= form.detailPartColumns.count(); ++j) {
            const std::string key = form.detailPartColumns.at(j).get("LM");
            const int col = static_cast<int>(j);
            if (key == "SL") { EXPECT_EQ("2", parts.cellText(1, col)); }
            if (key == "JE") { EXPECT_EQ("100", parts.cellText(1, col)); }
            if (key == "SM") { EXPECT_EQ("客户自带", parts.cellText(1, col)); }
            if (key == "JJRK") { EXPECT_TRUE(parts.cellChecked(1, col)); }
        }
        forms::EGrid& services = form.高级表格服务;
        EXPECT_EQ((Texts{"No", "编号", "服务名称", "结算方式", "服务费", "备注", "ID"}), row(services, 0));
        // Title row and one service: unlike the parts grid, this one has no blank row at the end.
        ASSERT_EQ(2, services.rowCount());
        // The fee 80 gains a decimal, the remark is the order line's, and the last cell is the
        // service's ID 3, not the line's ID 1.
        EXPECT_EQ((Texts{"", "FW-0003", "清洗", "厂家结算", "80.0", "本单备注", "3"}), row(services, 1));
        forms::EGrid& fees = form.高级表格其它费;
        EXPECT_EQ((Texts{"No", "费用名称", "金额", "结算方式", "ID"}), row(fees, 0));
        // The stored fee text splits into entries at the space and into parts at the dashes:
        // "运费-20-用户结算" gives name, amount and settlement, while "上门费-15" leaves the settlement
        // empty.
        ASSERT_EQ(3, fees.rowCount());
        EXPECT_EQ((Texts{"", "运费", "20", "用户结算", ""}), row(fees, 1));
        EXPECT_EQ((Texts{"", "上门费", "15", "", ""}), row(fees, 2));

        // Nothing takes input: a click on a field and typing leave it as it was, and no cell opens.
        form.savePng(renderingPath("order-details"));
        testsupport::typeAndEnter(header, "GDDH", "999");
        testsupport::typeAndEnter(feedback, "GZYY", "改了");
        EXPECT_EQ("0571-1234", text(header, "GDDH"));
        EXPECT_EQ("不制冷", text(feedback, "GZYY"));
        for (const FieldPanel* panel : {&header, &feedback})
            for (int i = 1; i <= panel->getFieldCount(); ++i) EXPECT_EQ(1, panel->getFieldP(i)) << panel->getFieldKey(i);
        // The services grid is on the second page, which must be showing before keys are sent to
        // it.
        clickTab(form, 1);
        services.setFocusCell(1, 4);
        QTest::keyClicks(services.widget(), QStringLiteral("5"));
        QTest::keyClick(services.widget(), Qt::Key_Return);
        forms::pumpEvents();
        EXPECT_EQ("80.0", services.cellText(1, 4));
        // The title rows are included, so every cell of the four grids has to report itself
        // read-only.
        for (const forms::EGrid* grid : {&services, &parts, &fees, &form.高级表格3})
            for (int r = 0; r < grid->rowCount(); ++r)
                for (int c = 0; c < grid->colCount(); ++c) EXPECT_TRUE(grid->cellReadOnly(r, c)) << grid->name() << r << c;
        clickTab(form, 2);
        form.savePng(renderingPath("order-details-parts"));
    });
    EXPECT_EQ(0u, messageCount()) << lastMessage();
    // The window wrote nothing.
    EXPECT_EQ("0571-1234|不制冷", scalar("select GDDH || '|' || GZYY from wxsj where ID = 40"));
}

TEST_F(WorkOrderDetail, PicturesAreListedOncePerOpeningWithoutAnAddItem)
{
    storePicture("铭牌.png", Qt::red);
    openDetail("40", [&](WorkOrderDetailForm& form) {
        // Pictures are not listed on opening, only once their page is shown.
        EXPECT_EQ(0, form.超级列表框图.count());
        clickTab(form, 7);
        ASSERT_EQ(1, form.超级列表框图.count());
        EXPECT_EQ("铭牌.png", form.超级列表框图.itemCaption(0));
        // Stored while the window is open: going to another page and back still lists one picture,
        // and the next opening lists both.
        storePicture("故障.png", Qt::blue);
        clickTab(form, 0);
        clickTab(form, 7);
        EXPECT_EQ(1, form.超级列表框图.count());
    });
    openDetail("40", [&](WorkOrderDetailForm& form) {
        clickTab(form, 7);
        EXPECT_EQ(2, form.超级列表框图.count());
    });
}

TEST_F(WorkOrderDetail, AnOrderWithoutLinesOrAnIdShowsEmptyGrids)
{
    // The order has no part, service or fee rows. The parts grid keeps its blank row, giving 2
    // rows, while the other two grids have the title row alone.
    run("insert into wxsj (ID, BH, KID, KHXM, HJFXX) values (42, 'WX-0042', '1', '王二', '')");
    openDetail("42", [&](WorkOrderDetailForm& form) {
        EXPECT_EQ("WX-0042", text(form.detailHeaderPanel, "BH"));
        EXPECT_EQ(2, form.高级表格配件.rowCount());
        EXPECT_EQ(1, form.高级表格服务.rowCount());
        EXPECT_EQ(1, form.高级表格其它费.rowCount());
    });
    EXPECT_EQ(0u, messageCount()) << lastMessage();

    for (const char* id : {"", "abc"}) {
        // Messages pile up across openings; clearing them lets each ID be checked for exactly one
        // message of its own.
        platform::clearShownMessages();
        openDetail(id, [&](WorkOrderDetailForm& form) {
            EXPECT_EQ("", text(form.detailHeaderPanel, "BH"));
            // Without a usable ID the services grid has one row below the titles, unlike the
            // stored order without services above.
            EXPECT_EQ(2, form.高级表格服务.rowCount());
        });
        EXPECT_EQ(Texts{"没有能获取到工单的ID号！"}, messages()) << id;
    }
}

}  // namespace
