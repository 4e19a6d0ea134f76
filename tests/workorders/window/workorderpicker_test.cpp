// The work-order picker window driven as the operator drives it: searching and paging 100 orders
// a page, ticking rows that keep their ticks through a header sort, the answer joined by "#", and
// the date field chosen in the balloon remembered in sys.ini.
#include "workorders/window/workorderfixture.h"

#include "common/dates.h"
#include "platform/forms/htmlview.h"
#include "support/operatorinput.h"
#include "workorders/workorderpickerform.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace {

using Texts = std::vector<std::string>;

// Fills the database with enough orders for two pages and works the picker through mouse and key
// events, from search to answer. Openers pass a tag and may preset the globals orderPickerFilter
// and orderPickerPartnerId; the answer comes back in the global orderPickerResult, which is still
// there after the window has closed. The helpers turn grid rows into click positions and read back
// the order numbers and ticks. Grid row 0 is the title row, so the first order is row 1.
class WorkOrderPicker : public WorkOrderWindowTest {
protected:
    void SetUp() override
    {
        WorkOrderWindowTest::SetUp();
        // 130 open orders completed in the last month, one cancelled, one completed too early.
        run("with recursive n(i) as (select 1 union all select i + 1 from n where i < 130)"
            " insert into wxsj (ID, KID, BH, KHXM, HHZT, SH, JSBH, WGRQ, FJRQ, DQPP)"
            " select 1000 + i, '1', printf('WX-%03d', i), printf('客户%03d', i), '待修', '0', '', '2024-03-01 10:00',"
            " '2023-12-01', '格力' from n");
        // WX-901 has both dates inside the default range, so only its status can keep it out.
        // WX-902 was completed before the range but sent within it, which tells a search by one
        // date field from a search by the other.
        run("insert into wxsj (ID, KID, BH, KHXM, HHZT, SH, JSBH, WGRQ, FJRQ) values"
            " (2001, '1', 'WX-901', '客户901', '取消', '0', '', '2024-03-02', '2024-03-02'),"
            " (2002, '1', 'WX-902', '客户902', '待修', '0', '', '2024-01-02', '2024-03-03')");
        // Orders saved by the work-order window hold every searched column, empty or not.
        run("update wxsj set DQPP = ifnull(DQPP, ''), DQLB = '', DQXH = '', CPBH = '', WXYXM = '', BX = '', DJLX = '',"
            " GMSD = '' where ID > 0");
    }
    void TearDown() override
    {
        // The answer outlives the window that gave it, so it is emptied here to keep it from the
        // next test.
        orderPickerResult.clear();
        WorkOrderWindowTest::TearDown();
    }
    // Opens the picker with the tag as its openers do and runs the check while it is open.
    void openPicker(const std::string& tag, const std::function<void(WorkOrderPickerForm&)>& check)
    {
        openModal<WorkOrderPickerForm>("WorkOrderPickerForm", tag, check);
    }
    static QTableView* view(WorkOrderPickerForm& form) { return static_cast<QTableView*>(form.高级表格1.widget()); }
    static QRect cellRect(WorkOrderPickerForm& form, int r, int c)
    {
        // The view's model does not count the title row, so grid row 5 is model row 4. Scrolling
        // comes first because a row out of sight has no place in the viewport that a click could
        // hit.
        view(form)->scrollTo(view(form)->model()->index(r - 1, c));
        return view(form)->visualRect(view(form)->model()->index(r - 1, c));
    }
    static void tick(WorkOrderPickerForm& form, int r)
    {
        const QRect cell = cellRect(form, r, 0);
        // Aims 10 pixels in from the cell's left edge, at the tick box itself, not at the middle
        // of the cell.
        QTest::mouseClick(view(form)->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
        forms::pumpEvents();
    }
    static void clickRow(WorkOrderPickerForm& form, int r)
    {
        // Column 2 is used so that choosing a row leaves its tick in column 0 alone.
        QTest::mouseClick(view(form)->viewport(), Qt::LeftButton, {}, cellRect(form, r, 2).center());
        forms::pumpEvents();
    }
    static void clickHeader(WorkOrderPickerForm& form, int c)
    {
        QHeaderView* header = view(form)->horizontalHeader();
        // The section's viewport position allows for sideways scrolling, which a sum of column
        // widths would not.
        const int x = header->sectionViewportPosition(c) + header->sectionSize(c) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        forms::pumpEvents();
    }
    static void press(forms::Control& button)
    {
        testsupport::click(button.widget());
        forms::pumpEvents();
    }
    static void clickLink(forms::HtmlView& view, const std::string& event)
    {
        const QPoint at = view.linkPosition(event);
        // A negative position means the link was not found; stopping here names the missing event
        // instead of clicking at a wrong place.
        ASSERT_GE(at.x(), 0) << event;
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
        forms::pumpEvents();
    }
    static void typeInto(forms::EditBox& box, const std::string& text)
    {
        // The keys below go to the window, which hands them to whichever widget has the focus, so
        // the box must have it first. Chinese characters have no key code, so each one is sent as
        // an unknown key that carries its text.
        box.widget()->setFocus();
        for (QChar c : forms::toQ(text))
            QTest::sendKeyEvent(QTest::Click, testsupport::windowOf(box.widget()), Qt::Key_unknown, QString(c), Qt::NoModifier);
        forms::pumpEvents();
    }
    static Texts column(WorkOrderPickerForm& form, int c)
    {
        Texts cells;
        for (int r = 1; r < form.高级表格1.rowCount(); ++r) cells.push_back(form.高级表格1.cellText(r, c));
        return cells;
    }
    static Texts tickedNumbers(WorkOrderPickerForm& form)
    {
        Texts numbers;
        // Goes from top to bottom, so the numbers come back in the order shown and a sort changes
        // their sequence.
        for (int r = 1; r < form.高级表格1.rowCount(); ++r)
            if (form.高级表格1.cellChecked(r, 0)) numbers.push_back(form.高级表格1.cellText(r, 1));
        return numbers;
    }
    std::string storedDateChoice() const
    {
        return platform::getPrivateProfileString("查询日期", "维修多项查询日期", "<none>", sysIniPath);
    }
};

TEST_F(WorkOrderPicker, SearchesAHundredOrdersAPageAndHandsBackTheOrderUnderTheCursor)
{
    // A leftover answer is planted to show that opening the window empties it, so an opener cannot
    // take an old choice for a new one.
    orderPickerResult = "earlier";
    openPicker("ts", [&](WorkOrderPickerForm& form) {
        EXPECT_EQ("维修安装工单选择", form.caption());
        EXPECT_EQ("", orderPickerResult);
        // Nothing is searched until the operator asks.
        EXPECT_EQ(1, form.高级表格1.rowCount());
        EXPECT_EQ(14, form.高级表格1.colCount());
        EXPECT_EQ((Texts{"", "维修单号", "厂编号", "客户名称", "状态", "单据类型", "故障现象", "用户地址", "电话", "品牌",
                         "型号", "完工日期", "服务人员", ""}),
                  [&] {
                      Texts t;
                      for (int c = 0; c < 14; ++c) t.push_back(form.高级表格1.cellText(0, c));
                      return t;
                  }());
        EXPECT_FALSE(form.选择框全选.visible());
        EXPECT_EQ("完工日期", form.标签日期.text());
        // Before any choice in the balloon the stored value is the caption; a choice made there
        // stores the column name, such as FJRQ.
        EXPECT_EQ("完工日期", storedDateChoice());
        // The range ends on the held date and starts 30 days before it: 5 March back over the leap
        // February gives 4 February.
        EXPECT_EQ("2024-02-04", formatDate(form.日期框开始.value(), 0));
        EXPECT_EQ("2024-03-05", formatDate(form.日期框结束.value(), 0));
        EXPECT_EQ(Texts({"保内", "过保", "待查", "合约"}), [&] {
            Texts t;
            for (int i = 0; i < form.组合框保修.count(); ++i) t.push_back(form.组合框保修.itemText(i));
            return t;
        }());

        press(form.按钮搜索);
        // Title row and a full page of 100 orders.
        ASSERT_EQ(101, form.高级表格1.rowCount());
        EXPECT_EQ("WX-001", form.高级表格1.cellText(1, 1));
        EXPECT_EQ("客户001", form.高级表格1.cellText(1, 3));
        EXPECT_EQ("2024-03-01 10:00", form.高级表格1.cellText(1, 11));
        // The last column, which has no title, carries the record ID that the answer is made of.
        EXPECT_EQ("1001", form.高级表格1.cellText(1, 13));
        EXPECT_EQ(0u, messageCount()) << lastMessage();
        form.savePng(renderingPath("order-picker"));

        clickLink(form.简单超文本框1.view(), "page:2");
        // Title row and the remaining 30 of the 130 orders; the cancelled WX-901 and WX-902,
        // completed in January, are not counted.
        ASSERT_EQ(31, form.高级表格1.rowCount());
        EXPECT_EQ("WX-101", form.高级表格1.cellText(1, 1));
        EXPECT_EQ("WX-130", form.高级表格1.cellText(30, 1));
        const Texts numbers = column(form, 1);
        EXPECT_EQ(numbers.end(), std::find(numbers.begin(), numbers.end(), "WX-901")) << "a cancelled order was listed";

        // Row 3 of the second page is WX-103, whose record ID is 1103. With nothing ticked, that
        // ID is the whole answer.
        clickRow(form, 3);
        press(form.按钮选择);
        EXPECT_EQ("1103", orderPickerResult);
        // Choosing closes the window by itself.
        EXPECT_FALSE(form.loaded());
    });
    EXPECT_EQ("1103", orderPickerResult);
}

TEST_F(WorkOrderPicker, EscapeLeavesWithoutAChoiceAsTheCloseBoxDoes)
{
    openPicker("", [&](WorkOrderPickerForm& form) {
        tick(form, 1);
        // The key goes to a text box inside the window, so Escape has to work while the operator
        // is typing there.
        QTest::keyClick(form.编辑框客户名称.widget(), Qt::Key_Escape);
        forms::pumpEvents();
        EXPECT_FALSE(form.loaded());
        EXPECT_FALSE(form.widget()->isVisible());
    });
    EXPECT_EQ("", orderPickerResult);
}

TEST_F(WorkOrderPicker, TicksMoveWithTheirRowsThroughASortAndComeBackJoinedByHash)
{
    // The condition starts with "and" because it extends the search's own conditions. It must be
    // set before the window opens.
    orderPickerFilter = " and SH<> '3' and JSBH= ''";
    // Every seeded order has SH '0' and an empty JSBH, so this change makes 1004 the only one the
    // filter takes out.
    run("update wxsj set SH = '3' where ID = 1004");
    openPicker("厂家结算", [&](WorkOrderPickerForm& form) {
        EXPECT_TRUE(form.选择框全选.visible());
        typeInto(form.编辑框客户名称, "客户00");
        press(form.按钮搜索);
        // 001 to 009, without the audited 004.
        ASSERT_EQ((Texts{"WX-001", "WX-002", "WX-003", "WX-005", "WX-006", "WX-007", "WX-008", "WX-009"}), column(form, 1));
        // Since WX-004 is missing, rows 2, 4 and 7 are WX-002, WX-005 and WX-008.
        tick(form, 2);
        tick(form, 4);
        tick(form, 7);
        EXPECT_EQ((Texts{"WX-002", "WX-005", "WX-008"}), tickedNumbers(form));

        // The first sort runs downwards, the next upwards; the ticks stay with their orders.
        clickHeader(form, 1);
        EXPECT_EQ((Texts{"WX-009", "WX-008", "WX-007", "WX-006", "WX-005", "WX-003", "WX-002", "WX-001"}), column(form, 1));
        EXPECT_EQ((Texts{"WX-008", "WX-005", "WX-002"}), tickedNumbers(form));
        // The direction turns with each click even when the column changes: this second sort, by
        // customer, runs upwards, and the third, by number again, runs downwards.
        clickHeader(form, 3);
        EXPECT_EQ("WX-001", form.高级表格1.cellText(1, 1));
        EXPECT_EQ((Texts{"WX-002", "WX-005", "WX-008"}), tickedNumbers(form));
        clickHeader(form, 1);
        form.savePng(renderingPath("order-picker-settlement"));

        // Removing a row drops it from the answer, whatever row is current.
        clickRow(form, 2);
        press(form.按钮移除);
        EXPECT_EQ((Texts{"WX-005", "WX-002"}), tickedNumbers(form));
        // The cursor is on WX-002, yet the ticks decide the answer. Their IDs are joined from top
        // to bottom, so WX-005 in row 4 comes before WX-002 in row 6.
        clickRow(form, 6);
        press(form.按钮选择);
        EXPECT_EQ("1005#1002", orderPickerResult);
    });
    EXPECT_EQ("1005#1002", orderPickerResult);
    // The inputs are cleared for the next opener; the answer stays until read.
    EXPECT_EQ("", orderPickerFilter);
    // Left in place, the preset unit would narrow the next opener's search as well.
    EXPECT_EQ("", orderPickerPartnerId);
}

TEST_F(WorkOrderPicker, TickAllTicksEveryRowOfEachNewPageAndNoTickTakesTheCurrentRow)
{
    openPicker("厂家结算", [&](WorkOrderPickerForm& form) {
        // Pressed before anything is listed: the setting has to hold for rows that arrive later,
        // on the first search and on each page after it.
        press(form.选择框全选);
        EXPECT_EQ("全否", form.选择框全选.caption());
        press(form.按钮搜索);
        EXPECT_EQ(100u, tickedNumbers(form).size());
        clickLink(form.简单超文本框1.view(), "page:2");
        EXPECT_EQ(30u, tickedNumbers(form).size());
        // The second press takes the ticks off the rows already listed and turns the caption back.
        press(form.选择框全选);
        EXPECT_EQ("全选", form.选择框全选.caption());
        EXPECT_EQ(0u, tickedNumbers(form).size());
        // Nothing ticked: the order under the cursor.
        clickRow(form, 5);
        press(form.按钮选择);
        // Row 5 of the second page is WX-105.
        EXPECT_EQ("1105", orderPickerResult);
    });
}

TEST_F(WorkOrderPicker, TheDateFieldChosenInTheBalloonIsRememberedForTheNextSearchAndOpening)
{
    openPicker("ts", [&](WorkOrderPickerForm& form) {
        press(form.按钮日期);
        ASSERT_TRUE(form.气球提示框1.shown());
        EXPECT_EQ("日期选择：<br><br><hr color=red><br><a event=WGRQ>→  完工日期</a><br><br>"
                  "<a event=FJRQ>→  发件日期</a><br><br>",
                  form.气球提示框1.text());
        // The link's event is the column name itself, and that name is what gets stored.
        clickLink(form.气球提示框1.view(), "FJRQ");
        EXPECT_EQ("发件日期", form.标签日期.text());
        EXPECT_EQ("FJRQ", storedDateChoice());
        // The 130 orders were sent in December, before the range, and WX-901 fits by date but is
        // cancelled.
        press(form.按钮搜索);
        // Only WX-902 was sent within the range, and whole end day counts.
        EXPECT_EQ(Texts{"WX-902"}, column(form, 1));
    });
    openPicker("ts", [&](WorkOrderPickerForm& form) {
        EXPECT_EQ("发件日期", form.标签日期.text());
        press(form.按钮日期);
        clickLink(form.气球提示框1.view(), "WGRQ");
        EXPECT_EQ("完工日期", form.标签日期.text());
        EXPECT_EQ("WGRQ", storedDateChoice());
        press(form.按钮搜索);
        // Back on the completion date, the first page is full again; column leaves out the title
        // row, hence 100 and not 101.
        EXPECT_EQ(100u, column(form, 1).size());
    });
}

TEST_F(WorkOrderPicker, ThePresetUnitNarrowsTheSearchAndTheClearMenuEmptiesTheBoxes)
{
    // Two orders get the settlement unit that the picker is preset to, so only they may be found.
    run("update wxsj set JSDWID = '5' where ID in (1010, 1020)");
    orderPickerPartnerId = "5";
    openPicker("厂家结算", [&](WorkOrderPickerForm& form) {
        ASSERT_EQ(0, form.组合框结算单位.currentIndex());
        EXPECT_EQ("华南配件供应商", form.组合框结算单位.text());
        // No order has a model stored, so this text would leave the final search empty if the
        // clearing missed it.
        typeInto(form.编辑框型号, "没有");
        typeInto(form.编辑框客户名称, "客户0");
        // The right button on the search area offers to clear the boxes; dates and unit stay.
        QWidget* area = form.外形框搜索.widget();
        // Press and release are sent apart, with events handled between them, at a point given
        // relative to the search area and converted to the window's coordinates.
        QTest::mousePress(testsupport::windowOf(area), Qt::RightButton, {}, testsupport::pointInWindow(area, {600, 90}));
        forms::pumpEvents();
        QTest::mouseRelease(testsupport::windowOf(area), Qt::RightButton, {}, testsupport::pointInWindow(area, {600, 90}));
        forms::pumpEvents();
        ASSERT_TRUE(form.气球提示框1.shown());
        EXPECT_EQ("<image index=0><a event=清除条件> 清除条件</a>", form.气球提示框1.text());
        clickLink(form.气球提示框1.view(), "清除条件");
        EXPECT_EQ("", form.编辑框型号.text());
        EXPECT_EQ("", form.编辑框客户名称.text());
        EXPECT_EQ("华南配件供应商", form.组合框结算单位.text());
        EXPECT_EQ("2024-02-04", formatDate(form.日期框开始.value(), 0));
        press(form.按钮搜索);
        // Both orders come back only if the model box was emptied and the unit was kept.
        EXPECT_EQ((Texts{"WX-010", "WX-020"}), column(form, 1));
    });
    for (const char* preset : {"", "0"}) {
        // An empty ID and "0" both mean no preset unit: the unit list stays empty and the search
        // gives a full page. The preset is written again for each opening because the window
        // clears it.
        orderPickerPartnerId = preset;
        openPicker("厂家结算", [&](WorkOrderPickerForm& form) {
            EXPECT_EQ(0, form.组合框结算单位.count()) << preset;
            press(form.按钮搜索);
            EXPECT_EQ(101, form.高级表格1.rowCount());
        });
    }
}

}  // namespace
