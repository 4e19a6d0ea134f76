/*
 * Covers the message templates: making, renaming and deleting them on the window's second page,
 * choosing and remembering one for a message, and filling its placeholders from an order. A
 * template shows in the page's list and in the chooser of the message page, and the tests check
 * that both keep the same order through each change. Changes by another workstation are played by
 * writing to the database behind the open window, which goes on showing what it loaded. The
 * filling is tested directly and through the chooser.
 */
#include "messaging/windows/messagingfixture.h"

#include "messaging/smstext.h"
#include "messaging/windows/smssendform.h"
#include "platform/ini.h"
#include "support/testsupport.h"

#include <QToolButton>

#include <memory>

namespace {

class SmsTemplateTest : public MessagingTest {
protected:
    void SetUp() override
    {
        MessagingTest::SetUp();
        // The new database's own template (ID 47) stays; two more of ours.
        writeElsewhere("insert into jcxx (ID, MC, BZ, LBBM) values (48, '催款', '请付款', '3060')");
        // In order of ID the list holds 47, 48 and 49 as rows 0, 1 and 2; the tests below pick
        // their templates by these positions.
        writeElsewhere("insert into jcxx (ID, MC, BZ, LBBM) values (49, '回访', '请评价', '3060')");
    }
    void seedOrder(bool withStaff = true)
    {
        // The employee, the order and the link between them have columns of the same name with
        // different values, such as BZ and RQ, so a value taken from the wrong table shows at
        // once.
        writeElsewhere("insert into ygsj (ID, MC, DH, SJ, BZ) values (501, '李工', '0755-8888888', '13800000001', '员工备注')");
        writeElsewhere("insert into wxsj (ID, BH, KID, KHXM, YDDH, BZ, RQ) values (101, 'WX101', '1', '张三''店', "
                       "'13912345678', '订单备注', '2026-03-09')");
        // Without this row the employee still exists, but nothing ties him to the order.
        if (withStaff) writeElsewhere("insert into wxyg (ID, DJID, YGID, RQ, S1) values (9001, '101', '501', '员工日期', 'S1值')");
    }
    std::unique_ptr<SmsSendForm> open()
    {
        auto form = std::make_unique<SmsSendForm>("新增");
        form->load();
        forms::pumpEvents();
        return form;
    }
    static void typeInto(forms::EditBox& box, const std::string& text)
    {
        // Emptied first, so typing replaces the text here and does not add to it.
        box.setText(std::string());
        testsupport::click(box.widget());
        testsupport::typeGbk(box.widget(), text);
        forms::pumpEvents();
    }
    static void clickNew(SmsSendForm& form)
    {
        // Presses the first visible button of the toolbar, so the template page must be in front
        // before this is called. With no button visible the test fails here and not at some later
        // check.
        for (QToolButton* b : form.工具条_短信快输.widget()->findChildren<QToolButton*>())
            if (b->isVisible()) {
                testsupport::click(b);
                forms::pumpEvents();
                return;
            }
        ADD_FAILURE() << "no tool button";
    }
    static std::vector<std::string> listNames(const SmsSendForm& form)
    {
        std::vector<std::string> out;
        for (int r = 0; r < form.超级列表框2.count(); ++r) out.push_back(form.超级列表框2.itemText(r, 0));
        return out;
    }
    static std::vector<std::string> chooserNames(const SmsSendForm& form)
    {
        std::vector<std::string> out;
        for (int i = 0; i < form.组合框1.count(); ++i) out.push_back(form.组合框1.itemText(i));
        return out;
    }
    // Finds a template by its ID and not by its place, which shifts when others are added or
    // deleted; -1 when it is not offered.
    static int chooserIndexOf(const SmsSendForm& form, int id)
    {
        for (int i = 0; i < form.组合框1.count(); ++i)
            if (form.组合框1.itemData(i) == id) return i;
        return -1;
    }
};

TEST_F(SmsTemplateTest, NewSavedTwiceRenamedAndStoredAsTyped)
{
    auto form = open();
    form->超级按钮设置.click();
    EXPECT_EQ(1, form->高级选择夹1.currentItem());
    clickNew(*form);
    EXPECT_EQ("", form->编辑框模板名称.text());
    // With name and text both empty the save is refused.
    form->超级按钮模板保存.click();
    EXPECT_EQ("数据不完整，请输入内容！", lastMessage());

    typeInto(form->编辑框模板名称, "O'Neil通知");
    // The template box drops the line break like the message box does, so what is shown is also
    // what is stored.
    typeInto(form->编辑框模板, "it's\nready");
    EXPECT_EQ("it'sready", form->编辑框模板.text());
    form->超级按钮模板保存.click();
    EXPECT_EQ("保存成功", lastMessage());
    const std::string id = sqliteTool("select ID from jcxx where LBBM='3060' and MC like 'O''Neil%'");
    // The box keeps the ID of the template it shows. The next save goes by it and updates that
    // row, where a new template would be inserted.
    EXPECT_EQ(id, form->编辑框模板.tag);
    EXPECT_EQ(utf8(u8"O'Neil通知|it'sready"), gbkColumnByTools("select MC, BZ from jcxx where ID = " + id));
    EXPECT_EQ((std::vector<std::string>{"取机通知", "催款", "回访", "O'Neil通知"}), listNames(*form));
    EXPECT_EQ(listNames(*form), chooserNames(*form));

    // The text is left alone, so the save below must keep it while the name changes.
    typeInto(form->编辑框模板名称, "改名");
    form->超级按钮模板保存.click();
    EXPECT_EQ("1", sqliteTool("select count(*) from jcxx where MC like 'O''Neil%' or ID = " + id));
    EXPECT_EQ(utf8(u8"改名|it'sready"), gbkColumnByTools("select MC, BZ from jcxx where ID = " + id));
    // The three from the start and the new one; a second save that inserted again would make five.
    EXPECT_EQ("4", sqliteTool("select count(*) from jcxx where LBBM='3060'"));
    EXPECT_EQ("改名", form->超级列表框2.itemText(3, 0));
    EXPECT_EQ("改名", form->组合框1.itemText(3));
    form->超级按钮返回.click();
    EXPECT_EQ(0, form->高级选择夹1.currentItem());
}

TEST_F(SmsTemplateTest, DeleteKeepsListAndChooserInStep)
{
    auto form = open();
    form->高级选择夹1.setCurrentItem(1);
    forms::pumpEvents();
    clickRow(form->超级列表框2, 1);
    EXPECT_EQ("催款", form->编辑框模板名称.text());
    // The menu choice and the answer are queued first, because the right click runs through menu
    // and question before it returns.
    choose("删除");
    answer("否");
    rightClickRow(form->超级列表框2, 1);
    EXPECT_EQ("确定要删除选择的模板【催款】吗？", lastMessage());
    EXPECT_EQ(3, form->超级列表框2.count());
    choose("删除");
    answer("是");
    rightClickRow(form->超级列表框2, 1);
    EXPECT_EQ("0", sqliteTool("select count(*) from jcxx where ID = 48"));
    // Row 1 left both lists, so 回访 moved up from row 2 to row 1 in each.
    EXPECT_EQ((std::vector<std::string>{"取机通知", "回访"}), listNames(*form));
    EXPECT_EQ(listNames(*form), chooserNames(*form));
    // The former third, now second, renamed: the second chooser item is that same template.
    clickRow(form->超级列表框2, 1);
    typeInto(form->编辑框模板名称, "回访2");
    form->超级按钮模板保存.click();
    EXPECT_EQ("回访2", form->组合框1.itemText(1));
    // The ID moved up together with the name; had the chooser kept its old IDs, choosing this item
    // would fetch the deleted template.
    EXPECT_EQ(49, form->组合框1.itemData(1));
    EXPECT_EQ(utf8(u8"回访2"), gbkColumnByTools("select MC from jcxx where ID = 49"));
}

TEST_F(SmsTemplateTest, ADeleteOfATemplateDeletedElsewhereIsToldAndLeavesTheOthers)
{
    auto form = open();
    form->高级选择夹1.setCurrentItem(1);
    forms::pumpEvents();
    // The open window does not learn of this and still lists 催款 as row 1.
    writeElsewhere("delete from jcxx where ID = 48");
    // A template saved meanwhile would have taken 48 again: now it cannot, and stays.
    int id = 0;
    ASSERT_EQ("", messaging::insertSmsTemplate("新模板", "正文", id));
    // The new ID follows 49, the highest one stored, and does not fill the gap at 48. The stale
    // row therefore cannot hit the new template when it is deleted below.
    EXPECT_EQ(50, id);
    clickRow(form->超级列表框2, 1);
    platform::clearShownMessages();
    choose("删除");
    answer("是");
    rightClickRow(form->超级列表框2, 1);
    EXPECT_EQ("短信模板【催款】已被其他工作站删除，本次没有写入任何数据。", lastMessage());
    EXPECT_EQ("47,49,50", sqliteTool("select group_concat(ID) from (select ID from jcxx where LBBM = '3060' order by ID)"));
    EXPECT_EQ(utf8(u8"新模板"), gbkColumnByTools("select MC from jcxx where ID = 50"));
    // Gone, it leaves the list and the chooser in step.
    EXPECT_EQ((std::vector<std::string>{"取机通知", "回访"}), listNames(*form));
    EXPECT_EQ(listNames(*form), chooserNames(*form));
}

// Another workstation rewrites or renames the listed template: its delete is refused as changed,
// naming it as listed, the template stays as stored, and the list, the chooser and the boxes show it so.
TEST_F(SmsTemplateTest, ADeleteOfATemplateChangedElsewhereIsRefusedAndShowsItAsStored)
{
    struct Case {
        const char* elsewhere;
        const char* name;
        const char* text;
    };
    // Both rounds work on the same database, so the second starts from the text the first one
    // wrote and expects it again beside the new name.
    for (const Case& c : {Case{"update jcxx set BZ = '请尽快付款' where ID = 48", "催款", "请尽快付款"},
                          Case{"update jcxx set MC = '催缴' where ID = 48", "催缴", "请尽快付款"}}) {
        SCOPED_TRACE(c.elsewhere);
        auto form = open();
        form->高级选择夹1.setCurrentItem(1);
        forms::pumpEvents();
        clickRow(form->超级列表框2, 1);
        // Taken before the change, since the refusal names the template as the user saw it. In the
        // second round that is 催款, though 催缴 is stored by then.
        const std::string asListed = form->编辑框模板名称.text();
        writeElsewhere(c.elsewhere);
        // The whole row is kept for comparison, so a refused delete that altered some other column
        // would be noticed too.
        const std::string stored = sqliteTool("select * from jcxx where ID = 48");
        platform::clearShownMessages();
        choose("删除");
        answer("是");
        rightClickRow(form->超级列表框2, 1);
        EXPECT_EQ("短信模板【" + asListed + "】已被其他工作站修改，本次没有写入任何数据。", lastMessage());
        EXPECT_EQ(stored, sqliteTool("select * from jcxx where ID = 48"));
        EXPECT_EQ(c.name, form->超级列表框2.itemText(1, 0));
        EXPECT_EQ(c.text, form->超级列表框2.itemText(1, 1));
        EXPECT_EQ(listNames(*form), chooserNames(*form));
        EXPECT_EQ(c.text, form->编辑框模板.text());
        form->close();
    }
}

TEST_F(SmsTemplateTest, RememberedTemplateIsAppliedAtOpening)
{
    seedOrder();
    smsOrderId = "101";
    {
        // The block destroys the first window, and the second then has just the ini file to take
        // the choice from.
        auto form = open();
        EXPECT_FALSE(form->选择框1.checked());
        form->组合框1.choose(chooserIndexOf(*form, 48));
        EXPECT_EQ("请付款", form->编辑框内容.text());
        form->组合框1.choose(chooserIndexOf(*form, 48));  // chosen again: appended again
        EXPECT_EQ("请付款请付款", form->编辑框内容.text());
        // Ticking stores the ID of the chosen template, 48, under 记住.
        testsupport::click(form->选择框1.widget());
        forms::pumpEvents();
    }
    const std::string ini = testsupport::gbkFileAsUtf8(dir.file("sys.ini"));
    EXPECT_NE(std::string::npos, ini.find(utf8(u8"[短信模板]"))) << ini;
    EXPECT_NE(std::string::npos, ini.find(utf8(u8"记住=48"))) << ini;
    smsOrderId = "101";
    {
        auto form = open();
        // The remembered template is put in once at opening, and the box shows ticked because the
        // chosen template is the remembered one.
        EXPECT_EQ("请付款", form->编辑框内容.text());
        EXPECT_TRUE(form->选择框1.checked());
        form->组合框1.choose(chooserIndexOf(*form, 49));
        // 49 is not the remembered template, so choosing it takes the mark off.
        EXPECT_FALSE(form->选择框1.checked());
        // The first click remembers 49 and the second forgets it again, which leaves 0 in the file
        // and not a missing entry.
        testsupport::click(form->选择框1.widget());  // ticked, then unticked
        testsupport::click(form->选择框1.widget());
        forms::pumpEvents();
    }
    EXPECT_NE(std::string::npos, testsupport::gbkFileAsUtf8(dir.file("sys.ini")).find(utf8(u8"记住=0")));
    // A remembered template that went: nothing is applied.
    platform::writePrivateProfileString("短信模板", "记住", "48", sysIniPath);
    writeElsewhere("delete from jcxx where ID = 48");
    auto form = open();
    EXPECT_EQ("", form->编辑框内容.text());
    EXPECT_FALSE(form->选择框1.checked());
    EXPECT_EQ(-1, form->组合框1.currentIndex());
}

TEST_F(SmsTemplateTest, PlaceholderInsertedAtTheEnd)
{
    auto form = open();
    ASSERT_GE(form->组合框2.count(), 3);
    EXPECT_EQ("员工姓名", form->组合框2.itemText(form->组合框2.count() - 1));
    // The chooser and the field table go side by side by index, so they must be of one length;
    // otherwise a choice would insert another field's placeholder.
    EXPECT_EQ(form->smsPlaceholderFields.size(), static_cast<std::size_t>(form->组合框2.count()));
    // Looked up by its label, as its position depends on the fields before it.
    int customer = -1;
    for (int i = 0; i < form->组合框2.count(); ++i)
        if (form->组合框2.itemText(i) == "客户名称") customer = i;
    ASSERT_GE(customer, 0);
    form->高级选择夹1.setCurrentItem(1);
    clickNew(*form);
    typeInto(form->编辑框模板, "您好");
    form->组合框2.choose(customer);
    // A placeholder is the label, an underscore, then table and column, between percent signs.
    EXPECT_EQ("您好%客户名称_wxsj.KHXM%", form->编辑框模板.text());
    form->savePng(testsupport::renderingPath("messaging", "sms_templates"));
}

TEST_F(SmsTemplateTest, FillTakesEachTableItsOwnColumns)
{
    seedOrder();
    // Makes YDDH the user-defined field 3, so %自定义_3% gives the order's mobile number,
    // 13912345678.
    writeElsewhere("insert into zdylm (ID, KID, LM) values (3, '1', 'YDDH')");
    // The part before the underscore is just a label; the table and column behind it choose the
    // value. The column may be in lower case, as in ygsj.sj, the same token may come twice, and a
    // column that does not exist gives an empty text.
    const std::string t = "%客户_wxsj.KHXM%,%客户_wxsj.KHXM%,%手机_ygsj.sj%,%备注_wxsj.BZ%,%日期_wxsj.RQ%,"
                          "%员工_ygsj.MC%,%自定义_3%,%无_wxsj.NOPE%,%S_wxyg.S1%";
    EXPECT_EQ("张三'店,张三'店,13800000001,订单备注,2026-03-09,李工,13912345678,,S1值", messaging::fillSmsTemplate(t, 101));
    // With no order to take values from, the text comes back untouched, placeholders included.
    EXPECT_EQ(t, messaging::fillSmsTemplate(t, 0));
    EXPECT_EQ(t, messaging::fillSmsTemplate(t, 999));
    // A stray "%" pairs with the next one; a token that names no column ends the fill.
    EXPECT_EQ("50% off %客户_wxsj.KHXM%", messaging::fillSmsTemplate("50% off %客户_wxsj.KHXM%", 101));
    // At most 100 passes.
    std::string many;
    // None of these columns exists, so each pass removes one token. C0 to C99 use up the hundred
    // passes, and the last one, C100, is left standing.
    for (int i = 0; i < 101; ++i) many += "%a_wxsj.C" + std::to_string(i) + "%";
    EXPECT_EQ("%a_wxsj.C100%", messaging::fillSmsTemplate(many, 101));
}

TEST_F(SmsTemplateTest, OrderWithoutStaffIsFilledToo)
{
    seedOrder(false);
    // 李工 is stored but not tied to the order, so his number comes out empty while the order's own
    // fields are still filled.
    EXPECT_EQ("张三'店/订单备注/", messaging::fillSmsTemplate("%a_wxsj.KHXM%/%b_wxsj.BZ%/%c_ygsj.SJ%", 101));
    writeElsewhere("insert into jcxx (ID, MC, BZ, LBBM) values (50, '取机', '%a_wxsj.KHXM%您好', '3060')");
    smsOrderId = "101";
    auto form = open();
    form->组合框1.choose(chooserIndexOf(*form, 50));
    EXPECT_EQ("张三'店您好", form->编辑框内容.text());
    // The order is looked up when a template is chosen and not when the window opens. With the ID
    // emptied in between, the second choice is appended with its placeholder as it stands.
    smsOrderId.clear();
    form->组合框1.choose(chooserIndexOf(*form, 50));
    EXPECT_EQ("张三'店您好%a_wxsj.KHXM%您好", form->编辑框内容.text());
}

}  // namespace

// Deleted here, its text still in the boxes while the list's current row moved on to the next
// template: a save writes neither that one nor one made since under the deleted one's ID.
TEST_F(SmsTemplateTest, ATemplateDeletedWhileItsTextStaysInTheBoxesIsNotSavedIntoAnother)
{
    auto form = open();
    form->高级选择夹1.setCurrentItem(1);
    forms::pumpEvents();
    clickRow(form->超级列表框2, 1);
    choose("删除");
    answer("是");
    rightClickRow(form->超级列表框2, 1);
    ASSERT_EQ("催款", form->编辑框模板名称.text());
    // Two wrong targets are now at hand: the current row is 49, while the boxes still belong to
    // the deleted 48.
    ASSERT_EQ(49, form->超级列表框2.itemValue(form->超级列表框2.currentIndex()));
    // Puts another template under the freed ID, so a save that went by the ID alone would
    // overwrite it.
    writeElsewhere("insert into jcxx (ID, MC, BZ, LBBM) values (48, '新模板', '新内容', '3060')");
    const std::string templates = "select group_concat(ID || ':' || MC || ':' || BZ, '|') from jcxx where LBBM = '3060'";
    // ID, name and text of all the templates in one string, so a write to either of the two would
    // show in the comparison.
    const std::string before = gbkColumnByTools(templates);
    typeInto(form->编辑框模板, "请尽快付款");
    form->超级按钮模板保存.click();
    // The save is refused and not turned into a new template. The text does not speak of another
    // workstation, as the delete happened in this window.
    EXPECT_EQ("短信模板已被删除，本次没有写入任何数据。", lastMessage());
    EXPECT_EQ(before, gbkColumnByTools(templates));
    EXPECT_EQ("回访", form->超级列表框2.itemText(1, 0));
}
