/*
 * Window that records one order's follow-up visit, or deletes the one already recorded.
 * visitOrderId has to be set before the Created event, which loads the order, its stored answers
 * and the first level of the point tree; deeper levels are read when their group is selected. The
 * stored HFJG decides the mode, and the save button's caption carries it from then on. A snapshot
 * of the inputs taken after loading tells the close handler whether there is something to save.
 */
#include "customers/followupvisitform.h"

#include "common/dates.h"
#include "common/dialogs/datesegment.h"
#include "common/listwindow/storefilter.h"
#include "common/fieldpanel/panelvalues.h"
#include "common/modules/windowinputs.h"
#include "customers/followupvisit.h"
#include "customers/pointtree.h"
#include "data/documenttables.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"
#include "platform/forms/app.h"
#include "platform/forms/placing.h"

#include <algorithm>

// HFID texts of the shown order's stored answers. The list lives outside the form and so outlasts
// a window; loadFollowUpVisit refills it, and the tree reader consults it as rows appear.
std::vector<std::string> visitCheckedPointIds;

namespace {

// More than a label: the save and close handlers compare the button's caption with this text to
// learn whether the window is in delete mode, so a changed caption changes what they do.
constexpr const char* kDeleteCaption = "删除";

}  // namespace

FollowUpVisitForm::FollowUpVisitForm()
    : forms::Window("FollowUpVisitForm", 668, 439, "信息回访"),
      标签要点(forms::addLabel(*this, "标签要点", 10, 8, 70, "用户回访要点")),
      超级列表框员工(add<forms::ListView>("超级列表框员工", 10, 30, 340, 360)),
      标签形式(forms::addLabel(*this, "标签形式", 366, 32, 70, "回访形式")),
      回访形式组合框(add<forms::ComboBox>("回访形式组合框", 440, 30, 200, 24)),
      标签人员(forms::addLabel(*this, "标签人员", 366, 66, 70, "回访人员")),
      回访人员组合框(add<forms::ComboBox>("回访人员组合框", 440, 64, 200, 24)),
      标签日期(forms::addLabel(*this, "标签日期", 366, 100, 70, "回访日期")),
      回访时间编辑框(add<forms::EditBox>("回访时间编辑框", 440, 98, 200, 24)),
      标签被回访人(forms::addLabel(*this, "标签被回访人", 366, 134, 70, "被回访人")),
      被回访人编辑框(add<forms::EditBox>("被回访人编辑框", 440, 132, 200, 24)),
      标签结果(forms::addLabel(*this, "标签结果", 366, 168, 70, "回访结果")),
      回访结果组合框1(add<forms::ComboBox>("回访结果组合框1", 440, 166, 200, 24)),
      标签说明(forms::addLabel(*this, "标签说明", 366, 202, 70, "回访说明")),
      回访说明编辑框(add<forms::EditBox>("回访说明编辑框", 440, 200, 200, 120, true)),
      保存按钮1(add<forms::Button>("保存按钮1", 440, 350, 90, 30)),
      取消按钮2(add<forms::Button>("取消按钮2", 550, 350, 90, 30)),
      超级按钮发短信(add<forms::SuperBtn>("超级按钮发短信", 366, 350, 66, 30))
{
    setClosesOnEscape(true);
    超级列表框员工.addColumn("名称", 320);
    超级列表框员工.setCheckBoxes(true);
    超级列表框员工.setImageList(pointtree::pointIcons());
    for (const char* item : {"电话回访", "上门回访", "邮件回访", "传真回访", "短信回访"}) 回访形式组合框.addItem(item);
    for (const char* item : {"非常满意", "满意", "不满意", "再回访", "未回访"}) 回访结果组合框1.addItem(item);
    // Editable, so that a stored text missing from the list can still be shown and kept.
    for (forms::ComboBox* box : {&回访形式组合框, &回访人员组合框, &回访结果组合框1}) box->setEditable(true);
    holdToColumn(回访形式组合框, "wxsj", "HFXS", "回访形式");
    holdToColumn(回访人员组合框, "wxsj", "HFRY", "回访人员");
    holdToColumn(回访时间编辑框, "wxsj", "HFSJ", "回访日期");
    回访时间编辑框.readAsDate("回访日期", true, false);
    holdToColumn(被回访人编辑框, "wxsj", "BFHR", "被回访人");
    holdToColumn(回访结果组合框1, "wxsj", "HFJG", "回访结果");
    holdToColumn(回访说明编辑框, "wxsj", "HFSM", "回访说明");
    保存按钮1.setCaption("保存");
    取消按钮2.setCaption("取消");
    超级按钮发短信.setCaption("发送短信");
    超级按钮发短信.setVisible(false);

    using forms::Event;
    namespace ev = forms::ev;
    on(ev::Created, [this](const Event&) { return initFollowUpVisitForm(), 0; });
    // Selecting a group is what loads its children, so the catalogue is not read whole at the
    // start.
    超级列表框员工.on(ev::SelectionChanged, [this](const Event&) { return expandVisitPointGroup(), 0; });
    超级列表框员工.on(ev::ItemChecked, [this](const Event& e) { return onVisitPointCheckChanged(e.a, e.b), 0; });
    保存按钮1.on(ev::Clicked, [this](const Event&) { return saveFollowUpVisit(), 0; });
    // 取消, Esc and the close box alike ask before a typed visit goes.
    取消按钮2.on(ev::Clicked, [this](const Event&) { return askToClose(), 0; });
    // 1 lets the window close, 0 keeps it open. Delete mode and unchanged inputs pass without a
    // question; otherwise askToSaveFirst gets the same storing routine the button uses, whose
    // false result means nothing was saved.
    on(ev::CloseQuery, [this](const Event&) {
        return 保存按钮1.caption() == kDeleteCaption || typedContent() == openedContent_ ||
                       askToSaveFirst(kUnsavedContentQuestion, [this] { return storeFollowUpVisit(); })
                   ? 1
                   : 0;
    });
    回访形式组合框.on(ev::SelectionChanged, [this](const Event& e) { return onVisitFormSelected(回访形式组合框.itemText(e.a)), 0; });
    回访时间编辑框.on(ev::DoubleClick, [this](const Event&) { return onVisitDateDoubleClick(), 0; });
    回访时间编辑框.on(ev::KeyDown, [this](const Event& e) { return selectDateTimeSegment(回访时间编辑框, e.a) ? 1 : 0; });
}

void FollowUpVisitForm::initFollowUpVisitForm()
{
    if (!isAboveZero(visitOrderId)) {
        showMessageBox("传递ID错误");
        close();
        return;
    }
    超级列表框员工.clear();
    const RecordRow root = pointtree::findRoot();
    const int row = 超级列表框员工.addItem(root.get("MC"), static_cast<int>(root.getId()));
    超级列表框员工.setItemImage(row, pointtree::kGroupIcon);
    超级列表框员工.setCurrentIndex(row);
    // Has to come before the expansion below: rows are ticked from visitCheckedPointIds as they
    // are added, and until this call it may still hold another order's points.
    loadFollowUpVisit();
    expandVisitPointGroup();
    // Taken last, since loading fills the inputs and ticks rows; an earlier snapshot would make an
    // untouched window look edited.
    openedContent_ = typedContent();
}

std::string FollowUpVisitForm::typedContent() const
{
    std::string content;
    // The line break after each text keeps the fields apart, so moving a word from one box to the
    // next counts as a change.
    for (const std::string& text : {回访形式组合框.text(), 回访人员组合框.text(), 回访时间编辑框.text(), 被回访人编辑框.text(),
                                    回访结果组合框1.text(), 回访说明编辑框.text()})
        content += text + '\n';
    for (int r = 0; r < 超级列表框员工.count(); ++r)
        if (超级列表框员工.itemChecked(r)) content += std::to_string(超级列表框员工.itemValue(r)) + ' ';
    return content;
}

void FollowUpVisitForm::loadFollowUpVisit()
{
    // Kept as loaded, whatever is typed later: deleteFollowUpVisit compares these values with the
    // stored row before it removes the visit.
    shownOrder_ = documentTables.getDocument(visitOrderId);
    const RecordRow& order = shownOrder_;
    // The operators of the order's store; a visitor of another store already stored stays as typed.
    masterTables.fillEmployeeList(回访人员组合框, " where CZY='真' and XS<>'真'" + staffStoreCondition("MDID", order.view("MDID")), 0);
    // Clears the selection, so an order without a stored visitor does not start with a listed
    // operator chosen.
    回访人员组合框.setCurrentIndex(-1);
    回访形式组合框.setText(order.get("HFXS"));
    回访人员组合框.setText(order.get("HFRY"));
    const std::string date = order.get("HFSJ");
    // An order with no stored date starts at the current time.
    回访时间编辑框.setText(date.empty() ? formatDate(lastCurrentTime, 2) : date);
    被回访人编辑框.setText(order.get("BFHR"));
    回访说明编辑框.setText(order.get("HFSM"));
    回访结果组合框1.setText(order.get("HFJG"));
    保存按钮1.setCaption(order.get("HFJG").empty() ? "保存" : kDeleteCaption);
    visitCheckedPointIds.clear();
    for (const RecordRow& answer : masterTables.listFollowUpAnswers(" where DJID =" + quoteSql(visitOrderId)))
        visitCheckedPointIds.push_back(answer.get("HFID"));
}

void FollowUpVisitForm::expandVisitPointGroup()
{
    const int row = 超级列表框员工.currentIndex();
    // Points have no level below them, and a group already opened is skipped, as loading it again
    // would list its children twice.
    if (!pointtree::isGroupRow(超级列表框员工, row) || pointtree::childrenShown(超级列表框员工, row)) return;
    forms::showWaitCursor();
    loadFollowUpPointChildren();
    forms::restoreCursor();
}

void FollowUpVisitForm::loadFollowUpPointChildren()
{
    pointtree::LevelReader reader;
    reader.filter = pointtree::kActiveOnly;
    reader.read = [](const std::string& condition) { return masterTables.listFollowUpItems(condition); };
    reader.show = [](forms::ListView& list, int row, const RecordRow& record) {
        // Turned into text because the stored answers are held as HFID strings.
        const std::string id = std::to_string(record.getId());
        if (std::find(visitCheckedPointIds.begin(), visitCheckedPointIds.end(), id) != visitCheckedPointIds.end())
            list.setItemChecked(row, true);
        list.setItemText(row, 0, record.get("MC"));
    };
    pointtree::loadLevel(超级列表框员工, 超级列表框员工.currentIndex(), reader);
}

void FollowUpVisitForm::onVisitPointCheckChanged(int row, int state)
{
    forms::ListView& list = 超级列表框员工;
    // Only a tick on a point goes further. Unticking is ignored, which also stops the
    // setItemChecked(false) calls below from starting another round should they raise this event.
    if (state != 1 || row < 0 || row >= list.count() || list.itemImage(row) != pointtree::kPointIcon) return;
    const int indent = list.itemIndent(row);
    // Keeps one ticked point among neighbours: both scans run outward over rows of the same indent
    // and stop at the first other one. With indents 1, 2, 2, 2, 1, ticking the middle row clears
    // the rows on either side and leaves the outer two alone.
    for (int r = row - 1; r >= 0 && list.itemIndent(r) == indent; --r) list.setItemChecked(r, false);
    for (int r = row + 1; r < list.count() && list.itemIndent(r) == indent; ++r) list.setItemChecked(r, false);
}

void FollowUpVisitForm::saveFollowUpVisit()
{
    if (保存按钮1.caption() == kDeleteCaption) {
        if (showMessageBox("确认要删除回访信息吗？", 4) != kMessageYes) return;
        // The row as loaded is passed, so edits made in the boxes have no bearing on the deletion.
        const std::string failure = deleteFollowUpVisit(shownOrder_);
        if (!failure.empty()) showMessageBox(failure);
        // Closes after a failure too; shownOrder_ is not read again here, so reopening the order
        // is what shows its present state.
        close();
        return;
    }
    if (storeFollowUpVisit()) close();
}

bool FollowUpVisitForm::storeFollowUpVisit()
{
    // The result is required because HFJG is the mark of a recorded visit: saved empty, the order
    // would still count as unvisited and could be saved again with a second set of answers.
    if (回访结果组合框1.text().empty()) return showMessageBox("请选择回访结果！"), false;
    if (const std::string refused = 回访时间编辑框.typedDateRefusal(); !refused.empty()) return showMessageBox(refused), false;
    platform::DateTime when;
    // The parsed value is used just for this check; the date is stored as typed.
    if (!platform::parseDateTime(回访时间编辑框.text(), when)) return showMessageBox("回访日期不正确，请修改！"), false;
    // Filled by position: date, visitor, form, remark, person, result. All six are strings, so a
    // swapped pair would compile and land in the wrong columns.
    const FollowUpVisitFields fields{回访时间编辑框.text(), 回访人员组合框.text(), 回访形式组合框.text(),
                                     回访说明编辑框.text(), 被回访人编辑框.text(), 回访结果组合框1.text()};
    RecordList answers;
    // Goes through the rows now in the list; a ticked group is passed over, since answers are kept
    // for points alone.
    for (int r = 0; r < 超级列表框员工.count(); ++r)
        if (超级列表框员工.itemImage(r) == pointtree::kPointIcon && 超级列表框员工.itemChecked(r))
            answers.add(followUpAnswer(visitOrderId, std::to_string(超级列表框员工.itemValue(r))));
    const std::string failure = saveFollowUpResult(followUpAssignments(fields, visitOrderId), answers, visitOrderId);
    // A failed save keeps the window as typed, so the operator can try again.
    if (!failure.empty()) return showMessageBox(failure), false;
    showMessageBox("数据已保存");
    // Renews the snapshot, so the close that follows a save finds nothing changed and does not
    // ask.
    openedContent_ = typedContent();
    return true;
}

// Compares the full text, so it must stay identical to the item added in the constructor.
void FollowUpVisitForm::onVisitFormSelected(const std::string& text) { 超级按钮发短信.setVisible(text == "短信回访"); }

// Replaces whatever the box holds, a stored visit date included.
void FollowUpVisitForm::onVisitDateDoubleClick() { 回访时间编辑框.setText(formatDate(lastCurrentTime, 2)); }
