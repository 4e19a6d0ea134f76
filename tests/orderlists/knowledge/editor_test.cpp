// The remark editor: the toolbar's effects and alignments applied and mirrored as the caret moves,
// the scripted font dialog, colours, undo, and keys swallowed while browsing with 复制 working.
#include "knowledgefixture.h"

#include <QApplication>
#include <QClipboard>
#include <QTextCursor>

namespace knowledgeeditor {

// Gives every test the same ten characters to work on: select(0, 5) covers "alpha", select(6, 10)
// covers "beta", and the blank sits between them.
class Editor : public KnowledgeTest {
protected:
    // The window editing an entry whose remark is "alpha beta", the caret at the end.
    RepairAssistantForm& editing()
    {
        // The entry is stored with an empty remark, so the typed text becomes its whole content.
        // Edit has to be pressed before typing, because the remark box swallows keys while
        // browsing.
        addNote(1, 0, "压缩机", "");
        RepairAssistantForm& f = open();
        press(f.工具条资料, RepairAssistantForm::kEdit);
        typeInto(f.编辑框备注, "alpha beta");
        return f;
    }
    // Selecting from a position to itself leaves a bare caret. The events are pumped so that the
    // toolbar has caught up before a test reads its buttons.
    static void caretTo(RepairAssistantForm& f, int position)
    {
        f.编辑框备注.select(position, position);
        forms::pumpEvents();
    }
};

TEST_F(Editor, EffectsComposeFromTheCheckButtonsAndFollowTheCaret)
{
    RepairAssistantForm& f = editing();
    EXPECT_EQ("alpha beta", f.编辑框备注.plainText());
    f.编辑框备注.select(0, 5);
    press(f.工具条1, RepairAssistantForm::kItalic);
    press(f.工具条1, RepairAssistantForm::kBold);
    // Selected again so that the format read covers exactly these five characters, wherever the
    // button press left the selection.
    f.编辑框备注.select(0, 5);
    // 3 is the bold and italic bits together, so pressing bold second kept the italic set just
    // before.
    EXPECT_EQ(3, f.编辑框备注.selectionCharFormat().effects);
    // Position 8 lies in "beta", which was never formatted, and position 3 below lies in "alpha".
    // The buttons must therefore change with the caret alone, without a press.
    caretTo(f, 8);
    EXPECT_FALSE(f.工具条1.buttonChecked(RepairAssistantForm::kBold));
    EXPECT_FALSE(f.工具条1.buttonChecked(RepairAssistantForm::kItalic));
    caretTo(f, 3);
    EXPECT_TRUE(f.工具条1.buttonChecked(RepairAssistantForm::kBold));
    EXPECT_TRUE(f.工具条1.buttonChecked(RepairAssistantForm::kItalic));
    EXPECT_FALSE(f.工具条1.buttonChecked(RepairAssistantForm::kUnderline));

    // Unchecking them all clears strikeout too.
    f.编辑框备注.select(0, 5);
    // Strikeout is added to the format read back, not set on a fresh one, so bold and italic stay
    // on and the two presses below uncheck them.
    forms::RichCharFormat struck = f.编辑框备注.selectionCharFormat();
    struck.effects |= forms::RichCharFormat::Strikeout;
    f.编辑框备注.setSelectionCharFormat(struck);
    press(f.工具条1, RepairAssistantForm::kBold);
    press(f.工具条1, RepairAssistantForm::kItalic);
    f.编辑框备注.select(0, 5);
    EXPECT_EQ(0, f.编辑框备注.selectionCharFormat().effects);
}

TEST_F(Editor, AnAlignmentDropsIndentsAndBulletAndIsMirrored)
{
    RepairAssistantForm& f = editing();
    forms::RichParaFormat indented;
    indented.bullets = true;
    indented.startIndent = 18;
    indented.offset = 9;
    indented.rightIndent = 6;
    f.编辑框备注.setSelectionParaFormat(indented);
    // Read back before the button is pressed, so that the zeros expected afterwards cannot come
    // from a format that was never applied.
    forms::RichParaFormat p = f.编辑框备注.selectionParaFormat();
    EXPECT_TRUE(p.bullets);
    EXPECT_EQ(18, p.startIndent);
    EXPECT_EQ(9, p.offset);
    press(f.工具条1, RepairAssistantForm::kAlignCentre);
    p = f.编辑框备注.selectionParaFormat();
    EXPECT_EQ(forms::RichParaFormat::Centre, p.alignment);
    EXPECT_FALSE(p.bullets);
    EXPECT_EQ(0, p.startIndent);
    EXPECT_EQ(0, p.offset);
    EXPECT_EQ(0, p.rightIndent);
    // Alignment belongs to the paragraph, so a caret anywhere in the single line must show centre
    // as checked and left as unchecked.
    caretTo(f, 2);
    EXPECT_TRUE(f.工具条1.buttonChecked(RepairAssistantForm::kAlignCentre));
    EXPECT_FALSE(f.工具条1.buttonChecked(RepairAssistantForm::kAlignLeft));
    press(f.工具条1, RepairAssistantForm::kAlignRight);
    EXPECT_EQ(forms::RichParaFormat::Right, f.编辑框备注.selectionParaFormat().alignment);
}

TEST_F(Editor, TheFontDialogSetsFaceSizeAndEffectsButNeverStrikeoutOrColour)
{
    RepairAssistantForm& f = editing();
    f.编辑框备注.select(0, 5);
    forms::RichCharFormat red = f.编辑框备注.selectionCharFormat();
    // Colours hold red in the lowest byte, so 0x0000FF is red and the dialog's 0x00FF00 is green.
    red.colour = 0x0000FF;
    f.编辑框备注.setSelectionCharFormat(red);
    // The answers are used in order, one for each press. The first picks effects 1 | 4 | 8 = 13
    // and green; the empty second one is a cancel.
    platform::scriptedFontChoices() = {{"黑体", 14, 1 | 4 | 8, 0x00FF00}, {}};
    press(f.工具条1, RepairAssistantForm::kFont);
    f.编辑框备注.select(0, 5);
    forms::RichCharFormat chosen = f.编辑框备注.selectionCharFormat();
    EXPECT_EQ("黑体", chosen.face);
    EXPECT_EQ(14, chosen.size);
    // Of the 13 chosen in the dialog the strikeout bit 8 is dropped, which leaves 5. The colour
    // below likewise stays the red set before, not the dialog's green.
    EXPECT_EQ(1 | 4, chosen.effects);
    EXPECT_EQ(0x0000FFu, chosen.colour);
    // Cancelled: nothing changes.
    press(f.工具条1, RepairAssistantForm::kFont);
    f.编辑框备注.select(0, 5);
    EXPECT_EQ("黑体", f.编辑框备注.selectionCharFormat().face);
    // Two entries show that the second press did open the dialog, so the unchanged face comes from
    // the cancel.
    EXPECT_EQ((std::vector<std::string>{"通用对话框1", "通用对话框1"}), modals());
    // The dialog started from the selection's font.
    EXPECT_EQ("黑体", f.通用对话框1.fontFace);
}

TEST_F(Editor, ColoursReachTheSelectionAndTheBackgroundAndTypingGoesOn)
{
    RepairAssistantForm& f = editing();
    f.编辑框备注.select(6, 10);
    // The first colour answers the text colour button, the second the background button, so the
    // order of the presses below matters.
    platform::scriptedColourChoices() = {0xFF0000, 0xC0FFC0};
    press(f.工具条1, RepairAssistantForm::kTextColour);
    f.编辑框备注.select(6, 10);
    EXPECT_EQ(0xFF0000u, f.编辑框备注.selectionCharFormat().colour);
    // The colour picker follows the caret as the buttons do: blue inside "beta", and 0 inside
    // "alpha", which was never coloured.
    caretTo(f, 8);
    EXPECT_EQ(0xFF0000, f.颜色选择器_文本色.colour());
    caretTo(f, 2);
    EXPECT_EQ(0, f.颜色选择器_文本色.colour());
    press(f.工具条1, RepairAssistantForm::kBackColour);
    EXPECT_EQ(0xC0FFC0, f.编辑框备注.backColour());
    // The caret was left at 2 by the check above; without this move the "!" would land inside
    // "alpha".
    remarkEditor(f).moveCursor(QTextCursor::End);
    typeInto(f.编辑框备注, "!");
    EXPECT_EQ("alpha beta!", f.编辑框备注.plainText());
    // The colour is kept in the stored RTF.
    EXPECT_NE(std::string::npos, f.编辑框备注.text().find("\\blue255;"));
}

TEST_F(Editor, UndoCutAndPaste)
{
    RepairAssistantForm& f = editing();
    typeInto(f.编辑框备注, " gamma");
    press(f.工具条1, RepairAssistantForm::kUndo);
    // Only the absence of "gamma" is checked, so the test does not depend on whether the blank
    // before it goes in the same undo step.
    EXPECT_EQ(std::string::npos, f.编辑框备注.plainText().find("gamma"));
    // QTextEdit's clear() also empties the undo history, so the later undo can only reach what is
    // done from here on.
    remarkEditor(f).clear();
    typeInto(f.编辑框备注, "one two");
    // The range takes the blank with it: "one " is cut, "two" stays, and pasting at the end gives
    // "twoone " with the blank last.
    f.编辑框备注.select(0, 4);
    press(f.工具条1, RepairAssistantForm::kCut);
    EXPECT_EQ("two", f.编辑框备注.plainText());
    remarkEditor(f).moveCursor(QTextCursor::End);
    press(f.工具条1, RepairAssistantForm::kPaste);
    EXPECT_EQ("twoone ", f.编辑框备注.plainText());
    // Button 1 undoes once more: the paste goes.
    press(f.工具条1, RepairAssistantForm::kRedoUndo);
    EXPECT_EQ("two", f.编辑框备注.plainText());
}

TEST_F(Editor, BrowsingSwallowsKeysButSelectingAndCopyWork)
{
    // Form "1" stores the RTF itself. Edit is never pressed in this test, so the window stays in
    // browsing.
    addNote(1, 0, "压缩机", "", "{\\rtf1\\ansi\\ansicpg936 remark text\\par}", "1");
    RepairAssistantForm& f = open();
    f.编辑框备注.setFocus();
    forms::pumpEvents();
    testsupport::type(f.编辑框备注.widget(), "xyz");
    testsupport::key(f.编辑框备注.widget(), Qt::Key_Delete);
    forms::pumpEvents();
    EXPECT_EQ("remark text", f.编辑框备注.plainText());
    f.编辑框备注.select(0, 6);
    // Emptied first, so that "remark" found on the clipboard at the end can only come from the
    // menu's copy.
    QApplication::clipboard()->clear();
    // The choice must be queued before the right click, since the menu asks for it while the click
    // is being handled.
    platform::scriptedMenuChoices().push_back("复制");
    testsupport::click(remarkEditor(f).viewport(), QPoint(5, 5), Qt::RightButton);
    forms::pumpEvents();
    EXPECT_EQ((std::vector<std::string>{"编辑框右键"}), modals());
    EXPECT_EQ(QStringLiteral("remark"), QApplication::clipboard()->text());
}

}  // namespace knowledgeeditor
