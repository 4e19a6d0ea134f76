#include "common/pagehost/pagehost.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/forms/bars.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/picture.h"
#include "platform/forms/window.h"
#include "platform/gbktext.h"

PageHost pageHost;

namespace {

constexpr int kTabBorder = 0x808080;
constexpr int kMarkedTab = 0xECECEC;
constexpr int kDefaultPanelColour = 0xFFFFFF;

// A cross of two diagonal strokes, two pixels wide, on a transparent ground.
forms::Picture crossPicture(int width, int height, int colour, int inset)
{
    std::vector<int> pixels(static_cast<std::size_t>(width * height), -1);
    const int side = std::min(width, height) - 2 * inset;
    const int left = (width - side) / 2, top = (height - side) / 2;
    auto set = [&](int x, int y) {
        if (x >= 0 && x < width && y >= 0 && y < height) pixels[static_cast<std::size_t>(y * width + x)] = colour;
    };
    for (int i = 0; i < side; ++i) {
        set(left + i, top + i);
        set(left + i + 1, top + i);
        set(left + side - 1 - i, top + i);
        set(left + side - 2 - i, top + i);
    }
    return forms::Picture(width, height, pixels);
}

// The caption as far as it fits in the room, ".." marking the cut: the close cross keeps its place
// however many tabs share the strip.
std::string captionInRoom(const forms::DrawPanel& strip, const std::string& caption, int room)
{
    if (strip.textWidth(caption) <= room) return caption;
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < caption.size(); i += platform::gbkCharLength(caption, i)) starts.push_back(i);
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
        std::string cut = caption.substr(0, *it) + "..";
        if (strip.textWidth(cut) <= room) return cut;
    }
    return {};
}

}  // namespace

const forms::Picture& PageHost::darkCross()
{
    static const forms::Picture p = crossPicture(16, 16, 0x85756A, 4);  // RGB(106, 117, 133)
    return p;
}
const forms::Picture& PageHost::lightCross()
{
    static const forms::Picture p = crossPicture(16, 16, 0xA59A91, 4);  // RGB(145, 154, 165)
    return p;
}
const forms::Picture& PageHost::activeCross()
{
    // Black on white; the white is the transparent colour when it is drawn.
    static const forms::Picture p = crossPicture(11, 16, 0x000000, 2);
    return p;
}

PageHost::PageHost() = default;
PageHost::~PageHost()
{
    subclass_.reset();
    // Windows of pages still open at exit go without their close handlers running again.
    for (Page& p : pages_)
        if (p.window && p.window->widget()) p.window->widget()->setParent(nullptr);
}

bool PageHost::attached() const { return strip_.get() != nullptr; }
bool PageHost::attachedTo(const forms::DrawPanel& strip) const { return strip_.get() == &strip; }

void PageHost::attach(forms::DrawPanel& strip, forms::PageControl& pageArea, int /*flag*/)
{
    // Pages of an earlier main window that is still going close with it: a new window starts empty.
    detach();
    strip_ = &strip;
    area_ = &pageArea;
    background_ = strip.backColour() == kDefaultPanelColour ? kMarkedTab : strip.backColour();
    tabWidth_ = kMaxTabWidth;
    stripHeight_ = strip.height();
    subclass_.reset();
    subclass_ = subclassControl(strip, [this](const WindowMessage& m, const CallPrevious& previous) {
        return windowProc(m, previous);
    });
}

void PageHost::detach()
{
    subclass_.reset();
    std::vector<Page> going = std::move(pages_);
    pages_.clear();
    drawTabs();
    for (Page& p : going) {
        if (!p.window) continue;
        // Out of the page area first: the main window's widgets go with it.
        p.window->widget()->setParent(nullptr);
        forms::destroyWindowLater(std::move(p.window));
    }
    strip_ = nullptr;
    area_ = nullptr;
    hovered_ = -1;
    hoveredClose_ = -1;
    active_ = 0;
}

std::intptr_t PageHost::windowProc(const WindowMessage& message, const CallPrevious& previous)
{
    const int x = loWordOf(message.lParam);
    const int y = hiWordOf(message.lParam);
    switch (message.message) {
    case wm::MouseLeave:
        hovered_ = -1;
        drawTabs();
        break;
    case wm::Size:
        // The canvas keeps what was drawn; a new width needs new tabs.
        drawTabs();
        break;
    case wm::MouseMove:
        onMouseMove(x, y);
        break;
    case wm::LButtonDown:
        onClick(x, y);
        break;
    default:
        break;
    }
    return previous();
}

int PageHost::tabAt(int x, int y) const
{
    if (x <= 4 || y <= 2 || y >= stripHeight_ - 2) return -1;
    const int w = tabWidth_;
    for (int i = 1; i <= pageCount(); ++i)
        if ((i - 1) * w < x && x < i * w) return i;
    return -1;
}

bool PageHost::inCloseZone(int tab, int x) const
{
    const int right = tab * tabWidth_;
    return right - kCloseZone < x && x < right;
}

void PageHost::fitPage(forms::Window& window) const
{
    forms::PageControl* area = area_.get();
    if (!area) return;
    window.widget()->setGeometry(0, 0, area->width(), area->height());
    // Controls the page places past the area's edge (a wider design) stay within reach: the page
    // scrolls to them.
    const auto [right, bottom] = window.controlsReach();
    if (right > area->width() || bottom > area->height())
        window.setMinimumClientSize(std::max(window.minimumClientWidth(), right), std::max(window.minimumClientHeight(), bottom));
}

void PageHost::focusPage(int index)
{
    forms::Window* w = pageWindow(index);
    if (!w || !w->loaded()) return;
    w->widget()->raise();
    w->widget()->setFocus();
}

void PageHost::showActivePageOnly()
{
    // A page window lies over the others in the one page area: only the active one may show, and
    // it paints its whole area so that nothing behind it shows through.
    for (int i = 1; i <= pageCount(); ++i) {
        forms::Window* w = pageWindow(i);
        if (!w || !w->loaded()) continue;
        QWidget* widget = w->widget();
        widget->setAutoFillBackground(true);
        if (i == active_) {
            if (widget->isHidden()) widget->show();
        } else if (!widget->isHidden()) {
            widget->hide();
        }
    }
}

void PageHost::drawTabs()
{
    forms::DrawPanel* strip = strip_.get();
    if (!strip) return;
    showActivePageOnly();
    const int width = strip->width();
    stripHeight_ = strip->height();
    const int h = stripHeight_;
    strip->setPanelBackColour(background_);
    strip->clear();
    const int n = pageCount();
    if (n == 0) return;
    int w = static_cast<int>(std::trunc(static_cast<double>(width) / n));
    if (w > kMaxTabWidth) w = kMaxTabWidth;
    tabWidth_ = w;
    const int sample = strip->textWidth("测");
    int x = 1;
    for (int i = 1; i <= n; ++i) {
        strip->setPenColour(kTabBorder);
        const forms::Picture* icon = nullptr;
        if (i == hovered_) {
            strip->setBrushColour(kMarkedTab);
            icon = hoveredClose_ != -1 ? &darkCross() : &lightCross();
        } else if (i == active_) {
            strip->setBrushColour(kMarkedTab);
            icon = &activeCross();
            if (forms::Window* page = pageWindow(i); page && page->loaded()) fitPage(*page);
        } else {
            strip->setBrushColour(background_);
        }
        strip->drawRect(x - 1, 0, x + w, h + 2);
        // Left of the cross, which stands 10 pixels in from the tab's right end.
        const int room = w - 4 - darkCross().width() - 14;
        strip->drawText(x + 4, static_cast<int>((h + 2 - sample) / 2.0),
                        captionInRoom(*strip, pages_[static_cast<std::size_t>(i - 1)].caption, room));
        if (icon) {
            strip->setPenColour(strip->brushColour());
            strip->drawPicture(i * w - icon->width() - 10, static_cast<int>((h - 14) / 2.0), *icon);
        }
        x += w;
    }
}

void PageHost::showPage(std::unique_ptr<forms::Window> window, int load, std::string& caption)
{
    if (!window) return;
    forms::PageControl* area = area_.get();
    if (area) {
        const int existing = findPage(window->formName());
        if (existing > 0) {
            forms::destroyWindowLater(std::move(window));
            active_ = existing;
            showActivePageOnly();
            focusPage(existing);
            drawTabs();
            return;
        }
    }
    forms::Window& w = *window;
    if (load != 0 && area) {
        // Placed before it loads, so that it never shows as a window of its own.
        area->placeWindow(w);
        w.load();
        // A window that gave up while it was created (its kind missing, say) makes no page. Out
        // of the page area first, as every page that goes: should the main window go before the
        // window is deleted, it would take the window's widgets with it.
        if (!w.loaded()) {
            w.widget()->setParent(nullptr);
            forms::destroyWindowLater(std::move(window));
            return;
        }
        if (caption.empty()) caption = w.caption();
        area->placeWindow(w);
        fitPage(w);
        w.widget()->show();
        w.widget()->raise();
    } else if (area && w.loaded()) {
        area->placeWindow(w);
        fitPage(w);
    }
    if (caption.empty()) caption = w.caption();
    pages_.push_back({caption, std::move(window)});
    active_ = pageCount();
    drawTabs();
}

void PageHost::openPage(std::unique_ptr<forms::Window> window, int /*option1*/, int /*option2*/)
{
    std::string caption;
    showPage(std::move(window), 1, caption);
}

void PageHost::onMouseMove(int x, int y)
{
    hovered_ = -1;
    hoveredClose_ = -1;
    const int i = tabAt(x, y);
    if (i > 0) {
        hovered_ = i;
        if (inCloseZone(i, x)) hoveredClose_ = i;
    }
    drawTabs();
}

int PageHost::onClick(int x, int /*y*/)
{
    if (hovered_ < 0) {
        drawTabs();
        return active_;
    }
    active_ = hovered_;
    if (inCloseZone(active_, x)) {
        closePageWindow(pageWindow(active_));
    } else if (forms::Window* w = pageWindow(active_); w && w->loaded()) {
        fitPage(*w);
        showActivePageOnly();
        focusPage(active_);
    }
    drawTabs();
    return active_;
}

void PageHost::refresh(int index)
{
    active_ = index;
    drawTabs();
}

void PageHost::dropPage(int index)
{
    auto it = pages_.begin() + (index - 1);
    std::unique_ptr<forms::Window> window = std::move(it->window);
    pages_.erase(it);
    if (window) {
        window->widget()->setParent(nullptr);
        forms::destroyWindowLater(std::move(window));
    }
    if (active_ > 1) {
        --active_;
        showActivePageOnly();
        focusPage(active_);
    }
}

void PageHost::removePage(int index)
{
    if (index < 1 || index > pageCount()) return;
    dropPage(index);
}

void PageHost::closePage(const forms::Window* window) { closePageWindow(window); }

void PageHost::closePageWindow(const forms::Window* window)
{
    for (int i = 1; i <= pageCount(); ++i) {
        forms::Window* w = pageWindow(i);
        if (w != window) continue;
        // A window that refuses in its close query stays a page.
        if (!w || w->askToClose()) dropPage(i);
        break;
    }
    drawTabs();
}

std::string PageHost::pageCaption(int index) const
{
    return index >= 1 && index <= pageCount() ? pages_[static_cast<std::size_t>(index - 1)].caption : std::string();
}

forms::Window* PageHost::pageWindow(int index) const
{
    return index >= 1 && index <= pageCount() ? pages_[static_cast<std::size_t>(index - 1)].window.get() : nullptr;
}

int PageHost::findPage(const std::string& formName) const
{
    for (int i = 1; i <= pageCount(); ++i) {
        const forms::Window* w = pageWindow(i);
        if (w && w->loaded() && w->formName() == formName) return i;
    }
    return 0;
}

int PageHost::openPageCount() const
{
    int n = 0;
    for (const Page& p : pages_)
        if (p.window && p.window->loaded()) ++n;
    return n;
}
