#pragma once
// What an operator on a small screen cannot reach: the visible controls of a window that lie past the
// screen's available area, or past the edge of a box, page or panel that holds them, unless a
// scrolled client area brings them into view.
#include <QScrollArea>
#include <QWidget>

#include <string>
#include <vector>

#include "platform/forms/placement.h"
#include "platform/forms/qtbridge.h"
#include "platform/forms/window.h"

namespace testsupport {

// "name (left,top width x height) past <what>" for each control that cannot be reached; the window's
// own frame counts when it is a window of its own.
inline std::vector<std::string> unreachableControls(const forms::Window& window, const forms::ScreenRect& area)
{
    std::vector<std::string> out;
    const QWidget* top = window.widget();
    const std::string form = window.formName();
    // A window maximised, or filling the work area on a bare X server, has no frame of its own to show.
    const bool fills = top->isMaximized() || top->size() == QSize(area.width, area.height);
    if (top->isWindow() && !fills && (window.left() < area.left || window.top() < area.top ||
                            window.left() + window.outerWidth() > area.right() ||
                            window.top() + window.outerHeight() > area.bottom()))
        out.push_back(form + " itself (" + std::to_string(window.left()) + "," + std::to_string(window.top()) + " " +
                      std::to_string(window.outerWidth()) + "x" + std::to_string(window.outerHeight()) + ") past the screen");
    const int tolerance = 2;
    for (const QWidget* w : top->findChildren<QWidget*>()) {
        // Controls carry their names; the parts Qt builds a widget of are named "qt_...".
        if (w->objectName().isEmpty() || w->objectName().startsWith(QStringLiteral("qt_")) || !w->isVisibleTo(top) || w->isWindow() || w->width() <= 1 || w->height() <= 1)
            continue;
        QRect r(w->mapTo(top, QPoint(0, 0)), w->size());
        std::string past;
        for (const QWidget* p = w->parentWidget(); p && past.empty(); p = p->parentWidget()) {
            const QWidget* viewport = p->parentWidget();
            const auto* client = viewport ? qobject_cast<const QScrollArea*>(viewport->parentWidget()) : nullptr;
            if (client && client->widget() == p && client->property("korvelClientArea").toBool()) {
                // The viewport of a scrolled client area: the canvas scrolls into view, so the canvas's
                // own edges count and the search stops there.
                const QWidget* canvas = client->widget();
                const QRect c(canvas->mapTo(top, QPoint(0, 0)), canvas->size());
                if (!c.adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(r)) past = "the scrolled area";
                r = QRect();
                break;
            }
            const QRect holder(p == top ? QPoint(0, 0) : p->mapTo(top, QPoint(0, 0)), p->size());
            // A control wholly hidden by its box or window lies in a part folded away (it opens on
            // demand, as the window grows or the panel unfolds); one cut in part is out of reach.
            if (!holder.intersects(r)) break;
            if (!holder.adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(r))
                past = p == top                     ? std::string("the window's edge")
                       : p->objectName().isEmpty() ? std::string("its ") + p->metaObject()->className()
                                                   : forms::fromQ(p->objectName());
            if (p == top) break;
        }
        if (!past.empty()) {
            const QRect at(w->mapTo(top, QPoint(0, 0)), w->size());
            out.push_back(form + "." + forms::fromQ(w->objectName()) + " (" + std::to_string(at.x()) + "," +
                          std::to_string(at.y()) + " " + std::to_string(at.width()) + "x" + std::to_string(at.height()) +
                          ") past " + past);
        }
    }
    return out;
}

}  // namespace testsupport
