// Entries written through the window: a new chip entry with its pins, editing, deleting and
// cancelling, the model choice, the location and its file, attachments and the splitter. Stored
// rows are read with the sqlite3 program.
#include "knowledgefixture.h"

#include "platform/base64.h"
#include "support/htmlinput.h"
#include "support/unrtf.h"
#include "support/messageanswers.h"

#include <QTextCursor>

namespace knowledgeedit {

using KnowledgeEdit = KnowledgeTest;

TEST_F(KnowledgeEdit, ANewChipEntryStoresItsFilledPinRowsByPosition)
{
    RepairAssistantForm& f = open();
    clickGroup(f, 1);
    testsupport::click(f.选择框1.widget());
    press(f.工具条资料, RepairAssistantForm::kNew);
    typeInto(f.编辑框名称, "LM358 运放");
    // Three rows asked for; a four-digit answer is held at the limit.
    testsupport::clickCell(f.高级表格1, 0, 1);
    platform::scriptedModalSteps().clear();
    f.appendPinRows();  // the menu item's routine; the menu itself is shown below
    EXPECT_EQ(1, f.高级表格1.rowCount());  // the input box was cancelled (nothing scripted)
    platform::scriptedModalSteps().push_back([](forms::Window& box) { answer(box, "3"); });
    platform::scriptedMenuChoices().push_back("插入行");
    testsupport::clickCell(f.高级表格1, 0, 1, Qt::RightButton);
    EXPECT_EQ(4, f.高级表格1.rowCount()) << testing::PrintToString(modals());
    EXPECT_EQ("3", f.脚数编辑框.text());
    EXPECT_EQ("2", f.高级表格1.cellText(2, 0));
    f.高级表格1.setCellText(1, 1, "输出");
    f.高级表格1.setCellText(1, 2, "3.3");
    f.高级表格1.setCellText(3, 1, "输入'");
    f.高级表格1.setCellText(3, 3, "同相");
    f.高级表格1.setCellText(2, 0, "只有引脚");
    press(f.工具条资料, RepairAssistantForm::kSave);
    EXPECT_TRUE(messages().empty()) << testing::PrintToString(messages());
    EXPECT_EQ("", f.mode());
    EXPECT_EQ("LM358 运放|2|1|1 @输出 @3.3 @ #3 @输入' @ @同相 #",
              sqliteTool("select MC, LBBM, I1, YJ from wxzl"));
    EXPECT_EQ((std::vector<std::string>{"LM358 运放|"}), listed(f));
    // Shown again from the database: two pins.
    EXPECT_EQ("2", f.脚数编辑框.text());
    EXPECT_EQ("3", f.高级表格1.cellText(2, 0));
}

TEST_F(KnowledgeEdit, InsertingRowsIsLimitedAndEnterAddsOnlyOnTheLastRowWhileEditing)
{
    addNote(1, 1, "芯片", "", "", "1", "", "1 @a @ @ #");
    RepairAssistantForm& f = open();
    clickGroup(f, 1);
    testsupport::click(f.选择框1.widget());
    forms::pumpEvents();
    EXPECT_EQ(1, f.onPinGridKeyDown(13));
    EXPECT_EQ(2, f.高级表格1.rowCount());  // browsing: nothing added
    platform::scriptedMenuChoices().push_back("插入行");
    testsupport::clickCell(f.高级表格1, 1, 1, Qt::RightButton);
    EXPECT_TRUE(modals().empty());  // no menu while browsing
    press(f.工具条资料, RepairAssistantForm::kEdit);
    platform::scriptedModalSteps().push_back([](forms::Window& box) { answer(box, "100000"); });
    f.appendPinRows();
    EXPECT_EQ(1 + 1 + knowledge::kMaxInsertedPinRows, f.高级表格1.rowCount());
    f.高级表格1.setFocusCell(1, 1);
    f.onPinGridKeyDown(13);
    EXPECT_EQ(2 + knowledge::kMaxInsertedPinRows, f.高级表格1.rowCount());
    f.高级表格1.setFocusCell(f.高级表格1.rowCount() - 1, 1);
    f.onPinGridKeyDown(13);
    EXPECT_EQ(3 + knowledge::kMaxInsertedPinRows, f.高级表格1.rowCount());
    EXPECT_EQ(std::to_string(2 + knowledge::kMaxInsertedPinRows), f.脚数编辑框.text());
}

TEST_F(KnowledgeEdit, PinsOfAChipShownBeforeNeverReachAnEntryOfAnotherGroup)
{
    addNote(1, 1, "芯片", "", "", "1", "", "1 @a @ @ #2 @b @ @ #");
    addNote(2, 0, "经验", "", "", "1", "", "5 @旧 @ @ #");
    RepairAssistantForm& f = open();
    clickGroup(f, 1);
    EXPECT_EQ(3, f.高级表格1.rowCount());
    clickGroup(f, 0);
    EXPECT_EQ(1, f.高级表格1.rowCount());
    press(f.工具条资料, RepairAssistantForm::kEdit);
    press(f.工具条资料, RepairAssistantForm::kSave);
    EXPECT_EQ("5 @旧 @ @ #", stored("select YJ from wxzl where ID=2"));
    press(f.工具条资料, RepairAssistantForm::kNew);
    typeInto(f.编辑框名称, "新");
    press(f.工具条资料, RepairAssistantForm::kSave);
    EXPECT_EQ("|1", sqliteTool("select YJ, LBBM from wxzl where MC='新'"));
}

TEST_F(KnowledgeEdit, APinCellWithASeparatorIsRefusedWithItsRow)
{
    addNote(1, 1, "芯片", "", "", "1", "", "1 @a @ @ #2 @b @ @ #");
    RepairAssistantForm& f = open();
    clickGroup(f, 1);
    press(f.工具条资料, RepairAssistantForm::kEdit);
    f.高级表格1.setCellText(2, 2, "5#6");
    press(f.工具条资料, RepairAssistantForm::kSave);
    EXPECT_EQ((std::vector<std::string>{knowledge::separatorRefusal(2)}), messages());
    EXPECT_EQ("修改", f.mode());
    EXPECT_EQ("1 @a @ @ #2 @b @ @ #", stored("select YJ from wxzl"));
}

TEST_F(KnowledgeEdit, EditingKeepsAnUntouchedRemarkAsStoredAndTheLocationAsTyped)
{
    // A stored remark with a picture the reader skips, in Base64.
    const std::string rtfWithPicture =
        "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\\f0\\fs18 \\'ce\\'ac{\\pict\\pngblip 89504e47}\\par}";
    addNote(1, 0, "旧名", "海尔", base64Encode(rtfWithPicture), "2", "D:\\资料\\旧.pdf");
    RepairAssistantForm& f = open();
    press(f.工具条资料, RepairAssistantForm::kEdit);
    f.编辑框名称.setText("");
    typeInto(f.编辑框名称, "新名'");
    f.编辑框位置.setText("C:\\a\\b 'c'.pdf");
    press(f.工具条资料, RepairAssistantForm::kSave);
    EXPECT_TRUE(messages().empty()) << testing::PrintToString(messages());
    EXPECT_EQ("新名'|2|C:\\a\\b 'c'.pdf", sqliteTool("select MC, I1, FJ from wxzl"));
    EXPECT_EQ(base64Encode(rtfWithPicture), stored("select BZ from wxzl"));
    // The list keeps the old name until the next search; the fields show the new one.
    EXPECT_EQ((std::vector<std::string>{"旧名|海尔"}), listed(f));
    EXPECT_EQ("新名'", f.编辑框名称.text());

    // Saved again: the backslashes are not doubled.
    press(f.工具条资料, RepairAssistantForm::kEdit);
    press(f.工具条资料, RepairAssistantForm::kSave);
    EXPECT_EQ("C:\\a\\b 'c'.pdf", stored("select FJ from wxzl"));

    // A touched remark is written as RTF with I1 "1", its quote doubled only inside the statement.
    press(f.工具条资料, RepairAssistantForm::kEdit);
    remarkEditor(f).moveCursor(QTextCursor::End);
    typeInto(f.编辑框备注, "it's");
    press(f.工具条资料, RepairAssistantForm::kSave);
    EXPECT_EQ("1", stored("select I1 from wxzl"));
    const std::string bz = stored("select BZ from wxzl");
    EXPECT_NE(std::string::npos, bz.find("it's"));
    EXPECT_NE(std::string::npos, bz.find("\\'ce\\'ac"));
    EXPECT_EQ("维it's", f.编辑框备注.plainText());
}

// A remark another program wrote whose colour reference lies one past the table that holds (its
// second table is shorter than its first): shown, and saved again once touched, in the automatic
// colour, as unrtf reads the stored text.
TEST_F(KnowledgeEdit, AColourPastTheRemarksTableShowsAndIsSavedAsTheAutomaticColour)
{
    const std::string rtf = "{\\rtf1{\\colortbl ;\\red0\\green255\\blue0;\\red0\\green0\\blue255;}"
                            "{\\colortbl ;\\red255\\green0\\blue0;}\\cf1 red \\cf2 over\\par}";
    addNote(1, 0, "外来", "", rtf);
    RepairAssistantForm& f = open();
    clickItem(f, 0);
    EXPECT_EQ("red over", f.编辑框备注.plainText());
    f.编辑框备注.select(0, 1);
    EXPECT_EQ(0x0000FFu, f.编辑框备注.selectionCharFormat().colour);
    f.编辑框备注.select(5, 6);
    EXPECT_EQ(forms::RichCharFormat::kAutoColour, f.编辑框备注.selectionCharFormat().colour);
    ASSERT_TRUE(f.savePng(testsupport::renderingPath("orderlists", "knowledge_remark_colour_past_table")));

    press(f.工具条资料, RepairAssistantForm::kEdit);
    remarkEditor(f).moveCursor(QTextCursor::End);
    typeInto(f.编辑框备注, "!");
    press(f.工具条资料, RepairAssistantForm::kSave);
    EXPECT_TRUE(messages().empty()) << testing::PrintToString(messages());
    if (!testsupport::unrtfInstalled()) GTEST_SKIP() << "unrtf is not installed (scripts/deps.sh installs it)";
    const QString html = testsupport::unrtfHtml(sqliteTool("select BZ from wxzl where ID=1"));
    EXPECT_TRUE(html.contains(QStringLiteral("<font color=\"#ff0000\">red"))) << html.toStdString();
    // The automatic colour (\cf0), never the blue of the table that no longer holds.
    EXPECT_TRUE(html.contains(QStringLiteral("<font color=\"#000000\">over!"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("#0000ff"))) << html.toStdString();
}

TEST_F(KnowledgeEdit, AnEntryDeletedElsewhereIsNotSavedOverAndCancelRestores)
{
    addNote(1, 0, "压缩机", "海尔");
    RepairAssistantForm& f = open();
    press(f.工具条资料, RepairAssistantForm::kEdit);
    f.编辑框名称.setText("改过");
    press(f.工具条资料, RepairAssistantForm::kCancel);
    EXPECT_EQ("压缩机", f.编辑框名称.text());
    EXPECT_EQ("压缩机", stored("select MC from wxzl"));

    press(f.工具条资料, RepairAssistantForm::kEdit);
    f.编辑框名称.setText("改过");
    writeElsewhere("delete from wxzl");
    press(f.工具条资料, RepairAssistantForm::kSave);
    EXPECT_EQ((std::vector<std::string>{knowledge::kNoteGone}), messages());
    EXPECT_EQ("修改", f.mode());
    EXPECT_EQ("改过", f.编辑框名称.text());
}

TEST_F(KnowledgeEdit, DeletingAsksAndLeavesTheAttachmentRows)
{
    addNote(1, 0, "压缩机", "");
    addNote(2, 0, "电容", "");
    run("insert into pic (DJID,TYPE,MC,LJ) values ('1','4','a.jpg','9.jpg')");
    RepairAssistantForm& f = open();
    testsupport::answerMessage("否");  // 否
    press(f.工具条资料, RepairAssistantForm::kDelete);
    EXPECT_EQ("2", stored("select count(*) from wxzl"));
    testsupport::answerMessage("是");
    press(f.工具条资料, RepairAssistantForm::kDelete);
    EXPECT_EQ((std::vector<std::string>{"确定删除记录吗？删除后不能恢复！（压缩机）", "确定删除记录吗？删除后不能恢复！（压缩机）"}), messages());
    EXPECT_EQ("2", sqliteTool("select ID from wxzl"));
    EXPECT_EQ("1", sqliteTool("select count(*) from pic"));
    EXPECT_EQ((std::vector<std::string>{"电容|"}), listed(f));
}

// 删除 takes the entry as the window showed it: one deleted elsewhere is named and leaves the list;
// one changed elsewhere is named, keeps its change and shows it; shown again, it is deleted.
TEST_F(KnowledgeEdit, DeletingAnEntryChangedOrDeletedElsewhereNamesItAndWritesNothing)
{
    addNote(1, 0, "压缩机", "海尔");
    addNote(2, 0, "电容", "");
    RepairAssistantForm& f = open();
    ASSERT_EQ("压缩机", f.编辑框名称.text());
    writeElsewhere("update wxzl set XH = '美的' where ID = 1");
    testsupport::answerMessage("是");
    press(f.工具条资料, RepairAssistantForm::kDelete);
    EXPECT_EQ((std::vector<std::string>{"确定删除记录吗？删除后不能恢复！（压缩机）", "维修资料【压缩机】已被其他工作站修改，本次没有写入任何数据。"}),
              messages());
    EXPECT_EQ("1|美的\n2|", sqliteTool("select ID, XH from wxzl order by ID"));
    EXPECT_EQ((std::vector<std::string>{"压缩机|美的", "电容|"}), listed(f)) << "the entry shows as it stands now";

    testsupport::answerMessage("是");
    press(f.工具条资料, RepairAssistantForm::kDelete);
    EXPECT_EQ("2", sqliteTool("select ID from wxzl"));

    // 电容, deleted elsewhere: named, and it leaves the list.
    ASSERT_EQ((std::vector<std::string>{"电容|"}), listed(f));
    clickItem(f, 0);
    ASSERT_EQ("电容", f.编辑框名称.text());
    writeElsewhere("delete from wxzl where ID = 2");
    testsupport::answerMessage("是");
    press(f.工具条资料, RepairAssistantForm::kDelete);
    EXPECT_EQ("维修资料【电容】已被其他工作站删除，本次没有写入任何数据。", messages().back());
    EXPECT_TRUE(listed(f).empty());
}

TEST_F(KnowledgeEdit, TheModelChoiceAppendsBrandCategoryAndModelEachTime)
{
    run("insert into dqpp (ID,MC) values (3,'海尔')");
    run("insert into dqlb (ID,MC) values (4,'空调')");
    run("insert into dqxh (ID,MC,PPID,LBID) values (8,'KFR-35',3,4)");
    addNote(1, 0, "压缩机", "");
    RepairAssistantForm& f = open();
    ASSERT_EQ(1, f.组合框1.count());
    f.组合框1.choose(0);  // browsing: nothing
    EXPECT_EQ("", f.编辑框机型.text());
    press(f.工具条资料, RepairAssistantForm::kEdit);
    f.组合框1.choose(0);
    f.组合框1.choose(0);
    EXPECT_EQ("海尔空调KFR-35,海尔空调KFR-35", f.编辑框机型.text());
}

TEST_F(KnowledgeEdit, TheLocationIsChosenInTheFileDialogAndRunByTheDesktopOpener)
{
    addNote(1, 0, "压缩机", "", "", "1", "D:\\资料\\说明 书.pdf");
    testsupport::writeFile(platform::toNativePath(dir.gbkPath() + "\\手册.pdf"), "%PDF");
    RepairAssistantForm& f = open();
    // Browsing: the button does nothing, the list's menu runs the stored file.
    platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\手册.pdf");
    testsupport::click(f.按钮1.widget());
    EXPECT_TRUE(modals().empty());
    platform::scriptedMenuChoices().push_back("运行文件");
    clickItem(f, 0);
    auto* tree = static_cast<QTreeWidget*>(f.超级列表框资料.widget());
    testsupport::click(tree->viewport(), tree->visualItemRect(tree->topLevelItem(0)).center(), Qt::RightButton);
    forms::pumpEvents();
    EXPECT_EQ((std::vector<std::string>{"主右键", "desktop:D:\\资料\\说明 书.pdf"}), modals());

    platform::clearShownMessages();
    press(f.工具条资料, RepairAssistantForm::kEdit);
    platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\手册.pdf");
    f.按钮1.click();
    EXPECT_EQ(dir.gbkPath() + "\\手册.pdf", f.编辑框位置.text());
    // While editing the list's menu is not offered.
    testsupport::click(tree->viewport(), tree->visualItemRect(tree->topLevelItem(0)).center(), Qt::RightButton);
    EXPECT_EQ((std::vector<std::string>{"通用对话框1"}), modals());
}

TEST_F(KnowledgeEdit, UploadsAreRefusedWithoutConnectionOrSavedEntryAndAttachmentsGoThroughThePictureStore)
{
    addNote(1, 0, "压缩机", "");
    testsupport::writeFile(platform::toNativePath(dir.gbkPath() + "\\说明.pdf"), "%PDF-1.4 body");
    testsupport::writeFile(dir.file("run.sh"), "#!/bin/sh\n");
    RepairAssistantForm& f = open();
    EXPECT_TRUE(f.超级按钮1.enabled());
    dbConnected = 0;
    f.超级按钮1.click();
    dbConnected = 1;
    press(f.工具条资料, RepairAssistantForm::kNew);
    f.uploadRepairNoteAttachment();
    EXPECT_EQ((std::vector<std::string>{"图片服务器连接失败，不能操作此功能！", "请先保存数据"}), messages());
    press(f.工具条资料, RepairAssistantForm::kCancel);

    platform::clearShownMessages();
    platform::scriptedFileChoices() = {dir.gbkPath() + "\\说明.pdf", dir.gbkPath() + "\\run.sh"};
    f.超级按钮1.click();
    f.超级按钮1.click();
    EXPECT_TRUE(messages().empty());
    const std::string rows = sqliteTool("select ID, DJID, TYPE, MC, LJ from pic order by ID");
    EXPECT_EQ("1|1|4|说明.pdf|1.pdf\n2|1|4|run.sh|2.sh", rows);
    EXPECT_EQ("%PDF-1.4 body", testsupport::readFile(dir.file("pic/1.pdf")));
    EXPECT_NE(std::string::npos, f.简单超文本框1.content().find("<a event=show_1>说明.pdf</a>"));
    EXPECT_NE(std::string::npos, f.简单超文本框1.content().find("<a event=del_2>删除</a>"));

    // Shown from the cache without asking the file store; a script is never opened.
    platform::clearShownMessages();
    f.onRepairNoteLink("show_1");
    f.onRepairNoteLink("show_2");
    f.onRepairNoteLink("show_x");
    f.onRepairNoteLink("show_99");
    ASSERT_EQ(1u, platform::shownModals().size());
    EXPECT_EQ("desktop", platform::shownModals()[0].form);
    EXPECT_EQ(dir.gbkPath() + "\\pic\\1.pdf", platform::shownModals()[0].caption);
    ASSERT_EQ(2u, messages().size());
    EXPECT_NE(std::string::npos, messages()[0].find("run.sh"));
    EXPECT_EQ("数据不存在", messages()[1]);

    // A stored name that reaches outside the pic folder is refused.
    platform::clearShownMessages();
    run("insert into pic (ID,DJID,TYPE,MC,LJ) values (7,'1','4','x.pdf','..\\..\\x.pdf'),(8,'1','4','y.pdf','/etc/passwd')");
    f.onRepairNoteLink("show_7");
    f.onRepairNoteLink("show_8");
    EXPECT_TRUE(platform::shownModals().empty());
    EXPECT_EQ(2u, messages().size());

    // A missing cache file with nothing in the file store.
    platform::clearShownMessages();
    std::remove(dir.file("pic/1.pdf").c_str());
    f.onRepairNoteLink("show_1");
    ASSERT_EQ(1u, messages().size());
    EXPECT_EQ(0u, messages()[0].rfind("下载图片失败:\r\n\r\n  ", 0));

    // Deleted with its file after the question.
    platform::clearShownMessages();
    platform::scriptedMessageAnswers() = {6, 5};
    f.onRepairNoteLink("del_2");
    EXPECT_EQ("4", sqliteTool("select count(*) from pic"));
    f.onRepairNoteLink("del_2");
    EXPECT_EQ((std::vector<std::string>{"确定要删除当前附件吗？", "确定要删除当前附件吗？"}), messages());
    EXPECT_EQ("1\n7\n8", sqliteTool("select ID from pic order by ID"));
    EXPECT_FALSE(platform::fileExists(dir.gbkPath() + "\\pic\\2.sh"));
    EXPECT_EQ(std::string::npos, f.简单超文本框1.content().find("del_2"));
}

// Another workstation deleted or renamed an attachment while the strip showed it: its delete link
// deletes nothing, names it as shown, and the strip shows the attachments as they stand.
TEST_F(KnowledgeEdit, DeletingAnAttachmentChangedElsewhereDeletesNothingAndShowsTheStripAgain)
{
    addNote(1, 0, "压缩机", "");
    testsupport::writeFile(platform::toNativePath(dir.gbkPath() + "\\说明.pdf"), "%PDF-1.4 body");
    testsupport::writeFile(platform::toNativePath(dir.gbkPath() + "\\图纸.pdf"), "%PDF-1.4 plan");
    RepairAssistantForm& f = open();
    platform::scriptedFileChoices() = {dir.gbkPath() + "\\说明.pdf", dir.gbkPath() + "\\图纸.pdf"};
    f.超级按钮1.click();
    f.超级按钮1.click();
    ASSERT_EQ("1|说明.pdf\n2|图纸.pdf", sqliteTool("select ID, MC from pic order by ID"));

    platform::clearShownMessages();
    platform::scriptedMessageAnswers() = {kMessageYes, kMessageOk, kMessageYes};
    writeElsewhere("update pic set MC = '说明书.pdf' where ID = 1");
    f.onRepairNoteLink("del_1");
    writeElsewhere("delete from pic where ID = 2");
    f.onRepairNoteLink("del_2");
    EXPECT_EQ((std::vector<std::string>{"确定要删除当前附件吗？", "附件【说明.pdf】已被其他工作站修改，本次没有写入任何数据。",
                                        "确定要删除当前附件吗？", "附件【图纸.pdf】已被其他工作站删除，本次没有写入任何数据。"}),
              messages());
    EXPECT_EQ("1|说明书.pdf", sqliteTool("select ID, MC from pic order by ID"));
    EXPECT_EQ("%PDF-1.4 body", testsupport::readFile(dir.file("pic/1.pdf")));
    EXPECT_NE(std::string::npos, f.简单超文本框1.content().find("说明书.pdf"));
    EXPECT_EQ(std::string::npos, f.简单超文本框1.content().find("del_2"));

    // As it stands now, it goes.
    platform::clearShownMessages();
    platform::scriptedMessageAnswers() = {kMessageYes};
    f.onRepairNoteLink("del_1");
    EXPECT_EQ((std::vector<std::string>{"确定要删除当前附件吗？"}), messages());
    EXPECT_EQ("0", sqliteTool("select count(*) from pic"));
    EXPECT_FALSE(platform::fileExists(dir.gbkPath() + "\\pic\\1.pdf"));
}

// An attachment's file name shows in the strip as it was: one that looks like the delete link of
// another attachment adds no link, and a click on it opens its own file.
TEST_F(KnowledgeEdit, AnAttachmentNameShowsAsItWasAndAddsNoLink)
{
    addNote(1, 0, "压缩机", "");
    const std::string hostile = "a<a event=del_2>.pdf";
    testsupport::writeFile(dir.file(hostile), "%PDF-1.4 a");
    testsupport::writeFile(dir.file("b.pdf"), "%PDF-1.4 b");
    RepairAssistantForm& f = open();
    platform::scriptedFileChoices() = {dir.gbkPath() + "\\" + hostile, dir.gbkPath() + "\\b.pdf"};
    testsupport::click(f.超级按钮1.widget());
    testsupport::click(f.超级按钮1.widget());
    forms::pumpEvents();
    ASSERT_EQ("1|" + hostile + "\n2|b.pdf", sqliteTool("select ID, MC from pic order by ID"));
    forms::HtmlView& view = f.简单超文本框1.view();
    EXPECT_NE(std::string::npos, testsupport::shownText(view).find(hostile)) << testsupport::shownText(view);
    ASSERT_TRUE(f.savePng(testsupport::renderingPath("orderlists", "knowledge_attachment_typed_name")));

    platform::clearShownMessages();
    platform::shownModals().clear();
    platform::scriptedMessageAnswers() = {6};
    ASSERT_TRUE(testsupport::clickShownText(view, "del_2"));
    platform::scriptedMessageAnswers().clear();
    EXPECT_TRUE(messages().empty()) << testing::PrintToString(messages());
    ASSERT_EQ(1u, platform::shownModals().size());
    EXPECT_EQ(dir.gbkPath() + "\\pic\\1.pdf", platform::shownModals()[0].caption);
    EXPECT_EQ("2", sqliteTool("select count(*) from pic"));
}

TEST_F(KnowledgeEdit, TheSplitterStartsWithinTheWindowAndIsStoredWhenMoved)
{
    platform::writePrivateProfileString("维修资料", "分隔条1", "5000", sysIniPath);
    RepairAssistantForm& f = open();
    EXPECT_EQ(300, f.分隔条1.position());
    EXPECT_EQ(300 + 4, f.外形框1.left());
    f.分隔条1.dragTo(360);
    forms::pumpEvents();
    EXPECT_EQ("360", platform::getPrivateProfileString("维修资料", "分隔条1", "", sysIniPath));
    EXPECT_EQ(360, f.卷帘式菜单1.width());
    EXPECT_EQ(364, f.外形框1.left());
    form.reset();
    RepairAssistantForm& again = open();
    EXPECT_EQ(360, again.分隔条1.position());
}

}  // namespace knowledgeedit
