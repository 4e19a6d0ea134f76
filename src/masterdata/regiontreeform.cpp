#include "masterdata/regiontreeform.h"

#include "common/listwindow/listedrecord.h"
#include "common/modules/windowinputs.h"
#include "data/dbconnection.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "data/writeguard.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"
#include "platform/forms/app.h"

#include <cmath>

namespace {

constexpr const char* kHasSubRegions = "当前项目还有子项，不能删除，需先删除子项才能删除当前项！";

// The region as the tree shows it (shown: ID, MC, I1), by its name; refused when it was deleted,
// renamed or hung elsewhere, or when a sub-region was added under it elsewhere since the tree read it.
std::string deleteRegion(const RecordRow& shown, Refusal& refusal)
{
    const std::string id = shown.get("ID");
    RecordRow state = shown;
    state.removeValue("ID");
    return deleteListedRecord(
        {"jcxx", id, "地址", shown.get("MC"), state},
        [&]() -> std::string {
            const RecordRow child = dbConnection.queryFirst("select ID from jcxx where LBBM ='2040' and I1 =" + quoteSql(id) + " limit 1");
            if (std::string failed = dbConnection.getLastError(); !failed.empty()) return failed;
            return child.getId() > 0 ? kHasSubRegions : "";
        },
        {"delete from jcxx where ID =" + quoteSql(id)}, &refusal);
}

// The region as it stands now, ID, MC and I1 (empty when gone or the read failed).
RecordRow storedRegion(const std::string& id)
{
    const RecordList now = dbConnection.query("select ID, MC, I1 from jcxx where ID = " + quoteSql(id));
    return dbConnection.getLastError().empty() && now.count() > 0 ? now.at(1) : RecordRow();
}

// The region renamed as the tree showed it (shown: ID, MC, I1), named by its shown name: one deleted,
// renamed or hung elsewhere since is refused, and nothing is written. "" when stored, else the
// refusal or the failure; shows nothing. stored receives the row as it stands after (empty when gone).
std::string renameShownRegion(const RecordRow& shown, const std::string& name, RowWrite& fate, RecordRow& stored)
{
    ListedRow row("jcxx", shown, {}, {"MC", "I1"}, shown.get("MC"), "地址");
    const std::string answer = writeShown(
        &row, {},
        [&] { return dbConnection.execute("update jcxx set MC = " + quoteSql(name) + " where ID =" + quoteSql(shown.get("ID"))); }, {},
        &fate);
    if (fate == RowWrite::Refused) {
        // As it stands now: the tree shows it so.
        stored = storedRegion(shown.get("ID"));
    } else if (answer.empty()) {
        for (const char* column : {"ID", "MC", "I1"}) stored.set(column, row.listed(column));
    }
    return answer;
}

}  // namespace

RegionTreeForm::RegionTreeForm()
    : forms::Window("RegionTreeForm", 450, 302, "地址"),
      tree(add<forms::TreeBox>("树型框区域", 2, 2, 440, 232)),
      chooseButton(add<forms::SuperBtn>("超级按钮区域确定", 340, 238, 96, 28)),
      toggleButton(add<forms::SuperBtn>("超级按钮3", 6, 238, 28, 28)),
      menu(add<forms::Menu>("右键", 0, 0, 0, 0))
{
    chooseButton.setCaption("确定");
    toggleButton.setCaption("≡");
    menu.addItem("添加下级目录", [this](const forms::Event&) { return addChildRegion(), 0; });
    menu.addItem("修改当前项目", [this](const forms::Event&) { return renameRegion(), 0; });
    menu.addItem("删除项目", [this](const forms::Event&) { return deleteRegionNode(), 0; });

    on(forms::ev::Created, [this](const forms::Event&) { return initRegionTreeForm(), 0; });
    tree.on(forms::ev::ItemExpanded, [this](const forms::Event& e) { return loadRegionChildren(e.a), 0; });
    tree.on(forms::ev::SelectionChanged, [this](const forms::Event&) { return onRegionTreeSelect(), 0; });
    tree.on(forms::ev::DoubleClick, [this](const forms::Event&) { return onRegionTreeDoubleClick(), 0; });
    tree.on(forms::ev::RightButtonDown, [this](const forms::Event&) { return onRegionTreeRightClick(), 0; });
    tree.on(forms::ev::LabelEditEnded, [this](const forms::Event& e) { return saveRegionNode(e.a, e.text), 0; });
    chooseButton.on(forms::ev::Clicked, [this](const forms::Event&) { return chooseRegion(), 0; });
    toggleButton.on(forms::ev::Clicked, [this](const forms::Event&) { return toggleRegionTree(), 0; });
}

void RegionTreeForm::initRegionTreeForm()
{
    tree.setVisible(true);
    regionPickerResult.clear();
    tree.move(0, 0, tree.width(), tree.height());
    tree.clear();
    const int root = tree.insertItem(-1, kRegionRootText, 0, 0);
    tree.setSelectedIndex(root);
    tree.insertItem(root, kRegionPlaceholderText, kRegionPlaceholderValue, 0);
    tree.expand(root);
}

void RegionTreeForm::loadRegionChildren(int item)
{
    const int placeholder = tree.firstChild(item);
    if (placeholder < 0 || tree.itemValue(placeholder) != kRegionPlaceholderValue) return;
    tree.removeItem(placeholder);
    RecordList rows = masterTables.listDictionaryEntries(" where LBBM ='2040' and I1 =" +
                                                         quoteSql(std::to_string(tree.itemValue(item))));
    const std::string error = genericTables.getLastError();
    if (!error.empty()) {
        showMessageBox(error, 0);
        return;
    }
    for (const RecordRow& row : rows) {
        noteRegion(static_cast<int>(row.getId()), row.get("MC"), row.get("I1"));
        const int region = tree.insertItem(item, row.get("MC"), static_cast<int>(row.getId()), 0);
        tree.insertItem(region, kRegionPlaceholderText, kRegionPlaceholderValue, 0);
    }
}

void RegionTreeForm::onRegionTreeSelect()
{
    const int selected = tree.selectedIndex();
    if (selected >= 0) tree.expand(selected);
}

void RegionTreeForm::onRegionTreeDoubleClick()
{
    const int selected = tree.selectedIndex();
    if (selected < 0 || tree.childCount(selected) > 0) return;
    chooseRegion();
}

void RegionTreeForm::onRegionTreeRightClick() { menu.popup(); }

void RegionTreeForm::chooseRegion()
{
    const int selected = tree.selectedIndex();
    // The root stands for no region: choosing it returns nothing.
    if (selected < 0 || tree.itemDepth(selected) < 2) return;
    std::string path = tree.itemCaption(selected);
    int item = selected;
    for (int level = tree.itemDepth(selected); level > 2; --level) {
        item = tree.parentIndex(item);
        path = tree.itemCaption(item) + path;
    }
    regionPickerResult = path;
    close();
}

void RegionTreeForm::addChildRegion()
{
    const int selected = tree.selectedIndex();
    if (selected < 0) return;
    tree.expand(selected);
    const int added = tree.insertItem(selected, kNewRegionText, 0, 0);
    tree.expand(selected);
    tree.setSelectedIndex(added);
    forms::pumpEvents();
    tree.editLabel(added);
}

void RegionTreeForm::renameRegion()
{
    const int selected = tree.selectedIndex();
    if (selected > 0) tree.editLabel(selected);
}

void RegionTreeForm::saveRegionNode(int item, const std::string& text)
{
    if (restoringLabel_ || item < 0) return;
    if (tree.itemDepth(item) < 2) {
        // The root is no row: its label goes back and nothing is stored.
        restoringLabel_ = true;
        tree.setItemCaption(item, kRegionRootText);
        restoringLabel_ = false;
        return;
    }
    if (text.empty()) return;
    const int value = tree.itemValue(item);
    if (value <= 0) {
        const std::string parentId = std::to_string(tree.itemValue(tree.parentIndex(item)));
        const std::string reply = masterTables.insertDictionaryEntryFields("MC = " + quoteSql(text) +
                                                                           ",LBBM = '2040',I1 = " + parentId);
        if (std::fabs(readNumber(reply)) < 0.0000001) {
            tree.setItemCaption(item, kNewRegionText);
            showMessageBox(genericTables.getLastError(), 0, "");
            return;
        }
        tree.setItemValue(item, static_cast<int>(readNumber(reply)));
        noteRegion(static_cast<int>(readNumber(reply)), text, parentId);
        return;
    }
    const RecordRow listed = shownRegion(value);
    RowWrite fate = RowWrite::Written;
    RecordRow stored;
    const std::string error = renameShownRegion(listed, text, fate, stored);
    if (error.empty()) {
        noteRegion(value, stored.get("MC"), stored.get("I1"));
        return;
    }
    showMessageBox(error, 0, "");
    if (fate != RowWrite::Refused) return;
    // The tree shows the region as another workstation left it: its stored name, or none.
    if (stored.get("ID").empty()) {
        shownRegions_.erase(value);
        forms::postToLoop([this, value] {
            for (int i = 0; i < tree.count(); ++i)
                if (tree.itemValue(i) == value) return tree.removeItem(i);
        });
        return;
    }
    noteRegion(value, stored.get("MC"), stored.get("I1"));
    restoringLabel_ = true;
    tree.setItemCaption(item, stored.get("MC"));
    restoringLabel_ = false;
}

RecordRow RegionTreeForm::shownRegion(int id) const
{
    if (const auto shown = shownRegions_.find(id); shown != shownRegions_.end()) return shown->second;
    // Not read by the tree: nothing to compare with, so refused as gone rather than written blind.
    RecordRow none;
    none.set("ID", "0");
    return none;
}

void RegionTreeForm::noteRegion(int id, const std::string& name, const std::string& parent)
{
    RecordRow row;
    row.set("ID", std::to_string(id));
    row.set("MC", name);
    row.set("I1", parent);
    shownRegions_[id] = row;
}

void RegionTreeForm::deleteRegionNode()
{
    const int selected = tree.selectedIndex();
    if (selected < 0) return;
    // The root is no row and holds every region.
    if (tree.itemDepth(selected) < 2) return;
    tree.expand(selected);  // its stored sub-regions count, read or not
    const int child = tree.firstChild(selected);
    if (child >= 0 && tree.itemValue(child) != kRegionPlaceholderValue) {
        showMessageBox(kHasSubRegions, 0);
        return;
    }
    const std::string name = tree.itemCaption(selected);
    if (showMessageBox("您确定要删除已选择的项目【" + name + "】吗？", 4) != kMessageYes) return;
    const int value = tree.itemValue(selected);
    if (value > 0) {
        const RecordRow listed = shownRegion(value);
        Refusal refusal = Refusal::None;
        const std::string error = deleteRegion(listed, refusal);
        if (!error.empty()) showMessageBox(error, 0);
        // One renamed or moved elsewhere stays, shown as stored; one that gained a sub-region stays.
        if (!error.empty() && refusal == Refusal::Changed) {
            const RecordRow stored = storedRegion(std::to_string(value));
            if (!stored.get("ID").empty()) {
                noteRegion(value, stored.get("MC"), stored.get("I1"));
                restoringLabel_ = true;
                tree.setItemCaption(selected, stored.get("MC"));
                restoringLabel_ = false;
            }
        }
        // One deleted elsewhere leaves the tree.
        if (!error.empty() && refusal != Refusal::Deleted) return;
        shownRegions_.erase(value);
    }
    tree.removeItem(selected);
}

void RegionTreeForm::toggleRegionTree() { tree.setVisible(!tree.visible()); }
