/*
 * Runs the complaint list window: it turns the search boxes into a where clause, loads one page of
 * records into the grid and opens, prints or exports what is listed. searchComplaints stores the
 * statement, clause, employee and repairers in members, and fillComplaintList works from these
 * alone. Turning a page or returning from a record therefore repeats the last search, whatever the
 * boxes show by then. A search has to come first, since without a statement fillComplaintList
 * returns at once.
 */
#include "customers/complaintlistform.h"

#include "common/listwindow/listedrecord.h"
#include "common/dates.h"
#include "common/dialogs/gridsetup.h"
#include "common/dialogs/waitform.h"
#include "common/listwindow/listwindow.h"
#include "common/listwindow/storefilter.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/pagerbar.h"
#include "common/session.h"
#include "customers/complaintlist.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/rights.h"
#include "data/sqltext.h"
#include "documents/engineparts.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/placing.h"
#include "platform/forms/keys.h"

#include <algorithm>

namespace complaintlistform {

constexpr int kSearchHeight = 34;
constexpr int kComplaintPagerHeight = 30;
// The values are toolbar positions in which separators count too: 0 and 2 are separators, so the
// buttons lie at 1, 3 and 4. Adding or moving a button in the constructor means changing these
// numbers with it.
enum ListButton { kComplaintSearchButton = 1, kComplaintPrintButton = 3, kComplaintExportButton = 4 };
constexpr int kComplaintColumnCount = 11;

}  // namespace complaintlistform

using namespace complaintlistform;

ComplaintListForm::ComplaintListForm()
    : forms::Window("ComplaintListForm", 1000, 520, "返修投诉处理"),
      工具条_处理(add<forms::ToolBar>("工具条_处理", 0, 0, 1000, 30)),
      外形框搜索(add<forms::ShapeBox>("外形框搜索", 0, 30, 1000, kSearchHeight)),
      标签1(forms::placed(forms::addLabel(*this, "标签1", 6, 8, 56, "日期范围"), 外形框搜索)),
      日期框1(forms::placed(add<forms::DatePicker>("日期框1", 64, 6, 110, 22), 外形框搜索)),
      标签2(forms::placed(forms::addLabel(*this, "标签2", 178, 8, 24, "－－"), 外形框搜索)),
      日期框2(forms::placed(add<forms::DatePicker>("日期框2", 204, 6, 110, 22), 外形框搜索)),
      标签3(forms::placed(forms::addLabel(*this, "标签3", 330, 8, 56, "被罚员工"), 外形框搜索)),
      组合框1(forms::placed(add<forms::ComboBox>("组合框1", 388, 6, 120, 22), 外形框搜索)),
      选择框_投诉(forms::placed(add<forms::CheckBox>("选择框_投诉", 526, 6, 84, 22), 外形框搜索)),
      选择框_返修(forms::placed(add<forms::CheckBox>("选择框_返修", 614, 6, 84, 22), 外形框搜索)),
      高级表格1(add<forms::EGrid>("高级表格1", 0, 64, 1000, 420)),
      简单超文本框1(add<forms::SimpleHtml>("简单超文本框1", 0, 486, 1000, kComplaintPagerHeight))
{
    工具条_处理.addSeparator();
    工具条_处理.addButton("查询", -1, "查询数据");
    工具条_处理.addSeparator();
    工具条_处理.addButton("打印", -1, "打印列表");
    工具条_处理.addButton("导出", -1, "导出Excel");
    外形框搜索.setFillColour(0xFFFFFF);
    选择框_投诉.setCaption("投诉查询");
    选择框_返修.setCaption("返修查询");
    高级表格1.setEditable(false);

    using forms::Event;
    namespace ev = forms::ev;
    on(ev::Created, [this](const Event&) { return initComplaintListForm(), 0; });
    on(ev::Resized, [this](const Event&) { return layoutComplaintListForm(), 0; });
    工具条_处理.on(ev::ButtonClicked, [this](const Event& e) { return handleComplaintToolbar(e.a), 0; });
    组合框1.on(ev::KeyDown, [this](const Event& e) {
        // Index -1 means no employee, which searchComplaints turns into an empty ID and so into no
        // employee filter.
        if (e.a == forms::vk::Delete) 组合框1.setCurrentIndex(-1);
        return 0;
    });
    高级表格1.on(ev::DoubleClick, [this](const Event&) { return openComplaint(), 0; });
    listwindow::bindPageLinks(简单超文本框1, [this](int page) { fillComplaintList(page); });
}

void ComplaintListForm::initComplaintListForm()
{
    genericTables.fillCombo("ygsj", 组合框1, "MC", "XS<>'真'" + operatorStaffCondition(), -1);
    组合框1.setCurrentIndex(-1);
    // The eleventh column is zero wide and has no title: it carries the TSID of each record
    // without showing it. The number of widths and titles here has to agree with
    // kComplaintColumnCount and with the order of the cells in fillComplaintList.
    setupGridColumns(高级表格1, 22, 1, {75, 90, 120, 80, 120, 80, 180, 80, 80, 195, 0},
                     {"编号", "日期", "受理员", "类别", "产生原因", "单据类型", "维修员", "罚款金额", "处理日期", "说明", ""});
    日期框2.setValue(platform::datePart(getCurrentDateTime()));
    日期框1.setValue(日期框2.value() - 30);
    // Both kinds start ticked, so a first search finds every record of the range.
    选择框_投诉.setChecked(true);
    选择框_返修.setChecked(true);
    layoutComplaintListForm();
}

// The grid takes the height left between the search bar and the pager. With a client height of 520
// and bars of 30 and 34, it starts at 64 and is 426 high, and the pager follows at 491. A window
// lower than the bars gives a height of 0 instead of a negative one.
void ComplaintListForm::layoutComplaintListForm()
{
    工具条_处理.setWidth(clientWidth());
    外形框搜索.setWidth(clientWidth());
    const int top = 工具条_处理.height() + 外形框搜索.height();
    高级表格1.move(0, top, clientWidth(), std::max(0, clientHeight() - top - kComplaintPagerHeight));
    简单超文本框1.move(0, 高级表格1.top() + 高级表格1.height() + 1, clientWidth(), kComplaintPagerHeight);
}

void ComplaintListForm::searchComplaints()
{
    // Both boxes unticked has to be stopped here, because complaintListWhere treats two equal
    // flags as no kind condition and would list both kinds.
    if (!选择框_投诉.checked() && !选择框_返修.checked()) return (void)showMessageBox(kNoComplaintKindText);
    ComplaintSearch search;
    search.from = 日期框1.value();
    search.to = 日期框2.value();
    search.complaints = 选择框_投诉.checked();
    search.reworks = 选择框_返修.checked();
    const int employee = 组合框1.currentIndex();
    search.employeeId = employee < 0 ? std::string() : std::to_string(组合框1.itemData(employee));
    // The employee is kept from the moment of the search, so the total row of later pages still
    // names the one that was searched for, even if the box has changed since.
    complaintListEmployeeId = search.employeeId;
    complaintListEmployeeName = employee < 0 ? std::string() : 组合框1.itemText(employee);
    // Read once for each search: every page then resolves its repairer names from this list
    // without asking the database again.
    complaintListRepairers = masterTables.listEmployees("where XS<>'真' and QXZID ='真'");
    complaintListWhereClause = complaintListWhere(search);
    complaintListQuery.setPageSize(listPageSize);
    complaintListQuery.setSql(complaintListStatement(complaintListWhereClause));
    fillComplaintList(0);
}

void ComplaintListForm::fillComplaintList(int page)
{
    if (complaintListQuery.getSql().empty()) return;
    showWaitWindow(this);
    // Row 0 is the heading and stays. A row count above 1 further down therefore means that this
    // page has at least one record.
    高级表格1.setRowCount(1);
    complaintListQuery.setPage(page);
    Pager pager = genericTables.loadPage(complaintListQuery);
    for (const RecordRow& r : pager.rows()) {
        const int row = listwindow::appendGridRow(高级表格1);
        // The order follows the columns set up in initComplaintListForm. Column 6 shows names in
        // place of the stored IDs, and the last cell keeps the record's ID for opening it.
        const std::string cells[kComplaintColumnCount] = {r.get("BH"),   r.get("RQ"),   r.get("ygmc"),
                                             r.get("LB"),   r.get("CSYY"), r.get("kmc"),
                                             penalisedRepairerNames(r.get("CHYGID"), complaintListRepairers),
                                             r.get("CHMX"), r.get("CLRQ"), r.get("BZ"),
                                             r.get("TSID")};
        for (int c = 0; c < kComplaintColumnCount; ++c) 高级表格1.setCellText(row, c, cells[c]);
    }
    // The total row appears only when the search named an employee and the page holds records.
    if (!complaintListEmployeeId.empty() && 高级表格1.rowCount() > 1) {
        // The employee's total over every matching record of the range, not only this page's.
        std::string failure;
        const double total = complaintEmployeeTotal(complaintListWhereClause, complaintListEmployeeId, failure);
        // If the sum could not be read, the row is left out, so that a partial or zero total is
        // not shown as the result.
        if (failure.empty()) {
            const int row = listwindow::appendGridRow(高级表格1);
            // The label goes under the repairers' names and the sum under the penalties, in
            // columns 6 and 7. No record ID is written to this row.
            高级表格1.setCellText(row, 6, "合计:" + complaintListEmployeeName);
            高级表格1.setCellText(row, 7, engine::plainNumber(total));
        }
    }
    简单超文本框1.setContent(renderPagerHtml(pager));
    hideWaitWindow();
}

void ComplaintListForm::handleComplaintToolbar(int index)
{
    switch (index) {
    case kComplaintSearchButton:
        searchComplaints();
        break;
    case kComplaintPrintButton:
        listwindow::printListGrid(高级表格1);
        break;
    case kComplaintExportButton:
        listwindow::exportListGrid(高级表格1);
        break;
    default:
        break;
    }
}

void ComplaintListForm::openComplaint()
{
    // Row 0 is the heading and a lower value is no row at all, so neither can be opened.
    if (高级表格1.focusRow() < 1) return;
    const std::string id = listwindow::currentIdText(高级表格1);
    // A row without a usable record ID, such as the total row, ends here before rights are
    // checked.
    if (!engine::isPositiveId(id)) return;
    if (!checkModuleRight("2151", 1)) return;
    // The first callback sets the record's ID and kind before the modal window opens, reading the
    // kind afresh from ts because the list does not pass it on. The second reloads the page last
    // shown and with it the total; a new search leaves page 0, which is raised to 1 here.
    editListedRecord(currentListedRecord(高级表格1, "ts", "单据", 0), [this, id] {
        complaintKindId = genericTables.lookupValue("ts", "KID", "ID =" + quoteSql(id));
        complaintId = id;
        openWindow("ComplaintForm", {WindowPlacement::Modal, this, "修改"});
    }, [this] { fillComplaintList(std::max(1, complaintListQuery.getPage())); });
}
