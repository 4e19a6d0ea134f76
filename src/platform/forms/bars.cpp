/*
 * Wraps a Qt tool bar, a tab row over pages, a dragged splitter and a scroll bar as controls that
 * turn the operator's actions into raised events. The tool bar and the page control keep their own
 * lists beside Qt's items, joined by index alone, so each added item must append to all of them.
 * Changes the program makes to pages run with loading_ set, which mutes PageChanged but still
 * switches the page shown. The click methods take the operator's route instead and raise what a
 * real press would.
 */
#include "platform/forms/bars.h"

#include <algorithm>
#include <functional>

#include <QAction>
#include <QFrame>
#include <QMouseEvent>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

#include "platform/forms/qtbridge.h"
#include "platform/forms/window.h"

namespace forms {
namespace {

QIcon iconOf(const ImageList& images, int index)
{
    // An index outside the list, such as the -1 of an item without a picture, gives an empty icon.
    return index >= 0 && index < images.count() ? QIcon(QPixmap::fromImage(images.at(index).image())) : QIcon();
}

// The page control's own widget: the tab row across the top over pages that each cover the whole
// control, so that what is placed on a page keeps the control's coordinates.
class PageArea : public QWidget {
public:
    explicit PageArea(QWidget* parent) : QWidget(parent), bar(new QTabBar(this))
    {
        bar->setDrawBase(false);
        bar->hide();
    }
    QTabBar* bar;
    // In tab order: a page's place here is its tab's index. Qt's parent link owns the widgets.
    std::vector<QWidget*> pages;

    // Pages cover the tab row's strip too, so the row is raised last; a newly made page would
    // otherwise lie over it and take its clicks.
    void layOut()
    {
        bar->setGeometry(0, 0, width(), pages.empty() ? 0 : bar->sizeHint().height());
        for (QWidget* p : pages) p->setGeometry(0, 0, width(), height());
        bar->raise();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        layOut();
    }
};

}  // namespace

ToolBar::ToolBar(Window& window, std::string name)
    : Control(window, std::move(name), new QToolBar(window.widget())), bar_(static_cast<QToolBar*>(widget()))
{
    bar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar_->setMovable(false);
}

int ToolBar::addButton(const std::string& caption, int image, const std::string& tip)
{
    // Taken before the append and captured by the lambda, so it must stay the button's index for
    // good; removing or inserting an entry would make later buttons report wrong numbers.
    const int index = buttonCount();
    QAction* a = bar_->addAction(iconOf(images_, image), toQ(caption));
    a->setToolTip(toQ(tip.empty() ? caption : tip));
    QObject::connect(a, &QAction::triggered, connections(), [this, index] { pressed(index); });
    actions_.push_back(a);
    imageOf_.push_back(image);
    styles_.push_back(ButtonStyle::Plain);
    return index;
}

int ToolBar::addSeparator()
{
    // A separator uses up an index like a button: after two buttons it is 2 and the next button is
    // 3. Its Plain style also ends a check group.
    actions_.push_back(bar_->addSeparator());
    imageOf_.push_back(-1);
    styles_.push_back(ButtonStyle::Plain);
    return buttonCount() - 1;
}

QAction* ToolBar::action(int index) const
{
    // The one range check for the button methods: they pass any index and treat null as nothing to
    // do.
    return index >= 0 && index < buttonCount() ? actions_[static_cast<std::size_t>(index)] : nullptr;
}

std::string ToolBar::buttonCaption(int index) const
{
    const QAction* a = action(index);
    return a ? fromQ(a->text()) : std::string();
}
void ToolBar::setButtonCaption(int index, const std::string& caption)
{
    if (QAction* a = action(index)) a->setText(toQ(caption));
}
bool ToolBar::buttonEnabled(int index) const
{
    const QAction* a = action(index);
    return a && a->isEnabled();
}
void ToolBar::setButtonEnabled(int index, bool v)
{
    if (QAction* a = action(index)) a->setEnabled(v);
}

void ToolBar::setButtonVisible(int index, bool v)
{
    if (QAction* a = action(index)) a->setVisible(v);
}

void ToolBar::setImageList(const ImageList& images)
{
    // Kept for buttons added later; those already there remember their image numbers, so the list
    // may be set before or after them.
    images_ = images;
    bar_->setIconSize(QSize(images.imageWidth(), images.imageHeight()));
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (!actions_[i]->isSeparator()) actions_[i]->setIcon(iconOf(images_, imageOf_[i]));
}

void ToolBar::setButtonStyle(int index, ButtonStyle style)
{
    QAction* a = action(index);
    if (!a || a->isSeparator()) return;
    styles_[static_cast<std::size_t>(index)] = style;
    a->setCheckable(style != ButtonStyle::Plain);
    // Qt keeps the checked flag when an action stops being checkable, so it is cleared here; a
    // later checkable style then starts unpressed.
    if (style == ButtonStyle::Plain) a->setChecked(false);
}

ToolBar::ButtonStyle ToolBar::buttonStyle(int index) const
{
    return action(index) ? styles_[static_cast<std::size_t>(index)] : ButtonStyle::Plain;
}

bool ToolBar::buttonChecked(int index) const
{
    const QAction* a = action(index);
    return a && a->isCheckable() && a->isChecked();
}

void ToolBar::setButtonChecked(int index, bool v)
{
    QAction* a = action(index);
    // Setting the state does not emit triggered, so pressed does not run: no ButtonClicked is
    // raised and the group's other buttons stay as they are.
    if (a && a->isCheckable()) a->setChecked(v);
}

// Runs after Qt has toggled the action, so it only corrects a group's state. The event comes last,
// for the handler to find the group settled.
void ToolBar::pressed(int index)
{
    if (buttonStyle(index) == ButtonStyle::CheckGroup) {
        // A group's pressed button never pops up by a second press.
        action(index)->setChecked(true);
        // A group is the unbroken run of CheckGroup buttons around the pressed one. With buttons 1
        // and 2, a separator at 3 and a button at 4, pressing 2 releases 1 and leaves 4 alone.
        for (int i = index - 1; i >= 0 && buttonStyle(i) == ButtonStyle::CheckGroup; --i) action(i)->setChecked(false);
        for (int i = index + 1; i < buttonCount() && buttonStyle(i) == ButtonStyle::CheckGroup; ++i) action(i)->setChecked(false);
    }
    raise(ev::ButtonClicked, index);
}

void ToolBar::clickButton(int index)
{
    QAction* a = action(index);
    // trigger toggles a checkable button and leads to pressed, just as the mouse does.
    if (a && !a->isSeparator() && a->isEnabled() && enabled()) a->trigger();
}

namespace {

// Takes presses on the arrow part of a tool button before the button opens its (empty) menu.
class ArrowWatch : public QObject {
public:
    // Being the button's child, the watch is destroyed with it.
    ArrowWatch(QToolButton* button, std::function<void()> pressed) : QObject(button), button_(button), pressed_(std::move(pressed)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends the second of two quick presses as a double click in place of a press, so both
        // count as presses on the arrow.
        if (watched != button_ || (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick))
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        QStyleOptionToolButton option;
        option.initFrom(button_);
        // The style places the arrow by the features named in the option, so the option must claim
        // a menu for the arrow's part to have a rectangle.
        option.features = QStyleOptionToolButton::MenuButtonPopup | QStyleOptionToolButton::HasMenu;
        option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
        const QRect arrow = button_->style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, button_);
        if (mouse->button() != Qt::LeftButton || !arrow.contains(mouse->position().toPoint())) return false;
        // The press is swallowed even on a disabled button, so the empty menu never opens from it.
        // Presses beside the arrow were let through above and click the button as usual.
        if (button_->isEnabled()) pressed_();
        return true;
    }

private:
    QToolButton* button_;
    std::function<void()> pressed_;
};

}  // namespace

void ToolBar::setButtonArrow(int index)
{
    QAction* a = action(index);
    // A second call must stop here: another watch on the same button would be installed beside the
    // first.
    if (!a || a->isSeparator() || buttonHasArrow(index)) return;
    auto* button = qobject_cast<QToolButton*>(bar_->widgetForAction(a));
    if (!button) return;
    // The empty menu only makes the style draw the arrow; the watch answers the press.
    button->setMenu(new QMenu(button));
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->installEventFilter(new ArrowWatch(button, [this, index] { raise(ev::ButtonArrowClicked, index); }));
}

bool ToolBar::buttonHasArrow(int index) const
{
    const QAction* a = action(index);
    const auto* button = a ? qobject_cast<QToolButton*>(bar_->widgetForAction(const_cast<QAction*>(a))) : nullptr;
    // The menu set by setButtonArrow doubles as the mark that the button has an arrow.
    return button && button->menu() != nullptr;
}

PageControl::PageControl(Window& window, std::string name)
    : Control(window, std::move(name), new PageArea(window.widget()))
{
    auto* area = static_cast<PageArea*>(widget());
    // Presses on the tab row count as presses on the control.
    watch(area->bar);
    // Item clicks count from 1 and page changes from 0: pressing the second tab raises ItemClicked
    // with 2, then PageChanged with 1. A press beside the tabs comes as -1 and is dropped.
    QObject::connect(area->bar, &QTabBar::tabBarClicked, connections(), [this](int index) {
        if (index >= 0) raise(ev::ItemClicked, index + 1);
    });
    QObject::connect(area->bar, &QTabBar::currentChanged, connections(), [this, area](int index) {
        // Done even while loading_ is set, so the page shown follows the tab whoever changed it.
        for (std::size_t i = 0; i < area->pages.size(); ++i) area->pages[i]->setVisible(static_cast<int>(i) == index);
        if (!loading_) raise(ev::PageChanged, index);
    });
}

namespace {
PageArea& areaOf(QWidget* w) { return *static_cast<PageArea*>(w); }
}  // namespace

int PageControl::addItem(const std::string& caption)
{
    PageArea& area = areaOf(widget());
    // The first tab added becomes current at once and emits currentChanged from inside addTab,
    // before values_ and images_ have their entries; the flag keeps handlers from seeing the item
    // half made.
    loading_ = true;
    auto* page = new QWidget(&area);
    area.pages.push_back(page);
    const int index = area.bar->addTab(toQ(caption));
    values_.push_back(0);
    images_.push_back(-1);
    area.bar->show();
    // Later tabs do not become current, so their pages start hidden.
    page->setVisible(index == area.bar->currentIndex());
    area.layOut();
    loading_ = false;
    return index;
}

int PageControl::itemCount() const { return areaOf(widget()).bar->count(); }

std::string PageControl::itemCaption(int index) const { return fromQ(areaOf(widget()).bar->tabText(index)); }
void PageControl::setItemCaption(int index, const std::string& caption)
{
    areaOf(widget()).bar->setTabText(index, toQ(caption));
}

int PageControl::itemValue(int index) const
{
    return index >= 0 && index < itemCount() ? values_[static_cast<std::size_t>(index)] : 0;
}
void PageControl::setItemValue(int index, int value)
{
    if (index >= 0 && index < itemCount()) values_[static_cast<std::size_t>(index)] = value;
}

int PageControl::itemImage(int index) const
{
    return index >= 0 && index < itemCount() ? images_[static_cast<std::size_t>(index)] : -1;
}
void PageControl::setItemImage(int index, int image)
{
    if (index < 0 || index >= itemCount()) return;
    // The number is kept even when the list has no such picture yet; setImageList draws the icons
    // again from these numbers.
    images_[static_cast<std::size_t>(index)] = image;
    areaOf(widget()).bar->setTabIcon(index, iconOf(list_, image));
}

void PageControl::setImageList(const ImageList& images)
{
    list_ = images;
    QTabBar* bar = areaOf(widget()).bar;
    bar->setIconSize(QSize(images.imageWidth(), images.imageHeight()));
    for (int i = 0; i < itemCount(); ++i) bar->setTabIcon(i, iconOf(list_, images_[static_cast<std::size_t>(i)]));
    // A new icon size can change the height of the tab row.
    areaOf(widget()).layOut();
}

bool PageControl::itemVisible(int index) const
{
    return index >= 0 && index < itemCount() && areaOf(widget()).bar->isTabVisible(index);
}
void PageControl::setItemVisible(int index, bool v) { areaOf(widget()).bar->setTabVisible(index, v); }

bool PageControl::itemEnabled(int index) const
{
    return index >= 0 && index < itemCount() && areaOf(widget()).bar->isTabEnabled(index);
}
void PageControl::setItemEnabled(int index, bool v)
{
    if (index < 0 || index >= itemCount()) return;
    QTabBar* bar = areaOf(widget()).bar;
    // The bar repaints whole on every call: an order's refill sets each page as it stood.
    if (bar->isTabEnabled(index) == v) return;
    // Disabling the current tab makes Qt move to another one; the page follows, but no PageChanged
    // is raised for it.
    loading_ = true;
    bar->setTabEnabled(index, v);
    loading_ = false;
}

int PageControl::currentItem() const { return areaOf(widget()).bar->currentIndex(); }
void PageControl::setCurrentItem(int index)
{
    if (index < 0 || index >= itemCount()) return;
    // A choice made by the program is not reported as PageChanged; clickItem is the way that
    // reports it.
    loading_ = true;
    areaOf(widget()).bar->setCurrentIndex(index);
    loading_ = false;
}

void PageControl::setTabsFillRow(bool v) { areaOf(widget()).bar->setExpanding(v); }

// Uses the same height layOut gives the row, so it is 0 until the first item is added.
int PageControl::pageTop() const { return itemCount() == 0 ? 0 : areaOf(widget()).bar->sizeHint().height(); }

bool PageControl::itemRect(int index, int& left, int& top, int& right, int& bottom) const
{
    if (!itemVisible(index)) return false;
    const QRect r = areaOf(widget()).bar->tabRect(index);
    left = r.left();
    top = r.top();
    // Right and bottom lie one past the tab: left 10 and width 80 give 90, where QRect::right
    // would give 89.
    right = r.left() + r.width();
    bottom = r.top() + r.height();
    return true;
}

QWidget* PageControl::containerWidget(int page)
{
    PageArea& area = areaOf(widget());
    // A negative page means the current one. Without any page the control's own widget takes the
    // children.
    if (page < 0) page = currentItem();
    if (page < 0 || page >= static_cast<int>(area.pages.size())) return widget();
    return area.pages[static_cast<std::size_t>(page)];
}

void PageControl::placeOnPage(Control& control, int index)
{
    // The caller's top counts from below the tab row, but pages start at the control's top: 10
    // under a row of 24 becomes 34. The shift is added at each call, so place a control once,
    // after the first item exists.
    control.setTop(control.top() + pageTop());
    control.placeIn(*this, index);
}

void PageControl::placeWindow(Window& window, int index)
{
    QWidget* w = window.widget();
    // Read before the move, because setParent hides a widget and it has to be shown again
    // afterwards.
    const bool shown = w->isVisible();
    window.setBorderless(true);
    w->setParent(containerWidget(index), Qt::Widget);
    w->setGeometry(0, 0, width(), height());
    if (shown) w->show();
}

void PageControl::clickItem(int index)
{
    if (!itemVisible(index) || !itemEnabled(index) || !enabled()) return;
    QTabBar* bar = areaOf(widget()).bar;
    // As the tab row does it on a press: report the click, then change the page.
    emit bar->tabBarClicked(index);
    // loading_ is not set, so PageChanged follows the click, unless the tab was already current
    // and Qt emits no change.
    bar->setCurrentIndex(index);
}

class SplitterBar::Bar : public QFrame {
public:
    // Takes the direction as an argument because the owner's horizontal_ is not set yet when this
    // is built. A horizontal bar moves up and down, hence the vertical split pointer.
    Bar(SplitterBar& owner, QWidget* parent, bool horizontal) : QFrame(parent), owner_(owner)
    {
        setFrameShape(QFrame::Panel);
        setFrameShadow(QFrame::Raised);
        setCursor(horizontal ? Qt::SplitVCursor : Qt::SplitHCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton) return;
        grab_ = along(event->position().toPoint());
        dragging_ = true;
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // The pointer's place is relative to the bar, which itself moves. Grabbed at 3 with the
        // bar at 200, a pointer at 10 gives 207, after which the pointer is at 3 again and the sum
        // stands still.
        if (dragging_) owner_.setPosition(owner_.position() + along(event->position().toPoint()) - grab_);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (!dragging_ || event->button() != Qt::LeftButton) return;
        dragging_ = false;
        // The drag only sets positions on the way; SplitterMoved is raised here, through dragTo,
        // when the button is let go.
        owner_.dragTo(owner_.position() + along(event->position().toPoint()) - grab_);
    }

private:
    int along(const QPoint& p) const { return owner_.horizontal() ? p.y() : p.x(); }
    SplitterBar& owner_;
    bool dragging_ = false;
    int grab_ = 0;
};

SplitterBar::SplitterBar(Window& window, std::string name, bool horizontal)
    : Control(window, std::move(name), new Bar(*this, window.widget(), horizontal)), horizontal_(horizontal)
{
}

void SplitterBar::dragTo(int position)
{
    if (!enabled()) return;
    setPosition(position);
    raise(ev::SplitterMoved, position);
}

ScrollBar::ScrollBar(Window& window, std::string name)
    : Control(window, std::move(name), new QScrollBar(Qt::Vertical, window.widget()))
{
    bar_ = static_cast<QScrollBar*>(widget());
    // An empty range until setMaximum is called, so the bar starts at 0 with nowhere to scroll.
    bar_->setRange(0, 0);
    // Qt emits this for any change of value, so setPosition raises PositionChanged just as the
    // operator's scrolling does.
    QObject::connect(bar_, &QScrollBar::valueChanged, connections(), [this](int v) { raise(ev::PositionChanged, v); });
}

int ScrollBar::maximum() const { return bar_->maximum(); }
// A negative maximum counts as 0. Lowering it below the position pulls the position along and
// raises the event: at 80, a maximum of 50 reports 50.
void ScrollBar::setMaximum(int maximum) { bar_->setRange(0, std::max(0, maximum)); }
int ScrollBar::position() const { return bar_->value(); }
// Qt holds the value within the range, and setting the value it already has raises nothing.
void ScrollBar::setPosition(int position) { bar_->setValue(position); }

}  // namespace forms
