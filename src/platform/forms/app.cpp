#include "platform/forms/app.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QAbstractScrollArea>
#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPixmapCache>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QCursor>
#include <QDesktopServices>
#include <QUrl>
#include <QWidget>
#include <QWindow>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>
#include <QFont>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <vector>

#include "platform/dialogs.h"
#include "platform/forms/exitwatch.h"
#include "platform/files.h"
#include "platform/forms/placement.h"
#include "platform/forms/window.h"
#include "platform/forms/qtbridge.h"
#include "platform/typedinput.h"

namespace forms {
namespace {

// Each press of a key or a mouse button begins an operator action: a failure told in it is not
// told again before the next one.
class OperatorActions : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) platform::beginOperatorAction();
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) windowShown();
        return false;
    }
};

}  // namespace

namespace {

// Text typed, committed by an input method, pasted (by keys, the context menu or the middle button)
// or dropped into a plain edit box or a grid's cell editor reaches the data as GBK, which has no
// form for some characters: they would be stored as "?". Such input is refused before it enters
// the box, with the characters named, and so is input that would make the box wider than its
// column (of a text given at once, what fits goes in).
class OutsideGbkFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod: {
            if (!typedInto(watched)) return false;
            QString text;
            if (event->type() == QEvent::InputMethod) {
                text = static_cast<QInputMethodEvent*>(event)->commitString();
            } else {
                auto* key = static_cast<QKeyEvent*>(event);
                if (key->matches(QKeySequence::Paste) && watched->property(kPastesWhole).toBool())
                    return pasteWhole(static_cast<QLineEdit*>(watched)), true;
                text = key->matches(QKeySequence::Paste) ? QGuiApplication::clipboard()->text() : key->text();
                // Keys that edit rather than insert (Backspace, Enter, Tab) bring control characters.
                if (!key->matches(QKeySequence::Paste))
                    for (const QChar c : text)
                        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
            }
            return refused(watched, event, text, Place::OverSelection);
        }
        case QEvent::ContextMenu: {
            QWidget* box = boxOf(watched);
            return box && offerMenu(box, static_cast<QContextMenuEvent*>(event));
        }
        case QEvent::MouseButtonRelease: {
            // The selection's text goes in where the middle button was pressed (X11).
            QWidget* box = boxOf(watched);
            QClipboard* clipboard = QGuiApplication::clipboard();
            if (!box || static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton || !clipboard->supportsSelection())
                return false;
            return refused(box, event, clipboard->text(QClipboard::Selection), Place::AtCaret);
        }
        case QEvent::Drop: {
            QWidget* box = boxOf(watched);
            auto* drop = static_cast<QDropEvent*>(event);
            if (!box || !drop->mimeData()) return false;
            // Moved within the box, the text keeps its width.
            const bool moved = drop->source() == box && drop->dropAction() == Qt::MoveAction;
            if (!refused(box, event, drop->mimeData()->text(), moved ? Place::Nowhere : Place::AtCaret)) return false;
            drop->setDropAction(Qt::IgnoreAction);
            drop->ignore();
            return true;
        }
        default:
            return false;
        }
    }

private:
    // Where input goes: over the selection (keys, a paste by keys or the menu), beside it at the
    // caret (the middle button, a drop), or nowhere new (a move within the box).
    enum class Place { OverSelection, AtCaret, Nowhere, Whole };

    static bool typedInto(const QObject* box)
    {
        if (auto* line = qobject_cast<const QLineEdit*>(box)) return !line->isReadOnly();
        if (auto* plain = qobject_cast<const QPlainTextEdit*>(box)) return !plain->isReadOnly();
        const auto* rich = qobject_cast<const QTextEdit*>(box);
        return rich && !rich->isReadOnly() && !box->property(kKeepsAnyText).toBool();
    }

    // The box an event reached: a multi-line box takes mouse, menu and drop events on its viewport.
    static QWidget* boxOf(QObject* watched)
    {
        if (typedInto(watched)) return static_cast<QWidget*>(watched);
        QObject* parent = watched->parent();
        auto* area = qobject_cast<QAbstractScrollArea*>(parent);
        return area && area->viewport() == watched && typedInto(area) ? area : nullptr;
    }

    // The name a refusal gives the box: its caption, else what it is.
    static std::string boxName(const QObject* box)
    {
        const QString caption = box->property(kFieldCaption).toString();
        return caption.isEmpty() ? std::string("输入") : fromQ(caption);
    }

    static void tell(std::string message)
    {
        // Shown after the event, so that no box opens inside the editor's own handling.
        postToLoop([message = std::move(message)] { showMessageBox(message, 0, "提示"); });
    }

    // True, with the operator told, when the input may not enter the box.
    static bool refused(QObject* box, QEvent* event, const QString& input, Place place)
    {
        if (input.isEmpty()) return false;
        const std::string outside = platform::charactersOutsideGbk(input.toStdU16String());
        if (!outside.empty()) {
            tell(platform::outsideGbkRefusal(boxName(box), outside));
            return true;
        }
        return place != Place::Nowhere && tooWide(box, event, input, place);
    }

    // The clipboard's first line, checked as any input is, becomes the box's whole text.
    static void pasteWhole(QLineEdit* line)
    {
        const QString pasted = QGuiApplication::clipboard()->text().split(QChar(u'\n')).value(0).trimmed();
        if (refused(line, nullptr, pasted, Place::Whole)) return;
        line->setText(pasted);
        line->end(false);
    }

    // The box's standard menu (an event on a multi-line box's viewport has the viewport's
    // position), its 粘贴 checked as a paste by keys is.
    static bool offerMenu(QWidget* box, QContextMenuEvent* event)
    {
        QMenu* menu = nullptr;
        if (auto* line = qobject_cast<QLineEdit*>(box)) menu = line->createStandardContextMenu();
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) menu = plain->createStandardContextMenu(event->pos());
        else if (auto* rich = qobject_cast<QTextEdit*>(box)) menu = rich->createStandardContextMenu(event->pos());
        if (!menu) return false;
        // A line box's actions have no names: its 粘贴 is the one that shows the paste keys.
        const QString pasteKeys = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        for (QAction* action : menu->actions()) {
            if (action->objectName() != QStringLiteral("edit-paste") && !action->text().endsWith(pasteKeys)) continue;
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            QObject::connect(action, &QAction::triggered, box, [box] {
                if (box->property(kPastesWhole).toBool()) return pasteWhole(static_cast<QLineEdit*>(box));
                QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
                if (refused(box, &paste, QGuiApplication::clipboard()->text(), Place::OverSelection)) return;
                if (auto* line = qobject_cast<QLineEdit*>(box)) line->paste();
                else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) plain->paste();
                else if (auto* rich = qobject_cast<QTextEdit*>(box)) rich->paste();
            });
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
        return true;
    }

    // The box's text with the input put over its selection (or over the range an input method
    // names, or beside the selection at the caret), as the box would make it.
    static QString textAfter(QObject* watched, QEvent* event, const QString& input, Place place)
    {
        if (place == Place::Whole) return input;
        QString text;
        int caret = 0, from = 0, to = 0;
        if (auto* line = qobject_cast<QLineEdit*>(watched)) {
            text = line->text();
            caret = line->cursorPosition();
            from = line->hasSelectedText() ? line->selectionStart() : caret;
            to = line->hasSelectedText() ? line->selectionEnd() : caret;
        } else {
            QTextCursor cursor;
            if (auto* plain = qobject_cast<QPlainTextEdit*>(watched)) cursor = plain->textCursor();
            else if (auto* rich = qobject_cast<QTextEdit*>(watched)) cursor = rich->textCursor();
            if (cursor.document()) text = cursor.document()->toPlainText();
            caret = cursor.position();
            from = cursor.selectionStart();
            to = cursor.selectionEnd();
        }
        if (event && event->type() == QEvent::InputMethod) {
            const auto* commit = static_cast<QInputMethodEvent*>(event);
            if (commit->replacementLength() > 0) {
                from = caret + commit->replacementStart();
                to = from + commit->replacementLength();
            }
        }
        if (place == Place::AtCaret) from = to = caret;
        from = std::clamp(from, 0, static_cast<int>(text.size()));
        to = std::clamp(to, from, static_cast<int>(text.size()));
        return text.replace(from, to - from, input);
    }

    static bool fits(QObject* watched, QEvent* event, const QString& input, Place place, int width)
    {
        return platform::widthProblem(fromQ(textAfter(watched, event, input, place)), width).empty();
    }

    // Puts the text into the box as the input would have: over the selection, or at the caret.
    static void putIn(QObject* box, const QString& text, Place place)
    {
        if (auto* line = qobject_cast<QLineEdit*>(box)) {
            if (place == Place::AtCaret) line->deselect();
            line->insert(text);
            return;
        }
        auto* plain = qobject_cast<QPlainTextEdit*>(box);
        auto* rich = qobject_cast<QTextEdit*>(box);
        QTextCursor cursor = plain ? plain->textCursor() : rich->textCursor();
        if (place == Place::AtCaret) cursor.clearSelection();
        cursor.insertText(text);
        if (plain) plain->setTextCursor(cursor);
        else rich->setTextCursor(cursor);
    }

    // Input the column cannot hold is refused. Of a text given at once (pasted, dropped, committed
    // by an input method) what fits goes in, as keys typed one by one would have left it, so that
    // the operator corrects it in the box rather than finding it gone.
    static bool tooWide(QObject* watched, QEvent* event, const QString& input, Place place)
    {
        const int width = watched->property(kStoredWidth).toInt();
        // A date or time is read whole when the box is left, and stored in its own short form.
        if (width <= 0 || watched->property(kTypedAsDate).toInt() != 0) return false;
        const std::string problem = platform::widthProblem(fromQ(textAfter(watched, event, input, place)), width);
        if (problem.empty()) return false;
        std::string message = platform::fieldProblem(fromQ(watched->property(kFieldCaption).toString()), problem);
        // A box whose text is read whole (a date) takes no beginning of it.
        if (place == Place::Whole) {
            tell(message);
            return true;
        }
        // The longest beginning that fits (the input holds no surrogate pairs: GBK has none).
        qsizetype low = 0, high = input.size() - 1;
        while (low < high) {
            const qsizetype middle = (low + high + 1) / 2;
            if (fits(watched, event, input.left(middle), place, width)) low = middle;
            else high = middle - 1;
        }
        if (low > 0) {
            message += "，只放入了前" + std::to_string(low) + "个字符";
            if (event && event->type() == QEvent::InputMethod) {
                auto* commit = static_cast<QInputMethodEvent*>(event);
                commit->setCommitString(input.left(low), commit->replacementStart(), commit->replacementLength());
                tell(message);
                return false;
            }
            putIn(watched, input.left(low), place);
        }
        tell(message);
        return true;
    }
};

}  // namespace

constexpr int kPixmapCacheKb = 2048;

void ensureApplication()
{
    if (QApplication::instance()) return;
    static int argc = 1;
    static char name[] = "korvel";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    // One locale for the whole program: every calendar and date box speaks Chinese.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QApplication::instance()->installEventFilter(new OutsideGbkFilter(QApplication::instance()));
    // Qt adopts the system locale; numbers in SQL, JSON and stored texts are always written and
    // read with a decimal point, whatever the workstation's language.
    std::setlocale(LC_NUMERIC, "C");
    // The designed windows assume a 12-pixel CJK font (the platform's 9-point default).
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(12);
    QApplication::setFont(font);
    QCoreApplication::instance()->installEventFilter(new OperatorActions(QCoreApplication::instance()));
    // The toolkit's cache of drawn pixmaps keeps those of every window ever opened (a page's icons
    // are new pixmaps each time it opens) up to its limit of 10 MB, which an hour at the counter
    // fills: kept to what the open windows use.
    QPixmapCache::setCacheLimit(kPixmapCacheKb);
}

bool loadToolkitTranslations()
{
    ensureApplication();
    static QTranslator* translator = nullptr;
    if (translator) return true;
    auto* loaded = new QTranslator(QCoreApplication::instance());
    // "qt_zh_CN" gathers the base module's texts with those of the other modules.
    if (!loaded->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete loaded;
        return false;
    }
    QCoreApplication::installTranslator(loaded);
    translator = loaded;
    return true;
}

int runMessageLoop() { return QApplication::exec(); }
void quitMessageLoop(int exitCode) { QApplication::exit(exitCode); }
void pumpEvents() { QApplication::processEvents(QEventLoop::AllEvents, 50); }

namespace {
void pumpFor(int milliseconds, QEventLoop::ProcessEventsFlags flags)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QApplication::processEvents(flags, 10);
        QThread::msleep(5);
    }
}
}  // namespace

void pumpEventsFor(int milliseconds) { pumpFor(milliseconds, QEventLoop::AllEvents); }
void pumpEventsLeavingInputFor(int milliseconds) { pumpFor(milliseconds, QEventLoop::ExcludeUserInputEvents); }

void beep() { QApplication::beep(); }

void postToLoop(std::function<void()> fn)
{
    ensureApplication();
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

namespace {
std::vector<std::function<void()>> exitCallbacks;
bool exitWasRequested = false;
bool endWhenNoWindow = false;
int liveWindowCount = 0;
}  // namespace

void addExitCallback(std::function<void()> callback) { exitCallbacks.push_back(std::move(callback)); }

void runExitCallbacks()
{
    std::vector<std::function<void()>> callbacks;
    callbacks.swap(exitCallbacks);
    for (auto& callback : callbacks)
        if (callback) callback();
}

void exitProgram(int exitCode)
{
    exitWasRequested = true;
    quitMessageLoop(exitCode);
}

bool exitRequested() { return exitWasRequested; }

void setEndWhenNoWindowLeft(bool on)
{
    ensureApplication();
    // This rule replaces Qt's own, which would also count a closed message box as the last window.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    endWhenNoWindow = on;
    exitWasRequested = false;
}

void noteWindowLoaded() { ++liveWindowCount; }

void noteWindowClosed()
{
    if (liveWindowCount > 0) --liveWindowCount;
    // Not posted: the loop may end before it would run.
    checkForTheLastWindow();
    if (liveWindowCount == 0 && endWhenNoWindow)
        postToLoop([] {
            if (liveWindowCount == 0 && endWhenNoWindow) quitMessageLoop(0);
        });
}

int loadedWindowCount() { return liveWindowCount; }

void showWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
void restoreCursor()
{
    if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}
bool waitCursorShown()
{
    return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

namespace {
// A screen a test fixed: its size and its available area (width 0: the real screen).
struct TestScreen {
    int width = 0, height = 0;
    ScreenRect available;
} testScreen;
}  // namespace

void setScreenForTesting(int width, int height, int bottomPanel)
{
    setScreenForTesting(width, height, ScreenRect{0, 0, width, height - bottomPanel});
}
void setScreenForTesting(int width, int height, const ScreenRect& available) { testScreen = {width, height, available}; }

namespace {
// Off screen (the tests) there is no real screen, only the platform's small stand-in: a large one
// takes its place, so that windows keep their designed sizes unless a test fixes a screen.
bool offScreen()
{
    ensureApplication();
    return QGuiApplication::platformName() == QStringLiteral("offscreen");
}
constexpr int kOffScreenWidth = 1920, kOffScreenHeight = 1080;
}  // namespace

int screenWidth()
{
    if (testScreen.width > 0) return testScreen.width;
    if (offScreen()) return kOffScreenWidth;
    const QScreen* s = QApplication::primaryScreen();
    return s ? s->geometry().width() : 0;
}
int screenHeight()
{
    if (testScreen.width > 0) return testScreen.height;
    if (offScreen()) return kOffScreenHeight;
    const QScreen* s = QApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
}

ScreenRect availableArea()
{
    if (testScreen.width > 0) return testScreen.available;
    if (offScreen()) return {0, 0, kOffScreenWidth, kOffScreenHeight};
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect r = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    return {r.x(), r.y(), r.width(), r.height()};
}

void workAreaRect(int& left, int& top, int& width, int& height)
{
    const ScreenRect r = availableArea();
    left = r.left, top = r.top, width = r.width, height = r.height;
}

namespace {
int windowManagerOverride = -1;
}  // namespace

void setWindowManagerForTesting(int running) { windowManagerOverride = running; }

bool windowManagerRunning()
{
    if (windowManagerOverride >= 0) return windowManagerOverride != 0;
    ensureApplication();
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return false;
    // A window manager names its check window on the root (EWMH).
    static const char name[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
    bool running = false;
    if (atom && atom->atom != XCB_NONE) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_get_property_reply_t* value = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
        running = value && xcb_get_property_value_length(value) >= 4;
        std::free(value);
    }
    std::free(atom);
    return running;
}

int cursorX() { return QCursor::pos().x(); }
int cursorY() { return QCursor::pos().y(); }

bool openWithDesktop(const std::string& target)
{
    if (target.empty()) return false;
    if (!platform::modalWindowsBlock()) {
        platform::shownModals().push_back({"desktop", target});
        return true;
    }
    const QString text = toQ(target);
    const bool web = text.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
                     text.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
    if (web) return QDesktopServices::openUrl(QUrl(text));
    const std::string native = platform::toNativePath(target);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromUtf8(native.data(), static_cast<qsizetype>(native.size()))));
}

}  // namespace forms
