#pragma once
// ToolBar (buttons with icons from its image list), PageControl (items on a tab row over page
// areas) and SplitterBar (a bar the operator drags to divide two panes).
#include <string>
#include <vector>

#include "platform/forms/control.h"
#include "platform/forms/picture.h"

class QToolBar;
class QAction;
class QScrollBar;

namespace forms {

namespace ev {
// ToolBar: the drop-down arrow of button a (separators count) was pressed.
constexpr int ButtonArrowClicked = 1;
}  // namespace ev

// Buttons and separators count from 0 together; ev::ButtonClicked gives the button's index.
// The image list also serves other controls as an icon source.
class ToolBar : public Control {
public:
    ToolBar(Window& window, std::string name);

    // Adds a button (image -1: none); returns its index.
    int addButton(const std::string& caption, int image = -1, const std::string& tip = std::string());
    int addSeparator();
    int buttonCount() const { return static_cast<int>(actions_.size()); }
    std::string buttonCaption(int index) const;
    bool buttonEnabled(int index) const;
    void setButtonEnabled(int index, bool v);
    // A hidden button keeps its index but takes no room.
    void setButtonVisible(int index, bool v);

    const ImageList& imageList() const { return images_; }
    void setImageList(const ImageList& images);

    // Presses the button as a click would (raises ev::ButtonClicked when it is an enabled button).
    void clickButton(int index);
    // Gives the button a drop-down arrow beside it: a press on the arrow raises
    // ev::ButtonArrowClicked with the button's index instead of the click (the handler pops up
    // what it likes).
    void setButtonArrow(int index);
    bool buttonHasArrow(int index) const;

    // A check button toggles with each press. Adjacent check-group buttons (no separator or other
    // button between them) form one group: the pressed one stays down and the others come up.
    // The press raises ev::ButtonClicked after the states have changed.
    enum class ButtonStyle { Plain, Check, CheckGroup };
    void setButtonStyle(int index, ButtonStyle style);
    ButtonStyle buttonStyle(int index) const;
    bool buttonChecked(int index) const;
    // Sets the state as the program does: no event, and the group's others are left alone.
    void setButtonChecked(int index, bool v);

private:
    QAction* action(int index) const;
    void pressed(int index);
    QToolBar* bar_;
    std::vector<QAction*> actions_;
    std::vector<int> imageOf_;
    std::vector<ButtonStyle> styles_;
    ImageList images_;
};

// Items count from 0 (ev::ItemClicked numbers them from 1). Each item has a page, the area under
// the tab row, that holds the controls and windows placed on it, and an integer value of its own.
class PageControl : public Control {
public:
    PageControl(Window& window, std::string name);

    int addItem(const std::string& caption);  // returns its index
    int itemCount() const;
    std::string itemCaption(int index) const;
    void setItemCaption(int index, const std::string& caption);
    int itemValue(int index) const;  // 0 outside
    void setItemValue(int index, int value);
    // The item's icon by its index in the image list (-1: none).
    int itemImage(int index) const;
    void setItemImage(int index, int image);
    void setImageList(const ImageList& images);
    bool itemVisible(int index) const;
    void setItemVisible(int index, bool v);
    // A disabled item's tab cannot be chosen; disabling the current item raises no page change.
    bool itemEnabled(int index) const;
    void setItemEnabled(int index, bool v);
    int currentItem() const;  // -1 when there are no items
    void setCurrentItem(int index);

    // Tabs stretched over the whole row (the default), or as wide as their captions.
    void setTabsFillRow(bool v);
    // Height of the tab row: where the page area starts inside the control.
    int pageTop() const;
    // The item's tab in the control's coordinates; false outside.
    bool itemRect(int index, int& left, int& top, int& right, int& bottom) const;

    // Places a window on the item's page (-1: the current page) as a borderless child filling it.
    void placeWindow(Window& window, int index = -1);

    // Clicks the item's tab as the operator would (raises ev::ItemClicked, and ev::PageChanged
    // when the current item changes).
    void clickItem(int index);

protected:
    QWidget* containerWidget(int page) override;

private:
    std::vector<int> values_;
    std::vector<int> images_;
    ImageList list_;
    bool loading_ = false;
};

// A vertical bar by default (dragged sideways, its position is its left edge); a horizontal one is
// dragged up and down and its position is its top edge. The bar follows the mouse while dragged
// and raises ev::SplitterMoved with the new position when dropped.
class SplitterBar : public Control {
public:
    SplitterBar(Window& window, std::string name, bool horizontal = false);
    bool horizontal() const { return horizontal_; }
    int position() const { return horizontal_ ? top() : left(); }
    void setPosition(int v) { horizontal_ ? setTop(v) : setLeft(v); }
    // Drags the bar to the position and drops it there, as the operator would.
    void dragTo(int position);

private:
    class Bar;
    bool horizontal_;
};

// A vertical scroll bar from 0 to its maximum; ev::PositionChanged when its position changes, by
// the operator or by setPosition.
class ScrollBar : public Control {
public:
    ScrollBar(Window& window, std::string name);
    int maximum() const;
    void setMaximum(int maximum);
    int position() const;
    // Held within 0 and the maximum.
    void setPosition(int position);

private:
    QScrollBar* bar_;
};

}  // namespace forms
