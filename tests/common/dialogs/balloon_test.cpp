/*
 * Checks the pop-up balloon's markup, screen position and input handling through one forms::QTip
 * that the tests fill again and again. Tests on the Balloon fixture share a loaded main window
 * with a drawing panel, an edit box and the tip; the others build their own window, because they
 * need a frameless one or a fixed size. A render call sets the tip's text and shows it, the test
 * compares that text byte for byte or counts its parts, and clicks go to the tip's viewport at the
 * spot linkPosition gives. Popup checks rely on the window being loaded first, since positions are
 * in screen coordinates.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include <QApplication>
#include <QCursor>
#include <QPainter>

#include "common/dialogs/balloon.h"
#include "platform/forms/controls.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/html.h"
#include "platform/forms/htmlview.h"
#include "platform/forms/inputs.h"
#include "platform/forms/window.h"
#include "support/operatorinput.h"
#include "support/testsupport.h"

namespace {

// Each item is a caption followed by its code in single quotes, so the first shows 接机日期 and
// reports RQ when clicked.
const std::vector<std::string> kDateItems{"接机日期'RQ'", "派工日期'PGRQ'", "完工日期'WGRQ'", "发件日期'FJRQ'"};

// Builds the expected markup of one clickable tile. The blanks around the caption and the double
// blank before the second color count, because the tests compare whole strings.
std::string tile(const std::string& code, const std::string& caption)
{
    return "<td bgcolor=16777215><a event=" + code + "><font size=11pt> " + caption +
           " </font></a><br><font size=9pt  color=12632256>-------------------------</font></td>";
}

// The window is declared before the references, because members are initialised in this order and
// main.add needs a finished window. The window creates the controls, so the references are good
// for as long as main lives.
class Balloon : public ::testing::Test {
protected:
    forms::Window main{"MainForm", 800, 600};
    forms::DrawPanel& panel = main.add<forms::DrawPanel>("画板菜单", 0, 0, 10, 10);
    forms::EditBox& field = main.add<forms::EditBox>("编辑框1", 120, 340, 150, 22);
    forms::QTip& tip = main.add<forms::QTip>("气球提示框1", 0, 0, 0, 0);
    void SetUp() override
    {
        // This grey fills the panel behind the captions; the picture test expects it to come out
        // as transparent pixels.
        panel.setPanelBackColour(0x808080);
        panel.setVisible(false);
        main.setOuterRect(0, 0, 800, 600);
        main.load();
    }
    // Runs even when an ASSERT ends a test early, so no popup stays on the screen for the next
    // test.
    void TearDown() override { tip.hide(); }
};

// Makes n items whose caption and code differ by the prefix alone: numbered(2) gives 项1'1' and
// 项2'2'. The number tells a test which tile it has found.
std::vector<std::string> numbered(int n)
{
    std::vector<std::string> items;
    for (int i = 1; i <= n; ++i) items.push_back("项" + std::to_string(i) + "'" + std::to_string(i) + "'");
    return items;
}

// Moves on by one character after a hit, so overlapping hits count too: "aa" is found twice in
// "aaa". The part must not be empty, or it would match at every position.
int count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
    return n;
}

}  // namespace

TEST(BalloonItems, CaptionAndCode)
{
    struct Case {
        std::string item, caption, code;
    };
    // The code is the text between the first two quotes, and anything after them is dropped.
    // Without a closed pair, or with nothing between the quotes, the caption doubles as the code:
    // 未闭合'ABC gives 未闭合 for both, and ABC is lost.
    for (const Case& c : std::vector<Case>{{"接机日期'RQ'", "接机日期", "RQ"},
                                           {"√   打印时保存'打印时保存'", "√   打印时保存", "打印时保存"},
                                           {"无引号", "无引号", "无引号"},
                                           {"未闭合'ABC", "未闭合", "未闭合"},
                                           {"空码''后面", "空码", "空码"},
                                           {"甲'A'忽略'B'", "甲", "A"},
                                           {"-", "-", "-"}}) {
        const BalloonItem got = splitBalloonItem(c.item);
        EXPECT_EQ(c.caption, got.caption) << c.item;
        EXPECT_EQ(c.code, got.code) << c.item;
    }
    // The expected values follow the item count divided by ten and rounded down, with one as the
    // least: 25 gives 2, 19 gives 1, and 0 still gives 1.
    EXPECT_EQ(1, balloonItemsPerRow(0));
    EXPECT_EQ(1, balloonItemsPerRow(9));
    EXPECT_EQ(1, balloonItemsPerRow(10));
    EXPECT_EQ(1, balloonItemsPerRow(19));
    EXPECT_EQ(2, balloonItemsPerRow(25));
    EXPECT_EQ(3, balloonItemsPerRow(30));
}

TEST_F(Balloon, StatTilesByteForByteAndTheLinkRaisesItsCode)
{
    renderStatTiles(tip, kDateItems, 300, 200);
    // Four items are fewer than twenty, so each tile gets a table row of its own.
    EXPECT_EQ("<table border=0><tr>" + tile("RQ", "接机日期") + "</tr><tr>" + tile("PGRQ", "派工日期") + "</tr><tr>" +
                  tile("WGRQ", "完工日期") + "</tr><tr>" + tile("FJRQ", "发件日期") + "</tr></table>",
              tip.text());
    EXPECT_TRUE(tip.shown());
    EXPECT_EQ(300, tip.x());
    EXPECT_EQ(200, tip.y());

    std::string clicked;
    tip.on(forms::ev::LinkClicked, [&](const forms::Event& e) {
        clicked = e.text;
        return 0;
    });
    const QPoint at = tip.view().linkPosition("PGRQ");
    // The click needs a point inside the view, so the test stops here if the link has none.
    ASSERT_GE(at.x(), 0);
    testsupport::click(tip.view().viewport(), at);
    EXPECT_EQ("PGRQ", clicked);
}

TEST_F(Balloon, FillerAndGreyTiles)
{
    // A bare "-" becomes a filler cell with a shorter dashed line. An item whose code is "-" keeps
    // its caption but in grey. Neither has a link, so neither can report a code.
    renderStatTiles(tip, {"-", "作废'-'"}, 10, 10);
    EXPECT_EQ("<table border=0><tr><td bgcolor=16777215><font size=9pt>-------------</font></td></tr><tr>"
              "<td bgcolor=16777215><font size=11pt color = 12632256> 作废 </font><br><font size=9pt  "
              "color=15527148>-------------------------</font></td></tr></table>",
              tip.text());
    // An empty list still shows a table, with a border and a notice instead of tiles.
    renderStatTiles(tip, {}, 10, 10);
    EXPECT_EQ("<table border=1><tr><td>无可显示内容</td></tr></table>", tip.text());
}

TEST_F(Balloon, RowsOfTwentyFiveItemsArePadded)
{
    // 25 items go two to a row: twelve full rows hold 24, and the last one stands alone in row 13.
    renderStatTiles(tip, numbered(25), 10, 10);
    const std::string t = tip.text();
    EXPECT_EQ(12, count(t, "</tr><tr>"));  // 13 rows
    EXPECT_EQ(25, count(t, "<a event="));
    // The last row is filled up with an empty cell, so that it has two cells like the rows above
    // it.
    EXPECT_NE(std::string::npos, t.find(tile("25", "项25") + "<td></td></tr></table>"));
    // 30 items at three a row and 10 items at one a row both make ten rows, hence nine row breaks.
    // 9 items make nine rows and eight breaks.
    renderStatTiles(tip, numbered(30), 10, 10);
    EXPECT_EQ(9, count(tip.text(), "</tr><tr>"));
    renderStatTiles(tip, numbered(10), 10, 10);
    EXPECT_EQ(9, count(tip.text(), "</tr><tr>"));
    renderStatTiles(tip, numbered(9), 10, 10);
    EXPECT_EQ(8, count(tip.text(), "</tr><tr>"));
}

TEST_F(Balloon, ZeroPositionMeansTheMouse)
{
    QCursor::setPos(444, 333);
    if (QCursor::pos() != QPoint(444, 333)) GTEST_SKIP() << "this platform does not move the pointer";
    renderStatTiles(tip, kDateItems, 0, 0);
    EXPECT_EQ(444, tip.x());
    EXPECT_EQ(333, tip.y());
    // Each coordinate is judged by itself: the given 300 stays, and only the zero is replaced by
    // the pointer's 333.
    renderStatTiles(tip, kDateItems, 300, 0);
    EXPECT_EQ(300, tip.x());
    EXPECT_EQ(333, tip.y());
}

TEST_F(Balloon, IconButtonPanelPaintsEachCaptionIntoAPicture)
{
    // The three items cover a caption with a tick mark, a caption with a different code, and one
    // without quotes, whose caption becomes its msg value.
    const std::vector<std::string> items{"√   打印时保存'打印时保存'", "预览'YL'", "打印"};
    renderIconButtonPanel(tip, items, 50, 60, &panel, 1);
    // The captions do not appear as text here. Each link holds an image whose index counts from 0
    // in item order, and the picture at that place in the tip's image list shows the caption.
    EXPECT_EQ("<table border=0><tr><td><a msg=打印时保存><image index=0 hotstyle=ls alt=露天></a></td></tr><tr>"
              "<td><a msg=YL><image index=1 hotstyle=ls alt=露天></a></td></tr><tr>"
              "<td><a msg=打印><image index=2 hotstyle=ls alt=露天></a></td></tr></table>",
              tip.text());
    // Measured over the whole first item, quotes and code included. With 10 pixels added, this is
    // the width of the pictures and also of the panel, which started out 10 wide.
    const int w = panel.textWidth(items[0]);
    ASSERT_EQ(3, tip.imageList().count());
    EXPECT_EQ(w + 10, tip.imageList().imageWidth());
    EXPECT_EQ(28, tip.imageList().imageHeight());
    EXPECT_EQ(w + 10, panel.width());
    EXPECT_EQ(1, tip.cornerWidth());
    EXPECT_EQ(1, tip.cornerHeight());
    EXPECT_EQ(0xC0C0C0, tip.borderColour());
    // The panel's grey is transparent; the caption's pixels are drawn.
    const forms::Picture& first = tip.imageList().at(0);
    // A pixel value of -1 stands for transparent, so the corner outside the lettering must give
    // it.
    EXPECT_EQ(-1, first.pixel(0, 0));
    int drawn = 0;
    for (int x = 0; x < first.width(); ++x)
        for (int y = 0; y < first.height(); ++y) drawn += first.pixel(x, y) != -1;
    // The exact number depends on the font, so a low bound is enough to prove that lettering was
    // painted.
    EXPECT_GT(drawn, 20);

    // Without the last argument the links get hotstyle=d instead of ls.
    renderIconButtonPanel(tip, {"甲'A'"}, 50, 60, &panel);
    EXPECT_NE(std::string::npos, tip.text().find("hotstyle=d "));
    renderIconButtonPanel(tip, {}, 50, 60, &panel);
    EXPECT_EQ("<table border=1><tr><td>无可显示内容</td></tr></table>", tip.text());
    // The pictures of the call before must go as well, not just the text.
    EXPECT_EQ(0, tip.imageList().count());
}

TEST_F(Balloon, IconButtonPanelShowsNothingWithoutALoadedPanel)
{
    // This window is never loaded, unlike the fixture's main window. A panel on it and a null
    // panel must both leave the tip hidden and its text untouched.
    forms::Window closed("Other", 200, 100);
    auto& otherPanel = closed.add<forms::DrawPanel>("画板", 0, 0, 10, 10);
    renderIconButtonPanel(tip, kDateItems, 50, 60, &otherPanel);
    renderIconButtonPanel(tip, kDateItems, 50, 60, nullptr);
    EXPECT_FALSE(tip.shown());
    EXPECT_EQ("", tip.text());
}

TEST(BalloonTip, ShownTenPixelsRightOfTheFieldsTopLeftCorner)
{
    // A window without a frame at the screen's corner: the field's screen rectangle starts at
    // (120, 340).
    forms::Window form("OrderForm", 500, 420);
    form.setBorderless(true);
    form.setOuterRect(0, 0, 500, 420);
    auto& box = form.add<forms::EditBox>("编辑框1", 120, 340, 150, 22);
    auto& tip = form.add<forms::QTip>("气球提示框1", 0, 0, 0, 0);
    form.load();
    // The numbers below hold only with the window's corner at the screen's origin, so a platform
    // that places it elsewhere stops the test here.
    ASSERT_EQ(QPoint(0, 0), form.widget()->geometry().topLeft());

    showBalloonTip(box, tip, "此信息不能为空,请输入或选择！", 15);
    // The field's left edge at 120 plus 10 gives 130, while the top stays at the field's own 340.
    EXPECT_EQ(130, tip.x());
    EXPECT_EQ(340, tip.y());
    EXPECT_EQ(QPoint(130, 340), tip.popup()->geometry().topLeft());  // where it really stands
    EXPECT_EQ(15, tip.stemHeight());
    EXPECT_EQ("此信息不能为空,请输入或选择！", tip.text());
    // Leaving out the last argument sets the stem height back to 0; the 15 of the call before must
    // not linger.
    showBalloonTip(box, tip, "   数据保存成功！   ");
    EXPECT_EQ(0, tip.stemHeight());
    // There is no fixture here to hide the tip at the end.
    tip.hide();
}

TEST_F(Balloon, TheTipLeavesKeyboardAndMouseToTheWindow)
{
    // Added after SetUp has loaded the window, so it is made visible by hand.
    auto& save = main.add<forms::Button>("按钮保存", 300, 340, 80, 26);
    save.setVisible(true);
    int saves = 0;
    save.on(forms::ev::Clicked, [&](const forms::Event&) { return ++saves; });
    // The window must be active and the field focused before the note appears; otherwise the typed
    // keys would not show whether the note took the focus away.
    main.widget()->activateWindow();
    field.setFocus();

    // Typing goes into the field; the note goes with the first key.
    showBalloonTip(field, tip, "此信息不能为空,请输入或选择！", 15);
    ASSERT_TRUE(tip.shown());
    testsupport::type(field.widget(), "abc");
    EXPECT_EQ("abc", field.text());
    EXPECT_FALSE(tip.shown());

    // The first click on a button is a click, and it closes the note too.
    showBalloonTip(field, tip, "此信息不能为空,请输入或选择！", 15);
    testsupport::click(save.widget());
    EXPECT_EQ(1, saves);
    EXPECT_FALSE(tip.shown());
}

// The note stands over the box it points at: a click into the box's middle reaches the box, and
// the note goes; a menu of links still takes its clicks. The note also goes with its window.
TEST_F(Balloon, ANoteOverItsBoxLetsTheClickThroughAndGoesWithItsWindow)
{
    // A second box holds the focus at first, so that focus on the first box later can only come
    // from the click that passed through the note.
    auto& other = main.add<forms::EditBox>("编辑框2", 120, 400, 150, 22);
    other.setVisible(true);
    main.widget()->activateWindow();
    other.setFocus();
    const QPoint middle = field.widget()->mapToGlobal(field.widget()->rect().center());
    showBalloonTip(field, tip, "此信息不能为空,请输入！", 15);
    ASSERT_TRUE(tip.shown());
    ASSERT_TRUE(tip.popup()->geometry().contains(middle)) << "the note covers the box's middle";
    // The click lands on the note, as the window system hands it; the box below takes it.
    QWidget* viewport = tip.view().viewport();
    // The click position is given in the viewport's own coordinates, so the screen point is mapped
    // back.
    testsupport::click(viewport, viewport->mapFromGlobal(middle));
    EXPECT_FALSE(tip.shown());
    EXPECT_TRUE(field.widget()->hasFocus()) << "the box took the click";

    std::vector<std::string> links;
    // The comma expression stores the code and then returns 0 as the handler's result.
    tip.on(forms::ev::LinkClicked, [&](const forms::Event& e) { return links.push_back(e.text), 0; });
    // The menu opens 10 pixels left of and above the box's middle, so it covers the same box. Its
    // click must still reach the link and not fall through.
    renderStatTiles(tip, {"SR'sr'", "ZC'zc'"}, middle.x() - 10, middle.y() - 10);
    ASSERT_TRUE(tip.shown());
    testsupport::click(viewport, tip.view().linkPosition("sr"));
    EXPECT_EQ(std::vector<std::string>{"sr"}, links) << "a menu keeps its clicks";
    tip.hide();

    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"moved", [&] { main.widget()->move(main.widget()->pos() + QPoint(40, 30)); }},
        {"closed", [&] { main.widget()->hide(); }},
    };
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        // The closing way leaves the window hidden, so each round shows it again before the note
        // is put up.
        main.widget()->show();
        showBalloonTip(field, tip, "请选择帐户！", 15);
        ASSERT_TRUE(tip.shown());
        leave();
        // Moving or hiding may reach the tip as a queued event, so the queue is run before the
        // check.
        QApplication::processEvents();
        EXPECT_FALSE(tip.shown());
    }
}

// The note over a drop-down box: the first click opens the box's list, which stays open once the
// release has followed, and the note is gone. The click lands on the note, as a window system
// that cannot see through it hands it there.
TEST_F(Balloon, TheFirstClickOnTheNoteOverADropDownOpensItsList)
{
    auto& box = main.add<forms::ComboBox>("组合框业务员", 120, 380, 150, 22);
    box.setVisible(true);
    box.addItem("李师傅");
    box.addItem("王师傅");
    // No entry has index -1, so this value would show that no selection was reported.
    int chosen = -1;
    box.on(forms::ev::SelectionChanged, [&](const forms::Event& e) { return chosen = e.a, 0; });
    const QPoint middle = box.widget()->mapToGlobal(box.widget()->rect().center());
    showBalloonTip(box, tip, "此信息不能为空,请输入！", 15);
    ASSERT_TRUE(tip.popup()->geometry().contains(middle)) << "the note covers the box's middle";

    QWidget* viewport = tip.view().viewport();
    testsupport::click(viewport, viewport->mapFromGlobal(middle));
    EXPECT_FALSE(tip.shown());
    ASSERT_TRUE(box.droppedDown()) << "the list is open after the press and its release";

    // The open list is the operator's: a key chooses in it.
    QWidget* list = QApplication::activePopupWidget();
    ASSERT_NE(nullptr, list);
    testsupport::key(list, Qt::Key_Down);
    testsupport::key(list, Qt::Key_Return);
    EXPECT_FALSE(box.droppedDown());
    // Indexes count from 0, so 1 is the second entry, reached with one Down key and confirmed with
    // Return.
    EXPECT_EQ(1, chosen);
}

namespace {

// The window with the tip drawn over it where it stands on the screen, as the operator sees both.
QImage windowWithTip(forms::Window& window, const forms::QTip& tip)
{
    // The tip is a popup of its own, so grabbing the window does not include it; it is painted on
    // afterwards. Taking the window's corner from the popup's gives the place: a popup at (160,
    // 70) over a window at (40, 30) goes to (120, 40).
    QImage picture = window.widget()->grab().toImage();
    QPainter p(&picture);
    p.drawPixmap(tip.popup()->geometry().topLeft() - window.widget()->geometry().topLeft(), tip.popup()->grab());
    return picture;
}

}  // namespace

TEST(BalloonRendering, ANoteBesideAFieldAndATileMenu)
{
    forms::Window form("StatForm", 520, 420, "维修统计");
    form.setBackColour(0xF0F0F0);
    auto& caption = form.add<forms::Label>("标签1", 20, 40, 90, 22);
    caption.setText("客户名称");
    auto& name = form.add<forms::EditBox>("编辑框1", 110, 40, 160, 22);
    auto& tip = form.add<forms::QTip>("气球提示框1", 0, 0, 0, 0);
    form.setOuterRect(40, 30, 520, 420);
    form.load();

    showBalloonTip(name, tip, "此信息不能为空,请输入或选择！", 15);
    ASSERT_TRUE(tip.shown());
    const QImage note = windowWithTip(form, tip);
    // The test checks that the picture is saved, not what it shows; its look is left to the eye.
    EXPECT_TRUE(note.save(QString::fromStdString(testsupport::renderingPath("", "balloon_tip_beside_field"))));

    // renderStatTiles takes screen coordinates, so the point inside the window is mapped first.
    const QPoint under = form.widget()->mapToGlobal(QPoint(300, 60));
    renderStatTiles(tip, {"接机日期'RQ'", "派工日期'PGRQ'", "完工日期'WGRQ'", "发件日期'FJRQ'", "-", "作废日期'-'"},
                    under.x(), under.y());
    ASSERT_TRUE(tip.shown());
    const QImage menu = windowWithTip(form, tip);
    EXPECT_TRUE(menu.save(QString::fromStdString(testsupport::renderingPath("", "balloon_tile_menu"))));
    tip.hide();
}

TEST_F(Balloon, DateFieldChooserShortAndLongLists)
{
    const std::string heading = "日期选择：<br><br><hr color=red><br>";
    const std::string shortList = heading + "<a event=RQ>→  接机日期</a><br><br><a event=PGRQ>→  派工日期</a><br><br>"
                                            "<a event=WGRQ>→  完工日期</a><br><br><a event=SHRQ>→  审核日期</a><br><br>";
    // Only the value 1 selects the long list; 0, 2 and -1 all give the short one. The long list
    // puts five more columns before the SHRQ entry, which stays last.
    for (int extra : {0, 2, -1}) EXPECT_EQ(shortList, dateFieldChooserHtml(extra)) << extra;
    EXPECT_EQ(heading +
                  "<a event=RQ>→  接机日期</a><br><br><a event=PGRQ>→  派工日期</a><br><br>"
                  "<a event=WGRQ>→  完工日期</a><br><br><a event=FJRQ>→  发件日期</a><br><br>"
                  "<a event=GJRQ>→  购机日期</a><br><br><a event=YYRQ>→  预约日期</a><br><br>"
                  "<a event=QJRQ>→  取消日期</a><br><br><a event=WXYGH>→  APP确认日期</a><br><br>"
                  "<a event=SHRQ>→  审核日期</a><br><br>",
              dateFieldChooserHtml(1));
}

TEST_F(Balloon, DateFieldChooserOpensUnderItsButtonAndReportsTheColumn)
{
    showDateFieldChooser(tip, &field, 1, 1, 1);
    // The lower left corner of the field, in screen coordinates.
    const QPoint corner = field.widget()->mapToGlobal(QPoint(0, field.widget()->height()));
    EXPECT_EQ(corner.x(), tip.x());
    EXPECT_EQ(corner.y(), tip.y());
    // A second call replaces the list rather than adding to it.
    showDateFieldChooser(tip, &field, 1, 0, 1);
    // Of the three numbers passed, the middle one has become 0, and the text now matches the short
    // list.
    EXPECT_EQ(dateFieldChooserHtml(0), tip.text());

    std::string clicked;
    tip.on(forms::ev::LinkClicked, [&](const forms::Event& e) {
        clicked = e.text;
        return 0;
    });
    const QPoint at = tip.view().linkPosition("SHRQ");
    ASSERT_GE(at.x(), 0);
    testsupport::click(tip.view().viewport(), at);
    EXPECT_EQ("SHRQ", clicked);

    // The pointer check comes last because a skip leaves the test at once; the checks above have
    // run by then.
    QCursor::setPos(421, 312);
    if (QCursor::pos() != QPoint(421, 312)) GTEST_SKIP() << "this platform does not move the pointer";
    // Without a control to stand under, the chooser opens at the pointer.
    showDateFieldChooser(tip, nullptr, 1, 1, 1);
    EXPECT_EQ(421, tip.x());
    EXPECT_EQ(312, tip.y());
}
