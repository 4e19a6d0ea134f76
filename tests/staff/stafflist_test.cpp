// The staff list and the staff editor as an operator uses them, on copies of the new database.
#include "stafffixture.h"

#include "admin/permissionsform.h"
#include "common/listwindow/listedrecord.h"
#include "common/listwindow/listwindow.h"
#include "common/picker/pickerform.h"
#include "platform/secrets.h"
#include "shell/login.h"
#include "staff/staffeditform.h"
#include "staff/stafflistform.h"
#include "staff/staffrules.h"
#include "data/generictables.h"
#include "data/windowdata.h"
#include "support/gridinput.h"
#include "support/pagertext.h"
#include "support/readhook.h"
#include "support/renderingcheck.h"

#include <QImage>
#include <algorithm>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace {

// The tests work the staff list and its editor through real widgets and compare the screen with
// rows read by sqliteTool. Modal windows run inside the click that opens them, so the steps for
// them are handed to whenModal, and the replies to answer, before that click. The editor learns
// whom to open from the shared staffEditId: empty for a new member, otherwise his id, set before
// load. Writes through writeElsewhere stand for another workstation and come after the form has
// loaded, which makes its copy stale. Counters and row counts are taken before and after to show
// that a refused save leaves nothing behind.
class StaffListTest : public StaffTest {
protected:
    // Returns the first match below the heading row, or 0 when the name is not listed. A caller
    // that clicks the result should be sure he is listed, since row 0 is the heading.
    static int rowOfName(const forms::EGrid& g, const std::string& name)
    {
        for (int r = 1; r < g.rowCount(); ++r)
            if (g.cellText(r, 2) == name) return r;
        return 0;
    }
    // Keeps the order of the grid, so comparing the whole vector checks sorting as well as
    // membership.
    static std::vector<std::string> names(const forms::EGrid& g)
    {
        std::vector<std::string> out;
        for (int r = 1; r < g.rowCount(); ++r) out.push_back(g.cellText(r, 2));
        return out;
    }
    // The editor's step: the name typed into its panel, then the button clicked.
    static void typeName(StaffEditForm& e, const std::string& name) { testsupport::typeAndEnter(e.staffFieldPanel, "MC", name); }
    // The click gives the box the focus. Nothing here empties the box, so callers clear it with
    // setText before typing a second value. The text is read as Latin-1, so Chinese has to go
    // through typeGbkKeys.
    static void typeInto(forms::EditBox& box, const char* ascii)
    {
        testsupport::click(box.widget());
        QTest::keyClicks(box.widget(), QString::fromLatin1(ascii));
    }
    // GBK text as keys of their own, each carrying its character, as an input method sends them.
    static void typeGbkKeys(forms::EditBox& box, const std::string& gbk)
    {
        testsupport::click(box.widget());
        // toQ turns the GBK bytes into characters first, so a full-width space arrives as one key
        // and not as two bytes.
        for (QChar c : forms::toQ(gbk))
            QTest::sendKeyEvent(QTest::Click, testsupport::windowOf(box.widget()), Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
    }
    // The stored number for the staff table. Tests read it before and after a step: a stored
    // member raises it by one, a refused save leaves it alone.
    std::string counter() { return sqliteTool("select NO from klb where KMC='ygsj'"); }
};

// Two modals are nested here. The step for the list runs inside openWindow, and it queues the step
// for the editor before its own click on 新增, so each window meets the step meant for it.
TEST_F(StaffListTest, NewMemberFromTheRegistryIsListedStoredCountedAndGetsAWarehouse)
{
    const std::string before = counter();
    whenModal([this](forms::Window& w) {
        auto& list = dynamic_cast<StaffListForm&>(w);
        EXPECT_EQ(std::vector<std::string>{"系统管理员"}, names(list.grid));
        whenModal([](forms::Window& ew) {
            auto& e = dynamic_cast<StaffEditForm&>(ew);
            EXPECT_EQ("001", e.staffFieldPanel.getFieldText(e.staffFieldPanel.findField("BH")));
            EXPECT_TRUE(e.salesmanBox.checked());
            EXPECT_TRUE(e.repairerBox.checked());
            EXPECT_FALSE(e.passwordBox.visible());
            typeName(e, "张三");
            testsupport::click(e.saveButton.widget());
        });
        clickTool(list.toolbar, "新增");
        // The new member stands above the older one: the list runs newest first.
        EXPECT_EQ("张三", list.grid.cellText(1, 2));
        EXPECT_EQ("001", list.grid.cellText(1, 1));
        EXPECT_EQ("系统管理员", list.grid.cellText(2, 2));
    });
    openWindow("StaffListForm");
    // The list is the first modal recorded, since the editor opens only from inside it.
    EXPECT_EQ("StaffListForm", platform::shownModals().at(0).form);
    // QXZID holds the repairer box and CZY the operator box. The two empty columns at the end are
    // password and rights, with ifnull making null and empty text read alike.
    EXPECT_EQ("001|张三|真|真|假||", sqliteTool("select BH, MC, YWY, QXZID, CZY, ifnull(MM,''), ifnull(QX,'') from ygsj where MC='张三'"));
    EXPECT_EQ(std::to_string(std::stoi(before) + 1), counter());
    const std::string id = sqliteTool("select ID from ygsj where MC='张三'");
    // The warehouse takes his name with 库 added, and SXYGID ties it to his id. He gets one because
    // the repairer box was left ticked.
    EXPECT_EQ("张三库|1|0|" + id, sqliteTool("select MC, SX1, SX2, SXYGID from kfsj where SXYGID = '" + id + "'"));
}

// The pager's count is the list's own: a member saved from the editor or deleted counts at once.
TEST_F(StaffListTest, ThePagerCountsTheMembersAddedAndDeletedSinceTheListWasFilled)
{
    // The count is read from the pager's drawn content, so it is compared as the operator sees it.
    const auto counted = [](const StaffListForm& list) { return testsupport::pagerCountText(list.pagerBar.content()); };
    StaffListForm list;
    list.load();
    EXPECT_EQ("共[1]", counted(list));
    for (const char* name : {"张三", "李四"}) {
        whenModal([name](forms::Window& ew) {
            auto& e = dynamic_cast<StaffEditForm&>(ew);
            typeName(e, name);
            testsupport::click(e.saveButton.widget());
        });
        clickTool(list.toolbar, "新增");
    }
    // One member from the start and two added make 3. The rows and the pager must agree without
    // the list being loaded again.
    EXPECT_EQ(3u, names(list.grid).size());
    EXPECT_EQ("共[3]", counted(list));
    // ifnull lets a member whose XS is null count as present; a bare comparison with null would
    // drop him.
    EXPECT_EQ("3", sqliteTool("select count(*) from ygsj where ifnull(XS,'') <> '真'"));
    list.savePng(renderingPath("stafflist-counted"));

    testsupport::clickCell(list.grid, rowOfName(list.grid, "张三"), 2);
    answer("是");  // 是
    clickTool(list.toolbar, "删除");
    EXPECT_EQ(2u, names(list.grid).size());
    EXPECT_EQ("共[2]", counted(list));
}

// Member, number and warehouse have to be stored together or not at all. The warehouse is the part
// made to fail, so whatever was written for the other two must be taken back.
TEST_F(StaffListTest, AFailedWarehouseLeavesNoMemberAndNoCountBehind)
{
    const std::string before = counter();
    StaffListForm list;
    list.load();
    whenModal([this](forms::Window& w) {
        auto& e = dynamic_cast<StaffEditForm&>(w);
        // Renamed only once the editor is open, so that loading succeeds and the save is what
        // meets the missing table.
        writeElsewhere("alter table kfsj rename to kfsj_gone");
        typeName(e, "陈");
        testsupport::click(e.saveButton.widget());
        // Only the table name is looked for, because the rest of the text comes from the database.
        EXPECT_NE(std::string::npos, lastMessage().find("kfsj")) << lastMessage();
        EXPECT_EQ("陈", e.staffFieldPanel.getFieldText(e.staffFieldPanel.findField("MC")));
    });
    clickTool(list.toolbar, "新增");
    EXPECT_EQ("0", sqliteTool("select count(*) from ygsj where MC = '陈'"));
    EXPECT_EQ(before, counter());
    EXPECT_EQ(0, rowOfName(list.grid, "陈"));
}

// A single editor goes through all the refusals. Each correction removes one fault and lets the
// save reach the next: no name, name taken, code taken, no password, blank password, two different
// passwords. The order of the steps therefore matters.
TEST_F(StaffListTest, EditorRefusesAndKeepsWhatWasTyped)
{
    const std::string before = counter();
    StaffEditForm e;
    e.load();
    testsupport::click(e.saveButton.widget());
    EXPECT_EQ("您还没有输入名称，此项是必填项！", lastMessage());
    typeName(e, "系统管理员");
    testsupport::click(e.saveButton.widget());
    EXPECT_EQ("相同的名称已存在！\r\n\r\n名称不能重复，请修改。", lastMessage());
    // The code already in use goes in together with a free name, or the complaint about the name
    // would come up again and hide the one about the code.
    testsupport::typeAndEnter(e.staffFieldPanel, "BH", "000");
    typeName(e, "李四");
    testsupport::click(e.saveButton.widget());
    EXPECT_EQ("编号重复了，请修改！", lastMessage());
    testsupport::typeAndEnter(e.staffFieldPanel, "BH", "007");
    // An operator needs a password, typed twice alike, not blank; none is built in.
    testsupport::click(e.operatorBox.widget());
    ASSERT_TRUE(e.passwordBox.visible());
    EXPECT_EQ("初始登录密码：", e.passwordHint.text());
    // The box's widget may be the line edit itself or only contain one, so both are tried before
    // the echo mode is read.
    QLineEdit* line = qobject_cast<QLineEdit*>(e.passwordBox.widget());
    if (!line) line = e.passwordBox.widget()->findChild<QLineEdit*>();
    ASSERT_NE(nullptr, line);
    EXPECT_EQ(QLineEdit::Password, line->echoMode());
    testsupport::click(e.saveButton.widget());
    EXPECT_EQ("操作员必须设置登录密码，密码不能为空！", lastMessage());
    typeInto(e.passwordBox, "   ");
    typeInto(e.repeatBox, "   ");
    testsupport::click(e.saveButton.widget());
    EXPECT_EQ("操作员必须设置登录密码，密码不能为空！", lastMessage());
    // typeInto does not empty the boxes, and the refused save has left the spaces in them.
    e.passwordBox.setText("");
    e.repeatBox.setText("");
    typeInto(e.passwordBox, "a'1");
    typeInto(e.repeatBox, "a'2");
    testsupport::click(e.saveButton.widget());
    EXPECT_EQ("两次输入的密码不一致，请重新输入！", lastMessage());
    // After all these refusals there is still one member and the counter has not moved, so a
    // refused save uses up no number.
    EXPECT_EQ("1", sqliteTool("select count(*) from ygsj"));
    EXPECT_EQ(before, counter());
    EXPECT_EQ("李四", e.staffFieldPanel.getFieldText(e.staffFieldPanel.findField("MC")));
}

// A field holds what its column holds, the widest value whole; a byte more is refused by the field's
// caption, not by the column's code.
TEST_F(StaffListTest, TheAddressTakesItsColumnsWidthAndAByteMoreIsRefusedByItsCaption)
{
    // The limit is counted in GBK bytes, not characters, and is enforced in two places: while
    // typing and again on save.
    StaffEditForm e;
    e.load();
    typeName(e, "李四");
    const int address = e.staffFieldPanel.findField("DZ");
    // findField counts from 1, so anything not above 0 means the panel has no such field.
    ASSERT_GT(address, 0);
    std::string widest;
    // 100 characters of 2 bytes each make 200 bytes, the full width; the x added later is byte
    // 201.
    for (int i = 0; i < 100; ++i) widest += "路";
    // Built from the field's own caption, so the test still holds if the caption changes.
    const std::string tooLong = e.staffFieldPanel.getFieldCaption(address) + "：过长（最多200字节，汉字占2字节；现有201字节）";
    // Typed, the byte more is refused as it comes and the field keeps the rest.
    testsupport::typeAndEnter(e.staffFieldPanel, "DZ", widest + "x");
    EXPECT_EQ(tooLong, lastMessage());
    // Only the x was dropped; the 200 bytes before it stayed.
    EXPECT_EQ(widest, e.staffFieldPanel.getFieldText(address));
    // Text put there other than by typing (a fill, a pick) is refused by the save.
    e.staffFieldPanel.setFieldText(address, widest + "x");
    testsupport::click(e.saveButton.widget());
    EXPECT_EQ(tooLong, lastMessage());
    EXPECT_EQ("1", sqliteTool("select count(*) from ygsj"));
    e.staffFieldPanel.setFieldText(address, widest);
    testsupport::click(e.saveButton.widget());
    // A save that succeeds closes the editor, so loaded turns false; after the refusals it would
    // still be open.
    EXPECT_FALSE(e.loaded());
    EXPECT_EQ(widest, sqliteTool("select DZ from ygsj where MC = '李四'"));
}

// Follows a password from the typed boxes through the stored hash to lookUpOperator. The quote in
// it would break a statement that pasted the text in unescaped.
TEST_F(StaffListTest, OperatorMadeWithAPasswordLogsIn)
{
    StaffEditForm e;
    e.load();
    typeName(e, "王五");
    testsupport::click(e.operatorBox.widget());
    typeInto(e.passwordBox, "w'5x");
    typeInto(e.repeatBox, "w'5x");
    testsupport::click(e.saveButton.widget());
    EXPECT_EQ("", lastMessage());
    const std::string stored = sqliteTool("select MM from ygsj where MC='王五'");
    // Only the first four characters are compared with a fresh hash;
    // ARefusedSaveKeepsTheTypedPasswordForTheCorrectedOne checks a whole stored value with
    // verifyPassword.
    EXPECT_EQ(0u, stored.find(platform::hashPassword("w'5x").substr(0, 4)));
    EXPECT_EQ(std::string::npos, stored.find("w'5x"));
    EXPECT_EQ("真", sqliteTool("select CZY from ygsj where MC='王五'"));
    EXPECT_EQ("王五", lookUpOperator("001", "w'5x").get("MC"));
    // A failed lookup gives a row with id 0, not an error.
    EXPECT_EQ(0, lookUpOperator("001", "").getId());
    EXPECT_EQ(0, lookUpOperator("001", "846").getId());
}

// A save refused for a taken code or name consumes nothing typed: the corrected save stores the
// typed password's hash, and the new operator logs in with it.
TEST_F(StaffListTest, ARefusedSaveKeepsTheTypedPasswordForTheCorrectedOne)
{
    // The field named by key first gets a value already in use, then the corrected one; the
    // refusal is what the first save must say.
    struct Case {
        const char* key;
        const char* taken;
        const char* corrected;
        const char* refusal;
    };
    const Case cases[] = {
        {"BH", "000", "011", "编号重复了，请修改！"},
        {"MC", "系统管理员", "钱八", "相同的名称已存在！\r\n\r\n名称不能重复，请修改。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        StaffEditForm e;
        e.load();
        typeName(e, "钱七");
        // For MC this overwrites the name typed just before; for BH the name 钱七 stays.
        testsupport::typeAndEnter(e.staffFieldPanel, c.key, c.taken);
        testsupport::click(e.operatorBox.widget());
        typeInto(e.passwordBox, "q'7");
        typeInto(e.repeatBox, "q'7");
        testsupport::click(e.saveButton.widget());
        EXPECT_EQ(c.refusal, lastMessage());
        EXPECT_TRUE(e.passwordBox.visible());
        EXPECT_EQ("q'7", e.passwordBox.text());

        // Cleared so that the check after the second save sees only what that save says.
        platform::clearShownMessages();
        testsupport::typeAndEnter(e.staffFieldPanel, c.key, c.corrected);
        testsupport::click(e.saveButton.widget());
        EXPECT_EQ(std::vector<std::string>{}, messages());
        // The name differs by case, so it is read back from the panel: 钱七 when the code was wrong,
        // 钱八 when the name was.
        const std::string name = e.staffFieldPanel.getFieldText(e.staffFieldPanel.findField("MC"));
        const std::string stored = sqliteTool("select MM from ygsj where MC='" + name + "'");
        EXPECT_TRUE(platform::verifyPassword(stored, "q'7")) << "stored: '" << stored << "'";
        // Read from the table because only the BH case types a code; the MC case keeps the one the
        // editor proposed.
        const std::string code = sqliteTool("select BH from ygsj where MC='" + name + "'");
        EXPECT_EQ(name, lookUpOperator(code, "q'7").get("MC"));
        // Removes him so the next round starts again with the members it began with.
        run("delete from ygsj where MC='" + name + "'");
    }
}

// The one blank rule of passwords: spaces of either width are no password.
TEST_F(StaffListTest, APasswordOfSpacesOfEitherWidthIsRefused)
{
    // Checks the rule twice: through the editor with real keys, then directly on isBlankPassword
    // with values on both sides of the line.
    StaffEditForm e;
    e.load();
    typeName(e, "孙九");
    testsupport::click(e.operatorBox.widget());
    for (const char* blank : {" ", "   ", "　", " 　 "}) {
        SCOPED_TRACE(blank);
        platform::clearShownMessages();
        // A refused save keeps what was typed, so without this the blanks of one round would add
        // to those of the next.
        e.passwordBox.setText("");
        e.repeatBox.setText("");
        // Keys that carry their own character are needed here, since typeInto reads its text as
        // Latin-1 and could not deliver the full-width space.
        typeGbkKeys(e.passwordBox, blank);
        typeGbkKeys(e.repeatBox, blank);
        testsupport::click(e.saveButton.widget());
        // Comparing the whole list of messages shows that the blank rule spoke once and nothing
        // else did, such as the check that both entries match.
        EXPECT_EQ(std::vector<std::string>{kStaffPasswordBlankText}, messages());
    }
    EXPECT_EQ("0", sqliteTool("select count(*) from ygsj where MC='孙九'"));
    // The empty text counts as blank too. In GBK the full-width space is the byte pair A1 A1, so
    // both bytes have to be looked at.
    for (const char* blank : {"", " ", "　", " 　 ", "　　"}) EXPECT_TRUE(platform::isBlankPassword(blank)) << blank;
    // A space inside a password, a tab, or a character that starts with A1 but is no space.
    for (const char* typed : {" a ", "　x", "\t", "°", "b　"}) EXPECT_FALSE(platform::isBlankPassword(typed)) << typed;
}

TEST_F(StaffListTest, OnlyTheAdministratorChangesAStoredPasswordTypedTwice)
{
    // A legacy clear password: never shown, replaced by the hashed form.
    member("5", "005", "郑", "CZY = '真', MM = 'old'");
    staffEditId = "5";
    {
        // This operator has general rights but is not the administrator. For him the hint is
        // visible, yet double-clicking it opens nothing.
        operatorWithRights("#0000=1#");
        StaffEditForm e;
        e.load();
        EXPECT_TRUE(e.passwordHint.visible());
        EXPECT_FALSE(e.passwordBox.visible());
        testsupport::doubleClick(e.passwordHint.widget());
        EXPECT_FALSE(e.passwordBox.visible());
        testsupport::click(e.saveButton.widget());
        // Saving with the password row closed leaves the stored password exactly as it was.
        EXPECT_EQ("old", sqliteTool("select MM from ygsj where ID = 5"));
    }
    operatorWithRights("");
    // Operator 1 is the administrator. The id is assigned after operatorWithRights, so this value
    // is the one in force when the editor loads.
    currentOperatorId = "1";
    staffEditId = "5";
    StaffEditForm e;
    e.load();
    testsupport::doubleClick(e.passwordHint.widget());
    ASSERT_TRUE(e.passwordBox.visible());
    // The stored password is not filled in, even for the administrator.
    EXPECT_EQ("", e.passwordBox.text());
    // Once the row is open an empty box no longer means "keep the old one": the save demands a
    // password.
    testsupport::click(e.saveButton.widget());
    EXPECT_EQ("操作员必须设置登录密码，密码不能为空！", lastMessage());
    typeInto(e.passwordBox, "n'1");
    typeInto(e.repeatBox, "n'1");
    testsupport::click(e.saveButton.widget());
    const std::string stored = sqliteTool("select MM from ygsj where ID = 5");
    EXPECT_TRUE(platform::verifyPassword(stored, "n'1")) << stored;
    EXPECT_NE("n'1", stored);
    EXPECT_EQ("郑", lookUpOperator("005", "n'1").get("MC"));
    // The old clear password must stop working as soon as the new one is stored.
    EXPECT_EQ(0, lookUpOperator("005", "old").getId());
}

// One open editor makes two members and is then cancelled on a third. The checks cover what is
// reset between members and what the cancelled third leaves behind: nothing.
TEST_F(StaffListTest, SaveAndNewTwiceProposesTheNextCodesAndClearsTheDates)
{
    const std::string before = counter();
    StaffListForm list;
    list.load();
    whenModal([this](forms::Window& w) {
        auto& e = dynamic_cast<StaffEditForm&>(w);
        // The same panel serves all three members, so this reference stays good across 保存新增.
        FieldPanel& p = e.staffFieldPanel;
        typeName(e, "甲");
        p.setFieldText(p.findField("CSRQ"), "1990-05-06");
        // The box starts ticked, so this click unticks it.
        testsupport::click(e.repairerBox.widget());  // no warehouse for him
        testsupport::click(e.saveAndNewButton.widget());
        EXPECT_EQ("002", p.getFieldText(p.findField("BH")));
        EXPECT_EQ("", p.getFieldText(p.findField("MC")));
        EXPECT_EQ("", p.getFieldText(p.findField("CSRQ")));
        // Ticked again: the choice made for 甲 does not carry over to the next member.
        EXPECT_TRUE(e.repairerBox.checked());
        // Still empty, so the next save adds a member and does not overwrite 甲.
        EXPECT_EQ("", staffEditId);
        typeName(e, "乙");
        testsupport::click(e.saveAndNewButton.widget());
        EXPECT_EQ("003", p.getFieldText(p.findField("BH")));
        // 003 was only proposed. Cancelling here must not use it up, which is why the counter
        // rises by 2 below and not by 3.
        testsupport::click(e.cancelButton.widget());
    });
    clickTool(list.toolbar, "新增");
    EXPECT_EQ((std::vector<std::string>{"乙", "甲", "系统管理员"}), names(list.grid));
    // ID > 1 leaves out the system member. 甲 keeps his date and has QXZID 假; 乙 has no date and 真.
    EXPECT_EQ("001|1990-05-06|假\n002||真", sqliteTool("select BH, ifnull(CSRQ,''), QXZID from ygsj where ID > 1 order by BH"));
    EXPECT_EQ(std::to_string(std::stoi(before) + 2), counter());
    // Only 乙 was saved as a repairer, so his is the only warehouse with SX1 = '1'.
    EXPECT_EQ("乙库", sqliteTool("select group_concat(MC) from kfsj where SX1 = '1'"));
}

// Three openings from one list: the system member with locked boxes, a member changed elsewhere
// while open, and the same member deleted elsewhere while open.
TEST_F(StaffListTest, EditingWritesOnlyTheEditorsColumnsAndTellsWhenTheRowIsGone)
{
    member("5", "005", "赵六");
    StaffListForm list;
    list.load();
    ASSERT_NE(0, rowOfName(list.grid, "赵六"));
    // The system member: its operator and resigned boxes are locked.
    whenModal([](forms::Window& w) {
        auto& e = dynamic_cast<StaffEditForm&>(w);
        EXPECT_FALSE(e.operatorBox.enabled());
        EXPECT_FALSE(e.resignedBox.enabled());
        EXPECT_TRUE(e.salesmanBox.enabled());
    });
    // A double click on a row is the way into the editor, and the step queued above runs inside
    // it.
    testsupport::doubleClickCell(list.grid, rowOfName(list.grid, "系统管理员"), 2);
    // Another workstation sets his rights and password while he is open here.
    whenModal([this](forms::Window& w) {
        auto& e = dynamic_cast<StaffEditForm&>(w);
        EXPECT_TRUE(e.operatorBox.enabled());
        // Written after the editor has loaded, so the editor still holds the older rights and
        // password.
        writeElsewhere("update ygsj set QX = '#5101=1#', MM = 'kept', XT = '' where ID = 5");
        typeName(e, "赵六六");
        testsupport::click(e.saveButton.widget());
    });
    testsupport::doubleClickCell(list.grid, rowOfName(list.grid, "赵六"), 2);
    // The new name sits beside the rights and password from elsewhere. Had the save written the
    // whole row from its loaded copy, both would have been lost.
    EXPECT_EQ("赵六六|#5101=1#|kept", sqliteTool("select MC, QX, MM from ygsj where ID = 5"));
    EXPECT_NE(0, rowOfName(list.grid, "赵六六"));
    EXPECT_EQ(0, rowOfName(list.grid, "赵六"));
    // Deleted elsewhere while open: the save says so.
    whenModal([this](forms::Window& w) {
        auto& e = dynamic_cast<StaffEditForm&>(w);
        writeElsewhere("delete from ygsj where ID = 5");
        typeName(e, "赵七");
        testsupport::click(e.saveButton.widget());
        // The message names him as he was loaded, 赵六六, and not by the 赵七 just typed.
        EXPECT_EQ("员工“赵六六”（005）已被其他工作站删除，本次没有写入任何数据。", lastMessage());
    });
    testsupport::doubleClickCell(list.grid, rowOfName(list.grid, "赵六六"), 2);
    // The update found no row and must not turn into an insert.
    EXPECT_EQ("0", sqliteTool("select count(*) from ygsj where MC = '赵七'"));
}

// The store travels as a pair: its name is shown and its id is stored. The quote in O'Neil店 checks
// that the name survives the drop-down, the save and the next load.
TEST_F(StaffListTest, TheEditorTiesAMemberToAStoreAndShowsItAgain)
{
    run("insert or replace into mdxx (ID, BH, MC, XS) values (3, 'MD3', '城东店', '假'), (4, 'MD4', 'O''Neil店', '假')");
    member("5", "005", "赵六");
    staffEditId = "5";
    {
        StaffEditForm e;
        e.load();
        ASSERT_GT(e.staffFieldPanel.findField("MDID"), 0);
        // findField counts from 1 while fields() is a plain vector from 0, hence the minus one.
        EXPECT_EQ("门店", e.staffFieldPanel.fields()[static_cast<std::size_t>(e.staffFieldPanel.findField("MDID") - 1)].caption);
        testsupport::clickField(e.staffFieldPanel, "MDID", true);
        const std::vector<std::string> offered = testsupport::dropDownNames();
        EXPECT_NE(offered.end(), std::find(offered.begin(), offered.end(), "城东店"));
        testsupport::chooseInDropDown("O'Neil店");
        testsupport::click(e.saveButton.widget());
        // Lets queued events run, so that a message raised late would be seen by the next check.
        forms::pumpEvents();
        EXPECT_TRUE(messages().empty()) << lastMessage();
    }
    // MDID holds the store's id 4, not the name that was picked.
    EXPECT_EQ("4|赵六", sqliteTool("select MDID, MC from ygsj where ID = 5"));
    staffEditId = "5";
    StaffEditForm again;
    again.load();
    const int store = again.staffFieldPanel.findField("MDID");
    // Loading turns the id back into the name, and the field keeps the id too, so a save without a
    // new pick would still have it.
    EXPECT_EQ("O'Neil店", again.staffFieldPanel.getFieldText(store));
    EXPECT_EQ("4", again.staffFieldPanel.getFieldId(store));
    ASSERT_TRUE(again.savePng(renderingPath("staff_edit_store")));
    const QImage shown = testsupport::readRendering(renderingPath("staff_edit_store"));
    // The threshold only tells a drawn form from an empty one; it says nothing about what is
    // drawn.
    EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(again.widget(), again.canvas.widget())), 200);
    // A layout that already has the field keeps it where it stands, once.
    run("insert into sysinfo (BH, MC, SZ, XS) values ('ygsj', '', '{\"H\":{\"MDID\":{\"c\":\"所属门店\",\"w\":120,\"t\":0},"
        "\"MC\":{\"c\":\"姓名\",\"w\":240}}}', '')");
    staffEditId = "5";
    StaffEditForm stored;
    stored.load();
    // The stored layout names two fields, MDID and MC. A count of 3 would mean the store field had
    // been added a second time.
    ASSERT_EQ(2, stored.staffFieldPanel.getFieldCount());
    // It stays first, where the layout puts it.
    EXPECT_EQ("MDID", stored.staffFieldPanel.getFieldKey(1));
    EXPECT_EQ("O'Neil店", stored.staffFieldPanel.getFieldText(1));
}

// A repairer's own warehouse counts in his store: made there with him, and moved with him while
// it has never held goods; once it has, his store change is refused, saying why and what to do.
TEST_F(StaffListTest, ARepairersOwnWarehouseGoesWithHisStoreUntilItHasHeldGoods)
{
    run("insert or replace into mdxx (ID, BH, MC, XS) values (3, 'MD3', '城东店', '假'), (4, 'MD4', '城西店', '假')");
    RecordRow made;
    made.set("BH", "007");
    made.set("MC", "孙七");
    made.set("QXZID", "真");
    made.set("MDID", "4");
    // Called directly, without the editor. The result is the text of a refusal, so empty means he
    // was stored.
    ASSERT_EQ("", storeStaffMember(made, "", {}, "", RecordRow()));
    EXPECT_EQ("4", sqliteTool("select MDID from kfsj where MC = '孙七库' and SX1 = '1'"));

    member("5", "005", "赵六", "MDID = '3'");
    // Member 5 and warehouse 40 both start in store 3, tied by SXYGID = '5', so a move has to
    // change both rows.
    run("insert into kfsj (ID, BH, MC, XS, SX1, SX2, SXYGID, MDID) values (40, 'KF-40', '赵六库', '假', '1', '0', '5', '3')");
    // Opens the editor on member 5 and picks a store. It then runs meanwhile before the save,
    // which gives a change from elsewhere its place between load and save.
    const auto moveTo = [&](const char* store, const std::function<void()>& meanwhile) {
        staffEditId = "5";
        StaffEditForm e;
        e.load();
        testsupport::clickField(e.staffFieldPanel, "MDID", true);
        testsupport::chooseInDropDown(store);
        meanwhile();
        testsupport::click(e.saveButton.widget());
        forms::pumpEvents();
    };
    // Puts the member's store and his warehouse's store into one text, so 4|4 shows at once that
    // they agree.
    const std::string stores = "select (select MDID from ygsj where ID = 5) || '|' || (select MDID from kfsj where ID = 40)";
    moveTo("城西店", [] {});
    EXPECT_TRUE(messages().empty()) << lastMessage();
    EXPECT_EQ("4|4", sqliteTool(stores));

    // Goods come into his warehouse from another workstation while the editor is open: read again
    // under the write lock, the change is refused.
    moveTo("城东店", [&] { writeElsewhere("insert into pjkc (PJID, KFID, Qty) values ('20', '40', 0)"); });
    // Only the start of the message is compared: position 0 means it begins with this text, and
    // whatever follows is left open.
    EXPECT_EQ(0u, lastMessage().find("员工“赵六”的门店不能改：他的仓库“赵六库”已有库存记录，不能改到其他门店")) << lastMessage();
    // The refusal leaves both in store 4; neither moved alone.
    EXPECT_EQ("4|4", sqliteTool(stores));
}

TEST_F(StaffListTest, DeleteIsRefusedWhileReferencedOrSystemAndDoneOtherwise)
{
    member("5", "005", "孙");
    member("6", "006", "周");
    member("8", "008", "吴");
    // Member 5 is named by an attendance row and member 6 by a row in another table; member 8 is
    // named by nothing and may go.
    run("insert into kqdk (ID, YGID, RQ, LX) values (1, '5', '2026-01-01', '上班')");
    run("insert into ygjlcf (ID, YGID, TYPE, JE) values (1, '6', '1', 5)");
    StaffListForm list;
    list.load();
    // left serves twice: as the count expected in the table, and as whether the list must still
    // show him. For 吴 the last message is the question itself, since nothing is said after a
    // successful delete.
    struct Case {
        const char* name;
        std::string message;
        const char* left;
    } cases[] = {{"孙", "此记录还有相关数据，不能删除或设置期初！", "1"},
                 {"周", "此记录还有相关数据，不能删除或设置期初！", "1"},
                 {"系统管理员", kStaffSystemRowText, "1"},
                 {"吴", "是否确认删除数据？（吴）", "0"}};
    for (const Case& c : cases) {
        testsupport::clickCell(list.grid, rowOfName(list.grid, c.name), 2);
        answer("是");
        clickTool(list.toolbar, "删除");
        EXPECT_EQ(c.message, lastMessage()) << c.name;
        EXPECT_EQ(c.left, sqliteTool(std::string("select count(*) from ygsj where MC = '") + c.name + "'")) << c.name;
        EXPECT_EQ(c.left == std::string("1"), rowOfName(list.grid, c.name) != 0) << c.name;
    }
}

// Another workstation renamed the listed member 吴: the list's delete of him as listed is refused as
// changed, naming him as listed, and he stays under his new name, which the list then shows.
TEST_F(StaffListTest, DeleteOfAMemberRenamedElsewhereIsRefusedAsChanged)
{
    member("8", "008", "吴");
    StaffListForm list;
    list.load();
    testsupport::clickCell(list.grid, rowOfName(list.grid, "吴"), 2);
    // Renamed after the row was clicked, so the list still holds the old name when 删除 is pressed.
    writeElsewhere("update ygsj set MC = '吴大' where ID = 8");
    platform::clearShownMessages();
    answer("是");
    clickTool(list.toolbar, "删除");
    // The check compares more than the id: row 8 still exists, but no longer under the name the
    // operator saw.
    EXPECT_EQ("员工【吴】已被其他工作站修改，本次没有写入任何数据。", lastMessage());
    EXPECT_EQ("吴大", sqliteTool("select MC from ygsj where ID = 8"));
    // The list shows him as stored.
    EXPECT_EQ(0, rowOfName(list.grid, "吴"));
    EXPECT_GT(rowOfName(list.grid, "吴大"), 0);
}

// Another workstation deleted the listed member 吴 and saved a new member of the same code and name:
// the list's delete of the listed row is refused and the new member stays.
TEST_F(StaffListTest, DeleteOfAMemberDeletedElsewhereLeavesTheMemberSavedAfterIt)
{
    member("5", "005", "孙");
    member("8", "008", "吴");
    StaffListForm list;
    list.load();
    testsupport::clickCell(list.grid, rowOfName(list.grid, "吴"), 2);
    writeElsewhere("delete from ygsj where ID = 8");
    // Its save goes through the same insert routine as this workstation's.
    dbConnection.execute("insert into ygsj (BH, MC, XS) values ('008', '吴', '假')");
    ASSERT_EQ("", dbConnection.getLastError());
    // The whole row is kept, so any column the refused delete touched would show in the comparison
    // below.
    const std::string theNewOne = sqliteTool("select * from ygsj where MC = '吴'");
    platform::clearShownMessages();
    clickTool(list.toolbar, "删除");
    // Code and name match the listed row again, yet the answer is "deleted": the new member is not
    // taken for the one on the list.
    EXPECT_EQ("员工【吴】已被其他工作站删除，本次没有写入任何数据。", lastMessage());
    EXPECT_EQ(theNewOne, sqliteTool("select * from ygsj where MC = '吴'"));
    EXPECT_EQ("1", sqliteTool("select count(*) from ygsj where MC = '吴'"));
}

// Calls deleteListedRecord directly with its three parts: the listed record, a check, and the
// statements to run if the check has no objection.
TEST_F(StaffListTest, ACheckWhoseReadFailsUnderTheLockLetsNothingGoAndShowsNothing)
{
    member("8", "008", "吴");
    platform::clearShownMessages();
    testsupport::ReadHook hook;
    // Makes the next read of the staff table fail.
    hook.failNextReadOf("ygsj");
    // The check objects only when it reads "1"; anything else gives an empty text, meaning no
    // objection. A failed read could thus pass for consent, so the delete has to notice the
    // failure itself.
    const std::string answer = deleteListedRecord(
        {"ygsj", "8", "员工", "吴"},
        [] { return genericTables.lookupValue("ygsj", "XT", "ID ='8'") == "1" ? std::string("system") : std::string(); },
        {"delete from ygsj where ID = '8'"});
    hook.remove();
    // The reason comes back as the result. Showing it is left to the caller, hence no message
    // below.
    EXPECT_NE("", answer);
    EXPECT_TRUE(platform::shownMessages().empty()) << lastMessage();
    EXPECT_EQ("1", sqliteTool("select count(*) from ygsj where ID = 8"));
}

TEST_F(StaffListTest, SearchQuotesTypedTextAndListsMembersWithEmptyColumns)
{
    // The quote is doubled because the name goes into SQL text; it is stored as O'Neil.
    member("5", "005", "O''Neil");
    member("6", "006", "离职者", "XS = '真'");
    // Code and XS are not set here. Such a member must still be listed, so the filter on XS has to
    // allow for an empty column.
    run("insert into ygsj (ID, MC) values (9, '无编号')");
    StaffListForm list;
    list.load();
    EXPECT_EQ((std::vector<std::string>{"系统管理员", "O'Neil", "无编号"}), names(list.grid));
    typeInto(list.nameBox, "O'N");
    testsupport::click(list.searchButton.widget());
    EXPECT_EQ(std::vector<std::string>{"O'Neil"}, names(list.grid));
    // An unescaped quote would have ended the text early and brought up a database error.
    EXPECT_TRUE(messages().empty());
    list.nameBox.setText("");
    // No click on search follows: ticking the box refreshes the list by itself, and then it shows
    // the resigned members alone.
    testsupport::click(list.resignedBox.widget());
    EXPECT_EQ(std::vector<std::string>{"离职者"}, names(list.grid));
}

// Covers an operator without the right with a store and without one, then an operator with the
// right, and last a store added while the list was open.
TEST_F(StaffListTest, StoreBoxFollowsTheRight90012)
{
    // Only the stores made here: the shipped head office left out.
    run("delete from mdxx where ID = 1");
    run("insert or replace into mdxx (ID, BH, MC) values (3, 'M3', '东店'), (4, 'M4', '西店')");
    member("5", "005", "东", "MDID = '3'");
    member("6", "006", "西", "MDID = '4'");
    {
        operatorWithRights("#0000=1#90012=0#", "3");
        StaffListForm list;
        list.load();
        EXPECT_FALSE(list.storeBox.visible());
        EXPECT_EQ(std::vector<std::string>{"东"}, names(list.grid));
        // Searching builds the list again, and the limit to his own store has to hold there as
        // well as on opening.
        testsupport::click(list.searchButton.widget());
        EXPECT_EQ(std::vector<std::string>{"东"}, names(list.grid));
    }
    {
        // Without a store of his own he sees no one.
        operatorWithRights("#0000=1#90012=0#", "");
        StaffListForm list;
        list.load();
        // An empty store must not be read as "no filter", which would show him everyone.
        EXPECT_EQ(std::vector<std::string>{}, names(list.grid));
    }
    // With the right he starts on every store, his own or none.
    for (const char* own : {"3", ""}) {
        operatorWithRights("#0000=1#", own);
        StaffListForm list;
        list.load();
        ASSERT_TRUE(list.storeBox.visible());
        EXPECT_EQ("所有门店", list.storeBox.itemText(list.storeBox.currentIndex())) << own;
        EXPECT_EQ((std::vector<std::string>{"系统管理员", "东", "西"}), names(list.grid)) << own;
    }
    operatorWithRights("#0000=1#", "3");
    StaffListForm list;
    list.load();
    // Entry 0 is 所有门店, so entry 1 is the first real store, 东店.
    list.storeBox.choose(1);
    testsupport::click(list.searchButton.widget());
    EXPECT_EQ(std::vector<std::string>{"东"}, names(list.grid));
    // A store added after the list opened shows its name at the next opening.
    run("insert or replace into mdxx (ID, BH, MC) values (5, 'M5', '南店')");
    run("update ygsj set MDID = '5' where ID = 6");
    StaffListForm again;
    again.load();
    // 所有门店 and the three stores 东店, 西店 and 南店 make 4. The head office was deleted at the start, or
    // it would count too.
    EXPECT_EQ(4, again.storeBox.count());
}

TEST_F(StaffListTest, ActionRightsGuardTheToolbar)
{
    member("5", "005", "钱");
    // An entry ending in =0 refuses that action.
    operatorWithRights("#0000=1#5102=0#5104=0#5105=0#5106=0#5107=0#");
    StaffListForm list;
    list.load();
    testsupport::clickCell(list.grid, rowOfName(list.grid, "钱"), 2);
    for (const char* caption : {"新增", "删除", "导出", "打印"}) {
        // Emptied in each round, or the refusal of the previous button would satisfy the check for
        // this one.
        platform::shownMessages().clear();
        clickTool(list.toolbar, caption);
        EXPECT_EQ("您无权操作此模块！", lastMessage()) << caption;
    }
    platform::shownMessages().clear();
    testsupport::doubleClickCell(list.grid, rowOfName(list.grid, "钱"), 2);
    EXPECT_EQ("您无权操作此模块！", lastMessage());
    // The refusal comes before the editor is made, so no window was shown at all.
    EXPECT_TRUE(platform::shownModals().empty());
    EXPECT_EQ("1", sqliteTool("select count(*) from ygsj where ID = 5"));
}

// Every way to the editor for a new member asks for the add right: the staff list's 新增, the
// permissions window's 新增员工 and the 新增 of the picker behind a staff field.
TEST_F(StaffListTest, EveryWayToAddAMemberAsksForTheAddRight)
{
    // The way to the editor is kept as a function, so the same checks run on all three, with and
    // without the right.
    struct Route {
        const char* name;
        std::function<void()> take;
    };
    const std::vector<Route> routes = {
        {"staff list",
         [] {
             StaffListForm list;
             list.load();
             clickTool(list.toolbar, "新增");
         }},
        {"permissions",
         [] {
             PermissionsForm permissions;
             permissions.load();
             testsupport::click(permissions.newEmployeeButton.widget());
             forms::pumpEvents();
         }},
        {"staff picker",
         [] {
             PickerForm picker("ygsj");
             picker.load();
             clickTool(picker.toolbar, "新增");
         }},
    };
    // Counts only StaffEditForm, so another modal opened on the way does not matter.
    auto editorsOpened = [] {
        int n = 0;
        for (const auto& m : platform::shownModals()) n += m.form == "StaffEditForm" ? 1 : 0;
        return n;
    };
    for (const bool granted : {false, true}) {
        // Leaving 5102 out grants it; only an explicit =0 refuses.
        operatorWithRights(granted ? "#0000=1#" : "#0000=1#5102=0#");
        for (const Route& route : routes) {
            SCOPED_TRACE(std::string(route.name) + (granted ? " granted" : " refused"));
            platform::shownMessages().clear();
            platform::shownModals().clear();
            // In a refused round no window opens and the queued step stays unused; left there, it
            // would add to the steps of the next round.
            platform::scriptedModalSteps().clear();
            whenModal([](forms::Window& w) {
                if (w.formName() == "StaffEditForm") {
                    EXPECT_EQ("", staffEditId);
                }
                // Closes the editor unsaved, so the count at the end still finds only the system
                // member.
                w.close();
            });
            route.take();
            EXPECT_EQ(granted ? 1 : 0, editorsOpened());
            EXPECT_EQ(granted ? "" : "您无权操作此模块！", lastMessage());
        }
    }
    platform::scriptedModalSteps().clear();
    EXPECT_EQ("1", sqliteTool("select count(*) from ygsj"));
}

// 保存新增 in an editor opened on a member saves him, then adds the next one only with the right
// to add: refused, the editor stays on the member saved and a further save changes only him.
TEST_F(StaffListTest, SaveAndNewInAnEditorOpenedOnAMemberAsksForTheAddRight)
{
    // This operator may edit but not add. The button does both, so its first half must go through
    // and its second half be refused.
    member("5", "005", "赵六");
    operatorWithRights("#0000=1#5102=0#");
    StaffListForm list;
    list.load();
    whenModal([this](forms::Window& w) {
        auto& e = dynamic_cast<StaffEditForm&>(w);
        FieldPanel& p = e.staffFieldPanel;
        typeName(e, "赵六六");
        platform::shownMessages().clear();
        testsupport::click(e.saveAndNewButton.widget());
        forms::pumpEvents();
        EXPECT_EQ("您无权操作此模块！", lastMessage());
        EXPECT_TRUE(e.loaded());
        // The id still names him. Had it been emptied despite the refusal, the next save would
        // have added a member.
        EXPECT_EQ("5", staffEditId);
        EXPECT_EQ("005", p.getFieldText(p.findField("BH")));
        EXPECT_EQ("赵六六", p.getFieldText(p.findField("MC")));
        typeName(e, "赵七");
        testsupport::click(e.saveButton.widget());
    });
    testsupport::doubleClickCell(list.grid, rowOfName(list.grid, "赵六"), 2);
    // Two rows are the system member and him. The name 赵七 shows that the second save also reached
    // row 5.
    EXPECT_EQ("2|赵七", sqliteTool("select count(*), (select MC from ygsj where ID = 5) from ygsj"));
}

TEST_F(StaffListTest, ExportIsReadByAnIndependentReader)
{
    member("5", "005", "O''Neil");
    StaffListForm list;
    list.load();
    // The file choice is queued before the click, because the export asks for a path while it
    // runs.
    platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\staff.xlsx");
    clickTool(list.toolbar, "导出");
    std::vector<testsupport::ReadSheet> book = testsupport::readWorkbookIndependently(dir.file("staff.xlsx"));
    ASSERT_EQ(1u, book.size());
    // One heading row and two members. The newer O'Neil would stand first by order of entry, but
    // here he is read from the last row.
    ASSERT_EQ(3u, book[0].rows.size());
    EXPECT_EQ("工号", book[0].rows[0][1].text);
    EXPECT_EQ("姓名", book[0].rows[0][2].text);
    EXPECT_EQ("O'Neil", book[0].rows[2][2].text);
}

TEST_F(StaffListTest, Renderings)
{
    member("5", "005", "张三", "DH = '13800000000'");
    StaffListForm list;
    list.load();
    ASSERT_TRUE(list.savePng(renderingPath("staff_list")));
    const QImage shown = testsupport::readRendering(renderingPath("staff_list"));
    // The dark-pixel limits in this test only prove that something was drawn in each area: pager,
    // toolbar, grid row, form and button.
    EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(list.widget(), list.pagerBar.widget())), 50);
    EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(list.widget(), list.toolbar.widget())), 50);
    const QRect rows = testsupport::areaIn(list.widget(), testsupport::gridView(list.grid)->viewport());
    const int rowHeight = list.grid.rowHeight(1);
    // The strip starts one row height down, which skips the heading and covers the first member's
    // row.
    EXPECT_GT(testsupport::darkPixels(shown, QRect(rows.left(), rows.top() + rowHeight, rows.width(), rowHeight)), 20);

    staffEditId = "5";
    StaffEditForm e;
    e.load();
    // Ticking the operator box brings out the password row, so the layout is checked at its
    // fullest.
    testsupport::click(e.operatorBox.widget());
    ASSERT_TRUE(e.savePng(renderingPath("staff_edit")));
    const QImage edit = testsupport::readRendering(renderingPath("staff_edit"));
    EXPECT_GT(testsupport::darkPixels(edit, testsupport::areaIn(e.widget(), e.canvas.widget())), 200);
    EXPECT_GT(testsupport::darkPixels(edit, testsupport::areaIn(e.widget(), e.saveButton.widget())), 10);
    // The buttons stand inside the window, below the password row.
    EXPECT_LE(e.saveButton.top() + e.saveButton.height(), e.clientHeight());
    // The button must start below the bottom edge of the password box, so the two cannot overlap
    // when the row is shown.
    EXPECT_GT(e.saveButton.top(), e.passwordBox.top() + e.passwordBox.height());
}

}  // namespace

namespace {

// The registry outlives a single test, and the factories registered below hold references to that
// test's local variables. TearDown therefore unregisters both windows before the base class cleans
// up; a later opening would otherwise reach variables that are gone.
class StaffListWindowsByName : public StaffTest {
protected:
    void TearDown() override
    {
        registerWindow("PermissionsForm", nullptr);
        registerWindow("ColumnLayoutForm", nullptr);
        StaffTest::TearDown();
    }
};

TEST_F(StaffListWindowsByName, RightsAndColumnLayoutAreOpenedThroughTheRegistry)
{
    run("insert into ygsj (ID, BH, MC, XS) values (5, '005', '冯', '假')");
    std::string selected;
    // A plain window stands in for the real one. The factory runs as the window is opened, so it
    // records whom the list had selected at that moment.
    registerWindow("PermissionsForm", [&selected](const WindowRequest&) {
        selected = permissionsEmployeeId;
        return std::make_unique<forms::Window>("PermissionsForm", 200, 100, "操作员权限");
    });
    int layoutOpened = 0;
    // Counts the openings and checks the table key and layout name, which must already be set when
    // the factory runs.
    registerWindow("ColumnLayoutForm", [&layoutOpened](const WindowRequest&) {
        ++layoutOpened;
        EXPECT_EQ("ygsj", columnLayoutKey);
        EXPECT_EQ("basis", columnLayoutArgument);
        return std::make_unique<forms::Window>("ColumnLayoutForm", 200, 100, "列配置");
    });
    StaffListForm list;
    list.load();
    const int columns = list.grid.colCount();
    // The menu choice is queued first, since the right click opens the menu and waits for a
    // choice.
    platform::scriptedMenuChoices().push_back("列配置");
    testsupport::clickCell(list.grid, 1, 2, Qt::RightButton);
    EXPECT_EQ(1, layoutOpened);
    EXPECT_EQ(columns, list.grid.colCount());

    int row = 0;
    for (int r = 1; r < list.grid.rowCount(); ++r)
        if (list.grid.cellText(r, 2) == "冯") row = r;
    // Stops here if he is not listed, since clicking row 0 would land on the heading.
    ASSERT_NE(0, row);
    testsupport::clickCell(list.grid, row, 2);
    clickTool(list.toolbar, "权限");
    EXPECT_EQ("5", selected);
    // Without the right the window stays closed.
    selected.clear();
    // 5111 is the right behind 权限. He is still the selected row, so only the right can keep the
    // window closed.
    operatorWithRights("#0000=1#5111=0#");
    clickTool(list.toolbar, "权限");
    // Cleared before this click, so still empty means the factory did not run.
    EXPECT_EQ("", selected);
    EXPECT_EQ("您无权操作此模块！", lastMessage());
}

}  // namespace
