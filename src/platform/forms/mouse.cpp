#include "platform/forms/mouse.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QWidget>
#include <QWindow>

#include "platform/forms/control.h"
#include "platform/forms/lists.h"

namespace forms {
namespace {

// Moves a widget with the mouse from the press on the pressed widget (the moved one or a child of
// it) until the button is released.
class MouseDrag : public QObject {
public:
    MouseDrag(QWidget* pressed, QWidget* moved, QPoint pressedAt)
        : QObject(pressed), widget_(pressed), moved_(moved), start_(pressed->mapToGlobal(pressedAt)), origin_(moved->pos())
    {
        // On the application: the press that starts the drag is still passing the widget's own
        // filters, which must not change meanwhile.
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != widget_) return false;
        if (event->type() == QEvent::MouseMove) {
            moved_->move(origin_ + static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - start_);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            QCoreApplication::instance()->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* widget_;
    QWidget* moved_;
    QPoint start_;
    QPoint origin_;
};

}  // namespace

void dragWithMouse(Control& control, int x, int y)
{
    if (QWidget* widget = control.widget()) new MouseDrag(widget, widget, QPoint(x, y));
}

void dragWindowWithMouse(Control& control, int x, int y)
{
    QWidget* widget = control.widget();
    if (!widget) return;
    QWidget* window = widget->window();
    // The window manager moves it where it can (as a title bar drag); otherwise it follows here.
    if (window->windowHandle() && window->windowHandle()->startSystemMove()) return;
    new MouseDrag(widget, window, QPoint(x, y));
}

int listItemAt(const ListView& list, int x, int y)
{
    // The list's widget is its tree; its mouse events come from the tree's item area.
    const auto* tree = static_cast<const QTreeWidget*>(list.widget());
    QTreeWidgetItem* item = tree->itemAt(QPoint(x, y));
    return item ? tree->indexOfTopLevelItem(item) : -1;
}

}  // namespace forms
