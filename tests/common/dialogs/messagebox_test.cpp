/*
 * Checks the program's own message box: which buttons and icon a type gives, how the box grows
 * with its text, and which code comes back. Text, type, title and result pass through global
 * variables, which the form reads when it loads and a button writes when clicked. OpenBox sets
 * them and loads the form directly, for checks of layout and clicks. The tests of showMessageBox
 * install a handler and queue a step that acts on the open box, and they must take the handler
 * away again.
 */
#include <gtest/gtest.h>

#include "common/dialogs/messagebox.h"
#include "forms/qtapp.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "support/operatorinput.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QScrollBar>
#include <QWidget>
#include <functional>
#include "support/testsupport.h"

namespace {

// An empty caption stands for a hidden button, and an icon width of 0 for a box without an icon.
struct BoxCase {
    int type;
    const char* b1;
    const char* b2;
    const char* b3;
    int iconWidth;
};

// Keeps test names stable: the default printer would dump the pointers' bytes.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << "type " << c.type; }

// Opens the box for a type as showMessageBox would, without blocking.
struct OpenBox {
    // The form is constructed before the constructor body fills the globals, so they have to be
    // set before load() and not before construction.
    MessageBoxForm form;
    OpenBox(int type, const std::string& text = "请选择库房!", const std::string& title = std::string())
    {
        messageBoxText = text;
        messageBoxType = type;
        messageBoxTitle = title;
        form.load();
    }
};

class MessageBox : public ::testing::TestWithParam<BoxCase> {};

}  // namespace

TEST_P(MessageBox, ButtonsIconAndPlacesFollowTheType)
{
    const BoxCase c = GetParam();
    OpenBox box(c.type, "您确定要删除此微信报单吗？");
    MessageBoxForm& f = box.form;
    EXPECT_EQ(c.b1, f.button1.caption());
    EXPECT_EQ(c.b2, f.button2.caption());
    EXPECT_EQ(c.b3, f.button3.caption());
    // Shown buttons are packed to the right: the right-most ends 20 pixels from the edge, 10 between.
    int right = f.clientWidth() - 10;
    for (forms::Button* b : {&f.button3, &f.button2, &f.button1}) {
        EXPECT_EQ(!b->caption().empty(), b->visible()) << b->name();
        // A hidden button takes no room: for type 1, button1 ends 10 pixels left of button3 as if
        // button2 were not there.
        if (!b->visible()) continue;
        EXPECT_EQ(right - 10, b->left() + b->width()) << b->name();
        right = b->left();
    }
    EXPECT_EQ(c.iconWidth, f.iconBox.width());
    EXPECT_EQ(c.iconWidth != 0, !f.iconBox.picture().empty());
    // The text starts at 8, or at 40 beside an icon, and gives up the same 32 pixels in width, so
    // its right edge stays 12 pixels from the window's edge.
    EXPECT_EQ(8 + c.iconWidth, f.textBox.left());
    EXPECT_EQ(f.clientWidth() - c.iconWidth - 20, f.textBox.width());
    EXPECT_EQ(169, f.outerHeight());
    EXPECT_EQ("信息", f.caption());
    EXPECT_TRUE(f.savePng(testsupport::renderingPath("", "messagebox_type" + std::to_string(c.type))));
}

// A type is a button part below 16 plus an icon part in steps of 16: 36 = 32 + 4 gives 是 and 否
// with an icon. Button parts 6 and 15 show no button, and 80 = 64 + 16 shows no icon but keeps the
// button of part 0.
INSTANTIATE_TEST_SUITE_P(
    Types, MessageBox,
    ::testing::Values(BoxCase{0, "确认", "", "", 0}, BoxCase{1, "确认", "", "取消", 0}, BoxCase{2, "重试", "", "", 0},
                      BoxCase{3, "是", "否", "取消", 0}, BoxCase{4, "是", "否", "", 0},
                      BoxCase{5, "重试", "", "取消", 0}, BoxCase{6, "", "", "", 0}, BoxCase{15, "", "", "", 0},
                      BoxCase{16, "确认", "", "", 32}, BoxCase{33, "确认", "", "取消", 32},
                      BoxCase{48, "确认", "", "", 32}, BoxCase{64, "确认", "", "", 32},
                      BoxCase{36, "是", "否", "", 32}, BoxCase{80, "确认", "", "", 0}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return "type" + std::to_string(info.param.type); });

TEST(MessageBoxForm, IconsHaveTheirColoursAndSizes)
{
    const forms::Picture error = messageBoxIcon(16), question = messageBoxIcon(32), warning = messageBoxIcon(48),
                         info = messageBoxIcon(64);
    EXPECT_EQ(24, error.width());
    EXPECT_EQ(24, question.height());
    EXPECT_EQ(32, warning.width());
    EXPECT_EQ(24, info.width());
    EXPECT_TRUE(messageBoxIcon(0).empty());
    EXPECT_TRUE(messageBoxIcon(96).empty());
    // Near the rim, where no mark is drawn: red, amber, yellow and blue.
    EXPECT_EQ(0xD9, error.pixel(12, 4) & 0xFF);
    EXPECT_EQ(0xF0, question.pixel(12, 4) & 0xFF);
    // The lowest byte is red and the third is blue: 0x00D7FF is red FF, green D7, blue 00, which
    // makes yellow. A pixel outside the drawing reads as -1.
    EXPECT_EQ(0x00D7FF, warning.pixel(16, 5));
    EXPECT_EQ(0xD0, (info.pixel(12, 4) >> 16) & 0xFF);
    EXPECT_EQ(-1, error.pixel(0, 0));  // outside the disc
}

TEST(MessageBoxForm, ButtonsGiveTheirResultCodes)
{
    struct Press {
        int type;
        int button;
        int result;
    };
    for (const Press p : {Press{4, 1, kMessageYes}, Press{4, 2, kMessageNo}, Press{0, 1, kMessageOk},
                          Press{2, 1, kMessageRetry}, Press{5, 1, kMessageRetry}, Press{5, 3, kMessageCancel},
                          Press{33, 1, kMessageOk}, Press{33, 3, kMessageCancel}, Press{3, 2, kMessageNo}}) {
        OpenBox box(p.type);
        // The result is global and outlives a box. Overwriting it keeps a button that stores
        // nothing from passing on the code of the case before.
        messageBoxResult = -7;
        forms::Button* b[] = {&box.form.button1, &box.form.button2, &box.form.button3};
        b[p.button - 1]->click();
        EXPECT_EQ(p.result, messageBoxResult) << "type " << p.type << " button " << p.button;
        EXPECT_FALSE(box.form.loaded());
    }
}

TEST(MessageBoxForm, TitleReplacesTheCaption)
{
    OpenBox box(0, "数据保存成功！", "提示");
    EXPECT_EQ("提示", box.form.caption());
}

TEST(MessageBoxForm, OneShortLineKeepsTheDesignedHeight)
{
    OpenBox box(4, "此单已审核，只能修改 [备注] 栏，是否继续保存？");
    MessageBoxForm& f = box.form;
    const int lineHeight = f.measuringPanel.textHeight("弹") + 2;
    EXPECT_EQ(lineHeight, f.textBox.height());
    // The designed layout leaves 16 pixels between band and buttons (88 to 104). A box that has
    // grown leaves 5.
    EXPECT_EQ(88, f.band.height());
    EXPECT_EQ(104, f.button1.top());
}

TEST(MessageBoxForm, TallTextGrowsTheBoxAndMovesTheButtons)
{
    OpenBox box(36, "第一行：客户资料不完整\n第二行：请补充电话\n第三行：请补充地址\n第四行：请补充机型\n第五行：是否继续？");
    MessageBoxForm& f = box.form;
    const int lineHeight = f.measuringPanel.textHeight("弹") + 2;
    // The sizes below are for text higher than 70 pixels. A text height of 14 gives lines of 16,
    // so the text box is 80, the band 90 and the buttons start at 95; a text height of 12 gives
    // exactly 70 and stops the test here.
    ASSERT_GT(lineHeight * 5, 70);
    EXPECT_EQ(lineHeight * 5, f.textBox.height());
    EXPECT_EQ(f.textBox.height() + 10, f.band.height());
    EXPECT_EQ(f.band.height() + f.button1.height() + 40, f.outerHeight());
    // Type 36 hides button3, but it is moved along with the others.
    for (forms::Button* b : {&f.button1, &f.button2, &f.button3}) EXPECT_EQ(f.band.height() + 5, b->top());
    EXPECT_TRUE(f.savePng(testsupport::renderingPath("", "messagebox_tall")));
}

TEST(MessageBoxForm, TextTallerThanTheScreenScrollsAndKeepsTheButtonsOnIt)
{
    // The toolbar editor shows its whole layout text, one entry a line.
    std::string text = "{\"H\":{";
    for (int i = 0; i < 80; ++i) text += "\"c" + std::to_string(2100 + i) + "\":{\"c\":\"维修\",\"w\":\"80\"},\n";
    text += "}}";
    OpenBox box(4, text);
    MessageBoxForm& f = box.form;
    int left = 0, top = 0, width = 0, height = 0;
    forms::workAreaRect(left, top, width, height);
    ASSERT_GT(height, 200);
    // The box is limited to the work area, and the buttons keep their 5 pixels below the band, so
    // it is the text box that gives way. It must still stay higher than 100 pixels.
    EXPECT_LE(f.outerHeight(), height);
    EXPECT_LE(f.button1.top() + f.button1.height(), f.clientHeight());
    EXPECT_EQ(f.band.height() + 5, f.button1.top());
    EXPECT_GT(f.textBox.height(), 100);
    // The lines past the box are reached by scrolling.
    auto* edit = qobject_cast<QAbstractScrollArea*>(f.textBox.widget());
    // The cast gives null if the widget is no scroll area, so this has to stop the test before the
    // scroll bar is read. A maximum above 0 means there is more text than fits.
    ASSERT_NE(nullptr, edit);
    EXPECT_GT(edit->verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(f.savePng(testsupport::renderingPath("", "messagebox_taller_than_screen")));
}

TEST(MessageBoxForm, ShowMessageBoxThroughTheSeam)
{
    platform::clearShownMessages();
    platform::setMessageBoxHandler(showOwnMessageBox);
    // One queued step serves one modal box. The first call uses it up, so the second box closes
    // with no button pressed and must not return the Yes still held from the first.
    platform::scriptedModalSteps().push_back([](forms::Window& w) {
        auto* box = dynamic_cast<MessageBoxForm*>(&w);
        ASSERT_NE(nullptr, box);
        EXPECT_EQ("您确定要删除此微信报单吗？", box->textBox.text());
        box->button1.click();
    });
    EXPECT_EQ(kMessageYes, showMessageBox("您确定要删除此微信报单吗？", 4, ""));
    EXPECT_EQ(4, messageBoxType);
    // Closed without a button: a refusal, never the answer of the box before.
    EXPECT_EQ(kMessageCancel, showMessageBox("您确定要删除此微信报单吗？", 4, ""));
    ASSERT_EQ(2u, platform::shownModals().size());
    EXPECT_EQ("MessageBoxForm", platform::shownModals()[0].form);
    // The handler is global and would otherwise stay in force for the tests that follow.
    platform::setMessageBoxHandler(nullptr);
    platform::clearShownMessages();
}

namespace {

// Shows a box through the seam; the step acts on it as the operator would.
int answerBox(int type, const std::function<void(MessageBoxForm&)>& step)
{
    platform::setMessageBoxHandler(showOwnMessageBox);
    // The step is captured by reference, which works because showMessageBox runs it before it
    // returns. The cast throws if some other window opens.
    platform::scriptedModalSteps().push_back([&](forms::Window& w) { step(dynamic_cast<MessageBoxForm&>(w)); });
    const int result = showMessageBox("您确定要删除此微信报单吗？", type, "");
    platform::setMessageBoxHandler(nullptr);
    platform::clearShownMessages();
    return result;
}

}  // namespace

TEST(MessageBoxForm, AnswersTheKeyboard)
{
    // The first button has the focus and Enter presses it.
    EXPECT_EQ(kMessageYes, answerBox(4, [](MessageBoxForm& box) {
                  // focusWidget() names the child that would get the keys even when the window is
                  // not the active one, so the check does not depend on the desktop.
                  EXPECT_EQ(box.button1.widget(), box.widget()->focusWidget());
                  testsupport::key(box.widget(), Qt::Key_Return);
                  EXPECT_FALSE(box.loaded());
              }));
    // Key_Enter is the key on the number pad and Key_Return the main one; both must press the
    // button.
    EXPECT_EQ(kMessageOk, answerBox(64, [](MessageBoxForm& box) { testsupport::key(box.widget(), Qt::Key_Enter); }));
    // Enter presses the button the operator moved to.
    EXPECT_EQ(kMessageNo, answerBox(3, [](MessageBoxForm& box) {
                  box.button2.setFocus();
                  testsupport::key(box.widget(), Qt::Key_Return);
              }));
    // Esc closes the box as its close box does, whatever the buttons.
    const int closeBox = answerBox(4, [](MessageBoxForm& box) { box.widget()->close(); });
    // Type 3 has a 取消 button while 0 and 4 have none, yet Esc must give the same code for them
    // all.
    for (int type : {0, 3, 4}) {
        EXPECT_EQ(closeBox, answerBox(type, [](MessageBoxForm& box) {
                      testsupport::key(box.widget(), Qt::Key_Escape);
                      EXPECT_FALSE(box.loaded());
                  })) << type;
    }
}

TEST(MessageBoxForm, TheIconStandsBesideTheFirstLine)
{
    OpenBox box(64, "第一行\n第二行\n第三行");
    MessageBoxForm& f = box.form;
    const QImage shown = f.widget()->grab().toImage();
    int top = -1;
    // Looks for the first row of the icon box with a pixel that is not opaque white. The break
    // leaves just the inner loop; the test of top in the outer condition ends the search. If
    // nothing is drawn, top stays -1 and the assertion below stops the test.
    for (int y = f.iconBox.top(); y < f.iconBox.top() + f.iconBox.height() && top < 0; ++y)
        for (int x = f.iconBox.left(); x < f.iconBox.left() + f.iconBox.width(); ++x)
            if (shown.pixel(x, y) != 0xFFFFFFFF) {
                top = y;
                break;
            }
    ASSERT_GE(top, 0);
    EXPECT_LE(top, f.textBox.top() + 2);
    EXPECT_TRUE(f.savePng(testsupport::renderingPath("", "messagebox_three_lines")));
}
