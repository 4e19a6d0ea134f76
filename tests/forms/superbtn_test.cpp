/*
 * Drives a button that can be copied inside a window and checks what a copy takes over, where it
 * is placed and what it draws. A template button is set up first; each copy then starts from its
 * handler, colours, font and tip but has its own name and tag. Clicks go through click(), and the
 * look is checked by grabbing the widget into an image and reading single pixels. The order of
 * binding and copying matters, since a copy keeps the handler the template had when it was made.
 */
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/forms/app.h"
#include "platform/forms/controls.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

using namespace forms;

namespace {
// The colour of a pixel of the button as drawn now.
int pixelOf(SuperBtn& b, int x, int y)
{
    const QImage image = b.widget()->grab().toImage();
    const QColor c = image.pixelColor(x, y);
    // Red goes into the lowest byte and blue into the third, so red 0x11, green 0x22, blue 0x33
    // comes back as 0x332211.
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}
}  // namespace

TEST(SuperBtn, CopiesRaiseTheOriginalsEventsAndTellThemselvesApart)
{
    Window w("MainForm", 600, 200);
    auto& tmpl = w.add<SuperBtn>("按钮工具条", 10, 10, 80, 32);
    std::vector<std::string> clickedTags;
    tmpl.on(ev::Clicked, [&](const Event& e) {
        // The source is the button that was clicked, so one handler shared by the copies can tell
        // them apart by tag.
        clickedTags.push_back(e.source ? e.source->tag : "?");
        return 0;
    });
    tmpl.setFont("", 14);
    tmpl.setStateColours(SuperBtn::HighlightedState, 0x112233, 0x445566);
    tmpl.setTip("模板");

    SuperBtn& a = tmpl.copy();
    a.tag = "ld";
    SuperBtn& b = tmpl.copy();
    b.tag = "xl1";
    EXPECT_NE(a.name(), b.name());
    EXPECT_EQ(&a, w.find(a.name()));
    EXPECT_EQ(80, b.width());
    EXPECT_EQ(32, b.height());
    EXPECT_EQ(14, b.widget()->font().pixelSize());
    EXPECT_EQ(0x445566, b.fillColour(SuperBtn::HighlightedState));
    EXPECT_EQ("模板", b.tip());

    a.click();
    b.click();
    tmpl.tag = "tmpl";
    tmpl.click();
    EXPECT_EQ((std::vector<std::string>{"ld", "xl1", "tmpl"}), clickedTags);

    // A handler bound later to the original does not reach the copies made before.
    tmpl.on(ev::Clicked, [](const Event&) { return 0; });
    // The copy still runs the first handler, which adds a fourth entry; the handler bound just
    // above adds none.
    a.click();
    EXPECT_EQ(4u, clickedTags.size());
}

TEST(SuperBtn, CopyInAContainerStaysThere)
{
    Window w("W", 400, 200);
    auto& frame = w.add<ShapeBox>("公告外形框", 50, 50, 200, 40);
    auto& tmpl = w.add<SuperBtn>("超级按钮消息", 4, 4, 60, 20);
    tmpl.placeIn(frame);
    SuperBtn& c = tmpl.copy();
    EXPECT_EQ(frame.widget(), c.widget()->parentWidget());
    EXPECT_EQ(4, c.left());
    EXPECT_EQ(4, c.top());
}

TEST(SuperBtn, ButtonsDestroyedFromTheirOwnHandlerGoSafely)
{
    Window w("MainForm", 600, 200);
    auto& tmpl = w.add<SuperBtn>("按钮工具条", 0, 0, 80, 32);
    std::vector<std::string> names;
    // The names are captured by reference because the copies are made only after the handler is
    // bound.
    tmpl.on(ev::Clicked, [&](const Event&) {
        // As the toolbar editor's button does: every copy goes, the clicked one included.
        for (const std::string& n : names) w.destroyControl(n);
        return 0;
    });
    for (int i = 0; i < 3; ++i) names.push_back(tmpl.copy().name());
    w.load();
    static_cast<SuperBtn*>(w.find(names[1]))->click();
    for (const std::string& n : names) EXPECT_EQ(nullptr, w.find(n)) << n;
    // A name that is already gone gives false, so destroying twice does no harm.
    EXPECT_FALSE(w.destroyControl(names[0]));
    pumpEvents();
    EXPECT_NE(nullptr, w.find("按钮工具条"));
}

TEST(SuperBtn, OwnLookShowsTheFaceForTheState)
{
    Window w("W", 300, 200);
    auto& b = w.add<SuperBtn>("超级按钮1", 0, 0, 40, 20);
    b.setBuiltInLook(false);
    b.setStateColours(SuperBtn::NormalState, 0xC0C0C0, 0xFFFFFF);
    // Pixel (2, 2) lies in the fill, the third argument above; (0, 0) lies on the border, the
    // second.
    EXPECT_EQ(0xFFFFFF, pixelOf(b, 2, 2));
    EXPECT_EQ(0xC0C0C0, pixelOf(b, 0, 0));

    b.setPicture(SuperBtn::Normal, Picture(40, 20, 0x00FF00));
    b.setPicture(SuperBtn::Grey, Picture(40, 20, 0x808080));
    EXPECT_EQ(0x00FF00, pixelOf(b, 20, 10));
    b.setEnabled(false);
    EXPECT_EQ(0x808080, pixelOf(b, 20, 10));
    EXPECT_FALSE(b.highlighted());

    int clicks = 0;
    b.on(ev::Clicked, [&](const Event&) { return ++clicks; });
    // click() on a disabled button raises no event, so the counter stays at 0.
    b.click();
    EXPECT_EQ(0, clicks);
}
