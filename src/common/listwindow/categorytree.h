#pragma once
// The category tree beside a list window (partners, goods): its pop-up menu's items enabled as the
// selected node allows, renaming, moving and choosing a node to delete.
#include <functional>
#include <string>

class ShownCategories;

namespace forms {
class Menu;
class TreeBox;
}  // namespace forms

namespace listwindow {

// Enables the items of the category menu for the selected node (value its stored ID): a category
// (above 0) may get a node beside or below it, be renamed, deleted (not with nodes under it) and
// moved elsewhere; the root (-1) takes nodes below it; 向上移动 and 向下移动 as up and down say.
void enableCategoryMenu(forms::Menu& menu, int index, int value, bool hasChildren, bool up, bool down);
// Stores the typed name of the node (not empty) as the tree showed it (shown); a failure is told and
// the label opened again. A node another workstation renamed, moved or deleted meanwhile is told by
// its name, and the tree shown again (reload, once the label's edit has ended) as the categories
// stand. True when stored.
bool renameCategory(forms::TreeBox& tree, const std::string& table, ShownCategories& shown, int index, const std::string& name,
                    const std::function<void()>& reload);
// Moves the selected node among its siblings (-1 up, 1 down) in the table, as the tree showed them,
// tells a refusal or failure, shows the tree again (reload) and selects the node where it went.
void moveCategory(forms::TreeBox& tree, const std::string& table, ShownCategories& shown, int direction,
                  const std::function<void()>& reload);
// The selected node's index; -1 after "请先选择类别名称" when none is selected.
int chosenCategory(const forms::TreeBox& tree);

// Keeps the form's `open` pointing at the window while it lives (a list the editors refresh).
template <class Form>
class OpenMark {
public:
    explicit OpenMark(Form* form) : form_(form) { Form::open = form; }
    ~OpenMark()
    {
        if (Form::open == form_) Form::open = nullptr;
    }
    OpenMark(const OpenMark&) = delete;
    OpenMark& operator=(const OpenMark&) = delete;

private:
    Form* form_;
};

}  // namespace listwindow
