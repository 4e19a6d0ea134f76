#include "common/treeorder.h"

#include "data/categorytree.h"
#include "data/dbconnection.h"
#include "data/sqltext.h"

#include <string>
#include <utility>
#include <vector>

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

namespace {

// The category as the tree showed it, on the columns given (its name, parent and place); named by
// its shown name.
ListedRow shownCategory(std::string_view table, const ShownCategories& shown, int id,
                        std::vector<std::string> state = {"MC", "FXMBH", "PX"})
{
    const RecordRow row = shown.row(id);
    // One the tree did not read (nothing to compare with) reads as gone: the tree is shown again.
    RecordRow listed = row;
    if (listed.view("ID").empty()) listed.set("ID", "0");
    return ListedRow(std::string(table), listed, {}, std::move(state), row.get("MC"), "类别");
}

}  // namespace

std::string reorderTreeNode(std::string_view table, platform::TreeTarget& tree, const ShownCategories& shown, int direction,
                            RowWrite* fate)
{
    if (fate) *fate = RowWrite::Written;
    int previous = 0, next = 0;
    findSiblingTreeItem(tree, previous, next);
    const int neighbour = tree.itemValue(direction == 1 ? next : previous);
    if (neighbour <= 0) return {};
    const int selected = tree.itemValue(tree.selectedIndex());
    // Down: the category's position goes up by one and the next sibling's down by one. Relative to
    // the positions shown, so both rows must still stand as shown.
    const std::string selectedStep = direction == 1 ? "+1" : "-1";
    const std::string neighbourStep = direction == 1 ? "-1" : "+1";
    const std::string head = "update " + std::string(table) + " set PX = PX";
    ListedRow moved = shownCategory(table, shown, selected);
    // The sibling's name is no part of the move: only where it hangs and stands.
    ListedRow beside = shownCategory(table, shown, neighbour, {"FXMBH", "PX"});
    const std::string answer = writeShown(
        &moved, [&] { return beside.check(); },
        [&] {
            dbConnection.executeBatch({head + neighbourStep + " where ID = " + quoteSql(std::to_string(neighbour)),
                                       head + selectedStep + " where ID = " + quoteSql(std::to_string(selected))},
                                      Nesting::JoinCaller);
            return dbConnection.getLastError();
        },
        {}, fate);
    return answer;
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

std::string saveTreeNodeName(std::string_view table, ShownCategories& shown, int id, std::string_view name, RowWrite* fate)
{
    ListedRow renamed = shownCategory(table, shown, id);
    const std::string answer = writeShown(
        &renamed, {},
        [&] {
            return dbConnection.execute("update " + std::string(table) + " set MC=" + quoteSql(name) + " where ID=" +
                                        quoteSql(std::to_string(id)));
        },
        {}, fate);
    if (answer.empty()) {
        RecordRow now;
        for (const char* column : {"ID", "MC", "FXMBH", "PX"}) now.set(column, renamed.listed(column));
        shown.noteAgain(id, now);
    }
    return answer;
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
