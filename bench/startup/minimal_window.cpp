// The yardstick of the start-up benchmark: a Qt Widgets program that shows one window. It writes
// one byte to its standard output when the window is shown, and ends. With the argument "text" the
// window holds one line of Chinese text in the program's font, which makes Qt set up its fonts.
#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QWidget>

#include <cstring>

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
    if (argc > 1 && std::strcmp(argv[1], "text") == 0) {
        QFont font(QStringLiteral("Noto Sans CJK SC"));
        font.setPixelSize(12);
        QApplication::setFont(font);
        auto* label = new QLabel(QString::fromUtf16(u"\u767b\u5f55\u7cfb\u7edf"), &window);
        label->move(20, 20);
    }
    window.show();
    return app.exec();
}
