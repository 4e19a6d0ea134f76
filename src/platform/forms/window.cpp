#include "platform/forms/window.h"

#include <algorithm>
#include <vector>

#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QFileInfo>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QWidget>
#include <QWindow>

#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/controls.h"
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

bool isFormLoaded(const std::string& formName) { return findLoadedForm(formName) != nullptr; }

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
    widget_->resize(std::max(1, outerWidth - kFrameWidth), std::max(1, outerHeight - kFrameHeight));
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

void Window::adopt(std::unique_ptr<Control> control) { controls_.push_back(std::move(control)); }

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

void Window::setOpacity(int alpha) { widget_->setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0); }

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

int Window::frameWidth() const { return borderless_ ? 0 : kFrameWidth; }
int Window::frameHeight() const { return borderless_ ? 0 : kFrameHeight; }
int Window::left() const { return widget_->x(); }
int Window::top() const { return widget_->y(); }
int Window::outerWidth() const { return widget_->width() + frameWidth(); }
int Window::outerHeight() const { return widget_->height() + frameHeight(); }
int Window::clientWidth() const { return widget_->width(); }
int Window::clientHeight() const { return widget_->height(); }

void Window::setOuterRect(int left, int top, int width, int height)
{
    widget_->move(left, top);
    setOuterSize(width, height);
}

void Window::setOuterSize(int width, int height)
{
    widget_->resize(std::max(1, width - frameWidth()), std::max(1, height - frameHeight()));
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
    forgetLoaded(this);
    forgetPopupLinks(this);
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
