#pragma once
// What the data layer may do to a control it fills or reads: a list of entries, a tree of items,
// a text box. The form layer's ComboBox and ListView are list targets, its TreeBox a tree target
// and its EditBox a text target; the data layer and its tests see only these, so they need no
// window system.
#include <string>

namespace platform {

// Entries counted from 0, each a text with an integer item data, and a current entry (-1: none).
class ListTarget {
public:
    virtual ~ListTarget() = default;
    virtual int count() const = 0;
    virtual std::string itemText(int index) const = 0;  // "" outside the list
    virtual int itemData(int index) const = 0;          // 0 outside the list
    // Appends the entry (a sorted box puts it at its sorted place); returns its index.
    virtual int addItem(const std::string& text, int itemData) = 0;
    virtual void clear() = 0;
    virtual int currentIndex() const = 0;
    virtual void setCurrentIndex(int index) = 0;  // outside the list: no entry
};

// Items count from 0 in display order, each followed by its whole subtree.
class TreeTarget {
public:
    virtual ~TreeTarget() = default;
    virtual int count() const = 0;
    virtual void clear() = 0;
    // The item list: every item in display order as its caption, a 0 byte, then five
    // little-endian 32-bit integers: image, selected image, value, state and level (1 = top).
    // Writing it replaces every item.
    virtual void setItemList(const std::string& bytes) = 0;
    virtual int itemValue(int index) const = 0;    // 0 outside the tree
    virtual int itemDepth(int index) const = 0;    // 1 for a top-level item, 0 outside the tree
    virtual int parentIndex(int index) const = 0;  // -1 for a top-level item or outside the tree
    // Inserts the item as the last child of the parent (-1: at the top level); returns its index.
    virtual int insertItem(int parent, const std::string& caption, int value, int image) = 0;
    virtual int selectedIndex() const = 0;  // -1 when none
    virtual void setSelectedIndex(int index) = 0;
    virtual void expand(int index) = 0;
    // Opens the item's label for the operator to type.
    virtual void editLabel(int index) = 0;
    virtual void setFocus() = 0;
    // Around a long load: the wait cursor shows from beginLoad; endLoad lets the pending window
    // events run and brings the normal cursor back.
    virtual void beginLoad() = 0;
    virtual void endLoad() = 0;
};

// A box the operator types a text into.
class TextTarget {
public:
    virtual ~TextTarget() = default;
    virtual std::string text() const = 0;
    virtual void setFocus() = 0;
};

}  // namespace platform
