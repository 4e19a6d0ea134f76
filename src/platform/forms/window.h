#pragma once
// A window of the program: a top-level Qt widget holding named controls at designed positions.
// Sizes given as outer sizes include the standard frame (6 pixels wide, 28 high) unless the window
// is borderless; client sizes exclude it.
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/control.h"

class QScrollArea;
class QWidget;

namespace forms {

// The standard frame of a bordered window: what its outer size adds to the client size.
constexpr int kFrameWidth = 6, kFrameHeight = 28;

class Window {
public:
    Window(std::string formName, int outerWidth, int outerHeight, std::string caption = std::string());
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const std::string& formName() const { return formName_; }
    QWidget* widget() const;

    template <class C, class... Args>
    C& add(std::string name, int left, int top, int width, int height, Args&&... args)
    {
        auto control = std::make_unique<C>(*this, std::move(name), std::forward<Args>(args)...);
        C& ref = *control;
        ref.move(left, top, width, height);
        adopt(std::move(control));
        return ref;
    }
    Control* find(const std::string& name) const;
    // Destroys a control made at run time; safe from the control's own handler, as the control
    // goes once the current event has been handled. False when there is no such control.
    bool destroyControl(const std::string& name);
    template <class C>
    C* findAs(const std::string& name) const
    {
        return dynamic_cast<C*>(find(name));
    }

    // Window events (ev::Created, ev::CloseQuery, ev::Destroyed, ev::Resized, ev::Activated,
    // ev::Deactivated, ev::RightButtonDown on the window itself).
    void on(int number, Handler handler) { events_.on(number, std::move(handler)); }
    int raise(int number, int a = 0, int b = 0) { return events_.raise(number, a, b); }

    std::string caption() const;
    void setCaption(const std::string& caption);
    void setBorderless(bool borderless);
    void setBackColour(int colour);
    // The window's background: what lies under it of the window below, as that window draws itself,
    // under black of the opacity alpha (0 to 255). Looks the same on a desktop that composes
    // half-transparent windows and on one that does not (where such a window shows opaque).
    void shadeOver(const Window& below, int alpha);
    // Kept above every other window of the desktop, not only above its owner.
    void setStayOnTop(bool onTop);
    bool stayOnTop() const;
    // Shows the window in its normal state (restored from minimised or maximised) and brings it
    // forward; a window not loaded is left alone.
    void showNormal();
    // A loaded window out of view and back, as a companion that shows only when it has something to
    // say: shown without taking the keyboard from the window the operator works in.
    void hideLoaded();
    void showWithoutActivating();
    bool shown() const;

    // Outer rectangle in screen coordinates.
    int left() const;
    int top() const;
    int outerWidth() const;
    int outerHeight() const;
    void setOuterRect(int left, int top, int width, int height);
    void setOuterSize(int width, int height);
    int clientWidth() const;
    int clientHeight() const;
    // The smallest client area the controls need: the size the program last gave the window (its
    // designed size) unless set here; a page needs none unless set. A window or page shown smaller
    // shows its client area at this size with scroll bars. A new client size raises ev::Resized.
    void setMinimumClientSize(int width, int height);
    int minimumClientWidth() const;
    int minimumClientHeight() const;
    // True while the client area is larger than the window shows and scrolls.
    bool clientScrolls() const;
    // Opens maximised over the work area (from the created handler). Restored by the window
    // manager, it comes back at its designed size within the screen; on a bare X server (and off
    // screen), which maximises nothing, it takes the work area as its rectangle instead.
    void openMaximised();
    // How far right and down the controls placed on the window itself reach, hidden ones aside.
    struct Reach {
        int right = 0;
        int bottom = 0;
    };
    Reach controlsReach() const;

    // Loads the window modelessly: raises Created, then shows it. An owner keeps it above the owner.
    // A window the program did not place (setOuterRect) opens centred over its owner (without
    // one over the active window of the program, or the screen), moved wholly within the screen's
    // available area; one larger than that area is made as large as the area and scrolls.
    void load(Window* owner = nullptr);
    // Loads the window modally and returns when it has closed, with modalResult(). Goes through the
    // dialog seam (platform/dialogs.h): in recording mode nothing blocks.
    int showModal(Window* owner = nullptr);
    // Hides the window and raises Destroyed; a modal window's call returns.
    void close();
    // Asks the window to close as its title-bar button does (WM_CLOSE): its close-query handler
    // may keep it open. True when it is closed afterwards.
    bool askToClose();
    bool loaded() const { return loaded_; }
    int modalResult() const { return modalResult_; }
    void setModalResult(int result) { modalResult_ = result; }

    // Makes this window a pop-up of the opener (a drop-down list, a calendar): it closes when the
    // opener closes or goes, whichever way.
    void closeWith(Window& opener);
    // Escape closes the window as its close box does (its close query still asks).
    void setClosesOnEscape(bool on) { closesOnEscape_ = on; }
    // A companion window that loads without showing, to be shown later on demand.
    void setLoadsHidden(bool hidden) { loadsHidden_ = hidden; }
    bool closesOnEscape() const { return closesOnEscape_; }

    // Renders the window as it looks now into a PNG file (native path); false when not written.
    bool savePng(const std::string& nativePath) const;

private:
    class Widget;
    void adopt(std::unique_ptr<Control> control);
    int frameWidth() const;
    int frameHeight() const;
    // Closes the balloons and lists of its controls and the pop-up windows opened from it.
    void closePopups();
    void placeOnScreen(const Window* over);
    void holdControlsCutByTheEdge();
    // Gives the client area its scroll bars when the window is smaller than the controls need.
    void fitClientArea();

    std::string formName_;
    std::unique_ptr<Widget> widget_;
    std::vector<std::unique_ptr<Control>> controls_;
    struct Events {
        std::map<int, Handler> handlers;
        void on(int number, Handler h) { handlers[number] = std::move(h); }
        int raise(int number, int a, int b);
        // True unless a handler bound to the number answers 0.
        bool allows(int number);
    } events_;
    bool borderless_ = false;
    bool loaded_ = false;
    bool closing_ = false;
    bool closesOnEscape_ = false;
    bool loadsHidden_ = false;
    int modalResult_ = -1;
    void* modalLoop_ = nullptr;
    // The client size the program gave the window last, and a minimum set (-1: none).
    int designedWidth_ = 0, designedHeight_ = 0;
    int minimumWidth_ = -1, minimumHeight_ = -1;
    // The program placed the window itself since it was last closed.
    bool placedByProgram_ = false;
    // Made once the window is first smaller than its controls need: the controls then live on the
    // canvas inside the scroller.
    QScrollArea* scroller_ = nullptr;
    QWidget* canvas_ = nullptr;
};

// True while a window of the form name ("ComplaintForm") is loaded.
bool isFormLoaded(const std::string& formName);
// The first loaded window of the form name; nullptr when none is.
Window* findLoadedForm(const std::string& formName);
// The windows loaded now, in the order they were loaded.
std::vector<const Window*> loadedWindowsNow();

// Closes a window made at run time and deletes it once the current event has been handled, so
// that a window can go from one of its own handlers.
void destroyWindowLater(std::unique_ptr<Window> window);

}  // namespace forms
