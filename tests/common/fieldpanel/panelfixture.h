#pragma once
// A window with a canvas and an in-place editor for a FieldPanel, fixed text metrics (6 pixels per
// byte, 12 high, with exceptions by text) and real mouse and key events sent to the canvas.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <cstdio>
#include <map>

#include "common/fieldpanel/calendarform.h"
#include "common/fieldpanel/fieldpanel.h"
#include "platform/forms/controls.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/qtbridge.h"
#include "platform/forms/window.h"

namespace paneltest {

// The value box of field i as the panel laid it out.
struct FieldBoxNumbers {
    int left = 0, top = 0, width = 0, height = 0;
};
inline FieldBoxNumbers fieldBox(const FieldPanel& panel, int i)
{
    FieldBoxNumbers b;
    std::sscanf(panel.getFieldOptions(i).c_str(), "%d,%d,%d,%d", &b.left, &b.top, &b.width, &b.height);
    return b;
}

struct PanelWindow : forms::Window {
    forms::DrawPanel& canvas;
    forms::EditBox& editor;
    explicit PanelWindow(int canvasWidth = 800)
        : forms::Window("PanelForm", canvasWidth + 40, 420, "字段面板"),
          canvas(add<forms::DrawPanel>("画板1", 10, 10, canvasWidth, 300)),
          editor(add<forms::EditBox>("编辑框1", 0, 0, 100, 22))
    {
    }
};

class PanelTest : public ::testing::Test {
protected:
    PanelWindow window;
    FieldPanel panel;
    std::map<std::string, int> widths;  // measured widths by text, others 6 per byte
    int pickerCalls = 0;
    int afterPickCalls = 0;

    void SetUp() override
    {
        panel.setTextMeasure({[this](const std::string& s) {
                                  auto it = widths.find(s);
                                  return it != widths.end() ? it->second : 6 * static_cast<int>(s.size());
                              },
                              [](const std::string&) { return 12; }});
        window.load();
    }
    void TearDown() override
    {
        if (panel.isCalendarOpen()) panel.openCalendar(1);
        QApplication::processEvents();
    }

    void attach(const std::string& layout = std::string())
    {
        panel.attach(window.canvas, window.editor, layout);
    }
    void addHooks()
    {
        panel.addMessageHook(0x201, [this] { return ++pickerCalls; });
        panel.addMessageHook(2, [this] { return ++afterPickCalls; });
    }

    QWidget* canvasWidget() const { return window.canvas.widget(); }
    void mouseDown(int x, int y) { QTest::mousePress(canvasWidget(), Qt::LeftButton, {}, QPoint(x, y)); }
    void mouseUp(int x, int y) { QTest::mouseRelease(canvasWidget(), Qt::LeftButton, {}, QPoint(x, y)); }
    void click(int x, int y)
    {
        mouseDown(x, y);
        mouseUp(x, y);
    }
    // A click in the middle of field i's box.
    void clickField(int i)
    {
        FieldBoxNumbers b = box(i);
        click(b.left + b.width / 2, b.top + b.height / 2);
    }
    void leaveCanvas()
    {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(canvasWidget(), &leave);
    }
    // Types the text key by key (a Chinese character comes as the text of one key).
    void type(const std::string& text)
    {
        for (QChar c : forms::toQ(text))
            QTest::sendKeyEvent(QTest::Click, window.editor.widget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    using FieldBoxNumbers = paneltest::FieldBoxNumbers;
    FieldBoxNumbers box(int i) const { return fieldBox(panel, i); }

    // The texts drawn on the canvas whose origin lies inside field i's box.
    std::vector<forms::DrawPanel::DrawnText> textsInBox(int i) const
    {
        const FieldBoxNumbers b = box(i);
        std::vector<forms::DrawPanel::DrawnText> out;
        for (const auto& t : window.canvas.texts())
            if (t.x >= b.left && t.x < b.left + b.width && t.y >= b.top && t.y < b.top + b.height) out.push_back(t);
        return out;
    }
    std::string shownValue(int i) const
    {
        const auto t = textsInBox(i);
        return t.empty() ? std::string() : t.back().text;
    }
    // The colour the caption text was drawn in, -1 when it is not on the canvas.
    int captionColour(const std::string& caption) const
    {
        for (const auto& t : window.canvas.texts())
            if (t.text == caption) return t.colour;
        return -1;
    }
};

}  // namespace paneltest
