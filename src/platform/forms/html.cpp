#include "platform/forms/html.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWindow>

#include "platform/forms/htmlview.h"
#include "platform/forms/placement.h"
#include "platform/forms/qtbridge.h"
#include "platform/forms/window.h"

namespace forms {
namespace {

struct Attribute {
    QString name;
    QString value;
};

// "1234" (a Windows colour in decimal) becomes "#rrggbb"; anything else stays.
QString colourValue(const QString& v)
{
    bool ok = false;
    const int c = v.toInt(&ok);
    return ok ? toQColour(c).name() : v;
}

QString quoted(const QString& v) { return QLatin1Char('"') + v.toHtmlEscaped() + QLatin1Char('"'); }

// Attribute values are not quoted in this hypertext; spaces may stand around "=".
std::vector<Attribute> parseAttributes(const QString& s, int pos)
{
    std::vector<Attribute> out;
    const int n = static_cast<int>(s.size());
    while (pos < n) {
        while (pos < n && s[pos].isSpace()) ++pos;
        int start = pos;
        while (pos < n && !s[pos].isSpace() && s[pos] != QLatin1Char('=')) ++pos;
        if (pos == start) {
            ++pos;
            continue;
        }
        Attribute a{s.mid(start, pos - start).toLower(), {}};
        int look = pos;
        while (look < n && s[look].isSpace()) ++look;
        if (look < n && s[look] == QLatin1Char('=')) {
            pos = look + 1;
            while (pos < n && s[pos].isSpace()) ++pos;
            if (pos < n && (s[pos] == QLatin1Char('"') || s[pos] == QLatin1Char('\''))) {
                const QChar q = s[pos++];
                start = pos;
                while (pos < n && s[pos] != q) ++pos;
                a.value = s.mid(start, pos - start);
                ++pos;
            } else {
                start = pos;
                while (pos < n && !s[pos].isSpace()) ++pos;
                a.value = s.mid(start, pos - start);
            }
        }
        out.push_back(std::move(a));
    }
    return out;
}

QString rewriteTag(const QString& tag, std::vector<std::string>& codes)
{
    int i = 0;
    const int n = static_cast<int>(tag.size());
    const bool closing = n > 0 && tag[0] == QLatin1Char('/');
    if (closing) ++i;
    const int nameStart = i;
    while (i < n && !tag[i].isSpace() && tag[i] != QLatin1Char('/')) ++i;
    const QString name = tag.mid(nameStart, i - nameStart).toLower();
    if (name == QLatin1String("br")) return QStringLiteral("<br>");
    if (closing) return name == QLatin1String("font") ? QStringLiteral("</span>") : QStringLiteral("</%1>").arg(name);

    const std::vector<Attribute> attrs = parseAttributes(tag, i);
    if (name == QLatin1String("a")) {
        for (const Attribute& a : attrs)
            if (a.name == QLatin1String("msg") || a.name == QLatin1String("event")) {
                codes.push_back(fromQ(a.value));
                return QStringLiteral("<a href=\"link:%1\">").arg(codes.size() - 1);
            }
        return QStringLiteral("<a>");
    }
    if (name == QLatin1String("image") || name == QLatin1String("img")) {
        for (const Attribute& a : attrs)
            if (a.name == QLatin1String("index")) return QStringLiteral("<img src=\"img:%1\">").arg(a.value.toInt());
        return QString();
    }
    if (name == QLatin1String("font")) {
        QString style;
        for (const Attribute& a : attrs) {
            if (a.name == QLatin1String("size")) style += QStringLiteral("font-size:%1;").arg(a.value);
            if (a.name == QLatin1String("color")) style += QStringLiteral("color:%1;").arg(colourValue(a.value));
            // style=b: bold type
            if (a.name == QLatin1String("style") && a.value.contains(QLatin1Char('b'), Qt::CaseInsensitive))
                style += QStringLiteral("font-weight:bold;");
        }
        return QStringLiteral("<span style=%1>").arg(quoted(style));
    }
    QString out = QLatin1Char('<') + name;
    for (const Attribute& a : attrs) {
        const bool colour = a.name == QLatin1String("bgcolor") || a.name == QLatin1String("color") ||
                            a.name == QLatin1String("bordercolor");
        out += QLatin1Char(' ') + a.name + QLatin1Char('=') + quoted(colour ? colourValue(a.value) : a.value);
    }
    if (name == QLatin1String("table")) out += QStringLiteral(" cellspacing=\"0\" cellpadding=\"2\"");
    return out + QLatin1Char('>');
}

}  // namespace

QString smallHtmlToRichText(const std::string& gbkHtml, std::vector<std::string>& codes)
{
    const QString in = toQ(gbkHtml);
    QString out;
    codes.clear();
    for (qsizetype i = 0; i < in.size();) {
        if (in[i] == QLatin1Char('<')) {
            const qsizetype end = in.indexOf(QLatin1Char('>'), i);
            if (end > i) {
                out += rewriteTag(in.mid(i + 1, end - i - 1).trimmed(), codes);
                i = end + 1;
                continue;
            }
        }
        out += in[i++];
    }
    return out;
}

HtmlView::HtmlView(QWidget* parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (url.scheme() != QLatin1String("link")) return;
        const auto i = static_cast<std::size_t>(url.path().toInt());
        if (i < codes_.size() && onLink) onLink(codes_[i]);
    });
}

void HtmlView::setSmallHtml(const std::string& gbkHtml, const ImageList* images)
{
    images_ = images;
    setHtml(smallHtmlToRichText(gbkHtml, codes_));
}

QVariant HtmlView::loadResource(int type, const QUrl& name)
{
    if (name.scheme() == QLatin1String("img")) {
        const int i = name.path().toInt();
        if (images_ && i >= 0 && i < images_->count()) return images_->at(i).image();
        return QImage();
    }
    return QTextBrowser::loadResource(type, name);
}

QPoint HtmlView::linkPosition(const std::string& code) const
{
    QString href;
    for (std::size_t i = 0; i < codes_.size(); ++i)
        if (codes_[i] == code) {
            href = QStringLiteral("link:%1").arg(i);
            break;
        }
    if (href.isEmpty()) return {-1, -1};
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.charFormat().isAnchor() || f.charFormat().anchorHref() != href) continue;
            QTextCursor c(document());
            c.setPosition(f.position());
            const QRect from = cursorRect(c);
            c.setPosition(f.position() + f.length());
            const QRect to = cursorRect(c);
            return {(from.left() + to.left()) / 2, from.center().y()};
        }
    return {-1, -1};
}

QSize HtmlView::contentSize() const
{
    // Unwrapped: a note keeps to one line and a menu to its widest row. Set only when it is not:
    // the engine lays the whole text out again at every setting, also of the width it has.
    if (document()->textWidth() != -1) document()->setTextWidth(-1);
    const QSizeF s = document()->size();
    return {static_cast<int>(std::ceil(s.width())) + 2 * frameWidth(), static_cast<int>(std::ceil(s.height())) + 2 * frameWidth()};
}

SimpleHtml::SimpleHtml(Window& window, std::string name)
    : Control(window, std::move(name), new HtmlView(window.widget()))
{
    view_ = static_cast<HtmlView*>(widget());
    watch(view_->viewport());
    view_->onLink = [this](const std::string& code) { raise(ev::LinkClicked, 0, 0, code); };
}

void SimpleHtml::setContent(const std::string& html)
{
    // The same text again shows nothing new: no new layout and no repaint (a refilled page whose
    // pager bar reads as before).
    if (html == content_) return;
    content_ = html;
    view_->setSmallHtml(content_, &images_);
}

void SimpleHtml::setImageList(const ImageList& images)
{
    images_ = images;
    view_->setSmallHtml(content_, &images_);
}

// The tip is a note beside the window, not a menu that takes over: a tool-tip kind of window that
// never takes the keyboard or grabs the mouse. A press elsewhere or a key closes it and still goes
// where it was meant to go.
class QTip::Popup : public QWidget {
public:
    Popup(QTip& tip, QWidget* parent) : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint), tip_(tip)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TranslucentBackground);
        view = new HtmlView(this);
        view->setFrameShape(QFrame::NoFrame);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->viewport()->setAutoFillBackground(false);
        view->setStyleSheet(QStringLiteral("background: transparent"));
        view->setFocusPolicy(Qt::NoFocus);
        view->viewport()->setFocusPolicy(Qt::NoFocus);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(3, 3, 3, 3);
        layout->addWidget(view);
    }
    HtmlView* view;

    // Below the reference point when the balloon fits under it, else above it, within the screen;
    // the stem points at the reference point from the balloon's near edge.
    void place(int x, int y)
    {
        const QSize s = view->contentSize();
        const ScreenRect at = placePopup({x, y, 0, 0}, s.width() + 6, s.height() + 6 + tip_.stem_, availableArea());
        above_ = at.top < y;
        layout()->setContentsMargins(3, above_ ? 3 : 3 + tip_.stem_, 3, above_ ? 3 + tip_.stem_ : 3);
        view->setFixedSize(s);
        setFixedSize(at.width, at.height);
        move(at.left, at.top);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, tip_.cornerW_ > 1);
        p.setPen(toQColour(tip_.border_));
        p.setBrush(QColor(0xFF, 0xFF, 0xE1));
        const int stem = tip_.stem_;
        const QRectF body(0.5, (above_ ? 0 : stem) + 0.5, width() - 1, height() - stem - 1);
        QPainterPath path;
        path.addRoundedRect(body, std::max(0, tip_.cornerW_ / 2), std::max(0, tip_.cornerH_ / 2));
        if (stem > 0) {
            // The stem runs from the reference point (the top-left corner, or the bottom-left one of a
            // balloon above it) into the balloon.
            const double tipY = above_ ? height() - 0.5 : 0.5, baseY = above_ ? height() - stem - 1.0 : stem + 1.0;
            QPainterPath stemPath;
            stemPath.moveTo(0.5, tipY);
            stemPath.lineTo(0.5, baseY);
            stemPath.lineTo(stem + 1.0, baseY);
            stemPath.closeSubpath();
            path = path.united(stemPath);
        }
        p.drawPath(path);
    }
    void showEvent(QShowEvent* e) override
    {
        QWidget::showEvent(e);
        qApp->installEventFilter(this);
    }
    void hideEvent(QHideEvent* e) override
    {
        // A click handed on keeps the watch until its release has followed the press.
        if (!handingOn_) qApp->removeEventFilter(this);
        QWidget::hideEvent(e);
        tip_.raise(ev::TipHidden);
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Left behind by its window it would point at nothing.
        const QEvent::Type t = e->type();
        if ((t == QEvent::Move || t == QEvent::Hide || t == QEvent::Close) && parentWidget() && watched == parentWidget()->window()) {
            hide();
            return false;
        }
        if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick) {
            // The window system hands the click to the tip's own window first, then Qt to the widget in it.
            auto* w = qobject_cast<QWidget*>(watched);
            const bool onTip = watched == windowHandle() || (w && w->window() == this);
            const bool handed = onTip && note && handOn(static_cast<QMouseEvent*>(e));
            if (t == QEvent::MouseButtonRelease && handingOn_ && !handed) endHandingOn();
            if (handed) return true;
            if (t == QEvent::MouseButtonPress && !onTip) hide();
        } else if (t == QEvent::KeyPress) {
            hide();
        }
        return false;
    }

private:
    // A note over the box it points at never takes the click meant for the box: it goes, and the
    // press and its release go to the window it belongs to, which hands them to the box as any
    // click of its own (a drop-down box opens its list on the press and keeps it open).
    bool handOn(QMouseEvent* e)
    {
        if (e->type() == QEvent::MouseButtonRelease) {
            if (!handingOn_) return true;
            endHandingOn();
        } else {
            handingOn_ = true;  // keeps the watch through the hide
            hide();
        }
        QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
        QWindow* into = owner && owner->isVisible() ? owner->windowHandle() : nullptr;
        if (!into) return true;
        const QPointF global = e->globalPosition();
        QMouseEvent copy(e->type(), into->mapFromGlobal(global), global, e->button(), e->buttons(), e->modifiers());
        QCoreApplication::sendEvent(into, &copy);
        return true;
    }
    void endHandingOn()
    {
        handingOn_ = false;
        if (!isVisible()) qApp->removeEventFilter(this);
    }

    QTip& tip_;
    bool handingOn_ = false;
    bool above_ = false;

public:
    bool note = false;

private:
};

QTip::QTip(Window& window, std::string name) : Control(window, std::move(name), nullptr)
{
    popup_ = new Popup(*this, window.widget());
    popup_->view->onLink = [this](const std::string& code) { raise(ev::LinkClicked, 0, 0, code); };
}

QTip::~QTip()
{
    popup_->view->onLink = nullptr;
    delete popup_;
}

void QTip::setImageList(const ImageList& images)
{
    images_ = images;
    viewText_.clear();
}
void QTip::setCornerRounding(int width, int height)
{
    cornerW_ = width;
    cornerH_ = height;
}
void QTip::setBorderColour(int colour) { border_ = colour; }

void QTip::showAt(int x, int y, const std::string& html)
{
    text_ = html;
    x_ = x;
    y_ = y;
    // The balloon of each save says the same: laid out once.
    if (html != viewText_ || popup_->view->document()->revision() != viewRevision_) {
        popup_->view->setSmallHtml(text_, &images_);
        viewText_ = html;
        viewRevision_ = popup_->view->document()->revision();
    }
    // A note (no links) hands every click on to what it covers; only a menu of links takes clicks.
    popup_->note = html.find("<a ") == std::string::npos && html.find("<A ") == std::string::npos;
    popup_->place(x, y);
    popup_->show();
    raise(ev::TipShown);
}

void QTip::hide() { popup_->hide(); }
void QTip::closePopup()
{
    if (shown()) hide();
}
bool QTip::shown() const { return popup_->isVisible(); }
HtmlView& QTip::view() const { return *popup_->view; }
QWidget* QTip::popup() const { return popup_; }

}  // namespace forms
