#include <QPainter>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>

#include "platform/forms/app.h"
#include "platform/forms/controls.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/picture.h"
#include "platform/forms/window.h"
#include "support/operatorinput.h"

#include <filesystem>
#include <iterator>

using namespace forms;

TEST(EditBox, SelectionCountsGbkBytes)
{
    Window w("W", 400, 200);
    auto& e = w.add<EditBox>("编辑框1", 0, 0, 200, 22);
    e.setText("维修2019-06-18");
    e.setSelection(4, 2);  // the "20" after two Chinese characters
    EXPECT_EQ(4, e.selStart());
    EXPECT_EQ(2, e.selLength());
    e.setSelStart(6);
    EXPECT_EQ(6, e.selStart());
    EXPECT_EQ(0, e.selLength());
    e.setSelection(0, 2);
    EXPECT_EQ(2, e.selLength());
}

TEST(EditBox, TextChangesAreRaisedTypedOrSet)
{
    Window w("W", 400, 200);
    auto& e = w.add<EditBox>("编辑框1", 0, 0, 200, 22);
    std::vector<std::string> seen;
    e.on(ev::TextChanged, [&](const Event&) { return seen.push_back(e.text()), 0; });
    w.load();
    e.setText("格力");
    e.setFocus();
    testsupport::type(e.widget(), "a");
    EXPECT_EQ((std::vector<std::string>{"格力", "格力a"}), seen);
    w.close();
}

TEST(EditBox, ReplacingTheSelectionLeavesTheCaretAfterTheNewText)
{
    Window w("W", 400, 300);
    auto& line = w.add<EditBox>("编辑框1", 0, 0, 200, 22);
    auto& box = w.add<EditBox>("编辑框2", 0, 30, 200, 60, true);
    w.load();
    std::vector<std::string> seen;
    for (EditBox* e : {&line, &box}) {
        e->on(ev::TextChanged, [&seen, e](const Event&) { return seen.push_back(e->text()), 0; });
        e->setText("<保内>*2");
        seen.clear();
        // No selection: in at the caret, after a Chinese character counted in bytes.
        e->setSelStart(5);
        e->replaceSelection("过");
        EXPECT_EQ("<保内过>*2", e->text()) << e->name();
        EXPECT_EQ(7, e->selStart());
        EXPECT_EQ(0, e->selLength());
        // A selection goes, the text takes its place.
        e->setSelection(1, 6);
        e->replaceSelection("待查");
        EXPECT_EQ("<待查>*2", e->text()) << e->name();
        EXPECT_EQ(5, e->selStart());
        // The empty text deletes the selection.
        e->setSelection(5, 1);
        e->replaceSelection(std::string());
        EXPECT_EQ("<待查*2", e->text()) << e->name();
        EXPECT_EQ(3u, seen.size()) << e->name();
    }
    // A long text in the multi-line box scrolls to the new caret.
    box.setText(std::string(40, '\n'));
    box.setSelStart(40);
    auto* plain = static_cast<QPlainTextEdit*>(box.widget());
    plain->verticalScrollBar()->setValue(0);
    box.replaceSelection("<人员类别:维修员>");
    EXPECT_GT(plain->verticalScrollBar()->value(), 0);
    w.close();
}

TEST(EditBox, PasswordModeAndMaximumLength)
{
    Window w("W", 400, 200);
    auto& e = w.add<EditBox>("密码", 0, 0, 200, 22);
    e.setPasswordMode(true);
    e.setMaxLength(4);
    e.setText("123456");
    EXPECT_EQ("1234", e.text());
}

TEST(EditBox, ReadsBackPasswordModeAndLimit)
{
    Window w("W", 300, 200);
    auto& e = w.add<EditBox>("编辑框1", 0, 0, 100, 22);
    EXPECT_FALSE(e.passwordMode());
    EXPECT_EQ(0, e.maxLength());
    e.setPasswordMode(true);
    e.setMaxLength(16);
    EXPECT_TRUE(e.passwordMode());
    EXPECT_EQ(16, e.maxLength());
    e.setMaxLength(0);
    EXPECT_EQ(0, e.maxLength());
}

TEST(EditBox, LineCountFollowsWrappingAtTheBoxWidth)
{
    Window w("W", 600, 300);
    auto& e = w.add<EditBox>("文本", 0, 0, 384, 64, true);
    e.setBorder(false);
    e.setText("数据保存成功！");
    EXPECT_EQ(1, e.lineCount());
    e.setText("第一行\n第二行\n第三行");
    EXPECT_EQ(3, e.lineCount());
    e.setText(std::string(60, 'x') + " " + std::string(200, 'y'));
    const int wide = e.lineCount();
    EXPECT_GE(wide, 3);
    e.setWidth(150);
    EXPECT_GT(e.lineCount(), wide);
}

TEST(Button, ClickRaisesOnlyWhenEnabled)
{
    Window w("W", 200, 100);
    auto& b = w.add<Button>("按钮1", 0, 0, 80, 26);
    int clicks = 0;
    b.on(ev::Clicked, [&](const Event&) { return ++clicks; });
    b.click();
    b.setEnabled(false);
    b.click();
    EXPECT_EQ(1, clicks);
}

TEST(StatusBar, PartsKeepTheirTexts)
{
    Window w("W", 400, 100);
    auto& s = w.add<StatusBar>("状态条1", 0, 50, 394, 22);
    s.setParts({100, 100, 100, -1});
    s.setPartText(3, "0.5,");
    s.setPartText(9, "ignored");
    EXPECT_EQ(4, s.partCount());
    EXPECT_EQ("0.5,", s.partText(3));
    s.setParts({80, 80, 80, 80, -1});
    EXPECT_EQ("0.5,", s.partText(3));
    EXPECT_EQ("", s.partText(9));
}

TEST(ProgressBar, PositionStaysBetweenZeroAndTheMaximum)
{
    Window w("W", 300, 100);
    auto& p = w.add<ProgressBar>("进度条1", 10, 10, 200, 16);
    EXPECT_EQ(100, p.maximum());
    p.setMaximum(7);
    p.setPosition(3);
    EXPECT_EQ(3, p.position());
    p.setPosition(8);
    EXPECT_EQ(7, p.position());
    p.setPosition(-2);
    EXPECT_EQ(0, p.position());
    p.setPosition(7);
    p.setMaximum(5);  // a smaller maximum pulls the position back
    EXPECT_EQ(5, p.position());
}

// What reaches the screen follows each move of a pixel or more: the toolkit's bar repaints only once
// its value has moved by a chunk's width, which held a long work's bar still for seconds at a time.
TEST(ProgressBar, EveryMoveOfAPixelIsPainted)
{
    Window w("W", 300, 100);
    auto& p = w.add<ProgressBar>("进度条1", 10, 10, 180, 8);
    p.setMaximum(1040);
    w.load();
    pumpEvents();
    QScreen* screen = w.widget()->screen();
    ASSERT_NE(nullptr, screen);
    // The filled pixels along the bar's middle row, as the screen has them.
    const auto filled = [&] {
        pumpEvents();
        const QImage shot = screen->grabWindow(w.widget()->winId()).toImage();
        const QColor empty = shot.pixelColor(10 + 178, 14);
        int n = 0;
        for (int x = 11; x < 10 + 179; ++x)
            if (shot.pixelColor(x, 14) != empty) ++n;
        return n;
    };
    p.setPosition(300);
    int was = filled();
    ASSERT_GT(was, 0);
    for (int at = 306; at <= 360; at += 6) {
        p.setPosition(at);
        const int now = filled();
        EXPECT_GT(now, was) << "at " << at;
        was = now;
    }
}

TEST(Timer, TicksInsideTheMessageLoop)
{
    Window w("W", 200, 100);
    auto& t = w.add<Timer>("时钟1", 0, 0, 0, 0);
    int ticks = 0;
    t.on(ev::Tick, [&](const Event&) {
        if (++ticks == 3) t.stop();
        return 0;
    });
    t.setInterval(1);
    t.start();
    for (int i = 0; i < 200 && t.running(); ++i) {
        QThread::msleep(2);
        pumpEvents();
    }
    EXPECT_EQ(3, ticks);
}

TEST(DrawPanel, KeepsWhatWasDrawnAndMeasuresText)
{
    Window w("W", 300, 200);
    auto& d = w.add<DrawPanel>("画板1", 0, 0, 120, 28);
    d.setPanelBackColour(0x808080);
    d.clear();
    EXPECT_GT(d.textWidth("弹弹"), d.textWidth("弹"));
    EXPECT_GE(d.textHeight("弹"), 12);
    d.setTextColour(0x0000FF);
    d.drawText(2, 2, "维修");
    const Picture p = d.picture();
    EXPECT_EQ(120, p.width());
    EXPECT_EQ(28, p.height());
    EXPECT_EQ(0x808080, p.pixel(119, 27));
    bool red = false;
    for (int x = 0; x < 40 && !red; ++x)
        for (int y = 0; y < 28 && !red; ++y) red = p.pixel(x, y) == 0x0000FF;
    EXPECT_TRUE(red);
    // Growing the panel keeps the drawing.
    d.setWidth(200);
    EXPECT_EQ(200, d.picture().width());
    EXPECT_EQ(p.pixel(5, 10), d.picture().pixel(5, 10));
}

TEST(DrawPanel, PenBrushAndTextColoursAndTheTextsOnIt)
{
    Window w("W", 300, 200);
    auto& d = w.add<DrawPanel>("画板1", 0, 0, 120, 60);
    d.clear();
    d.setPenColour(0xC0C0C0);
    d.setBrushColour(0x00FF00);
    d.drawRect(10, 10, 30, 20);  // up to, not including, the right and bottom edges
    Picture p = d.picture();
    EXPECT_EQ(0xC0C0C0, p.pixel(10, 10));
    EXPECT_EQ(0xC0C0C0, p.pixel(29, 19));
    EXPECT_EQ(0x00FF00, p.pixel(15, 15));
    EXPECT_EQ(0xFFFFFF, p.pixel(30, 15));
    d.setTextColour(0xC06000);
    d.drawText(40, 5, "名称");
    d.drawText(40, 30, "海尔");
    ASSERT_EQ(2u, d.texts().size());
    EXPECT_EQ(0xC06000, d.texts()[0].colour);
    EXPECT_EQ("海尔", d.texts()[1].text);
    d.setBrushColour(0xFFFFFF);
    d.fillRect(38, 28, 100, 50);  // covers where the second was written
    ASSERT_EQ(1u, d.texts().size());
    EXPECT_EQ("名称", d.texts()[0].text);
    EXPECT_EQ(0xFFFFFF, d.picture().pixel(45, 35));
    d.clearArea(0, 0, 120, 28);
    EXPECT_TRUE(d.texts().empty());
    d.drawText(1, 1, "x");
    d.clear();
    EXPECT_TRUE(d.texts().empty());
}

TEST(DrawPanel, FilledPolygonsAndSinglePixels)
{
    Window w("W", 300, 200);
    auto& d = w.add<DrawPanel>("画板1", 0, 0, 60, 40);
    d.setPanelBackColour(0x1F4701);
    d.clear();
    d.setPenColour(0x00FF00);
    d.setBrushColour(0x00FF00);
    // A trapezoid: wide at the top, narrow at the bottom.
    d.drawPolygon({{10, 5}, {40, 5}, {35, 10}, {15, 10}});
    Picture p = d.picture();
    EXPECT_EQ(0x00FF00, p.pixel(25, 7));
    EXPECT_EQ(0x00FF00, p.pixel(10, 5));  // the outline takes in the corners
    EXPECT_EQ(0x1F4701, p.pixel(12, 9));  // outside the slanted side
    EXPECT_EQ(0x1F4701, p.pixel(25, 12));
    // Too few points draw nothing.
    d.setBrushColour(0x0000FF);
    d.setPenColour(0x0000FF);
    d.drawPolygon({{0, 20}, {50, 20}});
    EXPECT_EQ(0x1F4701, d.picture().pixel(25, 20));
    d.setPixel(3, 30, 0xFFFFFF);
    d.setPixel(60, 30, 0xFFFFFF);  // outside: ignored
    p = d.picture();
    EXPECT_EQ(0xFFFFFF, p.pixel(3, 30));
    EXPECT_EQ(0x1F4701, p.pixel(4, 30));
    EXPECT_EQ(0x1F4701, p.pixel(2, 30));
    EXPECT_EQ(0x1F4701, p.pixel(3, 31));
}

TEST(DrawPanel, DrawingsFarApartShrinkingAndGrowingAgain)
{
    Window w("W", 300, 200);
    auto& d = w.add<DrawPanel>("画板1", 0, 0, 100, 1000);
    d.setPanelBackColour(0x00FF00);
    d.clear();
    d.setBrushColour(0x0000FF);
    d.fillRect(0, 5, 10, 10);
    d.fillRect(90, 900, 100, 910);
    Picture p = d.picture();
    EXPECT_EQ(1000, p.height());
    EXPECT_EQ(0x0000FF, p.pixel(5, 7));
    EXPECT_EQ(0x0000FF, p.pixel(95, 905));
    EXPECT_EQ(0x00FF00, p.pixel(50, 500)) << "between the two, the background";
    EXPECT_EQ(0x00FF00, p.pixel(5, 0));

    // Rows the panel no longer has are dropped, as they were when its bitmap had its size.
    d.setHeight(50);
    EXPECT_EQ(50, d.picture().height());
    d.setHeight(1000);
    EXPECT_EQ(0x00FF00, d.picture().pixel(95, 905));
    EXPECT_EQ(0x0000FF, d.picture().pixel(5, 7));

    // What the window shows is what was drawn.
    d.setHeight(60);
    d.setPenColour(0xFF0000);
    d.drawLine(0, 55, 99, 55);
    const QImage shown = d.widget()->grab().toImage();
    EXPECT_EQ(QColor(255, 0, 0), shown.pixelColor(5, 7));
    EXPECT_EQ(QColor(0, 0, 255), shown.pixelColor(50, 55));
    EXPECT_EQ(QColor(0, 255, 0), shown.pixelColor(50, 30));
}

namespace {
// A blank panel in one background, blue pen and yellow brush, beside the image a painter makes of
// the same drawing in the same colours (Windows colours are 0x00BBGGRR).
struct PaintedPanel {
    PaintedPanel(int width, int height)
        : window("W", width + 20, height + 20), panel(window.add<DrawPanel>("画板1", 0, 0, width, height)),
          expected(width, height, QImage::Format_ARGB32)
    {
        panel.setPanelBackColour(0x336699);
        panel.clear();
        panel.setPenColour(0x0000FF);
        panel.setBrushColour(0x00FFFF);
        expected.fill(QColor(0x99, 0x66, 0x33));
        painter.begin(&expected);
        painter.setPen(QColor(0xFF, 0, 0));
        painter.setBrush(QColor(0xFF, 0xFF, 0));
    }
    // Pixels of the panel's picture that differ from the painter's image.
    int pixelsUnlike()
    {
        painter.end();
        const Picture drawn = panel.picture();
        int wrong = 0;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) {
                const QColor e = expected.pixelColor(x, y);
                if (drawn.pixel(x, y) != (e.red() | e.green() << 8 | e.blue() << 16)) ++wrong;
            }
        return wrong;
    }
    Window window;
    DrawPanel& panel;
    QImage expected;
    QPainter painter;
};
}  // namespace

// The outline and fill of a rectangle are the pixels a painter's rectangle with a one-pixel pen
// gives, also where it is one pixel thin, tall, or runs off the panel.
TEST(DrawPanel, RectanglesAreThePaintersRectangles)
{
    struct Case {
        int left, top, right, bottom;
    };
    const Case cases[] = {{10, 10, 30, 20}, {5, 5, 6, 40}, {5, 5, 40, 6}, {0, 0, 1, 1},  {0, 0, 2, 2},
                          {3, 3, 6, 6},     {0, 0, 80, 300}, {-5, 290, 20, 320}, {70, -3, 90, 250}, {12, 40, 13, 41}};
    for (const Case& c : cases) {
        PaintedPanel t(80, 300);
        t.panel.drawRect(c.left, c.top, c.right, c.bottom);
        t.painter.drawRect(c.left, c.top, c.right - c.left - 1, c.bottom - c.top - 1);
        EXPECT_EQ(0, t.pixelsUnlike()) << c.left << "," << c.top << " to " << c.right << "," << c.bottom;
    }
}

// Rows drawn one under the other, as a field panel draws its fields, and one above them: the
// panel shows what one painter on the whole background gives.
TEST(DrawPanel, RowsDrawnDownThePanel)
{
    PaintedPanel t(80, 400);
    for (int top = 30; top + 20 <= 400; top += 23) {
        t.panel.drawRect(5, top, 70, top + 20);
        t.painter.drawRect(5, top, 64, 19);
    }
    t.panel.drawRect(5, 2, 70, 22);
    t.painter.drawRect(5, 2, 64, 19);
    EXPECT_EQ(0, t.pixelsUnlike());
}

// A picture as wide as a blank panel is taken as the panel's bitmap: what shows is what a drawing
// on the background gives, and later drawing on the panel leaves the picture as it was.
TEST(DrawPanel, PicturesShowAsDrawnOnTheBackground)
{
    struct Case {
        const char* what;
        int x, y, width, alpha;
    };
    const Case cases[] = {{"whole width, opaque", 0, 5, 60, 255}, {"whole width, half transparent", 0, 5, 60, 128},
                          {"narrower", 3, 5, 40, 255},           {"off the foot", 0, 35, 60, 255}};
    for (const Case& c : cases) {
        PaintedPanel t(60, 40);
        QImage image(c.width, 10, QImage::Format_ARGB32);
        for (int y = 0; y < 10; ++y) image.setPixelColor(0, y, QColor(0, 0, 0, c.alpha));
        for (int y = 0; y < 10; ++y)
            for (int x = 1; x < c.width; ++x) image.setPixelColor(x, y, QColor(20 * y, 4 * x, 200, c.alpha));
        const Picture picture(image);
        t.panel.drawPicture(c.x, c.y, picture);
        t.painter.drawImage(c.x, c.y, image);
        EXPECT_EQ(0, t.pixelsUnlike()) << c.what;

        t.panel.drawRect(0, 0, 20, 20);
        EXPECT_EQ(0x0000FF, t.panel.picture().pixel(0, 10)) << c.what;
        EXPECT_EQ(0, picture.pixel(0, 5)) << c.what << ": the picture itself is not drawn on";
    }
}

// Qt draws the sides of a tall outline on its thread pool, which it starts on first use: the
// login window's fields cost the program's start four threads.
TEST(DrawPanel, ATallRectangleStartsNoThread)
{
    const auto threads = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator());
    };
    Window w("W", 100, 320);
    auto& d = w.add<DrawPanel>("画板1", 0, 0, 80, 300);
    // Ends the pool's idle threads (started by painters of earlier tests); the system lists them
    // for a moment after.
    QThreadPool::globalInstance()->waitForDone();
    auto before = threads();
    for (int i = 0; i < 100; ++i) {
        QThread::msleep(10);
        const auto now = threads();
        if (now == before) break;
        before = now;
    }
    d.drawRect(5, 5, 60, 290);
    EXPECT_EQ(before, threads());
}

TEST(ControlRef, IsEmptyOnceTheControlHasGone)
{
    Window w("W", 300, 200);
    auto& e = w.add<EditBox>("编辑框1", 0, 0, 50, 20);
    w.add<Label>("标签1", 0, 30, 50, 20);
    ControlRef<EditBox> ref(&e);
    EXPECT_EQ(&e, ref.get());
    EXPECT_TRUE(w.destroyControl("编辑框1"));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // it goes after the current event
    EXPECT_EQ(nullptr, ref.get());
    EXPECT_FALSE(ref);
    EXPECT_EQ(nullptr, ControlRef<Label>().get());
}

TEST(Picture, FromPixelsWithTransparency)
{
    const Picture p(3, 2, std::vector<int>{0x000000, -1, 0xC0C0C0, 0xFFFFFF, 0x0000FF, -1});
    EXPECT_EQ(3, p.width());
    EXPECT_EQ(2, p.height());
    EXPECT_EQ(0x000000, p.pixel(0, 0));
    EXPECT_EQ(-1, p.pixel(1, 0));
    EXPECT_EQ(0x0000FF, p.pixel(1, 1));
    EXPECT_EQ(-1, p.pixel(2, 1));
}

TEST(ImageList, TransparentColourIsNotDrawn)
{
    ImageList list(10, 10);
    EXPECT_EQ(0, list.add(Picture(10, 10, 0x808080), 0x808080));
    EXPECT_EQ(1, list.add(Picture(5, 5, 0x00FF00), 0x808080));
    EXPECT_EQ(2, list.count());
    EXPECT_EQ(-1, list.at(0).pixel(3, 3));
    EXPECT_EQ(10, list.at(1).width());
    EXPECT_EQ(0x00FF00, list.at(1).pixel(9, 9));
}
