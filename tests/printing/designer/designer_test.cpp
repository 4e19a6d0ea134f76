// The template designer as a manager uses it: opened from 样式设计 of the document and work-order
// windows, templates switched, saved, renamed, deleted and saved as, cells formatted and the grid
// reshaped with clicks and keys, fields picked, paper chosen, previewed and printed.
#include "printing/designer/designerfixture.h"

#include "common/modules/windowregistry.h"
#include "data/sqltext.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/forms/drawpanel.h"
#include "printing/fieldcatalogue.h"
#include "printing/paper.h"
#include "printing/paperlist.h"
#include "printing/pdfcheck.h"
#include "printing/printsettings.h"
#include "support/renderingcheck.h"
#include "support/testsupport.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <string>
#include <vector>

namespace designertest {

namespace {
constexpr int kCancel = 1, kYes = 5, kNo = 6;

bool hasReference(const std::vector<PrintField>& list, const std::string& reference)
{
    return std::any_of(list.begin(), list.end(), [&](const PrintField& f) { return f.reference == reference; });
}
}  // namespace

TEST_F(Designer, OpensOnTheKindsTemplateFromBothWindowsAndWithOnlyAnIdOrNothing)
{
    // Kind only (nothing remembered): the kind's first template opens.
    designFromDocument("2", [&](PrintTemplateForm& f) {
        EXPECT_EQ("打印模板设置", f.caption());
        EXPECT_EQ("2", currentPrintTemplateId);
        EXPECT_EQ("您现在打开的是：" + dir.gbkPath() + "\\RePort\\" + currentPrintTemplateFile, f.状态条1.partText(0));
        EXPECT_EQ(1, f.报表列表组合框.count());
        EXPECT_TRUE(f.工具条1.enabled());
        EXPECT_GT(f.超级列表框表头.count(), 0);
        EXPECT_EQ(9, f.超级列表框信息.count());
        // Resizing keeps the bars across the client width and the grid on the status bar.
        f.setOuterSize(820, 560);
        QApplication::processEvents();
        EXPECT_EQ(f.clientWidth(), f.工具条3.width());
        EXPECT_EQ(f.clientWidth(), f.表格1.width());
        EXPECT_EQ(f.状态条1.top(), f.表格1.top() + f.表格1.height());
        EXPECT_EQ(f.clientHeight(), f.状态条1.top() + f.状态条1.height());
    });
    EXPECT_EQ(1, designerOpened);
    // Closing leaves the next opener a clean start.
    EXPECT_EQ("", currentPrintTemplateId);
    EXPECT_EQ("", currentPrintTemplateKind);

    designFromOrder([&](PrintTemplateForm& f) {
        EXPECT_EQ("1", currentPrintTemplateId);
        EXPECT_EQ("维修单", f.报表列表组合框.itemText(0));
        EXPECT_TRUE(hasReference(f.catalogue().body, "wxfwxm.FWJE"));
    });
    EXPECT_EQ(2, designerOpened);

    // ID only (the receipt windows): the template opens, its kind comes from the row, the list stays empty.
    currentPrintTemplateId = "2";
    expectDesigner([&](PrintTemplateForm& f) {
        EXPECT_EQ("2", currentPrintTemplateKind);
        EXPECT_EQ(0, f.报表列表组合框.count());
        EXPECT_FALSE(currentPrintTemplateFile.empty());
    });
    openWindow("PrintTemplateForm", {WindowPlacement::Modal, nullptr, std::string()});
    EXPECT_EQ(3, designerOpened);

    // Neither: the message, and the window closes at once.
    platform::clearShownMessages();
    expectDesigner([&](PrintTemplateForm&) { ADD_FAILURE() << "the designer stayed open"; });
    openWindow("PrintTemplateForm", {WindowPlacement::Modal, nullptr, std::string()});
    platform::scriptedModalSteps().clear();
    EXPECT_EQ(std::vector<std::string>{"未能获取正确的打印单据ID ，加载失败"}, messages());
}

TEST_F(Designer, SwitchingAndClosingAskBeforeChangesAreLost)
{
    addTemplate(40, "2", "简易进货单", "简易样式");
    designFromDocument("2", [&](PrintTemplateForm& f) {
        ASSERT_EQ(2, f.报表列表组合框.count());
        clickCell(f, 1, 1);
        testsupport::type(f.表格1.viewport(), "abc");
        testsupport::key(f.表格1.viewport(), Qt::Key_Return);
        EXPECT_EQ("abc", f.cells().text(1, 1));
        EXPECT_EQ(1, printTemplateModified);

        // 取消: the list shows the new entry, the grid keeps the old template.
        answer(kCancel);
        f.报表列表组合框.choose(1);
        EXPECT_EQ("内容被修改，是否保存？", messages().back());
        EXPECT_EQ("abc", f.cells().text(1, 1));
        EXPECT_EQ("2", currentPrintTemplateId);
        // 否: the other template opens without saving.
        answer(kNo);
        f.报表列表组合框.choose(1);
        EXPECT_EQ("40", currentPrintTemplateId);
        EXPECT_EQ("简易样式", f.cells().text(1, 1));
        EXPECT_EQ("0", sqlite("select count(*) from dylb where ID = 2 and instr(BZ, 'abc') > 0"));
        // 是: the changes are stored before the other template opens.
        clickCell(f, 1, 2);
        testsupport::type(f.表格1.viewport(), "kept");
        testsupport::key(f.表格1.viewport(), Qt::Key_Return);
        answer(kYes);
        f.报表列表组合框.choose(0);
        EXPECT_EQ("数据保存成功！", messages().back());
        EXPECT_EQ("2", currentPrintTemplateId);
        platform::DataSrc saved;
        ASSERT_TRUE(platform::loadGridFile(stored("select BZ from dylb where ID = 40"), saved));
        EXPECT_EQ("kept", saved.text(1, 2));
        f.报表列表组合框.choose(1);
        EXPECT_EQ("40", currentPrintTemplateId);

        // Closing with changes: 取消 keeps the window; 是 with a failing save keeps it too.
        clickCell(f, 1, 1);
        testsupport::type(f.表格1.viewport(), "x");
        testsupport::key(f.表格1.viewport(), Qt::Key_Return);
        answer(kCancel);
        EXPECT_FALSE(f.askToClose());
        writeElsewhere("delete from dylb where ID = 40");
        answer(kYes);
        EXPECT_FALSE(f.askToClose());
        EXPECT_TRUE(f.loaded());
        // Escape asks the same; 否 lets it go.
        clickCell(f, 1, 1);
        answer(kNo);
        testsupport::key(f.表格1.viewport(), Qt::Key_Escape);
        EXPECT_FALSE(f.loaded());
    });
    EXPECT_EQ(1, designerOpened);
}

TEST_F(Designer, AFailedLoadDisablesTheEditingAndAnImportBringsItsLayout)
{
    run("insert into dylb (ID, MC, KID, LBBM, WJM, HLX, XT, FKID, BZ, BBWB) values (41, 'KongYang', '2', '', 'K.frf', '0', '', '', '', '')");
    platform::DataSrc imported;
    imported.setSize(2, 2);
    imported.setText(1, 1, "导入的样式");
    ASSERT_TRUE(platform::saveGridFileTo(imported, dir.gbkPath() + "\\imported.frf"));
    designFromDocument("2", [&](PrintTemplateForm& f) {
        ASSERT_EQ(2, f.报表列表组合框.count());
        const int empty = f.报表列表组合框.itemText(0) == "KongYang" ? 0 : 1;
        f.报表列表组合框.choose(empty);
        EXPECT_EQ("报表文件内容为空！", messages().back());
        EXPECT_FALSE(f.工具条1.enabled());
        EXPECT_FALSE(f.字号组合框.enabled());
        EXPECT_FALSE(f.文件菜单.itemEnabled("保存"));
        EXPECT_FALSE(f.表格属性菜单.itemEnabled("添加行"));
        EXPECT_TRUE(f.文件菜单.itemEnabled("导入"));
        EXPECT_TRUE(f.报表列表组合框.enabled());
        EXPECT_EQ(1, f.cells().rowCount() * f.cells().colCount());
        EXPECT_EQ("您现在还没有打开任何文件", f.状态条1.partText(0));

        // The other template opens and everything is usable again; an import replaces its layout.
        f.报表列表组合框.choose(1 - empty);
        EXPECT_TRUE(f.工具条1.enabled());
        EXPECT_TRUE(f.文件菜单.itemEnabled("保存"));
        answer(kYes);
        platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\imported.frf");
        menu(f, "文件", "导入");
        EXPECT_EQ("导入的样式", f.cells().text(1, 1));
        EXPECT_EQ(1, printTemplateModified);

        // The field panel is dragged by its free area.
        testsupport::click(f.超级按钮选择字段.widget());
        const int left = f.画板1.left(), top = f.画板1.top();
        QTest::mousePress(f.画板1.widget(), Qt::LeftButton, {}, QPoint(100, 8));
        QTest::mouseRelease(f.画板1.widget(), Qt::LeftButton, {}, QPoint(60, 28));
        EXPECT_EQ(left - 40, f.画板1.left());
        EXPECT_EQ(top + 20, f.画板1.top());
    });
}

TEST_F(Designer, AnImportGoesOnlyIntoTheTemplateChosenWhenItOpened)
{
    addTemplate(40, "2", "简易进货单", "简易样式");
    platform::DataSrc imported;
    imported.setSize(2, 2);
    imported.setText(1, 1, "导入的样式");
    ASSERT_TRUE(platform::saveGridFileTo(imported, dir.gbkPath() + "\\imported.frf"));
    designFromDocument("2", [&](PrintTemplateForm& f) {
        clickCell(f, 1, 1);
        testsupport::type(f.表格1.viewport(), "abc");
        testsupport::key(f.表格1.viewport(), Qt::Key_Return);
        // 取消 while switching: the list names the other template, the grid still holds this one.
        answer(kCancel);
        f.报表列表组合框.choose(1);
        ASSERT_EQ("2", currentPrintTemplateId);
        // The import asks to leave the changes again; 取消 once more stops it.
        const std::size_t shown = messages().size();
        answer(kYes);
        answer(kCancel);
        platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\imported.frf");
        menu(f, "文件", "导入");
        EXPECT_EQ(shown + 2, messages().size());
        EXPECT_EQ("abc", f.cells().text(1, 1));
        EXPECT_EQ("2", currentPrintTemplateId);
        // Neither template took the imported layout.
        answer(kYes);
        menu(f, "文件", "保存");
        platform::DataSrc stored2, stored40;
        ASSERT_TRUE(platform::loadGridFile(stored("select BZ from dylb where ID = 2"), stored2));
        ASSERT_TRUE(platform::loadGridFile(stored("select BZ from dylb where ID = 40"), stored40));
        EXPECT_EQ("abc", stored2.text(1, 1));
        EXPECT_EQ("简易样式", stored40.text(1, 1));
        EXPECT_EQ("0", sqlite("select count(*) from dylb where instr(BZ, X'B5BCC8EBB5C4D1F9CABD') > 0"));
        // Answered 否, the chosen template opens and takes the import.
        answer(kYes);
        answer(kNo);
        platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\imported.frf");
        clickCell(f, 1, 1);
        testsupport::type(f.表格1.viewport(), "x");
        testsupport::key(f.表格1.viewport(), Qt::Key_Return);
        menu(f, "文件", "导入");
        EXPECT_EQ("40", currentPrintTemplateId);
        EXPECT_EQ("导入的样式", f.cells().text(1, 1));
        printTemplateModified = 0;
    });
}

TEST_F(Designer, SaveAsksToOverwriteAndTheMenusRenameDeleteAndSaveAs)
{
    designFromDocument("2", [&](PrintTemplateForm& f) {
        clickCell(f, 1, 1);
        testsupport::type(f.表格1.viewport(), "T1");
        testsupport::key(f.表格1.viewport(), Qt::Key_Return);
        // 否 to the overwrite question saves nothing.
        answer(kNo);
        menu(f, "文件", "保存");
        ASSERT_EQ(1u, platform::shownMessages().size());
        const platform::ShownMessage& question = platform::shownMessages()[0];
        EXPECT_EQ("你要复盖" + dir.gbkPath() + "\\RePort\\" + currentPrintTemplateFile + ",如果复盖了是不可恢复的。", question.text);
        EXPECT_EQ("友情提醒", question.title);
        EXPECT_EQ(4 | 32 | 256, question.type);
        EXPECT_EQ(1, printTemplateModified);
        // 是 stores it (the toolbar's 保存 runs the same).
        answer(kYes);
        clickTool(f.工具条1, PrintTemplateForm::SaveButton);
        EXPECT_EQ("数据保存成功！", messages().back());
        EXPECT_EQ(0, printTemplateModified);
        platform::DataSrc kept;
        ASSERT_TRUE(platform::loadGridFile(stored("select BZ from dylb where ID = 2"), kept));
        EXPECT_EQ("T1", kept.text(1, 1));

        // Save as under a new name: a new row of the kind, the list on it.
        typeIntoInputBox("XinYangShi");
        menu(f, "文件", "另存为样式...");
        EXPECT_EQ("2|XinYangShi", sqlite("select KID, MC from dylb where MC = 'XinYangShi'"));
        const std::string newId = sqlite("select ID from dylb where MC = 'XinYangShi'");
        EXPECT_EQ(newId, currentPrintTemplateId);
        EXPECT_EQ("XinYangShi", f.报表列表组合框.itemText(f.报表列表组合框.currentIndex()));

        // Rename through the button's menu.
        typeIntoInputBox("GaiMing");
        platform::scriptedMenuChoices().push_back("修改名称");
        testsupport::click(f.按钮1.widget());
        EXPECT_EQ("GaiMing", sqlite("select MC from dylb where ID = " + newId));

        // Delete: confirmed, the working file kept.
        for (int i = 0; i < f.报表列表组合框.count(); ++i)
            if (f.报表列表组合框.itemText(i) == "GaiMing") f.报表列表组合框.choose(i);
        answer(kYes);
        answer(kNo);
        platform::scriptedMenuChoices().push_back("删除报表");
        testsupport::click(f.按钮1.widget());
        EXPECT_EQ("0", sqlite("select count(*) from dylb where ID = " + newId));
        EXPECT_EQ(1, f.报表列表组合框.count());
        // A system template refuses.
        answer(kYes);
        platform::scriptedMenuChoices().push_back("删除报表");
        testsupport::click(f.按钮1.widget());
        EXPECT_EQ("系统设定，不能删除！", messages().back());
        EXPECT_EQ("1", sqlite("select count(*) from dylb where ID = 2"));
    });
}

TEST_F(Designer, FormattingFollowsTheCurrentCellAndActsOnTheBlock)
{
    designFromDocument("2", [&](PrintTemplateForm& f) {
        platform::DataSrc& g = f.cells();
        g = platform::DataSrc{};
        g.setSize(6, 4);
        f.表格1.refresh();
        g.setFontStyle({1, 1, 1, 1}, 6);
        g.setFontSize({1, 1, 1, 1}, 12);
        g.setAlignment({1, 1, 1, 1}, 5);
        g.setFontStyle({2, 1, 1, 1}, 3);
        g.setFontSize({2, 1, 1, 1}, 40);
        g.setAlignment({2, 1, 1, 1}, 10);
        clickCell(f, 1, 1);
        EXPECT_FALSE(f.工具条1.buttonChecked(PrintTemplateForm::BoldButton));
        EXPECT_TRUE(f.工具条1.buttonChecked(PrintTemplateForm::ItalicButton));
        EXPECT_TRUE(f.工具条1.buttonChecked(PrintTemplateForm::UnderlineButton));
        EXPECT_TRUE(f.工具条1.buttonChecked(PrintTemplateForm::CentreButton));
        EXPECT_EQ("16", f.字号组合框.itemText(f.字号组合框.currentIndex()));  // 12 is not listed
        clickCell(f, 2, 1);
        EXPECT_TRUE(f.工具条1.buttonChecked(PrintTemplateForm::BoldButton));
        EXPECT_TRUE(f.工具条1.buttonChecked(PrintTemplateForm::ItalicButton));
        EXPECT_FALSE(f.工具条1.buttonChecked(PrintTemplateForm::UnderlineButton));
        // A picture cell's alignment leaves the buttons as they were.
        EXPECT_TRUE(f.工具条1.buttonChecked(PrintTemplateForm::CentreButton));
        EXPECT_EQ("40", f.字号组合框.itemText(f.字号组合框.currentIndex()));

        // Rows 3 to 5 of column 2: bold with nothing else pressed, then italic on top.
        selectBlock(f, 3, 2, 5, 2);
        EXPECT_EQ(3, f.表格1.selRows());
        g.setFontStyle({4, 2, 1, 1}, 4);
        clickTool(f.工具条1, PrintTemplateForm::BoldButton);
        clickTool(f.工具条1, PrintTemplateForm::ItalicButton);
        for (int r = 3; r <= 5; ++r) EXPECT_EQ(3, g.cell(r, 2).fontStyle) << r;
        EXPECT_EQ(0, g.cell(2, 2).fontStyle);
        EXPECT_EQ(0, g.cell(3, 3).fontStyle);
        clickTool(f.工具条1, PrintTemplateForm::BoldButton);
        clickTool(f.工具条1, PrintTemplateForm::ItalicButton);
        EXPECT_EQ(0, g.cell(4, 2).fontStyle);
        clickTool(f.工具条1, PrintTemplateForm::RightButton);
        EXPECT_EQ(6, g.cell(5, 2).alignment);
        EXPECT_FALSE(f.工具条1.buttonChecked(PrintTemplateForm::CentreButton));
        platform::scriptedColourChoices().push_back(0x0000FF);
        clickTool(f.工具条1, PrintTemplateForm::TextColourButton);
        platform::scriptedColourChoices().push_back(0x00FFFF);
        clickTool(f.工具条1, PrintTemplateForm::BackColourButton);
        // A colour list closed without a choice changes nothing.
        clickTool(f.工具条1, PrintTemplateForm::BackColourButton);
        EXPECT_EQ(0x0000FFu, g.cell(4, 2).textColour);
        EXPECT_EQ(0x00FFFFu, g.cell(5, 2).background);
        EXPECT_FALSE(f.颜色选择器2.visible());
        f.字号组合框.choose(19);  // "72"
        EXPECT_EQ(72, g.cell(3, 2).fontSize);
        EXPECT_NE(72, g.cell(2, 2).fontSize);
        // Formatting is a change the operator is asked about before it is lost.
        EXPECT_EQ(1, printTemplateModified);

        // Borders on a 3 x 3 block.
        for (int r = 1; r <= g.rowCount(); ++r)
            for (int c = 1; c <= g.colCount(); ++c) g.removeBorders({r, c, 1, 1}, platform::border::All);
        selectBlock(f, 2, 1, 4, 3);
        clickTool(f.工具条2, PrintTemplateForm::FrameButton);
        EXPECT_EQ(platform::border::Left | platform::border::Top, g.cell(2, 1).borders);
        EXPECT_EQ(0, g.cell(3, 2).borders);
        EXPECT_EQ(platform::border::Right | platform::border::Bottom, g.cell(4, 3).borders);
        clickTool(f.工具条2, PrintTemplateForm::AllLinesButton);
        EXPECT_EQ(platform::border::Frame, g.cell(3, 2).borders);
        clickTool(f.工具条2, PrintTemplateForm::NoLinesButton);
        for (int r = 2; r <= 4; ++r)
            for (int c = 1; c <= 3; ++c) EXPECT_EQ(0, g.cell(r, c).borders) << r << "," << c;

        // Zoom changes the display, no cell.
        const platform::DataSrc before = g;
        const int width = f.表格1.cellWidth(1);
        f.缩放组合框.choose(2);
        EXPECT_EQ(75, f.表格1.zoom());
        EXPECT_NEAR(width * 3 / 4, f.表格1.cellWidth(1), 2);
        EXPECT_EQ(before, g);
    });
}

TEST_F(Designer, RowsColumnsSizesMergesPicturesAndTheDeleteKey)
{
    designFromDocument("2", [&](PrintTemplateForm& f) {
        platform::DataSrc& g = f.cells();
        g = platform::DataSrc{};
        g.setSize(5, 3);
        for (int r = 1; r <= 5; ++r) g.setText(r, 1, "R" + std::to_string(r));
        f.表格1.refresh();
        // Rows 2 to 4 deleted: the old row 5 becomes row 2.
        selectBlock(f, 2, 1, 4, 1);
        menu(f, "表格属性", "删除行");
        EXPECT_EQ(2, g.rowCount());
        EXPECT_EQ("R5", g.text(2, 1));
        // 添加列 with 3 from column 1: new columns 2 to 4, the old column 2 becomes 5.
        g.setText(1, 2, "C2");
        clickCell(f, 1, 1);
        typeIntoInputBox("3");
        menu(f, "表格属性", "添加列");
        EXPECT_EQ(6, g.colCount());
        EXPECT_EQ("C2", g.text(1, 5));
        // A cancelled prompt adds nothing; 向下添加一行 from the last row appends.
        typeIntoInputBox("4", false);
        menu(f, "表格属性", "添加行");
        EXPECT_EQ(2, g.rowCount());
        clickCell(f, 2, 1);
        clickTool(f.工具条2, PrintTemplateForm::AddRowButton);
        EXPECT_EQ(3, g.rowCount());
        EXPECT_EQ("R5", g.text(2, 1));
        clickTool(f.工具条2, PrintTemplateForm::AddColButton);
        EXPECT_EQ(7, g.colCount());

        // Row height marks the template modified, column width does not; 0 changes nothing.
        EXPECT_EQ(1, printTemplateModified);
        printTemplateModified = 0;
        typeIntoInputBox("250");
        menu(f, "表格属性", "列宽");
        EXPECT_EQ(250, g.columnWidth(1));
        EXPECT_EQ(platform::kDefaultColumnWidth, g.columnWidth(2));
        EXPECT_EQ(0, printTemplateModified);
        typeIntoInputBox("0");
        menu(f, "表格属性", "行高");
        EXPECT_EQ(platform::kDefaultRowHeight, g.rowHeight(2));
        EXPECT_EQ(0, printTemplateModified);
        typeIntoInputBox("80");
        menu(f, "表格属性", "行高");
        EXPECT_EQ(80, g.rowHeight(2));
        EXPECT_EQ(1, printTemplateModified);

        // Merge and split.
        selectBlock(f, 1, 1, 2, 2);
        clickTool(f.工具条2, PrintTemplateForm::MergeButton);
        EXPECT_TRUE(g.covered(2, 2));
        clickCell(f, 1, 1);
        menu(f, "表格属性", "拆分");
        EXPECT_FALSE(g.covered(2, 2));

        // A picture into a 2 x 2 block: four picture cells, the image in the top-left one only.
        const std::string picture = dir.path() + "/logo.jpg";
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(QString::fromStdString(picture), "JPG"));
        printTemplateModified = 0;
        platform::scriptedFileChoices().push_back("");
        menu(f, "表格属性", "插入图片");
        EXPECT_EQ(0, printTemplateModified);
        selectBlock(f, 2, 3, 3, 4);
        platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\logo.jpg");
        menu(f, "表格属性", "插入图片");
        EXPECT_EQ(1, printTemplateModified);
        for (int r = 2; r <= 3; ++r)
            for (int c = 3; c <= 4; ++c) {
                EXPECT_EQ(platform::kCellPicture, g.cell(r, c).kind);
                EXPECT_EQ(10, g.cell(r, c).alignment);
            }
        EXPECT_FALSE(g.cell(2, 3).picture.empty());
        EXPECT_TRUE(g.cell(3, 4).picture.empty());
        // Delete on the picture cell clears the block and makes text cells of it again.
        testsupport::key(f.表格1.viewport(), Qt::Key_Delete);
        EXPECT_EQ(platform::kCellText, g.cell(3, 4).kind);
        EXPECT_TRUE(g.cell(2, 3).picture.empty());
        // Delete on a text cell clears only.
        clickCell(f, 2, 1);
        testsupport::key(f.表格1.viewport(), Qt::Key_Delete);
        EXPECT_EQ("", g.text(2, 1));

        // The four refusals on a one-row, one-column grid.
        g.setSize(1, 1);
        f.表格1.refresh();
        clickCell(f, 1, 1);
        platform::clearShownMessages();
        menu(f, "表格属性", "删除行");
        clickTool(f.工具条2, PrintTemplateForm::DeleteRowButton);
        menu(f, "表格属性", "删除列");
        clickTool(f.工具条2, PrintTemplateForm::DeleteColButton);
        std::vector<std::string> titles;
        for (const auto& m : platform::shownMessages()) titles.push_back(m.text + "|" + m.title);
        EXPECT_EQ((std::vector<std::string>{"最少保留一行|出错", "只有一行了，不能再删除行了|操作失败", "最少保留一列|出错了",
                                            "只有一列了，不能再删除列了|操作失败"}),
                  titles);
        EXPECT_EQ(1, g.rowCount());
    });
}

TEST_F(Designer, TheFieldCatalogueOfEachKind)
{
    const PrintFieldCatalogue order = printFieldCatalogue("1");
    // Its own header fields first, the list columns and the feedback fields after; the feedback
    // separator is no column and is not offered.
    EXPECT_TRUE(hasReference(order.header, "wxsj.KF"));
    EXPECT_TRUE(hasReference(order.header, "wxsj.YHJSDWID"));
    EXPECT_FALSE(hasReference(order.header, "wxsj.hr"));
    EXPECT_FALSE(hasReference(order.header, "wxsj.DWID"));
    EXPECT_EQ((PrintField{"发件票号", "wxsj.FJPH"}), order.header.back());
    EXPECT_EQ((PrintField{"服务备注", "wxfwxm.BZ"}), order.body.back());
    EXPECT_TRUE(hasReference(order.body, "wxmx.SL"));
    EXPECT_EQ(9u, order.info.size());
    EXPECT_EQ((PrintField{"单位名称", ""}), order.info.front());

    const PrintFieldCatalogue goods = printFieldCatalogue("2");
    EXPECT_TRUE(hasReference(goods.header, "wxsj.KHXM"));
    EXPECT_TRUE(hasReference(goods.body, "pjsj.BH"));
    EXPECT_TRUE(hasReference(goods.body, "wxmx.SL"));
    EXPECT_FALSE(hasReference(goods.body, "wxfwxm.FWJE"));

    const PrintFieldCatalogue receivable = printFieldCatalogue("4");
    EXPECT_FALSE(receivable.header.empty());
    EXPECT_TRUE(receivable.body.empty());
    EXPECT_EQ(9u, receivable.info.size());

    const PrintFieldCatalogue income = printFieldCatalogue("7");
    EXPECT_EQ((std::vector<PrintField>{{"收支编号", "kjkm.BH"}, {"收支名称", "kjkm.MC"}, {"收支金额", "djfygl.JE"}, {"收支备注", "djfygl.BZ"}}),
              income.body);
    const PrintFieldCatalogue transfer = printFieldCatalogue("38");
    EXPECT_EQ((std::vector<PrintField>{{"帐户编号", "kjkm.BH"}, {"收款帐户", "kjkm.MC"}, {"收款金额", "djfygl.JE"}, {"收款备注", "djfygl.BZ"}}),
              transfer.body);

    // A kind without a row.
    platform::clearShownMessages();
    const PrintFieldCatalogue none = printFieldCatalogue("999");
    EXPECT_TRUE(none.header.empty() && none.body.empty() && none.info.empty());
    EXPECT_EQ(std::vector<std::string>{"无此类单据"}, messages());
}

TEST_F(Designer, RowTypesAndPicksFromTheFieldPanel)
{
    designFromOrder([&](PrintTemplateForm& f) {
        platform::DataSrc& g = f.cells();
        const int body = printTemplateBodyRow;
        ASSERT_GT(body, 1);
        g = platform::DataSrc{};
        g.setSize(body + 2, 4);
        g.setText(body, 1, "%数量_wxmx.SL%");
        g.setText(1, 3, "%单号_wxsj.BH%");
        f.表格1.refresh();
        // Nothing selected yet: the cell's menu offers no field.
        ASSERT_EQ(0, f.表格1.currentRow());
        EXPECT_EQ(0, f.行类型组合框.currentIndex());
        platform::scriptedMenuChoices().push_back("选择字段");
        rightClickCell(f, 1, 1);
        EXPECT_FALSE(f.画板1.visible());
        // The panel opens under its button from the cell's menu.
        clickCell(f, 1, 1);
        platform::scriptedMenuChoices().push_back("选择字段");
        rightClickCell(f, 1, 1);
        EXPECT_TRUE(f.画板1.visible());
        EXPECT_EQ(f.超级按钮选择字段.top() + f.超级按钮选择字段.height() + 1, f.画板1.top());
        EXPECT_EQ(0, f.高级选择夹1.currentItem());
        // The staff field is written as the staff member's name; without 保留 the panel closes.
        pick(f.超级列表框表头, "wxsj.YGID");
        EXPECT_NE(std::string::npos, g.text(1, 1).find("_ygsj.MC%"));
        EXPECT_EQ('%', g.text(1, 1).front());
        EXPECT_FALSE(f.画板1.visible());
        EXPECT_FALSE(f.fieldButtonPressed());
        EXPECT_EQ(1, printTemplateModified);

        // With 保留 ticked the panel stays; an information item.
        clickCell(f, 1, 2);
        testsupport::click(f.超级按钮选择字段.widget());
        testsupport::click(f.选择框1.widget());
        f.高级选择夹1.clickItem(2);
        pick(f.超级列表框信息, "单位名称", 0);
        EXPECT_EQ("%单位名称%", g.text(1, 2));
        EXPECT_TRUE(f.画板1.visible());
        // A body field in a free row is refused.
        platform::clearShownMessages();
        f.高级选择夹1.setItemEnabled(1, true);
        f.高级选择夹1.clickItem(1);
        pick(f.超级列表框表体, "wxmx.SL");
        EXPECT_EQ("%单位名称%", g.text(1, 2));
        ASSERT_EQ(1u, messages().size());
        EXPECT_EQ(0u, messages()[0].find("此行是【自由行】不能选择此项目！"));

        // 表体行 on row 1 is refused: it holds a header field, and that cell becomes current.
        clickCell(f, 1, 2);
        f.行类型组合框.choose(1);
        EXPECT_EQ("此行已有表头字段，不能设置为表体行", messages().back());
        EXPECT_EQ(0, f.行类型组合框.currentIndex());
        EXPECT_EQ(3, f.表格1.currentCol());
        EXPECT_EQ(body, printTemplateBodyRow);
        // 自由行 on the body row holding a line field is refused.
        clickCell(f, body, 1);
        EXPECT_EQ(1, f.行类型组合框.currentIndex());
        f.行类型组合框.choose(0);
        EXPECT_EQ("此行已有明细字段，不能设置为自由行", messages().back());
        EXPECT_EQ(1, f.行类型组合框.currentIndex());
        EXPECT_EQ(body, printTemplateBodyRow);
        // A free row without header fields becomes the body row.
        g.insertRows(g.rowCount() + 1, 1);
        f.表格1.refresh();
        clickCell(f, g.rowCount(), 1);
        f.行类型组合框.choose(1);
        EXPECT_EQ(g.rowCount(), printTemplateBodyRow);
        answer(kNo);
        EXPECT_TRUE(f.askToClose());
    });
}

TEST_F(Designer, PaperListCustomPaperAndPreviewWithThePagePanel)
{
    workstationCustomPapers.clear();
    designFromDocument("2", [&](PrintTemplateForm& f) {
        // A preview from an untouched panel keeps the template's paper, orientation and margins.
        platform::PrintInf landscape = f.cells().printInf();
        landscape.orientation = 1;
        landscape.top = 125;
        f.cells().setPrintInf(landscape);
        f.showTemplatePageSettings();
        expectPreview("designer_untouched");
        clickTool(f.工具条1, PrintTemplateForm::PreviewButton);
        EXPECT_EQ(landscape, f.cells().printInf());

        testsupport::click(f.按钮页面设置.widget());
        EXPECT_TRUE(f.画板2.visible());
        EXPECT_EQ("12.5", f.编辑框上边距.text());
        forms::ComboBox& papers = f.组合框纸张类型;
        EXPECT_EQ("", papers.itemText(0));
        EXPECT_EQ("自定义纸张", papers.itemText(papers.count() - 1));
        EXPECT_EQ(-1, papers.itemData(papers.count() - 1));
        papers.choose(papers.count() - 1);
        EXPECT_TRUE(f.外形框1.visible());
        EXPECT_EQ("", f.编辑框1.text());
        f.编辑框1.setText("Receipt80");
        f.编辑框2.setText("80");
        f.编辑框3.setText("120");
        testsupport::click(f.按钮_增加自定义纸.widget());
        EXPECT_FALSE(f.外形框1.visible());
        EXPECT_EQ("Receipt80", papers.itemText(papers.currentIndex()));
        ASSERT_EQ(1u, workstationCustomPapers.size());
        EXPECT_EQ(800, workstationCustomPapers[0].width);

        // Replacing it with a refused size keeps the old paper.
        papers.choose(papers.count() - 1);
        f.编辑框1.setText("Receipt80");
        f.编辑框2.setText("0");
        f.编辑框3.setText("50");
        answer(kYes);
        testsupport::click(f.按钮_增加自定义纸.widget());
        EXPECT_EQ(0u, messages().back().find("自定义纸张 【Receipt80】失败！"));
        EXPECT_TRUE(f.外形框1.visible());
        ASSERT_EQ(1u, workstationCustomPapers.size());
        EXPECT_EQ(1200, workstationCustomPapers[0].height);
        testsupport::click(f.按钮_增加自定义纸1.widget());
        EXPECT_FALSE(f.外形框1.visible());
        EXPECT_EQ(0, papers.currentIndex());

        // A4 landscape with 5 mm margins, previewed to PDF.
        for (int i = 0; i < papers.count(); ++i)
            if (papers.itemText(i) == "A4") papers.choose(i);
        testsupport::click(f.单选框横.widget());
        for (forms::EditBox* box : {&f.编辑框上边距, &f.编辑框下边距, &f.编辑框左边距, &f.编辑框右边距}) box->setText("5");
        expectPreview("designer_preview");
        clickTool(f.工具条1, PrintTemplateForm::PreviewButton);
        EXPECT_FALSE(f.画板2.visible());
        EXPECT_EQ(1, f.cells().printInf().orientation);
        EXPECT_EQ(50, f.cells().printInf().left);

        // 打印设置 opens the grid's own print settings.
        platform::scriptedModalSteps().push_back([](forms::Window& w) {
            auto* settings = dynamic_cast<PrintSettingsForm*>(&w);
            ASSERT_NE(nullptr, settings);
            EXPECT_TRUE(settings->landscape.checked());
            settings->topBox.setText("22");
            testsupport::click(settings->okButton.widget());
        });
        menu(f, "文件", "打印设置");
        EXPECT_EQ(220, f.cells().printInf().top);
    });
    const pdfcheck::PdfInfo info = pdfcheck::pdfInfo(dir.path() + "/designer_preview.pdf");
    EXPECT_GE(info.pages, 1);
    EXPECT_NEAR(841.89, info.width, 1);
    EXPECT_NEAR(595.28, info.height, 1);
    workstationCustomPapers.clear();
}

TEST_F(Designer, ACustomPaperIsKeptInSysIniForTheNextStart)
{
    workstationCustomPapers.clear();
    designFromDocument("2", [&](PrintTemplateForm& f) {
        testsupport::click(f.按钮页面设置.widget());
        forms::ComboBox& papers = f.组合框纸张类型;
        papers.choose(papers.count() - 1);
        f.编辑框1.setText("票据纸=A");
        f.编辑框2.setText("210");
        f.编辑框3.setText("93");
        testsupport::click(f.按钮_增加自定义纸.widget());
        EXPECT_EQ("票据纸=A", papers.itemText(papers.currentIndex()));
    });
    const std::string ini = testsupport::gbkFileAsUtf8(dir.file("sys.ini"));
    EXPECT_NE(std::string::npos, ini.find(platform::gbkToUtf8("[自定义纸张]"))) << ini;
    EXPECT_NE(std::string::npos, ini.find(platform::gbkToUtf8("名称1=票据纸=A"))) << ini;
    // The next start reads them back before any window lists them.
    workstationCustomPapers.clear();
    loadWorkstationCustomPapers();
    ASSERT_EQ(1u, workstationCustomPapers.size());
    EXPECT_EQ("票据纸=A", workstationCustomPapers[0].name);
    EXPECT_EQ(2100, workstationCustomPapers[0].width);
    EXPECT_EQ(930, workstationCustomPapers[0].height);
    designFromDocument("2", [&](PrintTemplateForm& f) {
        forms::ComboBox& papers = f.组合框纸张类型;
        EXPECT_EQ("票据纸=A", papers.itemText(papers.count() - 2));
        EXPECT_EQ("自定义纸张", papers.itemText(papers.count() - 1));
        testsupport::click(f.按钮页面设置.widget());
        papers.choose(papers.count() - 2);
        EXPECT_TRUE(f.savePng(testsupport::renderingPath("printing", "designer-custom-paper-after-restart")));
    });
    workstationCustomPapers.clear();
}

TEST_F(Designer, ATemplateLaidOutSavedAndPrintedShowsItsCells)
{
    designFromDocument("2", [&](PrintTemplateForm& f) {
        // A row of its own below the layout, where no merged cell reaches.
        const int row = f.cells().rowCount() + 1;
        f.cells().insertRows(row, 1);
        f.表格1.refresh();
        clickCell(f, row, 1);
        testsupport::typeGbk(f.表格1.viewport(), "ZGXP-01\n");
        EXPECT_EQ("ZGXP-01", f.cells().text(row, 1));
        clickCell(f, row, 2);
        testsupport::click(f.超级按钮选择字段.widget());
        pick(f.超级列表框表头, "wxsj.KHXM");
        ASSERT_EQ(1, printTemplateModified);
        answer(kYes);
        menu(f, "文件", "保存");
        EXPECT_EQ(0, printTemplateModified);
    });
    const std::string id = storeDocument("2", "BH, DWID|'JH-0777', '5'", {"12:1:10"});
    open("2", id, [&](GenericDocumentForm&) {
        expectPreview("designed_print");
        DocumentToolbar::print();
    });
    const std::string text = pdfText("designed_print");
    EXPECT_NE(std::string::npos, text.find("ZGXP-01")) << text;
    EXPECT_TRUE(shows(text, "华南配件供应商")) << text;
}

TEST_F(Designer, RenderingsOfTheTemplateTheFieldPanelAndThePagePanel)
{
    designFromOrder([&](PrintTemplateForm& f) {
        clickCell(f, 2, 1);
        const std::string open = testsupport::renderingPath("printing", "designer_template");
        ASSERT_TRUE(f.savePng(open));
        const QImage shown = testsupport::readRendering(open);
        const QRect grid = testsupport::areaIn(f.widget(), f.表格1.viewport());
        // The template's cells are drawn on white paper with its texts; the rest is the grey desk.
        const platform::DataSrc& g = f.cells();
        const QRect sheet(grid.topLeft() + QPoint(f.表格1.cellX(1), f.表格1.cellY(1)),
                          QSize(f.表格1.cellX(g.colCount() + 1) - f.表格1.cellX(1), f.表格1.cellY(g.rowCount() + 1) - f.表格1.cellY(1)));
        EXPECT_GT(testsupport::darkPixels(shown, sheet), 500);
        EXPECT_GT(testsupport::pixelsNear(shown, sheet, qRgb(255, 255, 255), 8), sheet.width() * sheet.height() / 2);
        const QRect desk(sheet.right() + 10, sheet.top(), grid.right() - sheet.right() - 20, sheet.height());
        EXPECT_EQ(desk.width() * desk.height(), testsupport::pixelsNear(shown, desk, qRgb(0xE8, 0xE8, 0xE8), 2));

        testsupport::click(f.超级按钮选择字段.widget());
        const std::string panel = testsupport::renderingPath("printing", "designer_field_panel");
        ASSERT_TRUE(f.savePng(panel));
        const QRect list = testsupport::areaIn(f.widget(), f.超级列表框表头.widget());
        EXPECT_GT(testsupport::darkPixels(testsupport::readRendering(panel), list), 200);
        testsupport::click(f.超级按钮2.widget());
        EXPECT_FALSE(f.画板1.visible());

        testsupport::click(f.按钮页面设置.widget());
        const std::string page = testsupport::renderingPath("printing", "designer_page_panel");
        ASSERT_TRUE(f.savePng(page));
        const QRect paper = testsupport::areaIn(f.widget(), f.组合框纸张类型.widget());
        EXPECT_GT(paper.width(), 100);
        EXPECT_GT(testsupport::darkPixels(testsupport::readRendering(page), testsupport::areaIn(f.widget(), f.画板2.widget())), 100);
    });
}

}  // namespace designertest
