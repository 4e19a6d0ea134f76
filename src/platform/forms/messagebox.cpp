/*
 * Runs the program's own modal message box. showOwnMessageBox puts the request into the messageBox
 * globals and shows a MessageBoxForm, whose Created handler reads them, chooses captions and icon
 * from the type number and fits the box to the text. A button leaves its answer in
 * messageBoxResult and closes the form, and showOwnMessageBox returns it. The globals must
 * therefore be filled before the form is shown.
 */
#include "platform/forms/messagebox.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QWidget>
#include <QKeyEvent>

#include <utility>

#include "platform/dialogs.h"
#include "platform/forms/app.h"

#include <algorithm>

std::string messageBoxText;
int messageBoxType = 0;
std::string messageBoxTitle;
int messageBoxResult = 0;

namespace {

// An empty caption hides the button. The third may only be 取消, as button3 always answers cancel;
// the other two must be known to messageBoxAnswer.
struct ButtonRow {
    const char* captions[3];
};
// Captions of buttons 1 to 3 by type mod 16; 6 to 15 show none.
const ButtonRow kButtons[6] = {
    {{"确认", "", ""}}, {{"确认", "", "取消"}}, {{"重试", "", ""}},
    {{"是", "否", "取消"}}, {{"是", "否", ""}}, {{"重试", "", "取消"}},
};

// The inset keeps the outline inside the image: at size 24 the ellipse runs from 0.5 to 23.5, and
// a line one pixel wide covers 0 to 24.
QImage disc(int size, const QColor& colour)
{
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(colour.darker(130));
    p.setBrush(colour);
    p.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    return img;
}

void drawMark(QImage& img, const QString& mark, const QColor& colour, int pixelSize)
{
    QPainter p(&img);
    QFont f(QStringLiteral("Noto Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(true);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(QRect(0, 0, img.width(), img.height()), Qt::AlignCenter, mark);
}

// Enter and Esc that no button took reach the box itself.
class BoxKeys : public QObject {
public:
    // A child of the box's widget, so Qt deletes it with the widget.
    explicit BoxKeys(MessageBoxForm& box) : QObject(box.widget()), box_(box) {}
    // Escape closes without touching messageBoxResult, so the cancel answer set by
    // showOwnMessageBox stands.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            box_.onMessageBoxEnter();
        else if (key == Qt::Key_Escape)
            box_.widget()->close();
        else
            return false;
        return true;
    }

private:
    MessageBoxForm& box_;
};

}  // namespace

forms::Picture messageBoxIcon(int iconType)
{
    QImage img;
    switch (iconType) {
    case 16: {
        img = disc(24, QColor(0xD9, 0x30, 0x25));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(16, 16));
        p.drawLine(QPointF(16, 8), QPointF(8, 16));
        break;
    }
    case 32:
        img = disc(24, QColor(0xF0, 0xA0, 0x20));
        drawMark(img, QStringLiteral("?"), Qt::white, 16);
        break;
    case 48: {
        img = QImage(32, 32, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(0xB0, 0x90, 0x00));
        p.setBrush(QColor(0xFF, 0xD7, 0x00));
        p.drawPolygon(QPolygonF({QPointF(16, 1), QPointF(31, 16), QPointF(16, 31), QPointF(1, 16)}));
        // An image takes one painter at a time, and drawMark opens its own.
        p.end();
        drawMark(img, QStringLiteral("!"), Qt::black, 18);
        break;
    }
    case 64:
        img = disc(24, QColor(0x1E, 0x6F, 0xD0));
        drawMark(img, QStringLiteral("i"), Qt::white, 16);
        break;
    default:
        return {};
    }
    return forms::Picture(img);
}

MessageBoxForm::MessageBoxForm()
    : forms::Window("MessageBoxForm", 478, 169, "信息"),
      band(add<forms::ShapeBox>("band", 0, 0, 472, 88)),
      iconBox(add<forms::PicBox>("iconBox", 8, 16, 56, 48)),
      textBox(add<forms::EditBox>("textBox", 64, 16, 384, 64, true)),
      measuringPanel(add<forms::DrawPanel>("measuringPanel", 88, 112, 32, 24)),
      button1(add<forms::Button>("button1", 160, 104, 88, 28)),
      button2(add<forms::Button>("button2", 264, 104, 88, 28)),
      button3(add<forms::Button>("button3", 360, 104, 88, 28))
{
    band.setFillColour(0xFFFFFF);
    textBox.setReadOnly(true);
    textBox.setBorder(false);
    textBox.setScrollBar(false);
    textBox.setBackColour(0xFFFFFF);
    // Stays hidden; it only measures the height of a text line.
    measuringPanel.setVisible(false);
    for (forms::Button* b : {&button1, &button2, &button3}) b->setVisible(false);
    on(forms::ev::Created, [this](const forms::Event&) {
        onMessageBoxCreated();
        return 0;
    });
    button1.on(forms::ev::Clicked, [this](const forms::Event&) {
        onMessageBoxButton1();
        return 0;
    });
    button2.on(forms::ev::Clicked, [this](const forms::Event&) {
        onMessageBoxButton2();
        return 0;
    });
    button3.on(forms::ev::Clicked, [this](const forms::Event&) {
        onMessageBoxCancel();
        return 0;
    });
    iconBox.setTopAligned(true);
    button1.setDefault(true);
    widget()->installEventFilter(new BoxKeys(*this));
}

void MessageBoxForm::onMessageBoxCreated()
{
    for (forms::Button* b : {&button1, &button2, &button3}) b->setCaption("");
    // Without an icon the text starts at the icon's left edge, 8; with one at 8 + 32 = 40.
    iconBox.setWidth(0);
    iconBox.setBackColour(0xFFFFFF);

    textBox.setText(messageBoxText);
    if (!messageBoxTitle.empty()) setCaption(messageBoxTitle);

    // Stays within 0 to 15 for a negative type too: -1 gives 15. Type 36 gives 4, the buttons 是
    // and 否, and leaves 32, the question mark.
    const int k = ((messageBoxType % 16) + 16) % 16;
    if (k < 6) {
        button1.setCaption(kButtons[k].captions[0]);
        button2.setCaption(kButtons[k].captions[1]);
        button3.setCaption(kButtons[k].captions[2]);
    }
    const int icon = messageBoxType - k;
    if (icon == 16 || icon == 32 || icon == 48 || icon == 64) {
        iconBox.setWidth(32);
        iconBox.setPicture(messageBoxIcon(icon));
    }

    // From right to left, so unused buttons leave no gap. In a client width of 400 with buttons 88
    // wide, 取消 lands at 390 - 88 - 10 = 292 and the next at 194.
    int x = clientWidth() - 10;
    for (forms::Button* b : {&button3, &button2, &button1}) {
        if (b->caption().empty()) continue;
        x = x - b->width() - 10;
        b->setLeft(x);
        b->setVisible(true);
    }

    if (button1.visible()) button1.setFocus();

    const int lines = textBox.lineCount();
    const int lineHeight = measuringPanel.textHeight("弹") + 2;
    // A text taller than the screen scrolls, so that the buttons stay on it.
    int areaLeft = 0, areaTop = 0, areaWidth = 0, areaHeight = 0;
    forms::workAreaRect(areaLeft, areaTop, areaWidth, areaHeight);
    // The box's outer height is the band (text + 10), the buttons and 40.
    const int tallest = std::max(lineHeight, areaHeight - button1.height() - 40 - 10);
    // A scrolling text is cut to whole lines: at 20 a line, 60 lines want 1200, and 922 / 20 * 20
    // gives 920, or 46 lines.
    const bool scrolls = lineHeight * lines > tallest;
    textBox.setScrollBar(scrolls);
    textBox.move(iconBox.left() + iconBox.width(), textBox.top(), clientWidth() - iconBox.width() - 20,
                 scrolls ? tallest / lineHeight * lineHeight : lineHeight * lines);
    // Up to 70 the constructor's heights hold. Beyond that the band grows first, since the window
    // and buttons are reckoned from it: a text 200 high gives a band of 210, an outer height of
    // 278 and buttons at 215.
    if (textBox.height() > 70) {
        band.setHeight(textBox.height() + 10);
        setOuterSize(outerWidth(), band.height() + button1.height() + 40);
        for (forms::Button* b : {&button1, &button2, &button3}) b->setTop(band.top() + band.height() + 5);
    }
}

// Goes by caption because button1 can mean 确认, 重试 or 是. For -1 the handlers leave the result as it
// was.
int messageBoxAnswer(const std::string& caption)
{
    static const std::pair<const char*, int> kAnswers[] = {
        {"确认", kMessageOk}, {"取消", kMessageCancel}, {"重试", kMessageRetry}, {"是", kMessageYes}, {"否", kMessageNo}};
    for (const auto& [c, answer] : kAnswers)
        if (caption == c) return answer;
    return -1;
}

// The answer is stored before close, as it is read once showModal returns.
void MessageBoxForm::onMessageBoxButton1()
{
    if (const int answer = messageBoxAnswer(button1.caption()); answer >= 0) messageBoxResult = answer;
    close();
}

void MessageBoxForm::onMessageBoxButton2()
{
    if (const int answer = messageBoxAnswer(button2.caption()); answer >= 0) messageBoxResult = answer;
    close();
}

// With the focus on no button, as in the text box, button1 takes Enter; with no buttons nothing
// happens.
void MessageBoxForm::onMessageBoxEnter()
{
    for (forms::Button* b : {&button1, &button2, &button3})
        if (b->visible() && widget()->focusWidget() == b->widget()) return b->click();
    if (button1.visible()) button1.click();
}

void MessageBoxForm::onMessageBoxCancel()
{
    messageBoxResult = kMessageCancel;
    close();
}

int showOwnMessageBox(const std::string& text, int type, const std::string& title)
{
    messageBoxText = text;
    messageBoxType = type;
    messageBoxTitle = title;
    // A box closed without a button must not hand back the answer of the box before it.
    messageBoxResult = kMessageCancel;
    MessageBoxForm box;
    box.showModal();
    return messageBoxResult;
}

// Menu::popup asks the same switch, so from here on menus open for real instead of taking scripted
// choices.
void installMessageBox()
{
    platform::setModalWindowsBlock(true);
    platform::setMessageBoxHandler(showOwnMessageBox);
}
