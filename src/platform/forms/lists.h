#pragma once
// ListView (a list of items with a caption and an integer value) and TreeBox (a tree whose items
// count from 0 in display order, each followed by its whole subtree).
#include <string>

#include "platform/forms/control.h"
#include "platform/forms/picture.h"
#include "platform/targets.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace forms {

class PageControl;

// ev::SelectionChanged is raised when the operator chooses an item; ev::ItemChecked (a = index, b =
// the new state, 1 ticked) when the operator ticks or clears an item's box.
class ListView : public Control, public platform::ListTarget {
public:
    ListView(Window& window, std::string name);

    int count() const override;
    // Inserts before the item (outside the list: appends); returns the new item's index.
    int insertItem(int before, const std::string& caption, int value = 0);
    int addItem(const std::string& caption, int value = 0) override { return insertItem(-1, caption, value); }
    // Removes the item; the items after it move up by one, and no other item becomes the chosen
    // one. Outside the list nothing happens.
    void removeItem(int index);
    void clear() override;
    std::string itemCaption(int index) const;  // "" outside the list
    // Texts of the further columns (the caption is column 0); the list grows columns as needed.
    std::string itemText(int index, int column) const;  // "" outside the list
    void setItemText(int index, int column, const std::string& text);
    int itemValue(int index) const;            // 0 outside the list
    void setItemValue(int index, int value);   // outside the list: nothing
    // The caption and value as a list target names them.
    std::string itemText(int index) const override { return itemCaption(index); }
    int itemData(int index) const override { return itemValue(index); }
    int currentIndex() const override;  // -1 when none
    void setCurrentIndex(int index) override;
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);
    // Captioned columns, shown in a header row over the items. removeAllColumns also removes
    // every item and hides the header; addColumn answers the new column's index.
    void removeAllColumns();
    int addColumn(const std::string& caption, int width);
    int captionedColumnCount() const { return captionedColumns_; }
    std::string columnCaption(int column) const;  // "" outside the captioned columns

    // Chooses the item as the operator would (raises ev::SelectionChanged).
    void choose(int index);
    // The height of one item row; 0 while the list is empty.
    int itemHeight() const;
    // The item under the point of the mouse events (x, y of ev::RightButtonDown); -1 for none.
    int itemAt(int x, int y) const;
    // The column under x of the mouse events; -1 right of the last column.
    int columnAt(int x) const;
    // Where the item's row stands in the list's own area (0, 0 its top-left corner, the header row
    // and the frame included), so that a control can be laid over one of its cells. All zero for
    // an item outside the list or scrolled out of sight.
    struct Area {
        int left = 0, top = 0, width = 0, height = 0;
    };
    Area itemArea(int index) const;
    // Makes the list the page navigator of a page control: empties it and lists one item per page,
    // in page order, captioned as the page and carrying its index as its value.
    void listPages(const PageControl& pages);

    // The picture set the items' pictures come from, shown at its size beside the captions.
    void setImageList(const ImageList& images);
    const ImageList& imageList() const { return images_; }
    // The item's picture: a position in the picture set; -1 for none.
    void setItemImage(int index, int image);
    int itemImage(int index) const;  // -1 outside the list or without one

    // The item's indent in steps of kIndentStep pixels (0 flush left); a tree drawn in a list.
    static constexpr int kIndentStep = 16;
    void setItemIndent(int index, int indent);
    int itemIndent(int index) const;  // 0 outside the list
    // Check boxes before the items' captions. Boxes set by the program raise nothing.
    void setCheckBoxes(bool v);
    bool checkBoxes() const { return checkBoxes_; }
    bool itemChecked(int index) const;
    void setItemChecked(int index, bool v);

private:
    QTreeWidget* list_;
    int captionedColumns_ = 0;
    ImageList images_;
    bool checkBoxes_ = false;
    // While the program sets boxes, a changed box is none of the operator's doing.
    int settingChecks_ = 0;
    // The press under way is a double-click's second one: its click chooses nothing more.
    bool doublePress_ = false;
};

// The tree's items count from 0 in display order; the depth of a top-level item is 1.
// ev::SelectionChanged is raised when the selected item changes, ev::LabelEditEnded when the
// operator has typed a new label (the label has changed already), ev::ItemExpanded when an item
// opens (a = its index), by a click or by the program, ev::ItemChecked when the operator ticks or
// clears a box.
class TreeBox : public Control, public platform::TreeTarget {
public:
    TreeBox(Window& window, std::string name);

    // The item list: every item in display order as its caption in GBK, a 0 byte, then five
    // little-endian 32-bit integers: image, selected image, value, state and level (1 = top).
    // Writing it replaces every item; an item deeper than the one before it by more than one
    // level hangs under the deepest open item.
    std::string itemList() const;
    void setItemList(const std::string& bytes) override;

    int count() const override;
    void clear() override;
    std::string itemCaption(int index) const;  // "" outside the tree
    void setItemCaption(int index, const std::string& caption);
    int itemValue(int index) const override;  // 0 outside the tree
    int itemDepth(int index) const override;  // 0 outside the tree
    int parentIndex(int index) const override;  // -1 for a top-level item or outside the tree
    // Inserts the item as the last child of the parent (-1: at the top level); returns its index.
    int insertItem(int parent, const std::string& caption, int value = 0, int image = 0) override;
    // Removes the item with everything under it.
    void removeItem(int index);
    void setItemValue(int index, int value);
    int childCount(int index) const;  // 0 outside the tree
    int firstChild(int index) const;  // -1 when it has none
    void collapse(int index);
    int selectedIndex() const override;  // -1 when none
    void setSelectedIndex(int index) override;
    void expand(int index) override;
    bool expanded(int index) const;
    // The item at (x, y) in the item area, as the tree's mouse events give them (a double-click's
    // item); -1 where there is none.
    int itemAt(int x, int y) const;
    // An item shown in bold type (a heading among the items).
    bool itemBold(int index) const;
    void setItemBold(int index, bool bold);

    // Check boxes before the items; the state of each item. Setting a state raises nothing.
    void setCheckBoxes(bool v);
    bool checked(int index) const;
    void setChecked(int index, bool v);

    // Pictures of the items (by their image indexes).
    void setImageList(const ImageList& images);
    // The item's own image, shown whether it is selected or not; -1 outside the tree.
    int itemImage(int index) const;
    void setItemImage(int index, int image);

    // Opens the label of the item for typing.
    void editLabel(int index) override;
    void setFocus() override { Control::setFocus(); }
    bool editingLabel() const { return editing_; }
    void beginLoad() override;
    void endLoad() override;

    // Selects the item as the operator would (raises ev::SelectionChanged when it changes).
    void choose(int index);

private:
    QTreeWidgetItem* item(int index) const;
    int indexOf(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* makeItem(const std::string& caption, int image, int selectedImage, int value, int state);
    QTreeWidget* tree_;
    ImageList images_;
    bool checkBoxes_ = false;
    bool loading_ = false;
    bool editing_ = false;
    std::string captionBeforeEdit_;
    // While the program sets boxes, a changed box is none of the operator's doing.
    int settingChecks_ = 0;
};

}  // namespace forms
