// The main program as it starts, with a probe that writes one byte to its standard output when
// the login window is shown, and ends.
#include "common/dialogs/messagebox.h"
#include "platform/forms/app.h"
#include "shell/program.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <unistd.h>

namespace {
class ShownProbe : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == QStringLiteral("LoginForm")) {
            (void)!::write(1, "S", 1);
            ::_exit(0);
        }
        return false;
    }
};
}  // namespace

int main()
{
    forms::ensureApplication();
    installMessageBox();
    static ShownProbe probe;
    QApplication::instance()->installEventFilter(&probe);
    return startProgram();
}
