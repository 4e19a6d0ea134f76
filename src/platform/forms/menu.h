#pragma once
// A window's pop-up menu: items named by their captions (or a name of their own), each with a
// click handler, a tick, an enabled state and a visible state; an item may open a sub-menu.
// MenuBar: the window's menu bar, a row of top menus.
#include <string>
#include <vector>

#include "platform/forms/control.h"

class QMenu;

namespace forms {

class Menu : public Control {
public:
    Menu(Window& window, std::string name);
    ~Menu() override;

    // An empty name names the item by its caption.
    void addItem(const std::string& caption, Handler onClick = Handler(), const std::string& name = std::string());
    void addSeparator();
    // Gives an item made earlier its click handler (the window binds its handlers after the
    // items are made).
    void setItemHandler(const std::string& name, Handler onClick);
    // An item that opens another menu of the same window; choosing by name also finds the items
    // of sub-menus.
    void addSubmenu(const std::string& caption, Menu& submenu, const std::string& name = std::string());
    int itemCount() const { return static_cast<int>(items_.size()); }
    bool hasItem(const std::string& name) const { return find(name) != nullptr; }
    bool checked(const std::string& name) const;
    void setChecked(const std::string& name, bool v);
    bool itemEnabled(const std::string& name) const;
    void setItemEnabled(const std::string& name, bool v);
    // Hidden items are not offered (nor chosen).
    bool itemVisible(const std::string& name) const;
    void setItemVisible(const std::string& name, bool v);
    // The item names in menu order (separators as "-"), one level only.
    std::vector<std::string> itemNames() const;
    std::string itemCaption(const std::string& name) const;
    // The item keeps its name.
    void setItemCaption(const std::string& name, const std::string& caption);
    // The sub-menu an item opens, else null.
    Menu* submenu(const std::string& name) const;

    // Pops the menu up at screen (x, y) (below 0: the mouse position), runs the chosen item's handler
    // and returns its name; "" when nothing was chosen. Goes through the dialog seam. While long work
    // lets events run (forms::workPumpsEvents) no menu opens: "".
    std::string popup(int x = -1, int y = -1);

private:
    struct Item {
        std::string name;
        std::string caption;
        Handler onClick;
        bool separator = false;
        bool checked = false;
        bool enabled = true;
        bool visible = true;
        Menu* submenu = nullptr;
    };
    Item* find(const std::string& name);
    const Item* find(const std::string& name) const;
    std::string choose(const std::string& name);
    void fill(QMenu& menu, std::vector<std::pair<void*, Menu*>>& actions) const;
    friend class MenuBar;
    std::vector<Item> items_;
};

// The window's menu bar: one title per top menu, in the order added; clicking a title pops its menu
// up below it. Top menus can be hidden and shown.
class MenuBar : public Control {
public:
    MenuBar(Window& window, std::string name);
    void addMenu(const std::string& caption, Menu& menu);
    int menuCount() const { return static_cast<int>(menus_.size()); }
    bool menuVisible(const std::string& caption) const;
    void setMenuVisible(const std::string& caption, bool v);
    // The captions of the visible top menus, in order.
    std::vector<std::string> visibleCaptions() const;
    Menu* menu(const std::string& caption) const;
    // Pops up the top menu as a click on its title does; "" when nothing was chosen.
    std::string open(const std::string& caption);

private:
    struct Top {
        std::string caption;
        Menu* menu = nullptr;
        void* action = nullptr;
    };
    std::vector<Top> menus_;
};

// The input box: a prompt, an edit box and 确定/取消. True and the typed text when confirmed. A
// masked box shows what is typed as dots (a password typed again).
bool inputBox(const std::string& prompt, const std::string& title, std::string& text, bool masked = false);
// Whole-number mode: only a whole number can be typed; true and the number when confirmed.
bool inputBox(const std::string& prompt, const std::string& title, int& value);

}  // namespace forms
