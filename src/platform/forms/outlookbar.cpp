/*
 * Builds the bar from push buttons and plain child widgets inside one BarArea, which holds the
 * entry list, while OutlookBar itself keeps only the current index and the header height. Adding
 * or choosing an entry, changing the header height and resizing the bar each end in layOut, which
 * works out every position afresh from these values. A header click arrives through Qt's clicked
 * signal, so clickEntry and the operator's mouse share one path that raises EntryClicked;
 * setCurrentEntry goes round it and raises nothing.
 */
#include "platform/forms/outlookbar.h"

#include <algorithm>
#include <functional>
#include <vector>

#include <QPushButton>
#include <QRect>
#include <QResizeEvent>
#include <QWidget>

#include "platform/forms/qtbridge.h"
#include "platform/forms/window.h"

namespace forms {
namespace {

// An entry's place in the vector is its index. Both widgets are children of the BarArea, so the
// pointers here own nothing.
struct Entry {
    QPushButton* header;
    QWidget* room;
    int number;
};

// The bar's own widget; it lays its entries out again whenever it changes size.
class BarArea : public QWidget {
public:
    explicit BarArea(QWidget* parent) : QWidget(parent) {}
    std::vector<Entry> entries;
    // Empty until the OutlookBar constructor's body runs, which is why resizeEvent tests it before
    // the call.
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (onResize) onResize();
    }
};

// The cast holds because the constructor hands Control a BarArea as its widget.
BarArea& barAreaOf(QWidget* w) { return *static_cast<BarArea*>(w); }

const char* const kHeaderStyle =
    "QPushButton{border:1px solid #A0A8B8;background:#E4E8F0;text-align:left;padding-left:8px}";
const char* const kCurrentStyle =
    "QPushButton{border:1px solid #6078A8;background:#C8D8F0;font-weight:bold;text-align:left;padding-left:8px}";

bool rectOf(const QWidget* w, int& left, int& top, int& width, int& height)
{
    const QRect r = w->geometry();
    left = r.left();
    top = r.top();
    width = r.width();
    height = r.height();
    return true;
}

}  // namespace

OutlookBar::OutlookBar(Window& window, std::string name) : Control(window, std::move(name), new BarArea(window.widget()))
{
    barAreaOf(widget()).onResize = [this] { layOut(); };
}

int OutlookBar::addEntry(const std::string& text, int number)
{
    BarArea& area = barAreaOf(widget());
    const int index = entryCount();
    auto* header = new QPushButton(toQ(text), &area);
    // A click on a header leaves the keyboard focus where it was.
    header->setFocusPolicy(Qt::NoFocus);
    auto* room = new QWidget(&area);
    watch(header);
    // The index is captured by value, which stays right because entries are only appended or all
    // cleared together. The layout is changed before the event is raised, so a handler already
    // finds the new entry current and its room visible.
    QObject::connect(header, &QPushButton::clicked, connections(), [this, index] {
        current_ = index;
        layOut();
        raise(ev::EntryClicked, index);
    });
    area.entries.push_back({header, room, number});
    // Applies to the first entry, also the first one after clear(); later entries leave the choice
    // alone.
    if (current_ < 0) current_ = 0;
    layOut();
    // Qt keeps a child added to a visible parent hidden until it is shown. The room needs no such
    // call, as layOut sets its visibility.
    header->show();
    return index;
}

void OutlookBar::clear()
{
    BarArea& area = barAreaOf(widget());
    for (Entry& e : area.entries) {
        e.header->hide();
        e.room->hide();
        // Deletion waits for the event loop because clear() may be called from an EntryClicked
        // handler, while the clicked button is still sending its signal. Hiding first takes the
        // widgets off the screen at once.
        e.header->deleteLater();
        e.room->deleteLater();
    }
    area.entries.clear();
    current_ = -1;
}

int OutlookBar::entryCount() const { return static_cast<int>(barAreaOf(widget()).entries.size()); }

std::string OutlookBar::entryText(int index) const
{
    if (index < 0 || index >= entryCount()) return std::string();
    return fromQ(barAreaOf(widget()).entries[static_cast<std::size_t>(index)].header->text());
}

void OutlookBar::setEntryText(int index, const std::string& text)
{
    if (index >= 0 && index < entryCount())
        barAreaOf(widget()).entries[static_cast<std::size_t>(index)].header->setText(toQ(text));
}

int OutlookBar::entryNumber(int index) const
{
    if (index < 0 || index >= entryCount()) return 0;
    return barAreaOf(widget()).entries[static_cast<std::size_t>(index)].number;
}

void OutlookBar::setEntryHeight(int height)
{
    entryHeight_ = std::max(1, height);
    layOut();
}

void OutlookBar::setCurrentEntry(int index)
{
    if (index < 0 || index >= entryCount()) return;
    current_ = index;
    layOut();
}

void OutlookBar::clickEntry(int index)
{
    if (index >= 0 && index < entryCount() && enabled())
        barAreaOf(widget()).entries[static_cast<std::size_t>(index)].header->click();
}

bool OutlookBar::headerRect(int index, int& left, int& top, int& width, int& height) const
{
    if (index < 0 || index >= entryCount()) return false;
    return rectOf(barAreaOf(widget()).entries[static_cast<std::size_t>(index)].header, left, top, width, height);
}

bool OutlookBar::roomRect(int index, int& left, int& top, int& width, int& height) const
{
    if (index < 0 || index >= entryCount()) return false;
    return rectOf(barAreaOf(widget()).entries[static_cast<std::size_t>(index)].room, left, top, width, height);
}

QWidget* OutlookBar::containerWidget(int page)
{
    BarArea& area = barAreaOf(widget());
    // With no entries current_ is -1 as well, so the next test falls through to the bar's own
    // widget.
    if (page < 0) page = current_;
    if (page < 0 || page >= entryCount()) return widget();
    return area.entries[static_cast<std::size_t>(page)].room;
}

void OutlookBar::layOut()
{
    BarArea& area = barAreaOf(widget());
    const int n = entryCount();
    const int w = area.width();
    // Headers up to the current one at the top, the others at the bottom, the current room between.
    const int roomTop = (current_ + 1) * entryHeight_;
    // Example: height 300, four headers of 24 and entry 1 current give a room from 48 with height
    // 204, and headers at 0, 24, 252 and 276. When the headers alone need more than the height,
    // the room shrinks to 0 and the last headers run past the lower edge.
    const int roomHeight = std::max(0, area.height() - n * entryHeight_);
    for (int i = 0; i < n; ++i) {
        Entry& e = area.entries[static_cast<std::size_t>(i)];
        const int top = i <= current_ ? i * entryHeight_ : roomTop + roomHeight + (i - current_ - 1) * entryHeight_;
        e.header->setGeometry(0, top, w, entryHeight_);
        e.header->setStyleSheet(QString::fromLatin1(i == current_ ? kCurrentStyle : kHeaderStyle));
        e.room->setGeometry(0, roomTop, w, roomHeight);
        e.room->setVisible(i == current_);
    }
}

}  // namespace forms
