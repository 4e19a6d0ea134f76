/*
 * Shows the ygjlcf rows of a date range a page at a time and starts adding, editing and deleting
 * them. A search builds the statement from the date and staff boxes and puts it into
 * rewardPenaltyListQuery; loading a page runs that statement, fills the grid and keeps the rows as
 * read in listed_. The grid's hidden ID leads from the current row back to its entry in listed_,
 * which the edit and the delete work from. Adding and editing go through the modal entry window,
 * with rewardPenaltyEditId passed in and rewardPenaltySaved read back.
 */
#include "staff/rewardpenaltylistform.h"

#include "common/dates.h"
#include "common/dialogs/gridsetup.h"
#include "common/dialogs/waitform.h"
#include "common/listwindow/listedrecord.h"
#include "common/listwindow/listwindow.h"
#include "common/listwindow/storefilter.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/pagerbar.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"
#include "staff/staffrules.h"
#include "staff/rewardpenalties.h"
#include "staff/rewardpenaltysource.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Together with the toolbar's 30 this gives 64, the top at which the grid is created.
constexpr int kBandHeight = 34;

}  // namespace

RewardPenaltyListForm::RewardPenaltyListForm()
    : forms::Window("RewardPenaltyListForm", 1000, 560, "员工奖惩管理"),
      工具条_奖惩(add<forms::ToolBar>("工具条_奖惩", 0, 0, 1000, 30)),
      外形框1(add<forms::ShapeBox>("外形框1", 0, 30, 1000, kBandHeight)),
      标签1(add<forms::Label>("标签1", 6, 8, 58, 20)),
      日期框1(add<forms::DatePicker>("日期框1", 66, 6, 110, 22)),
      标签2(add<forms::Label>("标签2", 180, 8, 24, 20)),
      日期框2(add<forms::DatePicker>("日期框2", 206, 6, 110, 22)),
      标签3(add<forms::Label>("标签3", 332, 8, 30, 20)),
      组合框1(add<forms::ComboBox>("组合框1", 364, 6, 130, 22)),
      按钮_奖惩搜索(add<forms::Button>("按钮_奖惩搜索", 508, 5, 70, 24)),
      高级表格1(add<forms::EGrid>("高级表格1", 0, 64, 1000, 430)),
      简单超文本框1(add<forms::SimpleHtml>("简单超文本框1", 0, 494, 1000, listwindow::kPagerHeight))
{
    listwindow::addListToolbarButtons(工具条_奖惩);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&标签1, &日期框1, &标签2, &日期框2, &标签3, &组合框1, &按钮_奖惩搜索})
        c->placeIn(外形框1);
    标签1.setText("日期范围");
    标签2.setText("－－");
    标签3.setText("员工");
    外形框1.setFillColour(0xFFFFFF);
    按钮_奖惩搜索.setCaption("搜索");
    // The cells are for display; a double click opens the row in the entry window instead.
    高级表格1.setEditable(false);

    using forms::Event;
    namespace ev = forms::ev;
    on(ev::Created, [this](const Event&) { return onRewardPenaltyListCreated(), 0; });
    on(ev::Resized, [this](const Event&) { return onRewardPenaltyListResized(), 0; });
    按钮_奖惩搜索.on(ev::Clicked, [this](const Event&) { return searchRewardPenalties(), 0; });
    工具条_奖惩.on(ev::ButtonClicked, [this](const Event& e) { return deleteRewardPenalty(e.a), 0; });
    // Takes the same path as the edit button. On the heading nothing opens, because listedRow
    // gives null there.
    高级表格1.on(ev::DoubleClick, [this](const Event&) { return deleteRewardPenalty(listwindow::kEditButton), 0; });
    listwindow::bindPageLinks(简单超文本框1, [this](int page) { loadRewardPenaltyList(page); });
}

void RewardPenaltyListForm::onRewardPenaltyListCreated()
{
    // The first of the month of the program's last clock reading; the to-date keeps its own start.
    const platform::DateTime now = platform::isEmptyDate(lastCurrentTime) ? getCurrentDateTime() : lastCurrentTime;
    const platform::DateTimeParts parts = platform::splitDateTime(now);
    // A reading on 17 May, for example, starts the range at 1 May.
    日期框1.setValue(platform::makeDateTime(parts.year, parts.month, 1));
    // The last column has width 0 and holds the row's ID, the key into listed_.
    setupGridColumns(高级表格1, 22, 1, {40, 120, 100, 130, 130, 100, 220, 130, 80, 150, 100, 130, 160, 100, 100, 100, 0},
                     {"", "日期", "工号", "姓名", "奖惩金额", "奖惩类型", "备注", "业务编号", "业务类型", "往来单位",
                      "联系人", "联系电话", "地址", "品牌", "类别", "型号", "ID"});
    masterTables.fillEmployeeList(组合框1, std::string(" where ") + kEmployedCondition + " and QXZID ='真'" + operatorStaffCondition(), -1);
    onRewardPenaltyListResized();
    searchRewardPenalties();
}

void RewardPenaltyListForm::onRewardPenaltyListResized()
{
    const int width = clientWidth();
    工具条_奖惩.setWidth(width);
    外形框1.setWidth(width);
    // The grid takes the height the three bars leave, held at 0 when the window is too low for
    // them.
    const int gridHeight = clientHeight() - 工具条_奖惩.height() - 外形框1.height() - 简单超文本框1.height();
    高级表格1.move(高级表格1.left(), 高级表格1.top(), width, std::max(0, gridHeight));
    简单超文本框1.move(0, 高级表格1.top() + 高级表格1.height(), width, 简单超文本框1.height());
}

void RewardPenaltyListForm::searchRewardPenalties()
{
    const int chosen = 组合框1.currentIndex();
    // The first entry and no selection both leave the ID empty, and the statement then has no
    // staff condition.
    const std::string staffId = chosen > 0 ? std::to_string(组合框1.itemData(chosen)) : std::string();
    rewardPenaltyListQuery.setSql(rewardPenaltyListStatement(日期框1.value(), 日期框2.value(), staffId));
    // A new statement starts at page 0, since the page reached in the previous result means
    // nothing in this one.
    loadRewardPenaltyList(0);
}

void RewardPenaltyListForm::loadRewardPenaltyList(int page)
{
    if (rewardPenaltyListQuery.getSql().empty()) return;
    showWaitWindow(this);
    // Leaves just the heading row; the page's rows are appended below it.
    高级表格1.setRowCount(1);
    rewardPenaltyListQuery.setPage(page);
    Pager pager = documentTables.queryPage(rewardPenaltyListQuery);
    // Emptied before the result is looked at, so after a failed query no row of the former page
    // can be opened or deleted.
    listed_.clear();
    if (const std::string error = genericTables.getLastError(); error.empty()) {
        int i = 0;
        for (const RecordRow& r : pager.rows()) {
            // Kept whole because the grid shows TYPE as a name: the cell reads 手工建单 where the
            // delete needs the stored "1".
            listed_[r.get("jcid")] = r;
            ++i;
            listwindow::appendRowCells(高级表格1, {std::to_string(i), r.get("jcrq"), r.get("ygbh"), r.get("MC"), r.get("JE"),
                                                  rewardPenaltySourceText(r.get("TYPE")), r.get("jcbz"), r.get("wxbh"),
                                                  r.get("DJLX"), r.get("KHXM"), r.get("LXR"), r.get("DH"), r.get("LXDZ"),
                                                  r.get("PP"), r.get("LB"), r.get("XH"), r.get("jcid")});
        }
    } else {
        // The wait window is taken away while the message is up, then shown again so that the hide
        // at the end has its match.
        hideWaitWindow();
        showMessageBox(error);
        showWaitWindow(this);
    }
    简单超文本框1.setContent(renderPagerHtml(pager));
    listwindow::fitPagerBar(简单超文本框1, listwindow::kPagerHeight);
    // Fitting the pager bar to its content can change its height, so the grid's share is worked
    // out again.
    onRewardPenaltyListResized();
    hideWaitWindow();
}

void RewardPenaltyListForm::reloadPage()
{
    // Read before loading, which empties the grid. A row no longer on the page is not found, and
    // the focus is then left alone.
    const std::string id = listwindow::currentIdText(高级表格1);
    loadRewardPenaltyList(rewardPenaltyListQuery.getPage());
    if (const int at = listwindow::findRowById(高级表格1, id); at > 0) 高级表格1.setFocusCell(at, 1);
}

void RewardPenaltyListForm::openEntry(const std::string& editId)
{
    // Must be set before the window opens, because its creation decides by this ID whether to load
    // a row.
    rewardPenaltyEditId = editId;
    openWindow("RewardPenaltyForm", {WindowPlacement::Modal, this, std::string()});
    // The window is modal, so this runs after it has closed. A save searches again with the boxes
    // as they now stand and returns to page 0; a cancelled entry leaves the list untouched.
    if (rewardPenaltySaved == 1) searchRewardPenalties();
}

// The pointer leads into listed_ and is valid until the page is loaded again or the row is erased;
// callers copy what they need beyond that.
const RecordRow* RewardPenaltyListForm::listedRow() const
{
    const auto at = listed_.find(listwindow::currentIdText(高级表格1));
    return 高级表格1.focusRow() > 0 && at != listed_.end() ? &at->second : nullptr;
}

// Handles every toolbar button, not just the delete: position selects the action.
void RewardPenaltyListForm::deleteRewardPenalty(int position)
{
    const int row = 高级表格1.focusRow();
    switch (position) {
    case listwindow::kNewButton:
        openEntry(std::string());
        break;
    case listwindow::kEditButton:
        // The ID is copied into the callback, since a reload empties listed_ and with it the row
        // that listed points to.
        if (const RecordRow* listed = listedRow())
            // One deleted elsewhere opens no editor: it is named, and the list shows what is stored.
            editListedRecord({"ygjlcf", listed->get("jcid"), kRewardPenaltyKind, rewardPenaltyName(*listed)},
                             [this, id = listed->get("jcid")] { openEntry(id); }, [this] { reloadPage(); });
        break;
    case listwindow::kDeleteButton: {
        const RecordRow* shown = row > 0 ? listedRow() : nullptr;
        if (!shown) break;
        // A copy, because reloadPage and the erase below both remove the row that shown points to.
        const RecordRow listed = *shown;
        // A row of TYPE "3", say, stops here with the notice, before any question is asked.
        if (!isManualRewardPenalty(listed)) {
            showMessageBox(kSystemRewardPenaltyText);
            break;
        }
        if (showMessageBox(listwindow::namingRow(kDeleteRewardPenaltyQuestion, rewardPenaltyName(listed)), 4) != kMessageYes) break;
        // Passes the row as it was listed, so the delete can compare it with what is stored now.
        const GuardOutcome outcome = deleteManualRewardPenalty(listed);
        // An empty message means the row is deleted. Otherwise the list is read again when
        // outcome.failure is empty; with a failure text the page stays as it is.
        if (const std::string failure = outcome.message(); !failure.empty()) {
            showMessageBox(failure);
            // Changed elsewhere it is shown as stored, gone it leaves the list.
            if (outcome.failure.empty()) reloadPage();
            break;
        }
        const std::string id = listed.get("jcid");
        // Map and grid drop the row together, which spares a new query and keeps the place in the
        // list.
        listed_.erase(id);
        if (const int at = listwindow::findRowById(高级表格1, id); at > 0) 高级表格1.deleteRow(at);
        break;
    }
    // The remaining positions are handed on with the grid, for export or print.
    default:
        listwindow::exportOrPrint(高级表格1, position);
        break;
    }
}
