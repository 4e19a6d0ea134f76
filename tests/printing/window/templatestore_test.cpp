// The template store's six operations on a plain window holding the designer's template list and
// file dialog, the rows of dylb as the sqlite3 tool reads them, and the working files in RePort.
#include "common/modules/windowinputs.h"
#include "common/text.h"
#include "data/generictables.h"
#include "data/sqltext.h"
#include "data/tables/freshdb.h"
#include "platform/datasrc.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/gbktext.h"
#include "platform/forms/app.h"
#include "platform/forms/commondlg.h"
#include "platform/forms/controls.h"
#include "platform/forms/inputs.h"
#include "platform/forms/window.h"
#include "printing/templatestore.h"
#include "platform/templatexml.h"
#include "printing/templatetext.h"
#include "support/messageanswers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace templatestoretest {

// Stands in for the designer window. The store's functions get their controls and callbacks
// through the designer context, but keep the open template's ID, kind, file and modified flag in
// globals. A test therefore sets globals, calls a store function, and compares four places: the
// globals, the grid, the row in dylb and the working file.
class TemplateStore : public FreshDbTest {
protected:
    void SetUp() override
    {
        forms::ensureApplication();
        FreshDbTest::SetUp();
        platform::createDirectory(dir.gbkPath() + "\\RePort");
        window.load();
        // These globals outlive a test, so each one starts from known values and TearDown clears
        // them again. The kind must be set before refill(), which lists just the templates of that
        // kind.
        currentPrintTemplateId.clear();
        currentPrintTemplateKind = "1";
        printTemplateModified = 0;
        refill();
    }
    void TearDown() override
    {
        window.close();
        currentPrintTemplateId.clear();
        currentPrintTemplateKind.clear();
        currentPrintTemplateFile.clear();
        printTemplateModified = 0;
        FreshDbTest::TearDown();
    }
    // The window's list of the kind's templates, refilled as its opening routine does.
    void refill() { genericTables.fillCombo("dylb", list, "MC", "KID=" + quoteSql(currentPrintTemplateKind)); }
    // Looks the entry up by the template ID kept as its item data. An ID that is not listed leaves
    // the selection as it was, so a row inserted by a test needs refill() first.
    void select(int id)
    {
        for (int i = 0; i < list.count(); ++i)
            if (list.itemData(i) == id) list.setCurrentIndex(i);
    }
    // Sets the global ID before loading, as the reopen and listChanged callbacks below also have
    // it set. Returns 1 for a loaded template and 0 for a failed one.
    int open(const std::string& id)
    {
        currentPrintTemplateId = id;
        return loadPrintTemplate(designer, id);
    }
    std::string sqlite(const std::string& sql) { return sqliteTool(sql); }
    std::string workingFile(const std::string& name) { return dir.gbkPath() + "\\RePort\\" + name; }
    // Queues the answer for the next modal window, so it is called before the operation that asks.
    // The text is captured by value because the step runs after this function has returned. With
    // confirm false the text is still typed and then cancelled, which shows that it is dropped.
    static void typeIntoInputBox(const std::string& text, bool confirm = true)
    {
        platform::scriptedModalSteps().push_back([text, confirm](forms::Window& w) {
            w.findAs<forms::EditBox>("编辑框_输入")->setText(text);
            w.findAs<forms::Button>(confirm ? "按钮_确定" : "按钮_取消")->click();
        });
    }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> out;
        for (const auto& m : platform::shownMessages()) out.push_back(m.text);
        return out;
    }

    // The order of these members matters, since they are initialised from top to bottom: the list
    // and the file dialog are references to controls added to the window, and the context further
    // down binds to the grid and to both of them.
    forms::Window window{"PrintTemplateForm", 600, 400};
    forms::ComboBox& list = window.add<forms::ComboBox>("报表列表组合框", 8, 8, 200, 22);
    forms::CommonDlg& fileDialog = window.add<forms::CommonDlg>("图片文件对话框", 0, 0, 0, 0);
    platform::DataSrc grid;
    std::vector<std::string> status = {"", ""};
    std::vector<std::string> calls;
    TemplateDesignerContext designer{
        grid,
        list,
        fileDialog,
        [this](int part, const std::string& text) { status[static_cast<std::size_t>(part)] = text; },
        [this](int disabled) { calls.push_back("reset" + std::to_string(disabled)); },
        [this] {
            // Refills the list, then looks the current ID up in it, then loads that template.
            // std::stoi throws on an empty string, so the store has to call this while
            // currentPrintTemplateId is still set.
            calls.push_back("reopen");
            refill();
            select(std::stoi(currentPrintTemplateId));
            loadPrintTemplate(designer, currentPrintTemplateId);
        },
        [this] {
            // The opposite direction to reopen: here the list's selection decides and the global
            // ID follows it. The load that comes after replaces the grid, so unsaved edits do not
            // survive this callback.
            calls.push_back("listChanged");
            currentPrintTemplateId = std::to_string(list.itemData(list.currentIndex()));
            loadPrintTemplate(designer, currentPrintTemplateId);
        },
        [this] { calls.push_back("refresh"); }};
};

TEST_F(TemplateStore, LoadAndSaveGoThroughTheWorkingFile)
{
    // A load starts the template afresh: edits of the one before do not count for it.
    printTemplateModified = 1;
    ASSERT_EQ(1, open("1"));
    EXPECT_EQ(0, printTemplateModified);
    EXPECT_EQ("您现在打开的是：" + dir.gbkPath() + "\\RePort\\WXD.frf", status[0]);
    std::string file;
    ASSERT_TRUE(platform::readFile(workingFile("WXD.frf"), file));
    // The working file is a byte for byte copy of the stored BZ, under the name in WJM. The same
    // comparison is made again after the save, so the file and the row may not drift apart.
    EXPECT_EQ(stored("select BZ from dylb where ID = 1"), file);
    EXPECT_EQ("维修单", grid.text(2, 1));
    EXPECT_EQ(10, printTemplateBodyRow);
    EXPECT_EQ("110", currentPrintTemplateCategory);

    grid.setText(2, 1, "维修派工单");
    printTemplateBodyRow = 11;
    printTemplateModified = 1;
    ASSERT_EQ(1, savePrintTemplate(designer));
    EXPECT_EQ(std::vector<std::string>{"数据保存成功！"}, messages());
    EXPECT_EQ(0, printTemplateModified);
    EXPECT_EQ("您已经将修改好的表格保存到：" + workingFile("WXD.frf"), status[1]);
    // The save takes the new body row 11 into HLX and leaves XT and LBBM as they were, so a system
    // template stays one after it is edited.
    EXPECT_EQ("11|1|110", sqlite("select HLX, XT, LBBM from dylb where ID = 1"));
    ASSERT_TRUE(platform::readFile(workingFile("WXD.frf"), file));
    EXPECT_EQ(stored("select BZ from dylb where ID = 1"), file);
    // Copied before reopening because open() loads into the same grid. Comparing the whole grid
    // afterwards covers everything the file format has to carry, not just the one edited cell.
    const platform::DataSrc saved = grid;
    ASSERT_EQ(1, open("1"));
    EXPECT_EQ(saved, grid);
}

TEST_F(TemplateStore, AFailedSaveShowsWhyAndKeepsTheChanges)
{
    ASSERT_EQ(1, open("1"));
    grid.setText(1, 1, "改过");
    printTemplateModified = 1;
    // The row vanishes behind the open designer, so the save has nothing to update. It must report
    // that as a failure and keep the modified flag and the edited cell; a cleared flag would make
    // the lost work look stored.
    writeElsewhere("delete from dylb where ID = 1");
    EXPECT_EQ(0, savePrintTemplate(designer));
    ASSERT_EQ(1u, messages().size());
    EXPECT_NE("数据保存成功！", messages()[0]);
    EXPECT_EQ(1, printTemplateModified);
    EXPECT_EQ("改过", grid.text(1, 1));
}

TEST_F(TemplateStore, ATemplateSavedElsewhereSinceItWasOpenedIsNotOverwritten)
{
    // One change touches just the body row, the other just the stored grid, so a conflict check
    // that watched a single column would fail one pass. The change to BZ comes second, so the
    // open() of that pass still finds the shipped grid.
    for (const char* elsewhere : {"update dylb set HLX = '12' where ID = 1", "update dylb set BZ = x'0102' where ID = 1"}) {
        SCOPED_TRACE(elsewhere);
        platform::clearShownMessages();
        ASSERT_EQ(1, open("1"));
        writeElsewhere(elsewhere);
        // Taken after the other workstation's write, so an equal result later means this save
        // added nothing on top of it. hex() makes the binary column comparable as text.
        const std::string before = sqlite("select HLX, hex(BZ) from dylb where ID = 1");
        grid.setText(1, 1, "改过");
        printTemplateModified = 1;
        testsupport::answerMessage("否");
        EXPECT_EQ(0, savePrintTemplate(designer));
        ASSERT_EQ(1u, messages().size());
        EXPECT_NE(std::string::npos, messages()[0].find("在本窗口打开后已被其他工作站修改，本次没有写入任何数据。")) << messages()[0];
        EXPECT_EQ(before, sqlite("select HLX, hex(BZ) from dylb where ID = 1"));
        EXPECT_EQ(1, printTemplateModified);
        EXPECT_EQ("改过", grid.text(1, 1));
    }
}

TEST_F(TemplateStore, ATemplateSavesAgainAfterItsOwnSave)
{
    ASSERT_EQ(1, open("1"));
    // The second save runs without reopening. The first one must therefore renew what the conflict
    // check compares against, or the designer would take its own write for another workstation's.
    for (int row : {11, 12}) {
        grid.setText(2, 1, "第" + std::to_string(row) + "行");
        printTemplateBodyRow = row;
        ASSERT_EQ(1, savePrintTemplate(designer)) << (messages().empty() ? "" : messages().back());
    }
    EXPECT_EQ("12", sqlite("select HLX from dylb where ID = 1"));
}

TEST_F(TemplateStore, TheDatabasesRefusalOfASaveIsShown)
{
    ASSERT_EQ(1, open("1"));
    printTemplateModified = 1;
    // Here the row exists and nobody has changed it; the refusal comes from the database itself.
    // SQLite's abort text has to reach the operator, and the flag must stay at 1 as with the other
    // failed saves.
    writeElsewhere("create trigger keep before update on dylb begin select raise(abort, 'dylb is kept'); end");
    EXPECT_EQ(0, savePrintTemplate(designer));
    ASSERT_EQ(1u, messages().size());
    EXPECT_NE(std::string::npos, messages()[0].find("dylb is kept")) << messages()[0];
    EXPECT_EQ(1, printTemplateModified);
}

TEST_F(TemplateStore, TheShippedTemplatesAsAnotherReaderSeesThem)
{
    EXPECT_EQ("17", sqlite("select count(*) from dylb where XT = '1' and BBWB = ''"));
    EXPECT_EQ("维修单|1|110|WXD.frf|1", sqlite("select MC, KID, LBBM, WJM, XT from dylb where ID = 1"));
    for (int id = 1; id <= 17; ++id) {
        SCOPED_TRACE(id);
        const std::string name = stored("select MC from dylb where ID = " + std::to_string(id));
        // The name's pinyin initials; working files are found without regard to case.
        const std::string wjm = stored("select WJM from dylb where ID = " + std::to_string(id));
        // The file name follows from the template's name: 维修单 gives WXD.frf. The comparison
        // ignores case, so a shipped name in another case still passes.
        EXPECT_TRUE(platform::equalsIgnoreCaseGbk(makePinyinInitials(name) + ".frf", wjm)) << wjm;
        platform::DataSrc g;
        ASSERT_TRUE(platform::loadGridFile(stored("select BZ from dylb where ID = " + std::to_string(id)), g));
        EXPECT_EQ(name, g.text(2, 1));
        // HLX is the body row, 10 for template 1. A value of 0 means there is no such row, and
        // since grid rows count from 1 the cell is looked at just when the value is positive.
        const int body = std::stoi(stored("select HLX from dylb where ID = " + std::to_string(id)));
        if (body > 0) { EXPECT_NE(std::string::npos, g.text(body, 1).find('.')) << g.text(body, 1); }
    }
}

TEST_F(TemplateStore, AnIdWithoutARowIsAFailedLoad)
{
    ASSERT_EQ(1, open("1"));
    calls.clear();
    EXPECT_EQ(0, open("999"));
    // The first open's calls were cleared, so this is the failed load alone: a reset with 0 at the
    // start, then one with 1 once no row is found. The exact comparison also rules out a refresh.
    EXPECT_EQ(std::vector<std::string>({"reset0", "reset1"}), calls);
    EXPECT_EQ("", currentPrintTemplateFile);
    EXPECT_EQ("", currentPrintTemplateId);
    EXPECT_EQ("", currentPrintTemplateBytes);
    EXPECT_EQ(platform::DataSrc{}, grid);
    // Nothing is open, so nothing can be saved over another template.
    platform::clearShownMessages();
    // The failed load emptied the ID, which is what stops this save. If the old ID had stayed, the
    // now blank grid could be written over template 1.
    EXPECT_EQ(0, savePrintTemplate(designer));
    EXPECT_EQ(std::vector<std::string>{"文件保存失败！"}, messages());
}

TEST_F(TemplateStore, SaveAsStoresNamesAsTypedAndReloadsOnlyAfterASave)
{
    ASSERT_EQ(1, open("1"));
    printTemplateBodyRow = 10;
    // The quote here and the one in the typed name would end an SQL string early if they were put
    // in unquoted. Reading both back unchanged shows they are stored as typed.
    currentPrintTemplateFkid = "F'1";
    typeIntoInputBox("王's 样式");
    savePrintTemplateAs(designer);
    const std::string id = sqlite("select max(ID) from dylb");
    // Kind and category come from the template that was open, HLX from the current body row. XT is
    // empty although the source is a system template, so the copy is an ordinary one that can be
    // deleted.
    EXPECT_EQ("王's 样式|1|110|" + makePinyinInitials("王's 样式") + ".frf|10||F'1",
              sqlite("select MC, KID, LBBM, WJM, HLX, XT, FKID from dylb where ID = " + id));
    EXPECT_EQ(stored("select BZ from dylb where ID = 1"), stored("select BZ from dylb where ID = " + id));
    EXPECT_EQ(id, currentPrintTemplateId);
    EXPECT_EQ("王's 样式", list.itemText(list.currentIndex()));
    EXPECT_EQ(std::vector<std::string>({"数据保存成功！"}), messages());
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "listChanged"));

    // A save that fails (the working file's name is taken by a folder) keeps the grid unsaved.
    calls.clear();
    platform::clearShownMessages();
    grid.setText(1, 1, "未保存");
    printTemplateModified = 1;
    // The initials of 新样式 are XYS, so a folder of that name makes writing the working file fail.
    // listChanged must then not run: it would reload the listed template over the unsaved grid.
    platform::createDirectory(workingFile("XYS.frf"));
    typeIntoInputBox("新样式");
    savePrintTemplateAs(designer);
    EXPECT_EQ(std::vector<std::string>{"文件保存失败！"}, messages());
    EXPECT_EQ(calls.end(), std::find(calls.begin(), calls.end(), "listChanged"));
    EXPECT_EQ("未保存", grid.text(1, 1));
    EXPECT_EQ(1, printTemplateModified);

    // Cancel changes nothing; without a kind nothing is asked.
    const std::string rows = sqlite("select count(*) from dylb");
    typeIntoInputBox("x", false);
    savePrintTemplateAs(designer);
    // A kind of "0" counts as none. No input step is queued for this call, and the message is
    // expected to be the single thing shown.
    currentPrintTemplateKind = "0";
    platform::clearShownMessages();
    savePrintTemplateAs(designer);
    EXPECT_EQ(std::vector<std::string>{"没有获取到这类型单据ID。"}, messages());
    EXPECT_EQ(rows, sqlite("select count(*) from dylb"));
}

TEST_F(TemplateStore, RenameRenamesTheRowAndItsWorkingFile)
{
    // A copy of template 1 with XT empty, so it is not a system template. Opening it below writes
    // its working file JM.frf, which gives the rename a file to move.
    run("insert into dylb (ID, MC, KID, LBBM, WJM, HLX, XT, FKID, BZ) select 50, '旧名', KID, LBBM, 'JM.frf', HLX, '', '', BZ from dylb where ID = 1");
    refill();
    select(50);
    ASSERT_EQ(1, open("50"));
    ASSERT_TRUE(platform::fileExists(workingFile("JM.frf")));
    typeIntoInputBox("O'Neil 新名");
    renamePrintTemplate(designer);
    const std::string wjm = makePinyinInitials("O'Neil 新名") + ".frf";
    EXPECT_EQ("O'Neil 新名|" + wjm, sqlite("select MC, WJM from dylb where ID = 50"));
    EXPECT_FALSE(platform::fileExists(workingFile("JM.frf")));
    EXPECT_TRUE(platform::fileExists(workingFile(wjm)));
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "reopen"));
    EXPECT_EQ("O'Neil 新名", list.itemText(list.currentIndex()));
}

// Another workstation renames or deletes the listed template before the rename: told by the name
// listed, nothing written, no file moved; renamed, the list shows the stored name.
TEST_F(TemplateStore, ARenameOfATemplateChangedElsewhereIsToldAndWritesNothing)
{
    run("insert into dylb (ID, MC, KID, LBBM, WJM, HLX, XT, FKID, BZ) select 50, '旧名', KID, LBBM, 'JM.frf', HLX, '', '', BZ from dylb "
        "where ID = 1");
    refill();
    select(50);
    ASSERT_EQ(1, open("50"));
    ASSERT_TRUE(platform::fileExists(workingFile("JM.frf")));

    // Name and file change in the database while the list still shows 旧名. The message must use the
    // listed name, the one the operator knows, and the working file JM.frf must stay where it is.
    writeElsewhere("update dylb set MC = '别名', WJM = 'BM.frf' where ID = 50");
    platform::clearShownMessages();
    calls.clear();
    typeIntoInputBox("新名");
    renamePrintTemplate(designer);
    EXPECT_EQ(std::vector<std::string>{"打印模板【旧名】已被其他工作站修改，本次没有写入任何数据。"}, messages());
    // This helper's result is compared as UTF-8, unlike the GBK literals elsewhere. The cast is
    // there because a u8 literal is an array of char8_t in C++20.
    EXPECT_EQ(reinterpret_cast<const char*>(u8"别名|BM.frf"), gbkColumnByTools("select MC, WJM from dylb where ID = 50"));
    EXPECT_TRUE(platform::fileExists(workingFile("JM.frf")));
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "reopen"));
    EXPECT_EQ("别名", list.itemText(list.currentIndex()));

    writeElsewhere("delete from dylb where ID = 50");
    platform::clearShownMessages();
    typeIntoInputBox("新名");
    renamePrintTemplate(designer);
    // The refused rename before this one refilled the list, so the entry is now called 别名 and the
    // message follows. A template deleted elsewhere must not be brought back by the rename, hence
    // the count of 0.
    EXPECT_EQ(std::vector<std::string>{"打印模板【别名】已被其他工作站删除，本次没有写入任何数据。"}, messages());
    EXPECT_EQ("0", sqlite("select count(*) from dylb where ID = 50"));
    for (int i = 0; i < list.count(); ++i) EXPECT_NE(50, list.itemData(i));
}

TEST_F(TemplateStore, DeleteRefusesSystemTemplatesAndKeepsFilesOutsideRePort)
{
    ASSERT_EQ(1, open("1"));
    select(1);
    testsupport::answerMessage("是");
    deletePrintTemplate(designer);
    // The refusal comes after the operator has confirmed, so both messages are expected and in
    // this order. No file question follows, since nothing was deleted.
    EXPECT_EQ(std::vector<std::string>({"此操作将删除打印模板【维修单】，确认吗？\r\n\r\n删除后不能恢复！", "系统设定，不能删除！"}), messages());
    EXPECT_EQ("1", sqlite("select count(*) from dylb where ID = 1"));

    // A working-file name that climbs out of RePort reaches no file there: the database stays.
    run("insert into dylb (ID, MC, KID, WJM, XT, BZ) values (60, '甲', '1', '..\\kv_data.wdb', '', X'00'),"
        " (61, '乙', '1', '', '', X'00'), (62, '丙', '1', 'BING.frf', '', X'00')");
    refill();
    // Template 60 names a file above RePort, and 61 has no file name at all, so joining it to the
    // folder would give RePort itself. In both cases the row goes and the file question is still
    // asked.
    for (int id : {60, 61}) {
        platform::clearShownMessages();
        select(id);
        // Read before the delete, because afterwards the entry is no longer in the list and the
        // expected question could not be built.
        const std::string name = designer.templateList.itemText(designer.templateList.currentIndex());
        testsupport::answerMessage("是");
        testsupport::answerMessage("是");
        deletePrintTemplate(designer);
        EXPECT_EQ("0", sqlite("select count(*) from dylb where ID = " + std::to_string(id)));
        EXPECT_EQ(std::vector<std::string>({"此操作将删除打印模板【" + name + "】，确认吗？\r\n\r\n删除后不能恢复！", "是否删除相关文件报表！"}), messages());
    }
    // RePort\..\kv_data.wdb resolves to this file, one level above the working folder. Its
    // survival, and that of RePort below, is the real check, since the operator answered 是 to
    // deleting the files as well.
    EXPECT_TRUE(platform::fileExists(dir.gbkPath() + "\\kv_data.wdb"));
    EXPECT_TRUE(platform::fileExists(workingFile("kv_data.wdb")) == false);
    EXPECT_TRUE(platform::directoryExists(dir.gbkPath() + "\\RePort"));

    // No at the file question keeps the file; the list loses the entry and selects its first.
    ASSERT_TRUE(platform::writeFileAtomic(workingFile("BING.frf"), "x"));
    select(62);
    testsupport::answerMessage("是");
    testsupport::answerMessage("否");
    deletePrintTemplate(designer);
    EXPECT_EQ("0", sqlite("select count(*) from dylb where ID = 62"));
    EXPECT_TRUE(platform::fileExists(workingFile("BING.frf")));
    for (int i = 0; i < list.count(); ++i) EXPECT_NE(62, list.itemData(i));
    EXPECT_EQ(0, list.currentIndex());
}

// Another workstation deletes the listed template, or marks it as the system's, before the delete.
TEST_F(TemplateStore, ADeleteOfATemplateChangedElsewhereIsToldAndWritesNothing)
{
    run("insert into dylb (ID, MC, KID, WJM, XT, BZ) values (60, '甲', '1', 'JIA.frf', '', X'00'), (61, '乙', '1', 'YI.frf', '', X'00')");
    refill();
    ASSERT_TRUE(platform::writeFileAtomic(workingFile("JIA.frf"), "x"));
    ASSERT_TRUE(platform::writeFileAtomic(workingFile("YI.frf"), "x"));
    const auto question = [](const std::string& name) { return "此操作将删除打印模板【" + name + "】，确认吗？\r\n\r\n删除后不能恢复！"; };

    // Marked as the system's elsewhere: refused, under the lock, and it stays listed.
    writeElsewhere("update dylb set XT = '1' where ID = 61");
    platform::clearShownMessages();
    // The list was filled before XT changed, so it knows nothing of the mark. The delete must read
    // the row again after the confirmation and must not rely on what was listed.
    select(61);
    testsupport::answerMessage("是");
    deletePrintTemplate(designer);
    EXPECT_EQ(std::vector<std::string>({question("乙"), "系统设定，不能删除！"}), messages());
    EXPECT_EQ("1", sqlite("select count(*) from dylb where ID = 61"));
    EXPECT_EQ(61, list.itemData(list.currentIndex()));

    // Deleted elsewhere, and a template saved since: told by its name, nothing deleted, no file
    // question, and it leaves the list.
    writeElsewhere("delete from dylb where ID = 60; delete from dylb where ID = 61");
    // The new row is given no ID and is expected to get 62, so the freed 60 and 61 are not handed
    // out again. A stale entry for 60 therefore cannot point at this newer template.
    run("insert into dylb (MC, KID, WJM, XT, BZ) values ('丙', '1', 'BING.frf', '', X'00')");
    platform::clearShownMessages();
    select(60);
    testsupport::answerMessage("是");
    deletePrintTemplate(designer);
    EXPECT_EQ(std::vector<std::string>({question("甲"), "打印模板【甲】已被其他工作站删除，本次没有写入任何数据。"}), messages());
    EXPECT_EQ(reinterpret_cast<const char*>(u8"62|丙"), gbkColumnByTools("select ID, MC from dylb where ID >= 60"));
    // The working file stays because the delete stopped before its file question: with the row
    // already gone, this workstation did not delete the template and leaves its file alone.
    EXPECT_TRUE(platform::fileExists(workingFile("JIA.frf")));
    for (int i = 0; i < list.count(); ++i) EXPECT_NE(60, list.itemData(i));

    // One listed without a name is told by its ID, and leaves the list all the same.
    run("insert into dylb (ID, MC, KID, WJM, XT, BZ) values (63, '', '1', 'KONG.frf', '', X'00')");
    refill();
    writeElsewhere("delete from dylb where ID = 63");
    platform::clearShownMessages();
    select(63);
    testsupport::answerMessage("是");
    deletePrintTemplate(designer);
    // With an empty name the question and the message both fall back on the ID, so the operator
    // still sees which entry is meant.
    EXPECT_EQ(std::vector<std::string>({question("63"), "打印模板【63】已被其他工作站删除，本次没有写入任何数据。"}), messages());
    for (int i = 0; i < list.count(); ++i) EXPECT_NE(63, list.itemData(i));
}

TEST_F(TemplateStore, AnOlderTemplateOpensFromItsTextAndSavesInOurFormat)
{
    platform::DataSrc old;
    old.setSize(2, 2);
    old.setText(1, 1, "旧样式");
    old.setPrintInf({3, 1, 150, 100, 100, 100, 0, 0});
    // The template is stored in its text form in BBWB, while BZ holds four bytes that are not this
    // grid. The text and the landscape setting checked below can therefore only have come from
    // BBWB.
    run("insert into dylb (ID, MC, KID, WJM, HLX, XT, BZ, BBWB) values (70, '旧', '1', 'JIU.frf', '0', '', X'D0C5CFA2', " +
        quoteSql(platform::writePrintTemplateText(old)) + ")");
    ASSERT_EQ(1, open("70"));
    EXPECT_EQ("旧样式", grid.text(1, 1));
    EXPECT_EQ(1, grid.printInf().orientation);
    ASSERT_EQ(1, savePrintTemplate(designer));
    platform::DataSrc reloaded;
    // After the save BZ holds a grid that loads by itself, so the template no longer depends on
    // its text form.
    EXPECT_TRUE(platform::loadGridFile(stored("select BZ from dylb where ID = 70"), reloaded));
    EXPECT_EQ("旧样式", reloaded.text(1, 1));
    // The designer never writes the text form.
    EXPECT_NE("", sqlite("select BBWB from dylb where ID = 70"));
}

TEST_F(TemplateStore, ImportLoadsTheFileAsUnsavedChanges)
{
    ASSERT_EQ(1, open("1"));
    select(1);
    platform::DataSrc other;
    other.setText(1, 1, "导入的样式");
    ASSERT_TRUE(platform::saveGridFileTo(other, dir.gbkPath() + "\\other.frf"));
    const std::string before = stored("select BZ from dylb where ID = 1");
    // The import asks for a confirmation and for a file. Both answers are queued beforehand,
    // because it runs through without coming back to the test.
    testsupport::answerMessage("是");
    platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\other.frf");
    importPrintTemplateFile(designer);
    EXPECT_EQ("frf文件(*.frf)|*.frf", fileDialog.filter);
    EXPECT_EQ("导入的样式", grid.text(1, 1));
    EXPECT_EQ(1, printTemplateModified);
    // The import changes the grid and sets the modified flag, nothing more. The row keeps its old
    // bytes until the save on the next line, so an import can still be abandoned.
    EXPECT_EQ(before, stored("select BZ from dylb where ID = 1"));
    ASSERT_EQ(1, savePrintTemplate(designer));
    platform::DataSrc reloaded;
    ASSERT_TRUE(platform::loadGridFile(stored("select BZ from dylb where ID = 1"), reloaded));
    EXPECT_EQ("导入的样式", reloaded.text(1, 1));

    // An empty file is refused and leaves the designer disabled.
    calls.clear();
    ASSERT_TRUE(platform::writeFileAtomic(dir.gbkPath() + "\\empty.frf", ""));
    testsupport::answerMessage("是");
    platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\empty.frf");
    importPrintTemplateFile(designer);
    // Compared as a whole list, so the refused file must cause this one reset and no refresh or
    // reopening after it.
    EXPECT_EQ(std::vector<std::string>{"reset1"}, calls);
}

}  // namespace templatestoretest
