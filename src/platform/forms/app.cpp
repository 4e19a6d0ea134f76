#include "platform/forms/app.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QThread>
#include <QFont>
#include <QScreen>

#include <clocale>

namespace forms {

void ensureApplication()
{
    if (QApplication::instance()) return;
    static int argc = 1;
    static char name[] = "korvel";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    // Qt adopts the system locale; numbers in SQL, JSON and stored texts are always written and
    // read with a decimal point, whatever the workstation's language.
    std::setlocale(LC_NUMERIC, "C");
    // The designed windows assume a 12-pixel CJK font (the platform's 9-point default).
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(12);
    QApplication::setFont(font);
}

int runMessageLoop() { return QApplication::exec(); }
void quitMessageLoop(int exitCode) { QApplication::exit(exitCode); }
void pumpEvents() { QApplication::processEvents(QEventLoop::AllEvents, 50); }

void pumpEventsFor(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

void showWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
void restoreCursor()
{
    if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}
bool waitCursorShown()
{
    return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

int screenWidth()
{
    const QScreen* s = QApplication::primaryScreen();
    return s ? s->geometry().width() : 0;
}
int screenHeight()
{
    const QScreen* s = QApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
}

int cursorX() { return QCursor::pos().x(); }
int cursorY() { return QCursor::pos().y(); }

}  // namespace forms
