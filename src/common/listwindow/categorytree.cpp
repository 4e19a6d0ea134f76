/*
 * Keeps the pop-up menu, the labels and the order of a category tree in step with its table.
 * Renames and moves go to the tree-order helpers with the categories as last shown, and these
 * answer with an error text, empty on success. After a move or a refused rename the caller's
 * reload rebuilds the tree.
 */
#include "common/listwindow/categorytree.h"

#include "common/treeorder.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/lists.h"
#include "platform/forms/menu.h"

namespace listwindow {

void enableCategoryMenu(forms::Menu& menu, int index, int value, bool hasChildren, bool up, bool down)
{
    // Everything goes off first, so the steps below only switch on what this node allows.
    for (const char* item : {"新增同级分类", "新增下级分类", "重命名", "删除", "移动...", "向上移动", "向下移动"})
        menu.setItemEnabled(item, false);
    if (index >= 0 && value > 0)
        for (const char* item : {"新增同级分类", "新增下级分类", "重命名", "删除", "移动..."}) menu.setItemEnabled(item, true);
    if (index >= 0 && value == -1) menu.setItemEnabled("新增下级分类", true);
    // Has to follow the block that enables 删除, else a category with nodes under it could be
    // deleted.
    if (hasChildren) menu.setItemEnabled("删除", false);
    if (index < 0) return;
    menu.setItemEnabled("向下移动", down);
    menu.setItemEnabled("向上移动", up);
}

bool renameCategory(forms::TreeBox& tree, const std::string& table, ShownCategories& shown, int index, const std::string& name,
                    const std::function<void()>& reload)
{
    RowWrite fate = RowWrite::Written;
    const std::string error = saveTreeNodeName(table, shown, tree.itemValue(index), name, &fate);
    if (error.empty()) return true;
    showMessageBox(error, 0);
    if (fate == RowWrite::Refused) {
        // The items are replaced only once the label's edit has ended: its end still holds the item.
        forms::postToLoop(reload);
        return false;
    }
    // The row was not refused, so the node still stands and its label reopens for another try.
    tree.editLabel(index);
    return false;
}

void moveCategory(forms::TreeBox& tree, const std::string& table, ShownCategories& shown, int direction,
                  const std::function<void()>& reload)
{
    const int index = tree.selectedIndex();
    // Read before reload replaces the items; the index may then belong to another node, the value
    // finds the same one.
    const int value = index >= 0 ? tree.itemValue(index) : 0;
    const std::string error = reorderTreeNode(table, tree, shown, direction);
    if (!error.empty()) showMessageBox(error, 0);
    reload();
    selectTreeItem(value, tree);
}

int chosenCategory(const forms::TreeBox& tree)
{
    const int index = tree.selectedIndex();
    if (index < 0) showMessageBox("请先选择类别名称", 0);
    return index;
}

}  // namespace listwindow
