// Run-time copies of a check box, a draw panel and a shape box: each raises its template's events
// with itself as the source, stands where the template stands, and the shape box draws a circle.
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/forms/app.h"
#include "platform/forms/controls.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/inputs.h"
#include "platform/forms/window.h"
#include "support/operatorinput.h"

#include <string>
#include <vector>

namespace copiestest {

using namespace forms;

TEST(ControlCopies, CheckBoxCopiesClickThroughTheTemplateHandlerAndKeepTheirOwnTicks)
{
    Window w("OrderListForm", 600, 200);
    auto& strip = w.add<DrawPanel>("画板复制用", 0, 20, 600, 30);
    auto& tmpl = w.add<CheckBox>("选择框_状态", 500, 4, 60, 22);
    tmpl.setCaption("全选");
    tmpl.tag = "all";
    std::vector<std::string> sources;
    // The handler is set on the template alone, before any copy exists, so a copy's click can only
    // arrive here through what copy() carried over. The tag tells which box was clicked, and the
    // sign is that box's own tick once the click has changed it.
    tmpl.on(ev::Clicked, [&](const Event& e) {
        auto* box = dynamic_cast<CheckBox*>(e.source);
        sources.push_back(box ? box->tag + (box->checked() ? "+" : "-") : "?");
        return 0;
    });
    w.load();
    w.showNormal();
    pumpEvents();

    CheckBox& a = tmpl.copy();
    a.tag = "1";
    a.setCaption("待修");
    a.placeIn(strip);
    CheckBox& b = tmpl.copy();
    b.tag = "2";
    EXPECT_NE(a.name(), b.name());
    EXPECT_EQ(&b, w.find(b.name()));
    // a was already recaptioned when b was made, so the old caption here shows that changing a
    // copy leaves the template as it was.
    EXPECT_EQ("全选", b.caption());
    EXPECT_EQ(60, b.width());
    EXPECT_TRUE(b.visible());
    b.setLeft(400);  // off the template, which it covered

    testsupport::click(a.widget(), QPoint(6, a.height() / 2));
    testsupport::click(b.widget(), QPoint(6, b.height() / 2));
    testsupport::click(tmpl.widget(), QPoint(6, tmpl.height() / 2));
    pumpEvents();
    // The order is that of the clicks. Each box starts unticked and is clicked once, so each reads
    // "+"; with a shared tick the second click would have read "2-".
    EXPECT_EQ((std::vector<std::string>{"1+", "2+", "all+"}), sources);
    EXPECT_EQ(strip.widget(), a.widget()->parentWidget());
}

TEST(ControlCopies, DrawPanelCopiesShareTheMouseHandlerAndStartEmpty)
{
    Window w("OrderListForm", 600, 300);
    auto& tmpl = w.add<DrawPanel>("画板复制用", 0, 0, 300, 40);
    tmpl.setPanelBackColour(0xCDBF3F);
    tmpl.setFont("", 13);
    // Drawn before the copy is made, so that the check for empty texts below has something to
    // catch.
    tmpl.drawText(2, 2, "模板");
    std::vector<std::string> tags;
    tmpl.on(ev::LeftButtonUp, [&](const Event& e) {
        tags.push_back(e.source ? e.source->tag : "?");
        return 0;
    });
    w.load();
    w.showNormal();
    DrawPanel& copy = tmpl.copy();
    copy.tag = "pj";
    // The copy starts on top of the template. From y 100 it is clear of the template, which ends
    // at y 40, so each click reaches its own panel.
    copy.move(0, 100, 300, 150);
    pumpEvents();
    EXPECT_EQ(0xCDBF3F, copy.backColour());
    EXPECT_EQ(13, copy.widget()->font().pixelSize());
    EXPECT_TRUE(copy.texts().empty());
    testsupport::click(copy.widget());
    testsupport::click(tmpl.widget());
    pumpEvents();
    // The template was given no tag, so its click adds an empty string; "?" would mean an event
    // without a source.
    EXPECT_EQ((std::vector<std::string>{"pj", ""}), tags);
}

TEST(ControlCopies, ShapeBoxCopyDrawsAFilledCircleOnItsBackground)
{
    Window w("OrderListForm", 300, 200);
    auto& frame = w.add<ShapeBox>("外形框简搜索底", 10, 10, 200, 30);
    frame.setBackColour(0xFFFFFF);
    w.load();
    w.showNormal();
    ShapeBox& marker = frame.copy();
    marker.move(50, 60, 20, 20);
    marker.setShape(ShapeBox::Circle);
    marker.setFillColour(255);
    marker.setBackColour(0x00FF00);
    EXPECT_EQ(ShapeBox::Rectangle, frame.shape());
    pumpEvents();
    const QImage image = marker.widget()->grab().toImage();
    // In a 20 by 20 box the circle's radius is about 10, while the corner lies about 14 from the
    // centre, so (0, 0) stays outside it.
    const QColor centre = image.pixelColor(10, 10), corner = image.pixelColor(0, 0);
    EXPECT_EQ(QColor(255, 0, 0), centre);  // colour value 255 is pure red
    EXPECT_EQ(QColor(0, 255, 0), corner);   // outside the circle the background shows
    // A rectangle's fill is its background, as before.
    frame.setFillColour(0x0000FF);
    // The frame's background was set to white above, so red here shows that the later fill colour
    // replaced it.
    EXPECT_EQ(QColor(255, 0, 0), frame.widget()->grab().toImage().pixelColor(5, 5));
}

}  // namespace copiestest
