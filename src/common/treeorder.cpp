#include "common/treeorder.h"

#include "data/generictables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/dialogs.h"

void findSiblingTreeItem(platform::TreeTarget& tree, int& previous, int& next)
{
    const int selected = tree.selectedIndex();
    const int depth = tree.itemDepth(selected);
    const int count = tree.count();
    for (int i = selected + 1; i <= count; ++i) {
        const int d = tree.itemDepth(i);
        if (d > depth) continue;
        if (d == depth) next = i;
        break;
    }
    for (int i = selected; i >= 1; --i) {
        const int d = tree.itemDepth(i - 1);
        if (d > depth) continue;
        if (d == depth) previous = i - 1;
        break;
    }
}

void reorderTreeNode(std::string_view table, platform::TreeTarget& tree, int direction)
{
    int previous = 0, next = 0;
    findSiblingTreeItem(tree, previous, next);
    const int neighbour = tree.itemValue(direction == 1 ? next : previous);
    if (neighbour <= 0) return;
    // Down: the category's position goes up by one and the next sibling's down by one.
    const std::string selectedStep = direction == 1 ? "+1" : "-1";
    const std::string neighbourStep = direction == 1 ? "-1" : "+1";
    const std::string head = "update " + std::string(table) + " set PX = PX";
    const int selected = tree.itemValue(tree.selectedIndex());
    genericTables.executeBatch({head + neighbourStep + " where ID = " + quoteSql(std::to_string(neighbour)),
                                head + selectedStep + " where ID = " + quoteSql(std::to_string(selected))});
    const std::string error = genericTables.getLastError();
    if (!error.empty()) showMessageBox(error, 0, "");
}

void selectTreeItem(int value, platform::TreeTarget& tree)
{
    if (value <= 0) return;
    const int count = tree.count();
    for (int i = 0; i < count; ++i)
        if (tree.itemValue(i) == value) {
            tree.setSelectedIndex(i);
            return;
        }
}

std::string saveTreeNodeName(std::string_view table, int id, std::string_view name)
{
    return tablepattern::execute("update " + std::string(table) + " set MC=" + quoteSql(name) + " where ID=" +
                                 quoteSql(std::to_string(id)));
}

std::string categoryCode(int value)
{
    std::string padded = "00000000" + std::to_string(value);
    return padded.substr(padded.size() - 8);
}

std::string categoryCodesText(const std::vector<int>& valuesInTreeOrder)
{
    std::string codes;
    for (int value : valuesInTreeOrder) codes = categoryCode(value) + "#" + codes;
    return codes;
}
