// Complaints and rework records: the save batch read back by the sqlite3 program, and the window
// as an operator fills it, with the repeat-repair order, the picker and the checks.
#include "customersfixture.h"

#include "customers/complaint.h"
#include "customers/complaintform.h"
#include "common/pagehost/pagehost.h"
#include "platform/forms/drawpanel.h"
#include "platform/gbktext.h"
#include "support/datebox.h"
#include "support/gridinput.h"
#include "support/operatorinput.h"
#include "support/renderingcheck.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <map>
#include <memory>

namespace complainttest {

class ComplaintTest : public CustomersTest {
protected:
    void SetUp() override
    {
        CustomersTest::SetUp();
        currentOperatorName = "管理员";
        currentStoreId = "1";
        writeElsewhere("insert into ygsj (ID, BH, MC, YWY, XS, QXZID) values (8, 'G8', '李四', '真', '假', '真'), "
                       "(9, 'G9', '王五', '真', '假', '真'), (10, 'G10', '赵六', '假', '假', '真')");
        writeElsewhere("insert into wxsj (ID, KID, BH, KHXM, GDDH, DQPP, DQLB, DQXH, JH1, WGRQ, WXCS, MDID) values "
                       "(5, '1', 'WX-5', '张三', '0571-1', '海尔', '冰箱', 'BCD', 'J1', '2026-03-01', '换压缩机', '1')");
        writeElsewhere("insert into wxyg (DJID, YGID, WXYTC, WXYQTTC) values ('5', '8', 10, 1), ('5', '9', 20, 2), ('5', '10', 30, 3)");
    }

    static RecordRow newRecord(const char* kind)
    {
        RecordRow r;
        r.set("BH", "[自动]");
        r.set("KID", kind);
        r.set("RQ", "2026-03-09 14:05");
        r.set("WXID", "5");
        r.set("LSID", "5");
        r.set("ZDRQ", "2026-03-09 14:05");
        return r;
    }
    // The save as the window makes it: each record relies on the row its last save left.
    std::string save(RecordRow& record, const std::vector<PenaltyLine>& lines, const std::string& type)
    {
        return saveComplaintWithPenalties(record, loadedRows[&record], lines, type);
    }
    std::map<const RecordRow*, RecordRow> loadedRows;
    static std::vector<PenaltyLine> threeLines() { return {{"8", "50"}, {"9", ""}, {" 10　", "3 0"}}; }
    // A trigger that makes the last insert of the batch fail, as a failing engine would.
    void failInsertsOf(const std::string& staffId)
    {
        writeElsewhere("create trigger failing before insert on ygjlcf when new.YGID = '" + staffId +
                       "' begin select raise(abort, 'disk full'); end");
    }
    // Stand-ins of the work-order windows, reached by name as the real ones are.
    static void registerStandIns()
    {
        for (const char* name : {"WorkOrderForm", "WorkOrderPickerForm"})
            registerWindow(name, [name](const WindowRequest& r) {
                standInTag = r.tag;
                return std::make_unique<forms::Window>(name, 300, 200, name);
            });
    }
    static inline std::string standInTag;
    static ComplaintForm& form(forms::Window& w) { return dynamic_cast<ComplaintForm&>(w); }
    static void fillRequired(ComplaintForm& w)
    {
        w.组合框受理人.choose(w.组合框受理人.count() - 1);
        w.组合框类别.setText("服务态度");
    }
    // Typed into the 处罚 cell as the operator types: a double-click opens the cell's editor.
    static void typePenalty(ComplaintForm& w, int row, const std::string& amount)
    {
        testsupport::doubleClickCell(w.表格处罚, row, 4);
        QWidget* editor = nullptr;
        for (QLineEdit* e : testsupport::gridView(w.表格处罚)->findChildren<QLineEdit*>())
            if (e->isVisible()) editor = e;
        ASSERT_NE(nullptr, editor);
        QTest::keyClicks(editor, forms::toQ(amount));
        QTest::keyClick(editor, Qt::Key_Return);
        forms::pumpEvents();
        EXPECT_EQ(amount, w.表格处罚.cellText(row, 4));
    }
};

// ---- the save batch ----

TEST_F(ComplaintTest, NewRecordIsNumberedWithItsPiecesTotalAndPenaltyRows)
{
    for (const auto& [kind, type] : {std::pair{kComplaintKind, kComplaintPenaltyType}, std::pair{kReworkKind, kReworkPenaltyType}}) {
        SCOPED_TRACE(kind);
        RecordRow r = newRecord(kind);
        const PenaltyTexts texts = complaintPenaltyTexts(threeLines());
        r.set("CHYGID", texts.staffIds);
        r.set("CHMX", texts.amounts);
        r.set("CHHJ", texts.total);
        ASSERT_EQ("", save(r, threeLines(), type));
        const std::string id = std::to_string(r.getId());
        ASSERT_GT(r.getId(), 0);
        EXPECT_EQ(std::string("1|1|8 9 10 |50  30 |80.0|real|") + kind,
                  sqliteTool("select NO, BH <> '[自动]' and BH <> '', CHYGID, CHMX, CHHJ, typeof(CHHJ), KID from ts where ID = " + id));
        EXPECT_EQ(id + "|2026-03-09 14:05|8|" + type + "|-50.0|real||5\n" + id + "|2026-03-09 14:05|10|" + type + "|-30.0|real||5",
                  sqliteTool("select DJID, RQ, YGID, TYPE, JE, typeof(JE), BZ, WXID from ygjlcf where DJID = '" + id + "' order by ID"));
    }
    // Each kind numbers within its own series in ts.
    EXPECT_EQ("TS|FX", sqliteTool("select group_concat(substr(BH, 1, 2), '|') from (select BH from ts order by ID)"));
}

TEST_F(ComplaintTest, ReSaveReplacesOnlyTheRecordsOwnRowsOfItsType)
{
    RecordRow r = newRecord(kReworkKind);
    ASSERT_EQ("", save(r, threeLines(), kReworkPenaltyType));
    const std::string id = std::to_string(r.getId());
    // A follow-up reward of an order whose ID is the record's.
    writeElsewhere("insert into ygjlcf (DJID, RQ, YGID, TYPE, JE, BZ, WXID) values ('" + id + "', '2026-01-01 08:00', '8', '4', 5, '', '" + id + "')");
    platform::setClockForTesting([] { return platform::makeDateTime(2026, 3, 10, 9, 0, 0); });
    ASSERT_EQ("", save(r, {{"9", "0.01"}, {"8", "0.00000001"}, {"10", "-4"}, {"8", "x"}}, kReworkPenaltyType));
    EXPECT_EQ("4|5.0|2026-01-01 08:00\n3|-0.01|2026-03-10 09:00",
              sqliteTool("select TYPE, JE, RQ from ygjlcf where DJID = '" + id + "' order by ID"));
    EXPECT_EQ("1", sqliteTool("select count(*) from ts"));
}

TEST_F(ComplaintTest, AFailureInTheLastStatementLeavesNothing)
{
    failInsertsOf("10");
    RecordRow r = newRecord(kComplaintKind);
    const std::string failure = save(r, threeLines(), kComplaintPenaltyType);
    EXPECT_NE(std::string::npos, failure.find("disk full")) << failure;
    EXPECT_EQ(0, r.getId());
    EXPECT_EQ("0|0", sqliteTool("select (select count(*) from ts), (select count(*) from ygjlcf)"));

    // A stored record keeps its values and rows as well.
    writeElsewhere("drop trigger failing");
    ASSERT_EQ("", save(r, {{"8", "5"}}, kComplaintPenaltyType));
    failInsertsOf("10");
    r.set("CSYY", "changed");
    EXPECT_NE("", save(r, threeLines(), kComplaintPenaltyType));
    EXPECT_EQ("|8|-5.0", sqliteTool("select ifnull(ts.CSYY, ''), ygjlcf.YGID, ygjlcf.JE from ts, ygjlcf"));
}

TEST_F(ComplaintTest, AQuoteInEveryTextIsStoredAsTyped)
{
    RecordRow r = newRecord(kReworkKind);
    for (const char* column : {"LB", "CSYY", "FYNR", "CLFF", "CLRQ", "BZ", "ZDYG", "S1", "CLYJ"}) r.set(column, std::string("O'Neil & ") + column);
    r.set("BH", "A'1");
    ASSERT_EQ("", save(r, {{"8'", "5"}}, kReworkPenaltyType));
    EXPECT_EQ("A'1|O'Neil & LB|O'Neil & CSYY|O'Neil & FYNR|O'Neil & CLFF|O'Neil & BZ|O'Neil & S1|8'",
              sqliteTool("select ts.BH, ts.LB, ts.CSYY, ts.FYNR, ts.CLFF, ts.BZ, ts.S1, ygjlcf.YGID from ts, ygjlcf"));
}

TEST_F(ComplaintTest, TypedNumbersTheBatchCannotCarryOrThatAreTakenAreRefused)
{
    RecordRow first = newRecord(kComplaintKind);
    first.set("BH", "T-1");
    ASSERT_EQ("", save(first, {}, kComplaintPenaltyType));
    RecordRow comma = newRecord(kComplaintKind);
    comma.set("BH", "T-2,36");
    EXPECT_EQ(kComplaintNumberCommaText, save(comma, {{"8", "5"}}, kComplaintPenaltyType));
    RecordRow taken = newRecord(kComplaintKind);
    taken.set("BH", "T-1");
    EXPECT_EQ(kComplaintNumberTakenText, save(taken, {{"8", "5"}}, kComplaintPenaltyType));
    // The same number in the other kind is free; a stored record may keep its own.
    RecordRow other = newRecord(kReworkKind);
    other.set("BH", "T-1");
    EXPECT_EQ("", save(other, {}, kReworkPenaltyType));
    EXPECT_EQ("", save(first, {}, kComplaintPenaltyType));
    // A stored record given a number another record of its kind took meanwhile: refused in the same
    // transaction that would write it.
    RecordRow second = newRecord(kComplaintKind);
    ASSERT_EQ("", save(second, {}, kComplaintPenaltyType));
    second.set("BH", "T-1");
    EXPECT_EQ(kComplaintNumberTakenText, save(second, {{"8", "5"}}, kComplaintPenaltyType));
    EXPECT_EQ("1", sqliteTool("select count(*) from ts where BH = 'T-1' and KID = '35'"));
    writeElsewhere("delete from ts where ID = " + std::to_string(second.getId()));
    // Deleted meanwhile by another workstation: refused, nothing comes back.
    writeElsewhere("delete from ts where ID = " + std::to_string(first.getId()));
    EXPECT_EQ(kComplaintGoneText, save(first, {{"8", "5"}}, kComplaintPenaltyType));
    EXPECT_EQ("1|0", sqliteTool("select (select count(*) from ts), (select count(*) from ygjlcf)"));
}

TEST_F(ComplaintTest, StoredAmountsFollowTheirStaffMember)
{
    struct Case {
        const char* chygid;
        const char* chmx;
        const char* staff;
        std::size_t position;
        const char* amount;
    };
    const Case cases[] = {
        {"8 9 10 ", "50  30 ", "10", 2, "30"},  // in place
        {"8 9 10 ", "50  30 ", "10", 0, "30"},  // staff order changed: the amount stays with 10
        {"8 9 10 ", "50  30 ", "9", 1, ""},     // an empty piece
        {"8 9 ", "50 30 ", "11", 0, ""},        // a new staff member has none
        {"", "50 30 ", "11", 1, "30"},          // no CHYGID: by position
        {"", "50 30 ", "11", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chygid) + "/" + c.staff);
        EXPECT_EQ(c.amount, storedPenalty(c.chygid, c.chmx, c.staff, c.position));
    }
    EXPECT_EQ((std::vector<std::string>{"50", "", "30"}), complaintPieces("50  30 "));
    EXPECT_DOUBLE_EQ(7.5, penaltyOf("8 9 8 ", "5 1 2.5 ", "8"));
    const PenaltyTexts none = complaintPenaltyTexts({});
    EXPECT_EQ("||", none.staffIds + "|" + none.amounts + "|" + none.total);
}

// ---- the window ----

TEST_F(ComplaintTest, ComplaintWithoutAnOrderFromTheMenuChecksThenSaves)
{
    complaintKindId = "35";
    complaintId.clear();
    complaintOrderId.clear();
    whenModal([](forms::Window& window) {
        ComplaintForm& w = form(window);
        EXPECT_EQ("投述单   制单：", w.caption());
        EXPECT_EQ("投述类别", w.标签类别.text());
        EXPECT_FALSE(w.选择框新建工单.checked());
        EXPECT_EQ(1, w.选择夹1.currentItem());
        EXPECT_EQ("[自动]", w.编辑框编号.text());
        EXPECT_EQ("2026-03-09 14:05", w.编辑框受理日期.text());
        EXPECT_EQ("0000-00-00 00:00", w.编辑框处理日期.text());
        EXPECT_EQ(1, w.表格处罚.rowCount());
        w.组合框受理人.setCurrentIndex(-1);
        testsupport::click(w.按钮保存.widget());
        EXPECT_EQ("受理员必须选择！", messages().back());
        w.组合框受理人.choose(0);
        w.组合框类别.setText(" 　");
        testsupport::click(w.按钮保存.widget());
        EXPECT_EQ("投述类别组合框必须选择！", messages().back());
        w.组合框类别.setText("态度'差");
        typeInto(w.编辑框产生原因, "原因'1");
        testsupport::click(w.按钮保存.widget());
        EXPECT_EQ("保存完毕！", messages().back());
    });
    openWindow("ComplaintForm");
    EXPECT_EQ("35|||此单由投述|态度'差|原因'1|-1|0000-00-00 00:00|管理员|1|||",
              sqliteTool("select KID, WXID, LSID, BZ, LB, CSYY, CLYGID, CLRQ, ZDYG, MDID, CHYGID, CHMX, ifnull(CHHJ, '') from ts"));
    EXPECT_EQ("", complaintKindId);
}

// Without right 5225 受理人 and 处理人员 offer the staff of the complaint's store: a new complaint
// its operator's store's, a branch's stored one the branch's to a head-office operator, its saved
// 受理人 of another store still shown.
// Another workstation saves or deletes the complaint while this window holds it: the window's save
// neither undoes the other's change nor writes a record back, and names the complaint.
TEST_F(ComplaintTest, AComplaintSavedOrDeletedElsewhereSinceOpenedIsNotOverwritten)
{
    struct Case {
        const char* elsewhere;  // {id} the complaint's ID; "" for none
        const char* handling;   // CLFF stored afterwards ("-" when gone)
        bool changed;           // refused as changed elsewhere
        bool gone;              // refused as deleted
    };
    const Case cases[] = {
        {"", "本机处理", false, false},
        {"update ts set CLFF = '别处处理' where ID = {id}", "别处处理", true, false},
        {"update ygjlcf set JE = -7 where DJID = '{id}'; update ts set CHMX = '7 ', CHHJ = 7 where ID = {id}", "原来", true, false},
        {"delete from ts where ID = {id}", "-", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elsewhere);
        RecordRow r = newRecord(kComplaintKind);
        r.set("YGID", "8");
        r.set("LB", "服务态度");
        r.set("CLFF", "原来");
        ASSERT_EQ("", save(r, {{"8", "5"}}, kComplaintPenaltyType));
        const std::string id = r.get("ID");
        const std::string number = sqliteTool("select BH from ts where ID = " + id);
        complaintKindId = kComplaintKind;
        complaintId = id;
        whenModal([&](forms::Window& window) {
            ComplaintForm& w = form(window);
            w.编辑框处理方法.setText(std::string());
            testsupport::click(w.编辑框处理方法.widget());
            testsupport::typeGbk(w.编辑框处理方法.widget(), "本机处理");
            if (*c.elsewhere) writeElsewhere(platform::replaceGbkText(c.elsewhere, "{id}", id));
            platform::clearShownMessages();
            testsupport::click(w.按钮保存.widget());
            ASSERT_EQ(1u, messages().size());
            if (c.changed)
                EXPECT_EQ("投述单“" + number + "”在本窗口打开后已被其他工作站修改，本次没有写入任何数据。", messages()[0]);
            else if (c.gone)
                EXPECT_EQ(kComplaintGoneText, messages()[0]);
            else
                EXPECT_EQ("保存完毕！", messages()[0]);
            if (w.loaded()) {
                EXPECT_TRUE(c.changed || c.gone);
                testsupport::answerMessage("否");
                w.close();
            }
        });
        openWindow("ComplaintForm");
        EXPECT_EQ(c.handling, sqliteTool("select ifnull((select CLFF from ts where ID = " + id + "), '-')"));
    }
}

TEST_F(ComplaintTest, TheStaffBoxesOfferTheStaffOfTheComplaintsStore)
{
    writeElsewhere("update ygsj set MDID = '1' where ID in (8, 9)");
    writeElsewhere("insert into ygsj (ID, BH, MC, YWY, XS, MDID) values (11, 'G11', '分店员', '真', '假', '2')");
    writeElsewhere("insert into ts (ID, KID, BH, RQ, WXID, YGID, MDID) values (40, '35', 'TS-40', '2026-03-08 10:00', '', '8', '2')");
    struct Case {
        const char* store;
        const char* complaint;
        std::vector<std::string> receivers, handlers;  // 受理人, 处理人员
        const char* shown;
    };
    const auto names = [](const forms::ComboBox& box) {
        std::vector<std::string> out;
        for (int i = 0; i < box.count(); ++i) out.push_back(box.itemText(i));
        std::sort(out.begin(), out.end());
        return out;
    };
    for (const Case& c : {Case{"2", "", {"分店员"}, {"分店员"}, ""}, Case{"1", "", {"李四", "王五"}, {"李四", "王五"}, ""},
                          Case{"1", "40", {"分店员", "李四"}, {"分店员"}, "李四"}}) {
        SCOPED_TRACE(std::string("store ") + c.store + " complaint " + c.complaint);
        operatorWithRights("#0000=1#5225=0#", c.store);
        complaintKindId = "35";
        complaintId = c.complaint;
        complaintOrderId.clear();
        whenModal([&](forms::Window& window) {
            ComplaintForm& w = form(window);
            std::vector<std::string> receivers = c.receivers, handlers = c.handlers;
            std::sort(receivers.begin(), receivers.end());
            std::sort(handlers.begin(), handlers.end());
            EXPECT_EQ(receivers, names(w.组合框受理人));
            EXPECT_EQ(handlers, names(w.组合框处理人员));
            if (*c.shown) {
                EXPECT_EQ(c.shown, w.组合框受理人.text());
            }
            window.close();
        });
        openWindow("ComplaintForm");
    }
}

// The save numbers the new record: what is stored and what the window shows afterwards is the
// kind's number, never "[自动]".
TEST_F(ComplaintTest, ANewComplaintShowsItsStoredNumberAfterTheSave)
{
    complaintKindId = "35";
    complaintId.clear();
    complaintOrderId = "5";
    std::string afterSave;
    bool closed = false;
    whenModal([&](forms::Window& window) {
        ComplaintForm& w = form(window);
        EXPECT_EQ("[自动]", w.编辑框编号.text());
        fillRequired(w);
        testsupport::click(w.按钮保存.widget());
        EXPECT_EQ("保存完毕！", messages().back());
        afterSave = w.编辑框编号.text();
        closed = !w.loaded();
        w.savePng(testsupport::renderingPath("customers", "complaint-after-save"));
    });
    openWindow("ComplaintForm");
    const std::string stored = sqliteTool("select BH from ts");
    EXPECT_EQ(0u, stored.find("TS")) << stored;
    EXPECT_EQ(std::string::npos, stored.find("[自动]"));
    EXPECT_TRUE(closed);
    EXPECT_EQ(stored, afterSave) << "the number box shows the stored number when 保存完毕！ shows";
    // Opened again, the record shows that number.
    complaintKindId = "35";
    complaintId = sqliteTool("select ID from ts");
    whenModal([&](forms::Window& window) { afterSave = form(window).编辑框编号.text(); });
    openWindow("ComplaintForm");
    EXPECT_EQ(stored, afterSave);
}

TEST_F(ComplaintTest, ComplaintWithAPickedOrderPenalisesItsStaffAndReopensThem)
{
    registerStandIns();
    complaintKindId = "35";
    complaintId.clear();
    std::string pickerTag;
    whenModal([&pickerTag](forms::Window& window) {
        ComplaintForm& w = form(window);
        whenModal([&pickerTag](forms::Window& picker) {
            pickerTag = standInTag;
            orderPickerResult = "5";
            picker.close();
        });
        testsupport::click(w.按钮选单.widget());
        EXPECT_EQ("WX-5", w.orderValues[0]->text());
        EXPECT_EQ("张三", w.orderValues[3]->text());
        ASSERT_EQ(4, w.表格处罚.rowCount());
        EXPECT_EQ("G8|李四|10.0|1.0", w.表格处罚.cellText(1, 0) + "|" + w.表格处罚.cellText(1, 1) + "|" +
                                          w.表格处罚.cellText(1, 2) + "|" + w.表格处罚.cellText(1, 3));
        EXPECT_TRUE(w.表格处罚.cellReadOnly(1, 3));
        EXPECT_FALSE(w.表格处罚.cellReadOnly(1, 4));
        typePenalty(w, 1, "50");
        typePenalty(w, 3, "30");
        fillRequired(w);
        const std::string png = renderingPath("complaint_complaint");
        ASSERT_TRUE(w.savePng(png));
        const QImage image = testsupport::readRendering(png);
        // The complaint shows its 处理 tab with the handling boxes.
        EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(w.widget(), w.标签处理方法.widget())), 20);
        testsupport::click(w.按钮保存.widget());
        EXPECT_EQ("保存完毕！", messages().back());
    });
    openWindow("ComplaintForm");
    EXPECT_EQ("ts", pickerTag);
    // The history key stays the one of the opening (none), as the order button leaves it.
    EXPECT_EQ("5||此单由WX-5投述|8 9 10 |50  30 |80.0", sqliteTool("select WXID, LSID, BZ, CHYGID, CHMX, CHHJ from ts"));
    EXPECT_EQ("8|-50.0|2\n10|-30.0|2", sqliteTool("select YGID, JE, TYPE from ygjlcf order by ID"));

    // Reopened from the list after the order lost 王五: each amount stays with its person.
    writeElsewhere("delete from wxyg where YGID = '9'");
    complaintKindId = "35";
    complaintId = sqliteTool("select ID from ts");
    whenModal([](forms::Window& window) {
        ComplaintForm& w = form(window);
        ASSERT_EQ(3, w.表格处罚.rowCount());
        EXPECT_EQ("50|30", w.表格处罚.cellText(1, 4) + "|" + w.表格处罚.cellText(2, 4));
        w.close();
    });
    openWindow("ComplaintForm");
}

TEST_F(ComplaintTest, NewReworkRecordOpensTheRepeatRepairOrderAndKeepsItsId)
{
    registerStandIns();
    writeElsewhere("insert into wxsj (ID, KID, BH, WGRQ, DQPP, JH1) values (77, '1', 'WX-77', '2026-03-09', '海尔', 'J77')");
    complaintKindId = "36";
    complaintId.clear();
    complaintOrderId = "5";
    int opened = 0;
    whenModal([this, &opened](forms::Window& window) {
        ComplaintForm& w = form(window);
        EXPECT_EQ("返修类别", w.标签类别.text());
        EXPECT_TRUE(w.选择框新建工单.checked());
        EXPECT_EQ(0, w.选择夹1.currentItem());
        fillRequired(w);
        typePenalty(w, 2, "20");
        // No to the question: nothing is written and the window stays.
        whenModal([&opened](forms::Window& order) {
            ++opened;
            EXPECT_EQ("", workOrderId);
            EXPECT_EQ("返修wxsj_5", workOrderSourceTag);
            EXPECT_EQ("1", workOrderKindId);
            EXPECT_TRUE(forms::isFormLoaded("ComplaintForm"));
            EXPECT_EQ("此单由WX-5返修", repeatRepairNote);
            order.close();
        });
        answer("否");
        testsupport::click(w.按钮保存.widget());
        EXPECT_EQ("返修新工单未保存，是否继续保存返修信息？", messages().back());
        EXPECT_TRUE(forms::isFormLoaded("ComplaintForm"));
        // Saved this time; the batch fails, so the record stays new with the order kept.
        whenModal([&opened](forms::Window& order) {
            ++opened;
            savedWorkOrderId = 77;
            order.close();
        });
        writeElsewhere("create trigger failing before insert on ygjlcf begin select raise(abort, 'disk full'); end");
        testsupport::click(w.按钮保存.widget());
        EXPECT_NE(std::string::npos, messages().back().find("disk full"));
        writeElsewhere("drop trigger failing");
        // The retry does not open the work-order window again.
        testsupport::click(w.按钮保存.widget());
        EXPECT_EQ("保存完毕！", messages().back());
    });
    openWindow("ComplaintForm");
    EXPECT_EQ(2, opened);
    EXPECT_EQ("1|77|5|此单由WX-5返修", sqliteTool("select count(*), XID, LSID, BZ from ts"));
    EXPECT_EQ("9|-20.0|3", sqliteTool("select YGID, JE, TYPE from ygjlcf"));

    // The next rework record of the order lists the first one's repeat-repair order; Yes without an
    // order saves it with an empty XID. The rendering shows the penalty grid and the history tab.
    complaintKindId = "36";
    complaintOrderId = "5";
    whenModal([this](forms::Window& window) {
        ComplaintForm& w = form(window);
        ASSERT_EQ(2, w.表格历史.rowCount());
        EXPECT_EQ("2026-03-09 14:05|WX-77|海尔|J77|77", w.表格历史.cellText(1, 0) + "|" + w.表格历史.cellText(1, 1) + "|" +
                                                           w.表格历史.cellText(1, 3) + "|" + w.表格历史.cellText(1, 4) + "|" +
                                                           w.表格历史.cellText(1, 10));
        fillRequired(w);
        typePenalty(w, 1, "15");
        const std::string png = renderingPath("complaint_rework");
        ASSERT_TRUE(w.savePng(png));
        const QImage image = testsupport::readRendering(png);
        EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(w.widget(), w.表格处罚.widget())), 200);
        // The history grid's header row shows below the tab row, not hidden under it.
        QRect header = testsupport::areaIn(w.widget(), w.表格历史.widget());
        header.setHeight(22);
        EXPECT_GT(testsupport::darkPixels(image, header), 100);
        whenModal([](forms::Window& order) { order.close(); });
        answer("是");
        testsupport::click(w.按钮保存.widget());
        EXPECT_EQ("保存完毕！", messages().back());
    });
    openWindow("ComplaintForm");
    EXPECT_EQ(3, opened + 1);
    EXPECT_EQ("2|", sqliteTool("select count(*), (select XID from ts order by ID desc limit 1) from ts"));
}

TEST_F(ComplaintTest, ClearingNewOrderSavesTheReworkRecordWithoutOne)
{
    registerStandIns();
    complaintKindId = "36";
    complaintId.clear();
    complaintOrderId = "5";
    bool opened = false;
    whenModal([&opened](forms::Window& window) {
        ComplaintForm& w = form(window);
        fillRequired(w);
        testsupport::click(w.选择框新建工单.widget());
        EXPECT_FALSE(w.选择框新建工单.checked());
        whenModal([&opened](forms::Window& order) {
            opened = true;
            order.close();
        });
        testsupport::click(w.按钮保存.widget());
        EXPECT_EQ("保存完毕！", messages().back());
    });
    openWindow("ComplaintForm");
    EXPECT_FALSE(opened);
    platform::scriptedModalSteps().clear();
    EXPECT_EQ("1|", sqliteTool("select count(*), XID from ts"));
}

TEST_F(ComplaintTest, ATakenNumberIsRefusedBeforeTheOrderIsMade)
{
    registerStandIns();
    RecordRow first = newRecord(kReworkKind);
    first.set("BH", "FX-1");
    ASSERT_EQ("", save(first, {}, kReworkPenaltyType));
    complaintKindId = "36";
    complaintId.clear();
    complaintOrderId = "5";
    whenModal([](forms::Window& window) {
        ComplaintForm& w = form(window);
        fillRequired(w);
        w.编辑框编号.setText("FX-1");
        testsupport::click(w.按钮保存.widget());
        EXPECT_EQ("编号不能重复，请重新输入唯一的编号！", messages().back());
        w.close();
    });
    openWindow("ComplaintForm");
    EXPECT_EQ("1", sqliteTool("select count(*) from ts"));
}

TEST_F(ComplaintTest, AWorkOrderPageIsAskedToCloseFirstAndOneThatStaysStopsTheSave)
{
    registerStandIns();
    forms::Window main{"HostForm", 900, 500, "主窗口"};
    auto& strip = main.add<forms::DrawPanel>("画板选项卡", 1, 0, 880, 30);
    auto& area = main.add<forms::PageControl>("高级选择夹导航", 1, 30, 880, 400);
    main.load();
    pageHost.attach(strip, area, 1);
    for (const bool stays : {true, false}) {
        SCOPED_TRACE(stays);
        auto page = std::make_unique<forms::Window>("WorkOrderForm", 300, 200, "维修工单");
        // The page's own close question, answered "keep it open" the first time.
        page->on(forms::ev::CloseQuery, [stays](const forms::Event&) { return stays ? 0 : 1; });
        pageHost.openPage(std::move(page), 5, 1);
        complaintKindId = "36";
        complaintId.clear();
        complaintOrderId = "5";
        bool opened = false;
        whenModal([&opened](forms::Window& window) {
            ComplaintForm& w = form(window);
            fillRequired(w);
            whenModal([&opened](forms::Window& order) {
                opened = true;
                savedWorkOrderId = 0;
                order.close();
            });
            answer("是");
            testsupport::click(w.按钮保存.widget());
            if (forms::isFormLoaded("ComplaintForm")) w.close();
        });
        openWindow("ComplaintForm");
        EXPECT_EQ(!stays, opened);
        EXPECT_EQ(stays ? 1 : 0, pageHost.findPage("WorkOrderForm"));
        EXPECT_EQ(stays ? "0" : "1", sqliteTool("select count(*) from ts"));
        platform::scriptedModalSteps().clear();
        platform::scriptedMessageAnswers().clear();
        if (const int kept = pageHost.findPage("WorkOrderForm")) pageHost.removePage(kept);
    }
    pageHost.detach();
    main.close();
}

}  // namespace complainttest

namespace complainttest {

// What an operator puts into the record's two date boxes, typed over the date by keys from its
// first digit or pasted over it, then 保存 clicked: a date the calendar does not have, a year out
// of range, the empty date where a date is needed or a partial one is refused by the box's caption,
// the box keeps its date and nothing is stored; the dates taken are stored as yyyy-mm-dd hh:mm.
TEST_F(ComplaintTest, AnImpossibleOrPartialDateIsRefusedByItsCaptionAndNothingIsStored)
{
    struct Case {
        bool handled;        // 处理日期, else 受理日期
        const char* typed;   // put over the box (testsupport::putDate)
        const char* named;   // the date the refusal names
    };
    const Case cases[] = {
        {false, "20261301", "2026-13-01 14:05"}, {false, "2026-02-30", "2026-02-30"}, {false, "2026-13-01", "2026-13-01"},
        {false, "0000-00-00", "0000-00-00"},     {false, "9999-12-31", "9999-12-31"}, {false, "2026", "2026"},
        {false, "202612", "202612"},             {true, "20261301", "2026-13-01 00:00"}, {true, "2026-02-30", "2026-02-30"},
        {true, "2026-13-01 00:00", "2026-13-01 00:00"}, {true, "9999-12-31", "9999-12-31"}, {true, "2026", "2026"},
        {true, "202612", "202612"},
    };
    complaintKindId = "35";
    complaintId.clear();
    complaintOrderId.clear();
    whenModal([&](forms::Window& window) {
        ComplaintForm& w = form(window);
        fillRequired(w);
        w.选择夹1.clickItem(1);
        forms::pumpEvents();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            forms::EditBox& box = c.handled ? w.编辑框处理日期 : w.编辑框受理日期;
            const std::string caption = c.handled ? "处理日期" : "受理日期";
            const std::string before = box.text();
            testsupport::putDate(box.widget(), c.typed);
            const std::size_t told = messages().size();
            testsupport::click(w.按钮保存.widget());
            forms::pumpEvents();
            ASSERT_EQ(told + 1, messages().size()) << "one refusal, no save";
            EXPECT_EQ(0u, messages().back().rfind(caption + "：", 0)) << messages().back();
            EXPECT_NE(std::string::npos, messages().back().find("（" + std::string(c.named) + "），未修改")) << messages().back();
            EXPECT_EQ(before, box.text());
            EXPECT_EQ("0", sqliteTool("select count(*) from ts"));
        }
        testsupport::putDate(w.编辑框受理日期.widget(), "202612161030");
        testsupport::putDate(w.编辑框处理日期.widget(), "2026/12/17 9:05");
        testsupport::click(w.按钮保存.widget());
        forms::pumpEvents();
        EXPECT_EQ("保存完毕！", messages().back());
    });
    openWindow("ComplaintForm");
    EXPECT_EQ("2026-12-16 10:30|2026-12-17 09:05", sqliteTool("select RQ, CLRQ from ts"));
}

}  // namespace complainttest

namespace complainttest {

// Keys typed into the record's two date boxes, 保存 clicked: over the whole date selected, what is
// typed replaces it and is read whole ("2026" refused by the box's caption, as it would be pasted);
// at the caret the digits go over the date's shape. A refusal keeps the box's date and stores nothing.
TEST_F(ComplaintTest, KeysTypedOverTheSelectedDateAreReadWholeAndRefusedByTheCaption)
{
    struct Case {
        bool handled;         // 处理日期, else 受理日期
        bool selectAll;       // Ctrl+A first, else Home
        const char* typed;
        const char* refusal;  // "" when taken
        const char* shown;    // the box afterwards
    };
    const Case cases[] = {
        {false, true, "2026", "受理日期：不是日期（应为 年-月-日，如 2026-12-15）（2026），未修改", "2026-03-09 14:05"},
        {true, true, "2026", "处理日期：不是日期（应为 年-月-日，如 2026-12-15）（2026），未修改", "0000-00-00 00:00"},
        {false, true, "2026/2/30", "受理日期：没有这一天（2026/2/30），未修改", "2026-03-09 14:05"},
        {false, false, "1899", "受理日期：年份须在1900至2100之间（1899-03-09 14:05），未修改", "2026-03-09 14:05"},
        {true, false, "2026", "处理日期：没有这一天（2026-00-00 00:00），未修改", "0000-00-00 00:00"},
        {false, true, "2026/12/1", "", "2026-12-01 00:00"},
        {false, false, "2025", "", "2025-12-01 00:00"},
    };
    complaintKindId = "35";
    complaintId.clear();
    complaintOrderId.clear();
    whenModal([&](forms::Window& window) {
        ComplaintForm& w = form(window);
        fillRequired(w);
        w.选择夹1.clickItem(1);
        forms::pumpEvents();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.handled ? "处理日期 " : "受理日期 ") + (c.selectAll ? "over all " : "at home ") + c.typed);
            forms::EditBox& box = c.handled ? w.编辑框处理日期 : w.编辑框受理日期;
            testsupport::click(box.widget());
            if (c.selectAll)
                QTest::keyClick(box.widget(), Qt::Key_A, Qt::ControlModifier);
            else
                QTest::keyClick(box.widget(), Qt::Key_Home);
            QTest::keyClicks(box.widget(), QString::fromLatin1(c.typed));
            const std::size_t told = messages().size();
            testsupport::click(w.按钮保存.widget());
            forms::pumpEvents();
            EXPECT_EQ(c.shown, box.text());
            if (*c.refusal) {
                ASSERT_EQ(told + 1, messages().size()) << "one refusal, no save";
                EXPECT_EQ(c.refusal, messages().back());
                EXPECT_EQ("0", sqliteTool("select count(*) from ts"));
            } else {
                EXPECT_EQ("保存完毕！", messages().back());
            }
        }
    });
    openWindow("ComplaintForm");
    EXPECT_EQ("2025-12-01 00:00|0000-00-00 00:00", sqliteTool("select RQ, CLRQ from ts"));
}

}  // namespace complainttest

namespace complainttest {

// The one table of typed dates, by keys into 受理日期 of a stored complaint, over the whole date and
// from its first digit, then 保存: the sqlite3 tool reads what was typed, or the refusal names
// 受理日期 and the record keeps its date.
TEST_F(ComplaintTest, EveryTypedFormOfTheReceivedDateIsStoredAsTypedOrRefusedByItsCaption)
{
    const std::string held = testsupport::typedDateHeld;
    writeElsewhere("insert into ts (ID, KID, BH, RQ, WXID, LSID, YGID, LB, MDID) values (40, '35', 'TS-40', '" + held +
                   "', '5', '5', '8', '服务态度', '1')");
    for (const testsupport::TypedDateCase& c : testsupport::typedDateCases())
        for (const bool overAll : {true, false}) {
            SCOPED_TRACE(std::string(overAll ? "over all " : "from the caret ") + c.typed);
            writeElsewhere("update ts set RQ = '" + held + "' where ID = 40");
            // The window's close forgets which record and kind it was opened for.
            complaintKindId = "35";
            complaintId = "40";
            const std::string want = testsupport::typedDateResult(c, true, overAll);
            whenModal([&](forms::Window& window) {
                ComplaintForm& w = form(window);
                QWidget* box = w.编辑框受理日期.widget();
                testsupport::click(box);
                QTest::keyClick(box, overAll ? Qt::Key_A : Qt::Key_Home, overAll ? Qt::ControlModifier : Qt::NoModifier);
                testsupport::typeKeys(box, c.typed);
                const std::size_t told = messages().size();
                testsupport::click(w.按钮保存.widget());
                forms::pumpEvents();
                if (want.empty()) {
                    ASSERT_EQ(told + 1, messages().size());
                    EXPECT_EQ(0u, messages().back().rfind("受理日期：", 0)) << messages().back();
                    EXPECT_NE(std::string::npos, messages().back().find("，未修改"));
                    EXPECT_EQ(held, w.编辑框受理日期.text());
                    window.close();
                } else {
                    EXPECT_EQ("保存完毕！", messages().back());
                }
            });
            openWindow("ComplaintForm");
            EXPECT_EQ(want.empty() ? held : want, sqliteTool("select RQ from ts where ID = 40"));
        }
}

// A complaint typed and not saved is asked about before it goes, by Esc, the close box or 取消:
// 取消 keeps the window with all it holds, 否 drops it, 是 saves it first. A window nothing was
// typed into closes unasked.
TEST_F(ComplaintTest, ATypedComplaintIsAskedAboutBeforeEscOrCancelDropsIt)
{
    struct Case {
        const char* how;      // "esc", "box" (the title bar's close) or "cancel"
        const char* answer;   // "" when nothing is typed
        bool open;            // the window afterwards
        const char* stored;   // count of ts rows afterwards
    };
    const Case cases[] = {
        {"esc", "取消", true, "0"}, {"esc", "否", false, "0"}, {"box", "取消", true, "0"},
        {"cancel", "否", false, "0"}, {"esc", "", false, "0"}, {"cancel", "是", false, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " " + c.answer);
        complaintKindId = "35";
        complaintId.clear();
        complaintOrderId = "5";
        whenModal([&](forms::Window& window) {
            ComplaintForm& w = form(window);
            if (*c.answer) {
                fillRequired(w);
                testsupport::click(w.编辑框反映内容.widget());
                QTest::keyClicks(w.编辑框反映内容.widget(), QStringLiteral("fridge noise"));
                testsupport::answerMessage(c.answer);
            }
            const std::size_t told = messages().size();
            if (std::string(c.how) == "esc")
                testsupport::key(w.编辑框编号.widget(), Qt::Key_Escape);
            else if (std::string(c.how) == "box")
                w.widget()->close();
            else
                testsupport::click(w.按钮取消.widget());
            forms::pumpEvents();
            if (*c.answer) {
                ASSERT_LT(told, messages().size());
                EXPECT_EQ(kUnsavedContentQuestion, messages()[told]);
            } else {
                EXPECT_EQ(told, messages().size()) << "nothing typed, nothing asked";
            }
            EXPECT_EQ(c.open, w.loaded()) << messages().back();
            if (w.loaded()) {
                EXPECT_EQ("fridge noise", w.编辑框反映内容.text()) << "kept as typed";
                window.close();
            }
        });
        openWindow("ComplaintForm");
        EXPECT_EQ(c.stored, sqliteTool("select count(*) from ts"));
    }
}

}  // namespace complainttest
