// The yardstick of the start-up benchmark: a Qt Widgets program that shows one window. It writes
// one byte to its standard output when the window is shown, and ends.
#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <unistd.h>

namespace {
class ShownProbe : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            (void)!::write(1, "S", 1);
            ::_exit(0);
        }
        return false;
    }
};
}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ShownProbe probe;
    app.installEventFilter(&probe);
    QWidget window;
    window.resize(469, 342);
    window.setWindowTitle(QStringLiteral("window"));
    window.show();
    return app.exec();
}
