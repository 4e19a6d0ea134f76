#pragma once
// Before a test counts what a change paints: what earlier changes left to paint is painted first, as
// late as a busy machine lets it come, so that none of it is counted as the change's.
#include <QEvent>
#include <QObject>

#include <initializer_list>

#include "platform/forms/app.h"

namespace testsupport {

// Pumps events until none of the objects is painted for a fifth of a second; false when they never
// come to rest (within half a minute).
inline bool untilUnpainted(std::initializer_list<QObject*> objects)
{
    struct Seen : QObject {
        bool painted = false;
        bool eventFilter(QObject*, QEvent* e) override
        {
            painted = painted || e->type() == QEvent::Paint;
            return false;
        }
    } seen;
    for (QObject* o : objects) o->installEventFilter(&seen);
    bool rest = false;
    for (int i = 0; i < 150 && !rest; ++i) {
        seen.painted = false;
        forms::pumpEventsFor(200);
        rest = !seen.painted;
    }
    for (QObject* o : objects) o->removeEventFilter(&seen);
    return rest;
}

}  // namespace testsupport
