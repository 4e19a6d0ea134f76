#pragma once
// PageHost: the tabbed page area of the main window. Module windows open inside one container of
// the main window and are listed as tabs on a strip drawn on a canvas above it; the strip marks the
// active tab and the one under the mouse, and each tab has a close zone at its right end.
//
// Only the active page shows: the others are hidden with every control they hold.
//
// The host owns the windows of its pages. A form is a page at most once: opening a window whose
// form is already a loaded page selects that page and drops the new window.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/dialogs/thunks.h"
#include "platform/forms/control.h"

namespace forms {
class DrawPanel;
class PageControl;
class Picture;
class Window;
}  // namespace forms

class PageHost {
public:
    static constexpr int kMaxTabWidth = 188;
    // Width of the close zone at the right end of each tab.
    static constexpr int kCloseZone = 40;

    PageHost();
    ~PageHost();
    PageHost(const PageHost&) = delete;
    PageHost& operator=(const PageHost&) = delete;

    // Binds the host to the strip canvas and the page area of a new main window; flag has no effect.
    void attach(forms::DrawPanel& strip, forms::PageControl& pageArea, int flag = 1);
    // The main window is going: every page window is closed and freed, the list emptied and the
    // controls forgotten, so the next operator starts without tabs.
    void detach();
    bool attached() const;
    bool attachedTo(const forms::DrawPanel& strip) const;

    // Opens the window as a page with the window's title as its caption; the options have no effect.
    void openPage(std::unique_ptr<forms::Window> window, int option1 = 5, int option2 = 1);
    // Opens the window as a page, or selects the page of its form when that is loaded already. With
    // load 0 the window is expected loaded by the caller. An empty caption receives the window's
    // title.
    void showPage(std::unique_ptr<forms::Window> window, int load, std::string& caption);

    void drawTabs();
    void onMouseMove(int x, int y);
    // Activates the tab under (x, y), or closes it when its close zone is hit; the active index.
    int onClick(int x, int y);
    void refresh(int index);
    // Frees the page's window, drops the page, steps the active index back; no repaint.
    void removePage(int index);
    void closePage(const forms::Window* window);
    // Asks the page's window to close; drops the page when it has closed. Repaints.
    void closePageWindow(const forms::Window* window);

    // The strip's window procedure.
    std::intptr_t windowProc(const WindowMessage& message, const CallPrevious& previous);

    // Pages count from 1.
    int pageCount() const { return static_cast<int>(pages_.size()); }
    std::string pageCaption(int index) const;
    forms::Window* pageWindow(int index) const;
    // The index of the page of a form (by its form name), 0 when none.
    int findPage(const std::string& formName) const;
    int activeTab() const { return active_; }
    int hoveredTab() const { return hovered_; }
    int hoveredCloseZone() const { return hoveredClose_; }
    int tabWidth() const { return tabWidth_; }
    int stripHeight() const { return stripHeight_; }
    // The page windows still loaded (the 系统重建 guard counts them).
    int openPageCount() const;

    // The three cross pictures: dark and light 16 x 16 (hovered tab, close zone hovered or not) and
    // the 11 x 16 one of the active tab.
    static const forms::Picture& darkCross();
    static const forms::Picture& lightCross();
    static const forms::Picture& activeCross();

private:
    struct Page {
        std::string caption;
        std::unique_ptr<forms::Window> window;
    };
    int tabAt(int x, int y) const;
    bool inCloseZone(int tab, int x) const;
    void fitPage(forms::Window& window) const;
    void showActivePageOnly();
    void focusPage(int index);
    void dropPage(int index);

    forms::ControlRef<forms::DrawPanel> strip_;
    forms::ControlRef<forms::PageControl> area_;
    std::unique_ptr<WindowSubclass> subclass_;
    std::vector<Page> pages_;
    int background_ = 0xECECEC;
    int hovered_ = -1;
    int active_ = 0;
    int hoveredClose_ = -1;
    int tabWidth_ = kMaxTabWidth;
    int stripHeight_ = 0;
};

// The one page host of the program.
extern PageHost pageHost;
