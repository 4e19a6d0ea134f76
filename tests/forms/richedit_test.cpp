// The rich-edit box: its content as RTF or plain text, the selection's formats, the selection
// event; and the common dialog as a font dialog, scripted.
#include <gtest/gtest.h>

#include <QTextEdit>

#include <string>

#include "platform/dialogs.h"
#include "platform/forms/commondlg.h"
#include "platform/forms/inputs.h"
#include "platform/forms/window.h"
#include "platform/inputbound.h"

namespace richedittest {

using namespace forms;

// The shown messages are kept for the whole program, so they are cleared for the next test.
class RichEditTest : public ::testing::Test {
protected:
    void TearDown() override { platform::clearShownMessages(); }
};

TEST_F(RichEditTest, ContentIsReadAndWrittenInTheChosenFormat)
{
    Window w("MainForm", 400, 300);
    auto& box = w.add<RichEdit>("编辑框备注", 0, 0, 300, 200);
    EXPECT_FALSE(box.richText());
    box.setText("{\\rtf1 {\\b 粗}}");
    // While the box holds plain text, RTF source is ordinary characters and comes back unchanged.
    EXPECT_EQ("{\\rtf1 {\\b 粗}}", box.text());
    box.setRichText(true);
    box.setText("{\\rtf1\\ansi\\ansicpg936 {\\b \\'b4\\'d6}x\\par}");
    EXPECT_EQ("粗x", box.plainText());
    const std::string rtf = box.text();
    // rfind from position 0 is a test for the beginning of the text. The box writes its own RTF,
    // so what comes back need not match what was set byte for byte.
    EXPECT_EQ(0u, rtf.rfind("{\\rtf1\\ansi\\ansicpg936", 0));
    EXPECT_NE(std::string::npos, rtf.find("\\'b4\\'d6\\b0 x"));
    // Positions count characters, not bytes: 粗 is two bytes in the RTF but one position here, and
    // the end is exclusive.
    box.select(0, 1);
    EXPECT_EQ("粗", box.selectedText());
    EXPECT_EQ(RichCharFormat::Bold, box.selectionCharFormat().effects);
    EXPECT_EQ(RichCharFormat::kAutoColour, box.selectionCharFormat().colour);
}

// A stored remark past the reader's bound: the operator reads why, cannot type over it, and a save
// writes back what was stored; the next remark is read and edited as any.
TEST_F(RichEditTest, ARemarkPastTheBoundIsShownAsItsMessageAndKeptAsStored)
{
    Window w("MainForm", 400, 300);
    auto& box = w.add<RichEdit>("编辑框备注", 0, 0, 300, 200);
    box.setRichText(true);
    // The opening's 7 bytes and the closing brace put the text 8 bytes past the bound.
    std::string stored = "{\\rtf1 ";
    stored += std::string(platform::kRtfBound.bytes, 'x');
    stored += "}";
    box.setText(stored);
    EXPECT_EQ("RTF文字超过 16 MB，无法读取", box.plainText());
    EXPECT_TRUE(box.readOnly());
    // Compared inside EXPECT_TRUE, so a failure does not print two texts of 16 MB.
    EXPECT_TRUE(box.text() == stored);
    // The program cannot unlock the box while the message stands in for the remark; otherwise an
    // edited message could be saved over it. Setting a readable text ends this state.
    box.setReadOnly(false);
    EXPECT_TRUE(box.readOnly());
    box.setText("{\\rtf1 y}");
    EXPECT_FALSE(box.readOnly());
    EXPECT_EQ("y", box.plainText());
}

TEST_F(RichEditTest, FormatsApplyToTheSelectionAndMovesRaiseTheEvent)
{
    Window w("MainForm", 400, 300);
    auto& box = w.add<RichEdit>("编辑框备注", 0, 0, 300, 200);
    box.setRichText(true);
    box.setText("abc def");
    int moves = 0;
    box.on(ev::SelectionChanged, [&](const Event&) { return ++moves, 0; });
    box.select(4, 7);
    // Only that the event came is checked: one select() may move the selection more than once.
    EXPECT_GT(moves, 0);
    RichCharFormat f;
    f.face = "黑体";
    f.size = 15;
    f.effects = RichCharFormat::Italic | RichCharFormat::Underline;
    f.colour = 0x00FF00;
    box.setSelectionCharFormat(f);
    // Selects "def" again, so the format is read back from the text and not from what was just
    // passed in. The check of "ab" further down shows that the format stayed within the selection.
    box.select(4, 7);
    const RichCharFormat back = box.selectionCharFormat();
    EXPECT_EQ("黑体", back.face);
    EXPECT_EQ(15, back.size);
    EXPECT_EQ(f.effects, back.effects);
    EXPECT_EQ(0x00FF00u, back.colour);
    box.select(0, 2);
    EXPECT_EQ(0, box.selectionCharFormat().effects);
    // The automatic colour takes a colour away.
    box.select(4, 7);
    // The other fields of f keep their values, so only the colour changes.
    f.colour = RichCharFormat::kAutoColour;
    box.setSelectionCharFormat(f);
    EXPECT_EQ(RichCharFormat::kAutoColour, box.selectionCharFormat().colour);

    RichParaFormat p;
    p.alignment = RichParaFormat::Right;
    p.bullets = true;
    p.startIndent = 12;
    // Alignment, bullets and indent belong to the paragraph, although just "def" is selected.
    box.setSelectionParaFormat(p);
    const RichParaFormat pb = box.selectionParaFormat();
    EXPECT_EQ(RichParaFormat::Right, pb.alignment);
    EXPECT_TRUE(pb.bullets);
    EXPECT_EQ(12, pb.startIndent);
    box.setBackColour(0x123456);
    EXPECT_EQ(0x123456, box.backColour());
}

TEST_F(RichEditTest, TheFontDialogTakesTheScriptedFontOrNothingWhenCancelled)
{
    Window w("MainForm", 400, 300);
    auto& d = w.add<CommonDlg>("通用对话框1", 0, 0, 0, 0);
    d.setKind(CommonDlg::Font);
    d.fontFace = "宋体";
    d.fontSize = 9;
    // Each open() takes the next choice: first a font with effects 1 | 8 = 9, then an empty one
    // that stands for Cancel. A cancelled dialog returns false and leaves the earlier font in
    // place.
    platform::scriptedFontChoices() = {{"黑体", 12, 1 | 8, 0xFF}, {}};
    EXPECT_TRUE(d.open());
    EXPECT_EQ("黑体", d.fontFace);
    EXPECT_EQ(12, d.fontSize);
    EXPECT_EQ(9, d.fontEffects);
    EXPECT_EQ(0xFF, d.fontColour);
    EXPECT_FALSE(d.open());
    EXPECT_FALSE(d.open());  // nothing scripted
    EXPECT_EQ("黑体", d.fontFace);
    // All three calls are recorded as shown, the cancelled one and the one with nothing scripted
    // included.
    ASSERT_EQ(3u, platform::shownModals().size());
    EXPECT_EQ("通用对话框1", platform::shownModals()[0].form);
}

}  // namespace richedittest
