/*
 * Draws a push button either through the platform style or from its own colours and pictures, and
 * passes its clicks on as events. SuperBtn holds the look, while the nested Widget reads it from
 * its owner at each paint, so a setter stores the value and asks for a repaint. A real click and
 * click() both arrive through the clicked signal and are raised as ev::Clicked.
 */
#include "platform/forms/superbtn.h"

#include <QAbstractButton>
#include <QImage>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "platform/forms/qtbridge.h"
#include "platform/forms/window.h"

namespace forms {

class SuperBtn::Widget : public QAbstractButton {
public:
    Widget(SuperBtn& owner, QWidget* parent) : QAbstractButton(parent), owner_(owner)
    {
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (owner_.builtIn_) {
            QStylePainter p(this);
            QStyleOptionButton option;
            option.initFrom(this);
            option.text = text();
            if (isDown()) option.state |= QStyle::State_Sunken;
            p.drawControl(QStyle::CE_PushButton, option);
            return;
        }
        QPainter p(this);
        const State state = owner_.highlighted() ? HighlightedState : NormalState;
        p.setPen(toQColour(owner_.border_[state]));
        p.setBrush(toQColour(owner_.fill_[state]));
        // A one-pixel pen draws on the right and bottom edges too, so the rectangle is one less
        // each way: an 80 by 24 button passes 79 by 23.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        // The normal picture stands in for a state that has none of its own.
        const Picture* face = &owner_.pictures_[Normal];
        if (!isEnabled() && !owner_.pictures_[Grey].empty())
            face = &owner_.pictures_[Grey];
        else if (state == HighlightedState && !owner_.pictures_[Highlighted].empty())
            face = &owner_.pictures_[Highlighted];
        if (!face->empty())
            p.drawImage(QPoint((width() - face->width()) / 2, (height() - face->height()) / 2), face->image());
        if (!text().isEmpty()) {
            p.setPen(isEnabled() ? palette().color(QPalette::ButtonText) : QColor(0x80, 0x80, 0x80));
            p.drawText(rect(), Qt::AlignCenter, text());
        }
    }
    void enterEvent(QEnterEvent* event) override
    {
        // highlighted() depends on underMouse(), so crossing the edge changes the colours and
        // perhaps the picture.
        QAbstractButton::enterEvent(event);
        update();
    }
    void leaveEvent(QEvent* event) override
    {
        QAbstractButton::leaveEvent(event);
        update();
    }

private:
    SuperBtn& owner_;
};

// The widget is created before SuperBtn's own members exist, so Widget's constructor may store the
// owner reference but not read through it.
SuperBtn::SuperBtn(Window& window, std::string name)
    : Control(window, std::move(name), new Widget(*this, window.widget())), button_(static_cast<Widget*>(widget()))
{
    QObject::connect(button_, &QAbstractButton::clicked, connections(), [this] { raise(ev::Clicked); });
}

void SuperBtn::setCaption(const std::string& caption)
{
    caption_ = caption;
    button_->setText(toQ(caption));
}
std::string SuperBtn::tip() const { return fromQ(button_->toolTip()); }
void SuperBtn::setTip(const std::string& tip) { button_->setToolTip(toQ(tip)); }

void SuperBtn::setPicture(Face face, const Picture& picture)
{
    pictures_[face] = picture;
    button_->update();
}

void SuperBtn::setBuiltInLook(bool v)
{
    builtIn_ = v;
    button_->update();
}

void SuperBtn::setStateColours(State state, int border, int fill)
{
    border_[state] = border;
    fill_[state] = fill;
    button_->update();
}

// isDown() also covers a press from the keyboard with the mouse elsewhere. A disabled button never
// counts as highlighted.
bool SuperBtn::highlighted() const { return button_->isEnabled() && (button_->underMouse() || button_->isDown()); }

void SuperBtn::click() { button_->click(); }

SuperBtn& SuperBtn::copy()
{
    SuperBtn& c = window().add<SuperBtn>(copyName(), left(), top(), width(), height());
    c.setCaption(caption_);
    c.setTip(tip());
    // The loop bounds must match the sizes of pictures_ and of the two colour arrays; a new face
    // or state needs them raised as well.
    for (int f = 0; f < 3; ++f) c.pictures_[f] = pictures_[f];
    c.builtIn_ = builtIn_;
    for (int s = 0; s < 2; ++s) {
        c.border_[s] = border_[s];
        c.fill_[s] = fill_[s];
    }
    c.takeOverFrom(*this);
    return c;
}

}  // namespace forms
