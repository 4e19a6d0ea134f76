// Pictures of the knowledge base: a formatted remark browsed, a chip's pin table, an entry being
// edited; each checked for what it must show.
#include "knowledgefixture.h"

#include "support/renderingcheck.h"

#include <QImage>

namespace knowledgerendering {

using Rendering = KnowledgeTest;

// 标题 centred in 宋体 9 pt, "红色" bold red, a bulleted line.
const std::string kFormatted =
    "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
    "\\viewkind4\\uc1\\pard\\qc\\f0\\fs28\\b \\'b9\\'ca\\'d5\\'cf\\'b4\\'fa\\'c2\\'eb E1\\b0\\par\r\n"
    "\\pard\\fs20 \\'bc\\'ec\\'b2\\'e9\\cf1\\b \\'ce\\'c2\\'b6\\'c8\\'b4\\'ab\\'b8\\'d0\\'c6\\'f7\\cf0\\b0 \\'ca\\'c7\\'b7\\'f1\\'b6\\'cf\\'c2\\'b7\\par\r\n"
    "{\\pntext\\f0\\'a1\\'a4\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{\\pntxtb\\'a1\\'a4}}\\fi-360\\li360 \\i \\'d7\\'e8\\'d6\\'b5 5K\\i0\\par\r\n"
    "}\r\n";

TEST_F(Rendering, AFormattedRemarkBrowsed)
{
    addNote(1, 0, "空调E1故障", "海尔空调KFR-35", kFormatted, "1", "D:\\资料\\E1.pdf");
    addNote(2, 0, "压缩机不启动", "美的");
    // Both rows carry DJID '1', the ID of the first entry, so they belong to the remark being
    // shown.
    run("insert into pic (DJID,TYPE,MC,LJ) values ('1','4','电路图.jpg','1.jpg'),('1','4','说明书.pdf','2.pdf')");
    RepairAssistantForm& f = open();
    // The window is saved as a file and read back, so the checks below run on the same picture a
    // person can look at.
    const std::string path = testsupport::renderingPath("orderlists", "knowledge_browse");
    ASSERT_TRUE(f.savePng(path));
    const QImage image = testsupport::readRendering(path);
    // A null image would make the pixel counts below meaningless, so the test stops here.
    ASSERT_FALSE(image.isNull());
    // The area is taken from the editor's viewport, which leaves its frame and scroll bars out of
    // the count.
    const QRect remark = testsupport::areaIn(f.widget(), remarkEditor(f).viewport());
    // The light-yellow ground of browsing, and red text in it.
    EXPECT_GT(testsupport::pixelsNear(image, remark, qRgb(255, 255, 210), 4), remark.width() * remark.height() / 2);
    // The wide tolerance of 60 lets in the blended edges of smoothed letters; few pixels of thin
    // text are pure red.
    EXPECT_GT(testsupport::pixelsNear(image, remark, qRgb(255, 0, 0), 60), 20);
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(f.widget(), f.简单超文本框1.widget())), 50);
}

TEST_F(Rendering, AChipPinTable)
{
    // Group 1 is stored as LBBM '2'. The yj text holds five rows, for pins 1, 2, 3, 4 and 8.
    addNote(1, 1, "LM358 双运放", "通用", "", "1", "",
            "1 @输出A @3.6 @ #2 @反相输入A @2.5 @ #3 @同相输入A @2.5 @ #4 @接地 @0 @ #8 @电源 @12 @VCC #");
    RepairAssistantForm& f = open();
    // The entry is in the second group, so that group's header is clicked before the picture is
    // taken.
    clickGroup(f, 1);
    testsupport::click(f.选择框1.widget());
    forms::pumpEvents();
    const std::string path = testsupport::renderingPath("orderlists", "knowledge_pins");
    ASSERT_TRUE(f.savePng(path));
    const QImage image = testsupport::readRendering(path);
    const QRect grid = testsupport::areaIn(f.widget(), f.高级表格1.widget());
    // Dark pixels stand for the text and lines of the table, and the count after it for the
    // light-yellow ground of browsing.
    EXPECT_GT(testsupport::darkPixels(image, grid), 200);
    EXPECT_GT(testsupport::pixelsNear(image, grid, qRgb(255, 255, 210), 4), 500);
    // 5 is the number of rows, not the highest pin, which is 8.
    EXPECT_EQ("5", f.脚数编辑框.text());
}

TEST_F(Rendering, AnEntryBeingEdited)
{
    addNote(1, 0, "空调E1故障", "海尔空调KFR-35", kFormatted, "1");
    RepairAssistantForm& f = open();
    press(f.工具条资料, RepairAssistantForm::kEdit);
    // A short selection inside the remark, so the picture also shows the editor with text
    // selected.
    f.编辑框备注.select(2, 4);
    forms::pumpEvents();
    const std::string path = testsupport::renderingPath("orderlists", "knowledge_edit");
    ASSERT_TRUE(f.savePng(path));
    const QImage image = testsupport::readRendering(path);
    const QRect remark = testsupport::areaIn(f.widget(), remarkEditor(f).viewport());
    // While editing, the ground is white where browsing has light yellow. Asking for more than
    // half of the area leaves room for the text and the selection.
    EXPECT_GT(testsupport::pixelsNear(image, remark, qRgb(255, 255, 255), 2), remark.width() * remark.height() / 2);
    // Not one light-yellow pixel may be left in the name box, so Edit has to change the ground of
    // this field as well as the remark's.
    EXPECT_EQ(0, testsupport::pixelsNear(image, testsupport::areaIn(f.widget(), f.编辑框名称.widget()), qRgb(255, 255, 210), 2));
    EXPECT_EQ("维修资料－－编辑", f.caption());
}

}  // namespace knowledgerendering
