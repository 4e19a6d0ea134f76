#pragma once
// A window's pop-up menu: items named by their captions (or a name of their own), each with a
// click handler, a tick and an enabled state.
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
    int itemCount() const { return static_cast<int>(items_.size()); }
    bool hasItem(const std::string& name) const { return find(name) != nullptr; }
    bool checked(const std::string& name) const;
    void setChecked(const std::string& name, bool v);
    bool itemEnabled(const std::string& name) const;
    void setItemEnabled(const std::string& name, bool v);

    // Pops the menu up at screen (x, y) (below 0: the mouse position), runs the chosen item's handler
    // and returns its name; "" when nothing was chosen. Goes through the dialog seam.
    std::string popup(int x = -1, int y = -1);

private:
    struct Item {
        std::string name;
        std::string caption;
        Handler onClick;
        bool separator = false;
        bool checked = false;
        bool enabled = true;
    };
    Item* find(const std::string& name);
    const Item* find(const std::string& name) const;
    std::string choose(const std::string& name);
    std::vector<Item> items_;
};

// The input box: a prompt, an edit box and 确定/取消. True and the typed text when confirmed.
bool inputBox(const std::string& prompt, const std::string& title, std::string& text);

}  // namespace forms
