/*
 * Shows the follow-up catalogue as a tree that opens one level at a time, and routes the toolbar
 * to the editor or to the delete. Selecting a group row loads its children through pointtree; a
 * double click closes it again. For the editor, the selected row is turned into an ID and a parent
 * ID, placed in the shared pointEdit variables, and a modal window is opened that reads them. The
 * level is then read again, so the list shows what was stored.
 */
#include "customers/pointtreeform.h"

#include "common/modules/windowregistry.h"
#include "customers/customerinputs.h"
#include "customers/followuppoints.h"
#include "customers/pointtree.h"
#include "data/mastertables.h"
#include "documents/engineparts.h"
#include "common/listwindow/listwindow.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"
#include "platform/forms/app.h"

#include <QWidget>

// The inputs of the editing window. openPointEditor sets all four together, so no value from an
// earlier opening is left over.
std::string pointEditId;
std::string pointEditTable = "hfxx";
int pointEditIsGroup = 0;
std::string pointEditParentId;

namespace {

// The numbers are toolbar positions and separators count: one stands at 0 and one at 4, which is
// why the group button is 5. Adding or moving a toolbar item means changing these too.
enum PointTreeButton { kNewPoint = 1, kEditRow = 2, kDeleteRow = 3, kNewGroup = 5 };

// An amount as the operator reads it: no trailing ".0" of the stored number, empty when empty.
std::string shownAmount(const RecordRow& record)
{
    const std::string je = record.get("JE");
    return je.empty() ? je : engine::plainNumber(engine::amount(je));
}

}  // namespace

FollowUpPointTreeForm::FollowUpPointTreeForm()
    : forms::Window("FollowUpPointTreeForm", 706, 510, "回访要点"),
      工具条1(add<forms::ToolBar>("工具条1", 0, 0, 700, 30)),
      选择框显示全部(add<forms::CheckBox>("选择框显示全部", 610, 4, 86, 22)),
      超级列表框员工(add<forms::ListView>("超级列表框员工", 10, 30, 680, 440))
{
    setClosesOnEscape(true);
    工具条1.addSeparator();
    工具条1.addButton(" 新增 ");
    工具条1.addButton(" 修改 ");
    工具条1.addButton(" 删除");
    工具条1.addSeparator();
    工具条1.addButton("增组");
    选择框显示全部.setCaption("显示全部");
    // The check box lies over the right end of the toolbar and would be hidden behind it without
    // being raised.
    选择框显示全部.widget()->raise();
    超级列表框员工.addColumn("名称", 450);
    超级列表框员工.addColumn("金额", 70);
    超级列表框员工.setImageList(pointtree::pointIcons());

    using forms::Event;
    namespace ev = forms::ev;
    // Loaded when the window is made, so that it shows its tree from the start.
    on(ev::Created, [this](const Event&) { return initFollowUpPointTreeForm(), 0; });
    on(ev::Resized, [this](const Event&) { return layoutFollowUpPointTreeForm(), 0; });
    超级列表框员工.on(ev::SelectionChanged, [this](const Event&) { return expandFollowUpPointGroup(), 0; });
    超级列表框员工.on(ev::DoubleClick, [this](const Event&) { return onFollowUpPointListDoubleClick(), 0; });
    工具条1.on(ev::ButtonClicked, [this](const Event& e) { return handleFollowUpPointToolbar(e.a), 0; });
}

void FollowUpPointTreeForm::initFollowUpPointTreeForm()
{
    layoutFollowUpPointTreeForm();
    // The first level is opened here explicitly. Should selecting the root have opened it already,
    // the call finds the children shown and does nothing.
    if (pointtree::showRoot(超级列表框员工)) expandFollowUpPointGroup();
}

void FollowUpPointTreeForm::layoutFollowUpPointTreeForm()
{
    // With a client area of 706 by 510 and a bar 30 high, the check box starts at 706 - 86 - 10 =
    // 610, and the list gets 686 by 470 from top 30.
    工具条1.setWidth(clientWidth());
    选择框显示全部.move(clientWidth() - 选择框显示全部.width() - 10, 选择框显示全部.top(), 选择框显示全部.width(), 选择框显示全部.height());
    const int top = 工具条1.top() + 工具条1.height();
    超级列表框员工.move(10, top, clientWidth() - 20, clientHeight() - top - 10);
}

void FollowUpPointTreeForm::loadFollowUpPointNodes()
{
    pointtree::LevelReader reader;
    // The tick is read at each load, so levels already open keep their rows until they are read
    // again.
    reader.filter = 选择框显示全部.checked() ? std::string() : std::string(pointtree::kActiveOnly);
    reader.read = [](const std::string& condition) { return masterTables.listFollowUpItems(condition); };
    reader.show = [](forms::ListView& list, int row, const RecordRow& record) {
        list.setItemText(row, 0, record.get("MC"));
        list.setItemText(row, 1, shownAmount(record));
    };
    pointtree::loadLevel(超级列表框员工, 超级列表框员工.currentIndex(), reader);
}

void FollowUpPointTreeForm::expandFollowUpPointGroup()
{
    const int row = 超级列表框员工.currentIndex();
    // Points and open groups leave here, before the wait cursor is shown and the database is
    // asked.
    if (!pointtree::isGroupRow(超级列表框员工, row) || pointtree::childrenShown(超级列表框员工, row)) return;
    forms::showWaitCursor();
    loadFollowUpPointNodes();
    forms::restoreCursor();
}

void FollowUpPointTreeForm::onFollowUpPointListDoubleClick()
{
    pointtree::collapse(超级列表框员工, 超级列表框员工.currentIndex());
}

void FollowUpPointTreeForm::reloadFollowUpPointLevel()
{
    pointtree::reloadLevel(超级列表框员工, [this] { expandFollowUpPointGroup(); });
}

// An empty id means a new row. The variables must be set before openWindow, since the editor reads
// them as it is created, and the window is modal because callers reload the level right after this
// returns.
void FollowUpPointTreeForm::openPointEditor(const std::string& id, int isGroup, const std::string& parentId)
{
    pointEditId = id;
    pointEditTable = "hfxx";
    pointEditIsGroup = isGroup;
    pointEditParentId = parentId;
    openWindow("FollowUpPointEditForm", {WindowPlacement::Modal, this, id.empty() ? "新增" : "修改"});
}

void FollowUpPointTreeForm::handleFollowUpPointToolbar(int index)
{
    forms::ListView& list = 超级列表框员工;
    const int row = list.currentIndex();
    const bool group = pointtree::isGroupRow(list, row);
    // IDs are taken now because a reload replaces the rows and their positions.
    const std::string id = row >= 0 ? std::to_string(list.itemValue(row)) : std::string();
    const int parent = pointtree::parentRow(list, row);
    const std::string parentId = parent >= 0 ? std::to_string(list.itemValue(parent)) : std::string();
    switch (index) {
    case kNewPoint:
        if (row < 0) return;
        // With a group selected the new point goes into it; with a point selected it becomes a
        // sibling under the same parent.
        openPointEditor(std::string(), 0, group ? id : parentId);
        reloadFollowUpPointLevel();
        break;
    case kEditRow:
        // Row 0 is the root, which is not opened for editing here.
        if (row > 0) openPointEditor(id, group ? 1 : 0, group ? id : parentId);
        reloadFollowUpPointLevel();
        break;
    case kDeleteRow: {
        // Neither the root nor an empty selection can be deleted. After that the order is refusal
        // check, question, delete, so the operator is not asked about a row that would be refused
        // anyway.
        if (row <= 0) return;
        if (const std::string refusal = pointDeleteRefusal(id); !refusal.empty()) return (void)showMessageBox(refusal);
        if (showMessageBox(listwindow::namingRow("确定要删除选中的条目吗？", list.itemText(row)), 4) != kMessageYes) return;
        const std::string failure = deleteFollowUpPoint(id, list.itemText(row));
        if (!failure.empty()) {
            showMessageBox(failure);
            // Refused, the level shows its points as they stand now.
            reloadFollowUpPointLevel();
            return;
        }
        // Once the delete has gone through, only this row is taken out and the other open levels
        // stay as they are.
        list.removeItem(row);
        break;
    }
    case kNewGroup:
        if (row < 0) return;
        // A group can only be added below a group, so a selected point gets a message and no
        // editor.
        if (!group)
            showMessageBox("不能在项目下面增加内容。");
        else
            openPointEditor(std::string(), 1, id);
        reloadFollowUpPointLevel();
        break;
    default:
        break;
    }
}
