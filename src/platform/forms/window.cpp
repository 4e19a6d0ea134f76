#include "platform/forms/window.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <type_traits>
#include <vector>

#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QFileInfo>
#include <QPixmap>
#include <QPointer>
#include <QApplication>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>
#include <QTimer>
#include <QWindow>

#include "platform/dialogs.h"
#include "platform/memoryback.h"
#include "platform/forms/app.h"
#include "platform/forms/controls.h"
#include "platform/forms/placement.h"
#include "platform/forms/qtbridge.h"

namespace forms {

class Window::Widget : public QWidget {
public:
    explicit Widget(Window& owner) : owner_(owner) {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (owner_.loaded_ && !owner_.events_.allows(ev::CloseQuery)) {
            event->ignore();
            return;
        }
        event->accept();
        if (owner_.loaded_) owner_.close();
    }
    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::ActivationChange && owner_.loaded_)
            owner_.raise(isActiveWindow() ? ev::Activated : ev::Deactivated);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Reached when no control of the window took the key.
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && owner_.closesOnEscape_ &&
            owner_.loaded_) {
            event->accept();
            owner_.askToClose();
            return;
        }
        // Enter that no control took presses the window's default button, as in a dialog.
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && owner_.loaded_) {
            for (const auto& control : owner_.controls_) {
                auto* button = dynamic_cast<Button*>(control.get());
                auto* face = button ? qobject_cast<QPushButton*>(button->widget()) : nullptr;
                if (!face || !face->isDefault() || face->isHidden() || !face->isEnabled()) continue;
                event->accept();
                button->click();
                return;
            }
        }
        QWidget::keyPressEvent(event);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        owner_.fitClientArea();
        if (owner_.loaded_) owner_.raise(ev::Resized);
    }
    // A right click on the window itself, where no control took it.
    void mousePressEvent(QMouseEvent* event) override
    {
        QWidget::mousePressEvent(event);
        if (event->button() == Qt::RightButton && owner_.loaded_)
            owner_.raise(ev::RightButtonDown, event->position().toPoint().x(), event->position().toPoint().y());
    }

private:
    Window& owner_;
};

namespace {

// A control moved onto the scrolling canvas keeps where it stood and whether it was shown.
void moveOnto(QWidget* w, QWidget* canvas)
{
    const QRect at = w->geometry();
    const bool hidden = w->isHidden();
    w->setParent(canvas);
    w->setGeometry(at);
    w->setVisible(!hidden);
}

// The windows loaded now, so that a window can tell whether another one is open.
std::vector<Window*>& loadedWindows()
{
    static std::vector<Window*> all;
    return all;
}

void forgetLoaded(const Window* window)
{
    auto& all = loadedWindows();
    all.erase(std::remove(all.begin(), all.end(), window), all.end());
}

// Pop-up windows and the windows they were opened from.
struct PopupLink {
    Window* popup;
    Window* opener;
};
std::vector<PopupLink>& popupLinks()
{
    static std::vector<PopupLink> links;
    return links;
}

void forgetPopupLinks(const Window* window)
{
    auto& links = popupLinks();
    links.erase(std::remove_if(links.begin(), links.end(),
                               [window](const PopupLink& l) { return l.popup == window || l.opener == window; }),
                links.end());
}

}  // namespace

// A borderless window is a pop-up: it never serves as what another window opens over.
static bool isPopUp(const Window* w) { return w->widget()->windowFlags().testFlag(Qt::FramelessWindowHint); }

// What a window opens over: its owner; without one the program's active window; else the window
// opened last that is still shown (a pop-up, borderless, is none); else nothing, the screen.
static const Window* referenceFor(const Window* owner, const Window* opening)
{
    auto usable = [opening](const Window* w) {
        return w && w != opening && w->loaded() && w->widget()->isVisible() && !isPopUp(w);
    };
    if (usable(owner)) return owner;
    const QWidget* active = QApplication::activeWindow();
    for (const Window* w : loadedWindows())
        if (active && w->widget()->window() == active && usable(w)) return w;
    const auto& all = loadedWindows();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (usable(*it)) return *it;
    return nullptr;
}

// The borderless pop-ups of the program that are shown: activating an owner would close one
// opened after them.
static std::vector<const Window*> popupsShown()
{
    std::vector<const Window*> shown;
    for (const Window* w : loadedWindows())
        if (w->widget()->isWindow() && w->widget()->isVisible() && isPopUp(w)) shown.push_back(w);
    return shown;
}

// The window a closing one hands the input to: its owner, else what it was opened over.
static const Window* windowUnder(const Window* closing)
{
    const QWindow* handle = closing->widget()->windowHandle();
    if (const QWindow* owner = handle ? handle->transientParent() : nullptr)
        for (const Window* w : loadedWindows())
            if (w->widget()->windowHandle() == owner && w->widget()->isVisible()) return w;
    return referenceFor(nullptr, closing);
}

// Without a window manager the input goes to no window when the one holding it closes: the
// operator's next click on the window under it only activated that window, and a menu the click
// opened closed again. So the window under it gets the input back, unless a window or pop-up opened
// meanwhile stands above it. With no window active the input is only taken back when a window
// closed with it a moment ago (a question answered, then its document closed), never from another
// program.
static void handInputOnFrom(const Window* closing)
{
    static std::chrono::steady_clock::time_point lastClosedWithInput;
    if (!closing->widget()->isWindow() || isPopUp(closing)) return;
    const auto now = std::chrono::steady_clock::now();
    const QWidget* active = QApplication::activeWindow();
    if (active == closing->widget() || (active && !active->isVisible()))
        lastClosedWithInput = now;
    else if (active || now - lastClosedWithInput >= std::chrono::seconds(2))
        return;
    const Window* under = windowUnder(closing);
    if (!under) return;
    QWidget* next = under->widget()->window();  // a page stands for its main window
    QTimer::singleShot(0, next, [next, before = popupsShown()] {
        const Window* top = referenceFor(nullptr, nullptr);
        if (top && top->widget()->window() == next && popupsShown() == before) next->activateWindow();
    });
}

bool isFormLoaded(const std::string& formName) { return findLoadedForm(formName) != nullptr; }

std::vector<const Window*> loadedWindowsNow() { return {loadedWindows().begin(), loadedWindows().end()}; }

Window* findLoadedForm(const std::string& formName)
{
    for (Window* window : loadedWindows())
        if (window->formName() == formName) return window;
    return nullptr;
}

bool Window::Events::allows(int number)
{
    auto it = handlers.find(number);
    if (it == handlers.end() || !it->second) return true;
    Handler h = it->second;
    return h(Event{number, 0, 0, {}}) != 0;
}

int Window::Events::raise(int number, int a, int b)
{
    auto it = handlers.find(number);
    if (it == handlers.end() || !it->second) return 0;
    Handler h = it->second;
    return h(Event{number, a, b, {}});
}

Window::Window(std::string formName, int outerWidth, int outerHeight, std::string caption)
    : formName_(std::move(formName))
{
    ensureApplication();
    widget_ = std::make_unique<Widget>(*this);
    widget_->setObjectName(toQ(formName_));
    widget_->setWindowTitle(toQ(caption));
    designedWidth_ = std::max(1, outerWidth - kFrameWidth);
    designedHeight_ = std::max(1, outerHeight - kFrameHeight);
    widget_->resize(designedWidth_, designedHeight_);
}

Window::~Window()
{
    if (loaded_) closePopups();
    forgetPopupLinks(this);
    if (modalLoop_) static_cast<QEventLoop*>(modalLoop_)->exit(0);
    if (loaded_) noteWindowClosed();
    forgetLoaded(this);
    controls_.clear();
}

QWidget* Window::widget() const { return widget_.get(); }

void Window::adopt(std::unique_ptr<Control> control)
{
    // A control made once the client area scrolls belongs on the canvas with the others.
    if (QWidget* w = control->widget(); canvas_ && w && w->parentWidget() == widget_.get()) moveOnto(w, canvas_);
    controls_.push_back(std::move(control));
}

Control* Window::find(const std::string& name) const
{
    for (const auto& c : controls_)
        if (c->name() == name) return c.get();
    return nullptr;
}

namespace {
// Deletes a destroyed control or window once the event that destroyed it has been handled.
template <class T>
class Retired : public QObject {
public:
    explicit Retired(std::unique_ptr<T> object) : object_(std::move(object)) {}
    ~Retired() override
    {
        object_.reset();
        // A closed window's widgets, pictures and rows leave the program with it.
        if constexpr (std::is_same_v<T, Window>) platform::giveMemoryBack();
    }

private:
    std::unique_ptr<T> object_;
};
}  // namespace

bool Window::destroyControl(const std::string& name)
{
    for (auto it = controls_.begin(); it != controls_.end(); ++it) {
        if ((*it)->name() != name) continue;
        std::unique_ptr<Control> control = std::move(*it);
        controls_.erase(it);
        if (QWidget* w = control->widget()) {
            w->hide();
            w->deleteLater();
        }
        (new Retired<Control>(std::move(control)))->deleteLater();
        return true;
    }
    return false;
}

std::string Window::caption() const { return fromQ(widget_->windowTitle()); }
void Window::setCaption(const std::string& caption) { widget_->setWindowTitle(toQ(caption)); }

void Window::setBorderless(bool borderless)
{
    const int w = outerWidth(), h = outerHeight();
    borderless_ = borderless;
    widget_->setWindowFlag(Qt::FramelessWindowHint, borderless);
    setOuterSize(w, h);
}

void Window::setBackColour(int colour)
{
    QPalette p = widget_->palette();
    p.setColor(QPalette::Window, toQColour(colour));
    widget_->setPalette(p);
    widget_->setAutoFillBackground(true);
}

void Window::shadeOver(const Window& below, int alpha)
{
    QPixmap backdrop(widget_->size());
    backdrop.fill(Qt::black);
    {
        QPainter painter(&backdrop);
        // Where both stand as placed: a top-level widget's geometry is where it was put at once, where
        // its position through the window system follows only once the window manager has moved it
        // (a sheet shown again showed the main window as it lay under the sheet's place before).
        const QPoint at = widget_->geometry().topLeft() - below.widget_->geometry().topLeft();
        painter.drawPixmap(0, 0, below.widget_->grab(QRect(at, widget_->size())));
        painter.fillRect(backdrop.rect(), QColor(0, 0, 0, std::clamp(alpha, 0, 255)));
    }
    QPalette p = widget_->palette();
    p.setBrush(QPalette::Window, QBrush(backdrop));
    widget_->setPalette(p);
    widget_->setAutoFillBackground(true);
}

void Window::setStayOnTop(bool onTop)
{
    const bool shown = widget_->isVisible();
    widget_->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    // Changing a window flag hides a shown widget.
    if (shown) widget_->show();
}

bool Window::stayOnTop() const { return widget_->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

void Window::showNormal()
{
    if (!loaded_) return;
    widget_->showNormal();
    widget_->raise();
    widget_->activateWindow();
}

void Window::hideLoaded() { widget_->hide(); }

void Window::showWithoutActivating()
{
    if (!loaded_) return;
    widget_->setAttribute(Qt::WA_ShowWithoutActivating);
    widget_->show();
}

bool Window::shown() const { return widget_->isVisible(); }

int Window::frameWidth() const { return borderless_ ? 0 : kFrameWidth; }
int Window::frameHeight() const { return borderless_ ? 0 : kFrameHeight; }
int Window::left() const { return widget_->x(); }
int Window::top() const { return widget_->y(); }
int Window::outerWidth() const { return widget_->width() + frameWidth(); }
int Window::outerHeight() const { return widget_->height() + frameHeight(); }
int Window::clientWidth() const { return canvas_ ? canvas_->width() : widget_->width(); }
int Window::clientHeight() const { return canvas_ ? canvas_->height() : widget_->height(); }

void Window::setOuterRect(int left, int top, int width, int height)
{
    placedByProgram_ = true;
    widget_->move(left, top);
    setOuterSize(width, height);
}

void Window::setOuterSize(int width, int height)
{
    designedWidth_ = std::max(1, width - frameWidth());
    designedHeight_ = std::max(1, height - frameHeight());
    widget_->resize(designedWidth_, designedHeight_);
}

void Window::setMinimumClientSize(int width, int height)
{
    minimumWidth_ = std::max(0, width);
    minimumHeight_ = std::max(0, height);
    const int oldWidth = clientWidth(), oldHeight = clientHeight();
    fitClientArea();
    if (loaded_ && (clientWidth() != oldWidth || clientHeight() != oldHeight)) raise(ev::Resized);
}

int Window::minimumClientWidth() const
{
    if (minimumWidth_ >= 0) return minimumWidth_;
    return widget_->isWindow() ? designedWidth_ : 0;
}

int Window::minimumClientHeight() const
{
    if (minimumHeight_ >= 0) return minimumHeight_;
    return widget_->isWindow() ? designedHeight_ : 0;
}

bool Window::clientScrolls() const
{
    return canvas_ && (canvas_->width() > scroller_->viewport()->width() || canvas_->height() > scroller_->viewport()->height());
}

namespace {

// A focused control on a scrolled client area comes into view, whether the keyboard, a click or
// the program moved the focus there.
void bringFocusIntoView(QWidget* now)
{
    for (QWidget* w = now ? now->parentWidget() : nullptr; w; w = w->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(w);
        if (area && area->property("korvelClientArea").toBool()) {
            area->ensureWidgetVisible(now, 10, 10);
            return;
        }
        if (w->isWindow()) return;
    }
}

}  // namespace

void Window::fitClientArea()
{
    const int minWidth = minimumClientWidth(), minHeight = minimumClientHeight();
    const int width = widget_->width(), height = widget_->height();
    if (!scroller_) {
        if (width >= minWidth && height >= minHeight) return;
        static const bool focusFollowed = [] {
            QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) { bringFocusIntoView(now); });
            return true;
        }();
        (void)focusFollowed;
        scroller_ = new QScrollArea(widget_.get());
        scroller_->setProperty("korvelClientArea", true);
        scroller_->setFrameShape(QFrame::NoFrame);
        scroller_->setFocusPolicy(Qt::NoFocus);
        canvas_ = new QWidget;
        canvas_->resize(width, height);
        // The controls move onto the canvas where they stood, each shown or hidden as before.
        const QObjectList children = widget_->children();  // a copy: each move takes one out
        for (QObject* child : children) {
            auto* w = qobject_cast<QWidget*>(child);
            if (w && w != scroller_ && !w->isWindow()) moveOnto(w, canvas_);
        }
        scroller_->setWidget(canvas_);
        scroller_->show();
    }
    scroller_->setGeometry(0, 0, width, height);
    // A scroll bar along one edge takes its room from the other direction.
    const int bar = scroller_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroller_);
    int viewWidth = width, viewHeight = height;
    if (minWidth > viewWidth) viewHeight -= bar;
    if (minHeight > viewHeight) {
        viewWidth -= bar;
        if (minWidth > viewWidth && minWidth <= width) viewHeight -= bar;
    }
    canvas_->resize(std::max(minWidth, viewWidth), std::max(minHeight, viewHeight));
}

namespace {

// The outer rectangle of the window on the screen; for a page, that of the window holding it.
ScreenRect outerRectOf(const Window& window)
{
    const QWidget* w = window.widget();
    if (w->isWindow()) return {window.left(), window.top(), window.outerWidth(), window.outerHeight()};
    const QWidget* top = w->window();
    return {top->x(), top->y(), top->width(), top->height()};
}

}  // namespace

void Window::placeOnScreen(const Window* over)
{
    const ScreenRect area = availableArea();
    // Never below its designed size: what does not fit scrolls.
    const int width = std::min(std::max(designedWidth_, minimumClientWidth()) + frameWidth(), area.width);
    const int height = std::min(std::max(designedHeight_, minimumClientHeight()) + frameHeight(), area.height);
    widget_->resize(std::max(1, width - frameWidth()), std::max(1, height - frameHeight()));
    const ScreenRect at = placeWindowOver(over ? outerRectOf(*over) : area, width, height, area);
    widget_->move(at.left, at.top);
}

void Window::openMaximised()
{
    placedByProgram_ = true;
    if (!windowManagerRunning()) {
        // Nothing maximises on a bare X server: the window takes the work area as its own rectangle.
        const ScreenRect area = availableArea();
        widget_->setGeometry(area.left, area.top, area.width, area.height);
        return;
    }
    // What the window manager restores it to: its designed size within the screen.
    placeOnScreen(nullptr);
    widget_->setWindowState(widget_->windowState() | Qt::WindowMaximized);
}

void Window::holdControlsCutByTheEdge()
{
    // A control the designed edge cuts in two is still the operator's to reach; one wholly past it
    // belongs to a part the window shows when it grows.
    const QRect client(0, 0, designedWidth_, designedHeight_);
    const int slack = 2;
    for (const QObject* child : widget_->children()) {
        const auto* w = qobject_cast<const QWidget*>(child);
        if (!w || w->isWindow() || w->isHidden() || w == scroller_ || !client.intersects(w->geometry())) continue;
        if (w->geometry().right() + 1 > designedWidth_ + slack) designedWidth_ = w->geometry().right() + 1;
        if (w->geometry().bottom() + 1 > designedHeight_ + slack) designedHeight_ = w->geometry().bottom() + 1;
    }
}

Window::Reach Window::controlsReach() const
{
    Reach reach;
    for (const QObject* child : (canvas_ ? canvas_ : widget_.get())->children())
        if (const auto* w = qobject_cast<const QWidget*>(child); w && !w->isWindow() && !w->isHidden() && w != scroller_) {
            reach.right = std::max(reach.right, w->x() + w->width());
            reach.bottom = std::max(reach.bottom, w->y() + w->height());
        }
    return reach;
}

void Window::load(Window* owner)
{
    if (loaded_) return;
    loaded_ = true;
    closing_ = false;
    noteWindowLoaded();
    loadedWindows().push_back(this);
    raise(ev::Created);
    // The created handler may already have closed the window; it may also change the window's
    // flags, which the native window takes only when made after it.
    if (!loaded_) return;
    if (widget_->isWindow() && !placedByProgram_) {
        holdControlsCutByTheEdge();
        placeOnScreen(referenceFor(owner, this));
    }
    if (owner && owner->loaded_) {
        widget_->winId();
        if (QWindow* handle = widget_->windowHandle()) handle->setTransientParent(owner->widget_->windowHandle());
    } else if (QWindow* handle = widget_->windowHandle()) {
        handle->setTransientParent(nullptr);  // loaded again without the owner of an earlier load
    }
    if (!loadsHidden_) widget_->show();
}

int Window::showModal(Window* owner)
{
    modalResult_ = -1;
    if (!platform::modalWindowsBlock()) {
        load(owner);
        platform::shownModals().push_back({formName_, caption()});
        auto& steps = platform::scriptedModalSteps();
        if (!steps.empty()) {
            platform::ModalStep step = std::move(steps.front());
            steps.pop_front();
            if (loaded_ && step) step(*this);
        }
        if (loaded_) close();
        return modalResult_;
    }
    widget_->setWindowModality(Qt::ApplicationModal);
    load(owner);
    if (loaded_) {
        QEventLoop loop;
        modalLoop_ = &loop;
        loop.exec();
        modalLoop_ = nullptr;
    }
    widget_->setWindowModality(Qt::NonModal);
    return modalResult_;
}

void Window::closeWith(Window& opener)
{
    if (&opener == this) return;
    forgetPopupLinks(this);
    popupLinks().push_back({this, &opener});
}

void Window::closePopups()
{
    for (const auto& c : controls_) c->closePopup();
    std::vector<Window*> popups;
    for (const PopupLink& l : popupLinks())
        if (l.opener == this) popups.push_back(l.popup);
    for (Window* popup : popups) popup->close();
}

void Window::close()
{
    if (!loaded_ || closing_) return;
    closePopups();
    closing_ = true;
    loaded_ = false;
    // Loaded again, it is placed again unless the program places it.
    placedByProgram_ = false;
    forgetLoaded(this);
    forgetPopupLinks(this);
    handInputOnFrom(this);
    widget_->hide();
    raise(ev::Destroyed);
    if (modalLoop_) static_cast<QEventLoop*>(modalLoop_)->exit(0);
    closing_ = false;
    noteWindowClosed();
}

bool Window::askToClose()
{
    if (loaded_) widget_->close();
    return !loaded_;
}

void destroyWindowLater(std::unique_ptr<Window> window)
{
    if (!window) return;
    window->close();
    (new Retired<Window>(std::move(window)))->deleteLater();
}

bool Window::savePng(const std::string& nativePath) const
{
    const QString path = QString::fromUtf8(nativePath.data(), static_cast<qsizetype>(nativePath.size()));
    QDir().mkpath(QFileInfo(path).absolutePath());
    return widget_->grab().save(path, "PNG");
}


}  // namespace forms
