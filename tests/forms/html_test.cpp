/*
 * Checks how a small HTML dialect with decimal colours and coded links becomes Qt rich text, and
 * how the tip and the text box that show it behave. The translation numbers the links in the order
 * they occur and hands their codes back in a list, so a link in the output carries only its place
 * in that list. The control tests find a link by its code, click where it is drawn and expect the
 * same code in the LinkClicked event. The last test counts paint events and document revisions to
 * show that repeated text costs nothing.
 */
#include <gtest/gtest.h>

#include <QEvent>
#include <QImage>
#include <QTextDocument>

#include "platform/forms/html.h"
#include "platform/forms/htmlview.h"
#include "platform/forms/app.h"
#include "platform/forms/qtbridge.h"
#include "platform/forms/window.h"
#include "support/operatorinput.h"
#include "support/paintrest.h"

using namespace forms;

namespace {
// Clicks where the link with the code is drawn, as the operator's mouse would.
bool clickLink(HtmlView& view, const std::string& code)
{
    // A negative x means the view shows no link with this code. Nothing is clicked then, and the
    // caller sees false.
    const QPoint at = view.linkPosition(code);
    if (at.x() < 0) return false;
    testsupport::click(view.viewport(), at);
    return true;
}
}  // namespace

TEST(SmallHtml, RewritesColoursFontsLinksAndImages)
{
    std::vector<std::string> codes;
    const QString out = smallHtmlToRichText(
        "<table border=0><tr><td bgcolor=16777215><a event=PGRQ><font size=11pt> 派工 </font></a></br>"
        "<font size=9pt  color=12632256>--</font></td><td><a msg=打印><image index=1 hotstyle=ls alt=露天></a></td>"
        "<td><font size=11pt color = 255>x</font></td></tr></table>",
        codes);
    // Both event= and msg= name a link's code. PGRQ comes first and becomes link:0, the second
    // becomes link:1.
    EXPECT_EQ((std::vector<std::string>{"PGRQ", "打印"}), codes);
    EXPECT_TRUE(out.contains(QStringLiteral("<td bgcolor=\"#ffffff\">"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("<a href=\"link:0\"><span style=\"font-size:11pt;\">"))) << out.toStdString();
    // 12632256 is 0xC0C0C0, the same grey in either byte order; only the 255 checked next shows
    // which end red is on.
    EXPECT_TRUE(out.contains(QStringLiteral("<span style=\"font-size:9pt;color:#c0c0c0;\">"))) << out.toStdString();
    // A Windows colour keeps red in its lowest byte, so 255 is pure red and not the blue that HTML
    // would read from 0000ff.
    EXPECT_TRUE(out.contains(QStringLiteral("<span style=\"font-size:11pt;color:#ff0000;\">"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("<a href=\"link:1\"><img src=\"img:1\"></a>"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral(u" 派工 </span></a><br>"))) << out.toStdString();

    // A bold caption line of a help tip.
    const QString bold = smallHtmlToRichText("<font style=b>1、比如</font></br>x", codes);
    EXPECT_TRUE(bold.contains(QStringLiteral("<span style=\"font-weight:bold;\">"))) << bold.toStdString();

    // The pager bar's table border colour is a decimal Windows colour as well.
    const QString pager = smallHtmlToRichText("<table border=1 align=center bordercolor=12632256><tr><td>1</td></tr></table>", codes);
    EXPECT_TRUE(pager.contains(QStringLiteral("bordercolor=\"#c0c0c0\""))) << pager.toStdString();
}

TEST(QTip, ClickOnALinkRaisesItsCode)
{
    Window w("W", 300, 200);
    w.load();
    auto& tip = w.add<QTip>("气球提示框1", 0, 0, 0, 0);
    std::vector<std::string> links;
    std::vector<int> events;
    tip.on(ev::LinkClicked, [&](const Event& e) {
        links.push_back(e.text);
        return 0;
    });
    // Showing is recorded as 1 and hiding as 2, so the final {1, 2} proves one of each, in that
    // order.
    tip.on(ev::TipShown, [&](const Event&) { events.push_back(1); return 0; });
    tip.on(ev::TipHidden, [&](const Event&) { events.push_back(2); return 0; });
    tip.setStemHeight(15);
    tip.showAt(300, 200,
               "<table border=0><tr><td><a event=RQ><font size=11pt> 接机日期 </font></a></td></tr><tr>"
               "<td><a event=PGRQ><font size=11pt> 派工日期 </font></a></td></tr></table>");
    EXPECT_TRUE(tip.shown());
    EXPECT_EQ(300, tip.popup()->x());
    EXPECT_EQ(200, tip.popup()->y());
    // The popup must be higher than its 15 pixel stem by more than 20 pixels, which leaves room
    // for the rows of text.
    EXPECT_GT(tip.popup()->height(), 15 + 20);
    ASSERT_TRUE(clickLink(tip.view(), "PGRQ"));
    EXPECT_EQ((std::vector<std::string>{"PGRQ"}), links);
    // No link has this code, so no click is sent.
    EXPECT_FALSE(clickLink(tip.view(), "WGRQ"));
    tip.hide();
    EXPECT_EQ((std::vector<int>{1, 2}), events);
}

TEST(SimpleHtml, PictureLinksComeFromTheImageList)
{
    Window w("W", 300, 200);
    auto& box = w.add<SimpleHtml>("简单超文本框1", 0, 0, 280, 100);
    ImageList images(40, 20);
    // The colour is a Windows one, so 0x0000FF fills the picture with red, which the pixel search
    // below looks for.
    images.add(Picture(40, 20, 0x0000FF));
    box.setImageList(images);
    box.setContent("<a msg=打印时保存><image index=0 hotstyle=d alt=露天></a>");
    w.load();
    std::string got;
    box.on(ev::LinkClicked, [&](const Event& e) {
        got = e.text;
        return 0;
    });
    ASSERT_TRUE(clickLink(box.view(), "打印时保存"));
    EXPECT_EQ("打印时保存", got);
    const QImage shown = box.view().viewport()->grab().toImage();
    bool red = false;
    // Searches a corner a little larger than the 40 by 20 picture, as the document may set it in
    // by a margin, and stops at the first pure red pixel.
    for (int x = 0; x < 60 && !red; ++x)
        for (int y = 0; y < 30 && !red; ++y) red = shown.pixelColor(x, y) == QColor(255, 0, 0);
    EXPECT_TRUE(red);
}

// A pager bar given the text it shows already keeps its laid-out document and is not painted
// again; another text replaces it at once.
TEST(SimpleHtml, TheSameTextAgainIsNotLaidOutOrPaintedAgain)
{
    struct HtmlForm : Window {
        SimpleHtml& bar = add<SimpleHtml>("简单超文本框1", 0, 0, 300, 24);
        HtmlForm() : Window("HtmlForm", 320, 60) {}
    } f;
    struct PaintSeen : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            // Adds 1 for a paint event and 0 for others; returning false lets the event go on to
            // the viewport.
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } seen;
    const std::string page1 = "<table><tr><td>共[120]条 第1页 <a href=page:2>下页</a></td></tr></table>";
    f.bar.setContent(page1);
    f.load();
    forms::pumpEvents();
    // Paints still due from loading must be over before counting starts, or they would be taken
    // for the work of the second setContent.
    ASSERT_TRUE(testsupport::untilUnpainted({f.bar.view().viewport()}));
    const int revision = f.bar.view().document()->revision();
    f.bar.view().viewport()->installEventFilter(&seen);
    f.bar.setContent(page1);
    forms::pumpEvents();
    // QTextDocument raises its revision when its content is edited, so an equal number means the
    // text was not set again.
    EXPECT_EQ(revision, f.bar.view().document()->revision());
    EXPECT_EQ(0, seen.paints);
    f.bar.setContent("<table><tr><td>共[120]条 第2页</td></tr></table>");
    forms::pumpEvents();
    EXPECT_NE(std::string::npos, fromQ(f.bar.view().toPlainText()).find("第2页"));
    EXPECT_LE(1, seen.paints);
    f.bar.view().viewport()->removeEventFilter(&seen);
    f.close();
}
