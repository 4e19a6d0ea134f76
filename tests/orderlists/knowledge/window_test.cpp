// The knowledge base window: groups, the list under the current group's header, the search, how
// each stored remark form is shown, the pin table, and the browse and edit modes with their rights.
#include "knowledgefixture.h"

#include "common/modules/windowregistry.h"
#include "orderlists/orderlistforms.h"
#include "platform/base64.h"

namespace knowledgewindow {

using Window = KnowledgeTest;

// The characters are escaped as bytes under code page 936, with bold switched on before them and
// off after, so a test can check both the decoding and the formatting.
const std::string kRtf = "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\\f0\\fs18 \\b \\'ce\\'ac\\'d0\\'de\\b0\\par}";

TEST_F(Window, GroupsListTheirEntriesUnderTheCurrentHeader)
{
    addNote(1, 0, "压缩机不启动", "海尔KFR-35");
    addNote(2, 1, "LM358", "通用");
    addNote(3, 0, "漏氟检查", "美的");
    addNote(4, 2, "手册", "格力");
    RepairAssistantForm& f = open();
    EXPECT_EQ("维修资料－－浏览", f.caption());
    EXPECT_EQ("输入搜索内容...", f.编辑框搜索.text());
    ASSERT_EQ(3, f.卷帘式菜单1.entryCount());
    EXPECT_EQ("集成电路", f.卷帘式菜单1.entryText(1));
    // The first group is listed at once, the first entry shown.
    EXPECT_EQ((std::vector<std::string>{"压缩机不启动|海尔KFR-35", "漏氟检查|美的"}), listed(f));
    EXPECT_EQ("压缩机不启动", f.编辑框名称.text());
    // The list opens directly under the current header. With header height h, group 1 puts its top
    // at the menu's top + 2h, while its height is the menu's less 3h whichever group is open, as
    // the three headers keep their room.
    auto below = [&f](int group) {
        EXPECT_EQ(f.卷帘式菜单1.top() + f.卷帘式菜单1.entryHeight() * (group + 1), f.超级列表框资料.top());
        EXPECT_EQ(f.卷帘式菜单1.height() - 3 * f.卷帘式菜单1.entryHeight(), f.超级列表框资料.height());
    };
    below(0);
    clickGroup(f, 1);
    EXPECT_EQ(1, f.卷帘式菜单1.currentEntry());
    EXPECT_EQ((std::vector<std::string>{"LM358|通用"}), listed(f));
    below(1);
    EXPECT_TRUE(f.选择框1.visible());
    clickGroup(f, 2);
    EXPECT_EQ((std::vector<std::string>{"手册|格力"}), listed(f));
    EXPECT_FALSE(f.选择框1.visible());
    EXPECT_TRUE(f.编辑框备注.visible());
}

TEST_F(Window, SearchMatchesNameOrModelsWithAQuoteAsTyped)
{
    // The apostrophe stands in a name and in a models text, so one search must reach both columns.
    // Note 4 matches too but lies in group 1, which shows that the search stays within the current
    // group.
    addNote(1, 0, "O'Neil 电机", "");
    addNote(2, 0, "电容", "KFR'35");
    addNote(3, 0, "风扇", "美的");
    addNote(4, 1, "O'Neil 芯片", "");
    RepairAssistantForm& f = open();
    EXPECT_EQ(3, f.超级列表框资料.count());
    // The focus takes the hint away; Enter searches.
    typeInto(f.编辑框搜索, "'");
    EXPECT_EQ("'", f.编辑框搜索.text());
    testsupport::key(f.编辑框搜索.widget(), Qt::Key_Return);
    forms::pumpEvents();
    EXPECT_EQ((std::vector<std::string>{"O'Neil 电机|", "电容|KFR'35"}), listed(f));
    EXPECT_TRUE(messages().empty());
    f.编辑框搜索.setText("美的");
    testsupport::key(f.编辑框搜索.widget(), Qt::Key_Return);
    forms::pumpEvents();
    EXPECT_EQ((std::vector<std::string>{"风扇|美的"}), listed(f));
    f.编辑框搜索.setText("没有");
    testsupport::key(f.编辑框搜索.widget(), Qt::Key_Return);
    forms::pumpEvents();
    // With nothing found the details must empty as well, or the fields would go on showing an
    // entry that is no longer listed.
    EXPECT_EQ(0, f.超级列表框资料.count());
    EXPECT_EQ("", f.编辑框名称.text());
    EXPECT_FALSE(f.超级按钮1.enabled());
}

TEST_F(Window, EachStoredFormOfTheRemarkIsShownAndTheBoxStaysRich)
{
    addNote(1, 0, "Base64", "", base64Encode(kRtf), "2");
    addNote(2, 0, "RTF", "", kRtf, "1");
    // This starts like RTF but carries an empty form marker, so it must appear letter for letter,
    // braces included.
    addNote(3, 0, "纯文本", "", "{\\rtf1 不是格式}", "");
    RepairAssistantForm& f = open();
    struct Case {
        int item;
        std::string shown;
        bool bold;
    };
    for (const Case& c : {Case{0, "维修", true}, Case{1, "维修", true}, Case{2, "{\\rtf1 不是格式}", false}}) {
        clickItem(f, c.item);
        EXPECT_EQ(c.shown, f.编辑框备注.plainText()) << c.item;
        EXPECT_TRUE(f.编辑框备注.richText());
        // The lowest bit of the effects is the bold flag. Reading it from the first character also
        // catches bold left over from the item shown before, which matters for the third case.
        f.编辑框备注.select(0, 1);
        EXPECT_EQ(c.bold, (f.编辑框备注.selectionCharFormat().effects & 1) != 0) << c.item;
    }
}

TEST_F(Window, ChipEntriesShowTheirPinsAndOtherGroupsNever)
{
    // Pins are parted by # and cells by @, and the blanks around them are trimmed: pin 1 gives 输出,
    // 3.3 and A, pin 2 just 输入.
    addNote(1, 1, "LM358", "", "", "1", "", " 1 @ 输出 @ 3.3 @ A #2 @ 输入 #");
    addNote(2, 1, "空表", "", "", "1", "", "");
    addNote(3, 0, "经验", "", "", "1", "", "1 @x @ @ #");
    RepairAssistantForm& f = open();
    EXPECT_FALSE(f.高级表格1.visible());
    clickGroup(f, 1);
    EXPECT_FALSE(f.高级表格1.visible());
    testsupport::click(f.选择框1.widget());
    forms::pumpEvents();
    EXPECT_TRUE(f.高级表格1.visible());
    EXPECT_FALSE(f.编辑框备注.visible());
    EXPECT_FALSE(f.工具条1.visible());
    EXPECT_EQ("引脚输入", f.标签13.text());
    EXPECT_EQ("备注说明", f.选择框1.caption());
    // Row 0 holds the headings, so two pins make three rows while the pin count box says 2.
    ASSERT_EQ(3, f.高级表格1.rowCount());
    EXPECT_EQ("2", f.脚数编辑框.text());
    EXPECT_EQ("输出", f.高级表格1.cellText(1, 1));
    EXPECT_EQ("3.3", f.高级表格1.cellText(1, 2));
    EXPECT_EQ("A", f.高级表格1.cellText(1, 3));
    EXPECT_EQ("输入", f.高级表格1.cellText(2, 1));
    EXPECT_EQ("", f.高级表格1.cellText(2, 2));  // a short row
    EXPECT_EQ("电压(V)", f.高级表格1.cellText(0, 2));
    // Browsing: the pin cells are read-only on light yellow.
    EXPECT_TRUE(f.高级表格1.cellReadOnly(1, 1));
    EXPECT_EQ(0xD2FFFF, f.高级表格1.cellBackground(1, 1));
    press(f.工具条资料, RepairAssistantForm::kEdit);
    EXPECT_FALSE(f.高级表格1.cellReadOnly(2, 3));
    EXPECT_EQ(0xFFFFFF, f.高级表格1.cellBackground(2, 3));
    press(f.工具条资料, RepairAssistantForm::kCancel);
    clickItem(f, 1);
    // An empty pin text leaves just the heading row. The pin view itself survives the change of
    // entry, so the next click on the checkbox leads back to the remark.
    EXPECT_EQ(1, f.高级表格1.rowCount());
    EXPECT_EQ("0", f.脚数编辑框.text());
    testsupport::click(f.选择框1.widget());
    forms::pumpEvents();
    EXPECT_TRUE(f.编辑框备注.visible());
    EXPECT_EQ("备注说明", f.标签13.text());
}

TEST_F(Window, ModesFollowTheRightsWithTheirBackgroundsAndCaption)
{
    addNote(1, 0, "压缩机", "海尔");
    // An operator with 新增 and 删除 but not 修改.
    currentOperatorRow.set("ID", "5");
    // Rights are number=flag parts between # signs, and no part here grants 修改. The ID must differ
    // from 1, which stands for the super user.
    currentOperatorRow.set("QX", "#0000=0#610301=1#610303=1#");
    RepairAssistantForm& f = open();
    EXPECT_EQ("维修资料－－浏览", f.caption());
    EXPECT_TRUE(f.工具条资料.buttonEnabled(RepairAssistantForm::kNew));
    EXPECT_FALSE(f.工具条资料.buttonEnabled(RepairAssistantForm::kEdit));
    EXPECT_TRUE(f.工具条资料.buttonEnabled(RepairAssistantForm::kDelete));
    EXPECT_FALSE(f.工具条资料.buttonEnabled(RepairAssistantForm::kSave));
    EXPECT_FALSE(f.工具条1.enabled());
    EXPECT_TRUE(f.编辑框名称.readOnly());
    EXPECT_EQ(0xD2FFFF, f.编辑框备注.backColour());
    EXPECT_FALSE(f.组合框1.enabled());

    press(f.工具条资料, RepairAssistantForm::kNew);
    EXPECT_EQ("新增", f.mode());
    EXPECT_EQ("维修资料－－编辑", f.caption());
    EXPECT_FALSE(f.编辑框名称.readOnly());
    EXPECT_EQ(0xFFFFFF, f.编辑框备注.backColour());
    EXPECT_TRUE(f.工具条1.enabled());
    EXPECT_TRUE(f.组合框1.enabled());
    // During editing the list, the groups and the search are locked, so the user can't move to
    // another entry with unsaved text in the fields.
    EXPECT_FALSE(f.超级列表框资料.enabled());
    EXPECT_FALSE(f.卷帘式菜单1.enabled());
    EXPECT_FALSE(f.编辑框搜索.enabled());
    EXPECT_FALSE(f.工具条资料.buttonEnabled(RepairAssistantForm::kNew));
    EXPECT_TRUE(f.工具条资料.buttonEnabled(RepairAssistantForm::kSave));
    EXPECT_EQ("", f.编辑框名称.text());

    press(f.工具条资料, RepairAssistantForm::kCancel);
    EXPECT_EQ("", f.mode());
    EXPECT_EQ("压缩机", f.编辑框名称.text());
    EXPECT_FALSE(f.工具条资料.buttonEnabled(RepairAssistantForm::kEdit));

    // The super user holds all three.
    currentOperatorRow.set("ID", "1");
    // The open window takes up the changed operator at this click. The rights text is still the
    // same, so the ID alone enables 修改.
    clickGroup(f, 0);
    EXPECT_TRUE(f.工具条资料.buttonEnabled(RepairAssistantForm::kEdit));
}

TEST_F(Window, TheMainMenuAndTheOrderToolbarOpenItByName)
{
    // Registration must come first, since the window is then checked and opened by its name.
    registerOrderListWindows();
    ASSERT_TRUE(isWindowRegistered("RepairAssistantForm"));
    addNote(1, 0, "压缩机", "海尔");
    openWindow("RepairAssistantForm", {WindowPlacement::Owned, nullptr, std::string()});
    forms::pumpEvents();
    auto* opened = forms::findLoadedForm("RepairAssistantForm");
    ASSERT_NE(nullptr, opened);
    EXPECT_EQ("维修资料－－浏览", opened->caption());
    opened->close();
    forms::pumpEvents();
}

}  // namespace knowledgewindow
