/*
 * Edits one complaint or rework record: the constructor lays out the controls and connects the
 * events, and the created event fills them from the record, its order and the order's history. The
 * kind, record and order come in through shared variables, and choosing another order replaces the
 * order ID and reloads the order area and the grids. Saving checks the input, may first have a
 * work order made, copies the controls into complaintRecord and passes it on with the row as
 * loaded. A text snapshot of the inputs decides whether closing has to ask.
 */
#include "customers/complaintform.h"
#include "platform/typedinput.h"

#include "common/listwindow/listedrecord.h"
#include "common/dates.h"
#include "common/dialogs/datesegment.h"
#include "common/dialogs/gridsetup.h"
#include "common/fieldpanel/panelvalues.h"
#include "common/listwindow/listwindow.h"
#include "common/listwindow/storefilter.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/quickadd.h"
#include "common/session.h"
#include "customers/complaint.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "data/windowdata.h"
#include "documents/engineparts.h"
#include "documents/opendocument.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"
#include "platform/forms/qtbridge.h"
#include "platform/forms/placing.h"
#include "platform/gbktext.h"

#include <QWidget>

#include <cstddef>
#include <initializer_list>

namespace complaintform {

// One value of the order area. Its index in kOrderFields is also its index in orderCaptions and
// orderValues, and the column is read from the order's row.
struct OrderField {
    const char* caption;
    const char* column;
};
constexpr OrderField kOrderFields[] = {{"维修单号", "BH"}, {"厂派编号", "CPBH"}, {"单据类型", "DJLX"}, {"客户名称", "KHXM"},
                                       {"联系电话", "GDDH"}, {"手机", "YDDH"},     {"联系地址", "LXDZ"}, {"接修日期", "RQ"},
                                       {"保修", "BX"},       {"品牌", "DQPP"},     {"类别", "DQLB"},     {"型号", "DQXH"},
                                       {"机号1", "JH1"},     {"报修故障", "BXGZ"}};
constexpr int kFieldCount = static_cast<int>(sizeof kOrderFields / sizeof kOrderFields[0]);
// Must agree with the column setup in initComplaintForm and the cells written by
// loadComplaintOrder.
constexpr int kPenaltyColumn = 4;
constexpr const char* kNoDateTime = "0000-00-00 00:00";
constexpr const char* kUnsavedOrderQuestion = "返修新工单未保存，是否继续保存返修信息？";

// Empty when nothing is selected. storeComplaint refuses that for 组合框受理人 but stores it as -1 for
// 组合框处理人员.
std::string selectedId(const forms::ComboBox& box)
{
    return box.currentIndex() < 0 ? std::string() : std::to_string(box.itemData(box.currentIndex()));
}

}  // namespace complaintform

using namespace complaintform;

ComplaintForm::ComplaintForm()
    : forms::Window("ComplaintForm", 780, 600, "投述单"),
      按钮选单(add<forms::Button>("按钮选单", 232, 10, 22, 20)),
      标签编号(forms::addLabel(*this, "标签编号", 10, 150, 60, "单据编号")),
      编辑框编号(add<forms::EditBox>("编辑框编号", 72, 148, 150, 22)),
      标签类别(forms::addLabel(*this, "标签类别", 240, 150, 60, "投述类别")),
      组合框类别(add<forms::ComboBox>("组合框类别", 302, 148, 150, 22)),
      标签受理日期(forms::addLabel(*this, "标签受理日期", 470, 150, 60, "受理日期")),
      编辑框受理日期(add<forms::EditBox>("编辑框受理日期", 532, 148, 150, 22)),
      标签受理人(forms::addLabel(*this, "标签受理人", 10, 180, 60, "受理人")),
      组合框受理人(add<forms::ComboBox>("组合框受理人", 72, 178, 150, 22)),
      标签产生原因(forms::addLabel(*this, "标签产生原因", 240, 180, 60, "产生原因")),
      编辑框产生原因(add<forms::EditBox>("编辑框产生原因", 302, 178, 380, 22)),
      标签反映内容(forms::addLabel(*this, "标签反映内容", 10, 210, 60, "反映内容")),
      编辑框反映内容(add<forms::EditBox>("编辑框反映内容", 72, 208, 610, 44, true)),
      标签备注(forms::addLabel(*this, "标签备注", 72, 256, 610, "")),
      表格处罚(add<forms::EGrid>("表格处罚", 10, 280, 330, 240)),
      选择框新建工单(add<forms::CheckBox>("选择框新建工单", 10, 530, 120, 22)),
      选择夹1(add<forms::PageControl>("选择夹1", 350, 280, 420, 240)),
      表格历史(add<forms::EGrid>("表格历史", 0, 0, 416, 210)),
      标签处理方法(forms::addLabel(*this, "标签处理方法", 10, 12, 60, "处理方法")),
      编辑框处理方法(add<forms::EditBox>("编辑框处理方法", 72, 10, 330, 80, true)),
      标签处理日期(forms::addLabel(*this, "标签处理日期", 10, 104, 60, "处理日期")),
      编辑框处理日期(add<forms::EditBox>("编辑框处理日期", 72, 102, 160, 22)),
      标签处理人员(forms::addLabel(*this, "标签处理人员", 10, 136, 60, "处理人员")),
      组合框处理人员(add<forms::ComboBox>("组合框处理人员", 72, 134, 160, 22)),
      按钮保存(add<forms::Button>("按钮保存", 580, 530, 90, 30)),
      按钮取消(add<forms::Button>("按钮取消", 680, 530, 90, 30))
{
    setClosesOnEscape(true);
    // Three fields to a row: field 4 goes to column 1, row 1, at left 266 and top 38. The last of
    // the 14 stands in row 4 at top 116, above the inputs that start at 148; a sixth row would run
    // into them.
    for (int i = 0; i < kFieldCount; ++i) {
        const int col = i % 3, row = i / 3;
        const int left = 10 + col * 256, top = 12 + row * 26;
        const std::string index = std::to_string(i);
        orderCaptions.push_back(&forms::addLabel(*this, "标签单" + index, left, top, 56, kOrderFields[i].caption));
        // The order number leaves room for the button that chooses the order.
        orderValues.push_back(&forms::addLabel(*this, "标签值" + index, left + 58, top, i == 0 ? 160 : 188, ""));
        orderValues.back()->setTextColour(0x800000);
    }
    按钮选单.setCaption("…");
    // The order labels were created after the button, and later siblings lie above earlier ones,
    // so it is brought back to the top.
    按钮选单.widget()->raise();
    // A category may be typed as well as picked, which is why the save tests the text of this box
    // and not its index.
    组合框类别.setEditable(true);
    holdToColumn(编辑框编号, "ts", "BH", "单据编号");
    holdToColumn(编辑框受理日期, "ts", "RQ", "受理日期");
    holdToColumn(编辑框产生原因, "ts", "CSYY", "产生原因");
    holdToColumn(编辑框反映内容, "ts", "FYNR", "反映内容");
    holdToColumn(编辑框处理方法, "ts", "CLFF", "处理方法");
    holdToColumn(编辑框处理日期, "ts", "CLRQ", "处理日期");
    编辑框受理日期.readAsDate("受理日期", true, false);
    // A record not yet handled shows the empty date.
    编辑框处理日期.readAsDate("处理日期", true, true);
    选择框新建工单.setCaption("新建维修工单");
    选择夹1.addItem(" 历史返修记录 ");
    选择夹1.addItem("处理");
    // The page area starts below the tab row.
    表格历史.placeIn(选择夹1, 0);
    表格历史.move(0, 选择夹1.pageTop(), 选择夹1.width() - 4, 选择夹1.height() - 选择夹1.pageTop() - 4);
    // These controls were created with tops counted from the page's own area, so the height of the
    // tab row is added once they are on the page.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&标签处理方法, &编辑框处理方法, &标签处理日期, &编辑框处理日期,
                                                                    &标签处理人员, &组合框处理人员}) {
        c->placeIn(选择夹1, 1);
        c->setTop(c->top() + 选择夹1.pageTop());
    }
    表格历史.setEditable(false);
    按钮保存.setCaption("保存");
    按钮取消.setCaption("取消");

    using forms::Event;
    namespace ev = forms::ev;
    on(ev::Created, [this](const Event&) { return initComplaintForm(), 0; });
    // Keeps the next opening from starting with this window's order or kind.
    on(ev::Destroyed, [](const Event&) {
        complaintOrderId.clear();
        complaintKindId.clear();
        return 0;
    });
    按钮选单.on(ev::Clicked, [this](const Event&) { return pickComplaintOrder(), 0; });
    按钮保存.on(ev::Clicked, [this](const Event&) { return saveComplaint(), 0; });
    // 取消, Esc and the close box alike ask before a typed record goes.
    按钮取消.on(ev::Clicked, [this](const Event&) { return askToClose(), 0; });
    // 1 lets the window close, 0 keeps it open. The question is given storeComplaint, since
    // saveComplaint would call close again from within this close.
    on(ev::CloseQuery, [this](const Event&) {
        return typedContent() == openedContent_ || askToSaveFirst(kUnsavedContentQuestion, [this] { return storeComplaint(); }) ? 1 : 0;
    });
    for (forms::EditBox* box : {&编辑框受理日期, &编辑框处理日期}) {
        box->on(ev::DoubleClick, [box](const Event&) { return box->setText(formatDate(lastCurrentTime, 2)), 0; });
        box->on(ev::KeyDown, [box](const Event& e) { return selectDateTimeSegment(*box, e.a) ? 1 : 0; });
    }
    // The codes are the LBBM values by which initComplaintForm fills this list, so the two places
    // must change together.
    组合框类别.on(ev::SelectionChanged, [this](const Event&) {
        quickAddListEntry(rework() ? "3020" : "3030", 组合框类别, "类别");
        return 0;
    });
}

// Any kind but kComplaintKind counts as rework, even an empty one, so complaintKindId has to be
// set before the window is created.
bool ComplaintForm::rework() const { return complaintKindId != kComplaintKind; }

// Reads the label, so the value is that of the order shown last; a column not in kOrderFields
// gives an empty text.
std::string ComplaintForm::orderValue(const char* column) const
{
    for (int i = 0; i < kFieldCount; ++i)
        if (std::string(kOrderFields[i].column) == column) return orderValues[static_cast<std::size_t>(i)]->text();
    return {};
}

void ComplaintForm::initComplaintForm()
{
    // The last column has width 0 and carries the staff ID, which storeComplaint reads back for
    // each penalty line.
    setupGridColumns(表格处罚, 22, 1, {60, 60, 60, 60, 60, 0}, {"工号", "姓名", "提成", "其它提成", "处罚", ""});
    // The penalty is money typed with its sign; what is no amount is refused in the cell.
    表格处罚.setColumnKind(kPenaltyColumn, forms::column::Number);
    表格处罚.setColumnDecimals(kPenaltyColumn, platform::signedMoneyFigure.decimals);
    表格处罚.setColumnTakesNegative(kPenaltyColumn, platform::signedMoneyFigure.negative);
    setupGridColumns(表格历史, 22, 1, {80, 120, 100, 80, 120, 120, 80, 80, 80, 80, 0},
                     {"上次返修日期", "维修单号", "完工日期", "牌名型号", "机号", "维修措施", "处理结果", "服务人员", "提成",
                      "单据类型", ""});
    表格历史.widget()->setToolTip(forms::toQ("当前单据的历史返修记录"));
    const bool isRework = rework();
    选择夹1.setCurrentItem(isRework ? 0 : 1);
    选择框新建工单.setChecked(isRework);
    genericTables.fillCombo("jcxx", 组合框类别, "MC", isRework ? "LBBM='3020'" : "LBBM='3030'");
    标签类别.setText(isRework ? "返修类别" : "投述类别");
    // Done here and not in the constructor because the caption passed along depends on the kind.
    holdToColumn(组合框类别, "ts", "LB", 标签类别.text());
    complaintKindCaption = isRework ? "返修单" : "投述单";
    appendAddNewEntry(组合框类别);

    if (engine::isPositiveId(complaintId)) {
        complaintRecord = documentTables.findComplaint(" where ID =" + quoteSql(complaintId));
        if (!editorRowLoaded(*this, "ts", "单据", complaintId, complaintRecord)) return;
        // complaintRecord is overwritten from the controls at each save, so this separate copy is
        // what the stored row is compared with.
        loadedComplaint = complaintRecord;
    } else {
        loadedComplaint = RecordRow();
        complaintRecord = RecordRow();
        // saveComplaintWithPenalties knows this exact text as "no number yet"; the two must stay
        // the same.
        complaintRecord.set("BH", "[自动]");
        complaintRecord.set("RQ", formatDate(lastCurrentTime, 2));
        complaintRecord.set("WXID", complaintOrderId);
    }
    // A stored record brings its own order, whatever the opener had set; for a new one this
    // changes nothing.
    complaintOrderId = complaintRecord.get("WXID");
    // Without an LSID the history runs under the order's own ID; an existing LSID is kept and
    // written back by the save.
    complaintHistoryId = complaintRecord.get("LSID").empty() ? complaintOrderId : complaintRecord.get("LSID");
    编辑框编号.setText(complaintRecord.get("BH"));
    编辑框受理日期.setText(complaintRecord.get("RQ"));
    组合框类别.setText(complaintRecord.get("LB"));
    编辑框产生原因.setText(complaintRecord.get("CSYY"));
    编辑框反映内容.setText(complaintRecord.get("FYNR"));
    编辑框处理方法.setText(complaintRecord.get("CLFF"));
    编辑框处理日期.setText(complaintRecord.get("CLRQ").empty() ? kNoDateTime : complaintRecord.get("CLRQ"));
    // The staff of the complaint's store; a stored one of another store is still shown.
    const std::string staff = "YWY='真' and XS<>'真'" + staffStoreCondition("MDID", complaintRecord.get("MDID"));
    genericTables.fillCombo("ygsj", 组合框受理人, "MC", staff);
    genericTables.fillCombo("ygsj", 组合框处理人员, "MC", staff);
    // Cleared before CLYGID is looked up, so a record without a handler shows none.
    组合框处理人员.setCurrentIndex(-1);
    selectComboRecordById(组合框受理人, complaintRecord.get("YGID"), "ygsj");
    selectComboRecordById(组合框处理人员, complaintRecord.get("CLYGID"), "ygsj");
    setCaption(complaintKindCaption + "   制单：" + complaintRecord.get("ZDYG"));
    repeatRepairNote = complaintRecord.get("BZ");
    标签备注.setText(repeatRepairNote);
    // Needs complaintRecord loaded, because the stored penalties are matched to the order's staff
    // from its CHYGID and CHMX.
    loadComplaintOrder();
    // Taken last, once the penalty cells are filled too; taken earlier, an untouched window would
    // count as changed.
    openedContent_ = typedContent();
    组合框类别.setFocus();
}

// The text is only compared, never split again. The order ID is part of it, so choosing another
// order counts as a change; grid rows start at 1, below the header.
std::string ComplaintForm::typedContent() const
{
    std::string content = complaintOrderId + '\n' + (选择框新建工单.checked() ? "1" : "0");
    for (const std::string& text : {编辑框编号.text(), 编辑框受理日期.text(), 组合框受理人.text(), 组合框类别.text(),
                                    编辑框产生原因.text(), 编辑框反映内容.text(), 编辑框处理方法.text(), 编辑框处理日期.text(),
                                    组合框处理人员.text()})
        content += '\n' + text;
    for (int r = 1; r < 表格处罚.rowCount(); ++r) content += '\n' + 表格处罚.cellText(r, kPenaltyColumn);
    return content;
}

void ComplaintForm::loadComplaintOrder()
{
    // Gives one row per staff member of the order. The left joins keep an order without staff as a
    // single row with no ygid, so its fields are still shown.
    const RecordList rows = documentTables.queryList(
        " select wxyg.WXYTC as ygtc,wxyg.WXYQTTC as ygqttc,wxyg.YGID as ygid,wxsj.*,ygsj.BH as ygbh,ygsj.MC as ygmc from wxsj left "
        "join wxyg on " +
        documentKeyIs("wxyg.DJID", "wxsj.ID") + " left join ygsj on wxyg.YGID=ygsj.ID where wxsj.ID =" + quoteSql(complaintOrderId) +
        " order by wxyg.ID");
    if (rows.count() > 0) {
        // The order's columns repeat in each row, so the first one fills the labels.
        const RecordRow& first = rows.at(1);
        for (int i = 0; i < kFieldCount; ++i) orderValues[static_cast<std::size_t>(i)]->setText(first.get(kOrderFields[i].column));
        // Leaves only the header row, so a reload does not add to the earlier staff.
        表格处罚.setRowCount(1);
        const std::string chygid = complaintRecord.get("CHYGID"), chmx = complaintRecord.get("CHMX");
        std::size_t position = 0;
        for (const RecordRow& r : rows) {
            // Skipped before position is counted up, since CHMX has no piece for such a row: ygid
            // values 0, 7 and 9 give staff 7 position 0 and staff 9 position 1.
            if (!engine::isPositiveId(r.view("ygid"))) continue;
            const int row = listwindow::appendGridRow(表格处罚);
            const std::string cells[] = {r.get("ygbh"), r.get("ygmc"), r.get("ygtc"), r.get("ygqttc"),
                                         storedPenalty(chygid, chmx, r.get("ygid"), position++), r.get("ygid")};
            for (int c = 0; c < 6; ++c) 表格处罚.setCellText(row, c, cells[c]);
        }
    }
    表格历史.setRowCount(1);
    // The join goes over XID, the repeat-repair order made for a record, so the grid lists those
    // orders and leaves out records without one. ts.RQ needs its alias because wxsj.* brings an RQ
    // too.
    for (const RecordRow& r : documentTables.queryList(
             "SELECT wxsj.BH AS WXBH,ts.RQ AS TSRQ,wxsj.* FROM ts JOIN wxsj ON ts.XID = WXSJ.ID where LSID =" +
             quoteSql(complaintHistoryId) + " and ts.KID=" + quoteSql(complaintKindId))) {
        const int row = listwindow::appendGridRow(表格历史);
        const std::string cells[] = {r.get("TSRQ"), r.get("WXBH"),  r.get("WGRQ"),  r.get("DQPP") + r.get("DQLB") + r.get("DQXH"),
                                     r.get("JH1"),  r.get("WXCS"),  r.get("CLJG"),  r.get("WXYXM"),
                                     r.get("WXYTC"), r.get("DJLX"), r.get("ID")};
        for (int c = 0; c < 11; ++c) 表格历史.setCellText(row, c, cells[c]);
    }
    // With 6 columns the locked range ends at column 3, leaving the penalty in column 4 open to
    // typing. Without staff there is no row 1 to lock.
    if (表格处罚.rowCount() > 1) 表格处罚.setReadOnly(1, 0, 表格处罚.rowCount() - 1, 表格处罚.colCount() - 3, true);
}

void ComplaintForm::pickComplaintOrder()
{
    // Emptied first, so that an empty result afterwards means nothing was chosen and an earlier
    // choice is not taken for a new one.
    orderPickerResult.clear();
    openWindow("WorkOrderPickerForm", {WindowPlacement::Modal, this, "ts"});
    if (orderPickerResult.empty()) return;
    complaintOrderId = orderPickerResult;
    // Also rebuilds the penalty rows for the new order's staff; a person listed in CHYGID keeps
    // the amount complaintRecord holds.
    loadComplaintOrder();
}

bool ComplaintForm::makeRepeatRepairOrder()
{
    // The work order window is driven by shared variables as well, so a work order already loaded
    // has to be closed first; if it stays open, the save stops.
    if (!closeLoadedWorkOrder()) return false;
    workOrderId.clear();
    // Names the order to be repaired again: order 50 gives "返修wxsj_50". An empty workOrderId goes
    // with it, as the order is a new one.
    workOrderSourceTag = "返修wxsj_" + complaintOrderId;
    workOrderKindId = "1";
    // Zeroed before the modal window opens, so a value other than 0 afterwards comes from a save
    // made in it.
    savedWorkOrderId = 0;
    openWindow("WorkOrderForm", {WindowPlacement::Modal, this, std::string()});
    // Yes goes on with the rework record without a new order, leaving XID empty; any other answer
    // stops the save.
    if (savedWorkOrderId == 0) return showMessageBox(kUnsavedOrderQuestion, 4) == kMessageYes;
    complaintRecord.set("XID", std::to_string(savedWorkOrderId));
    return true;
}

void ComplaintForm::saveComplaint()
{
    // storeComplaint has renewed openedContent_ by then, so this close does not ask.
    if (storeComplaint()) close();
}

bool ComplaintForm::storeComplaint()
{
    // The checks come before the work order step, so a refused input never leaves a new order
    // behind.
    for (forms::EditBox* box : {&编辑框受理日期, &编辑框处理日期})
        if (const std::string refused = box->typedDateRefusal(); !refused.empty()) {
            showMessageBox(refused, 0, "提示");
            box->setFocus();
            return false;
        }
    // The index is tested, not the text, because the record stores the person's ID.
    if (组合框受理人.currentIndex() < 0) {
        showMessageBox("受理员必须选择！");
        组合框受理人.setFocus();
        return false;
    }
    if (platform::removeGbkSpaces(组合框类别.text()).empty()) {
        showMessageBox(标签类别.text() + "组合框必须选择！");
        组合框类别.setFocus();
        return false;
    }
    // A kind picked from the list (the list keeps wider names) is held to the column as typing is.
    if (const std::string refused = checkStoredWidth("ts", "LB", 标签类别.text(), 组合框类别.text()); !refused.empty()) {
        showMessageBox(refused);
        组合框类别.setFocus();
        return false;
    }
    std::vector<PenaltyLine> lines;
    // Takes every staff row, blank penalties included, so CHYGID lists all staff shown.
    for (int r = 1; r < 表格处罚.rowCount(); ++r)
        lines.push_back({表格处罚.cellText(r, 表格处罚.colCount() - 1), 表格处罚.cellText(r, kPenaltyColumn)});
    const PenaltyTexts texts = complaintPenaltyTexts(lines);
    repeatRepairNote = complaintRemark(orderValue("BH"), rework());
    const std::string recordId = complaintRecord.getId() > 0 ? std::to_string(complaintRecord.getId()) : std::string();
    // Any result but 0 stops the save before a work order is made. The number is tested again
    // under the write lock, since another workstation may take it in between.
    if (genericTables.saveUniqueCode(complaintKindId, "BH", 编辑框编号, recordId.empty() ? "0" : recordId) != 0) return false;
    // Once a repeat-repair order was saved for this record, a retry keeps it instead of making another.
    if (rework() && recordId.empty() && complaintRecord.get("XID").empty() && 选择框新建工单.checked() &&
        !makeRepeatRepairOrder())
        return false;
    // The record is filled only after every check has passed; until here a stopped save has
    // changed nothing in it but XID.
    complaintRecord.set("BH", 编辑框编号.text());
    complaintRecord.set("RQ", 编辑框受理日期.text());
    complaintRecord.set("YGID", selectedId(组合框受理人));
    complaintRecord.set("LB", 组合框类别.text());
    complaintRecord.set("CSYY", 编辑框产生原因.text());
    complaintRecord.set("FYNR", 编辑框反映内容.text());
    complaintRecord.set("CLFF", 编辑框处理方法.text());
    complaintRecord.set("CLRQ", 编辑框处理日期.text());
    const std::string handler = selectedId(组合框处理人员);
    complaintRecord.set("CLYGID", handler.empty() ? "-1" : handler);
    complaintRecord.set("CHYGID", texts.staffIds);
    complaintRecord.set("CHMX", texts.amounts);
    complaintRecord.set("CHHJ", texts.total);
    complaintRecord.set("BZ", repeatRepairNote);
    complaintRecord.set("KID", complaintKindId);
    complaintRecord.set("ZDYG", currentOperatorName);
    complaintRecord.set("ZDRQ", formatDate(getCurrentDateTime(), 2));
    complaintRecord.set("MDID", currentStoreId);
    complaintRecord.set("LSID", complaintHistoryId);
    complaintRecord.set("WXID", complaintOrderId);
    const std::string failure =
        saveComplaintWithPenalties(complaintRecord, loadedComplaint, lines, rework() ? kReworkPenaltyType : kComplaintPenaltyType);
    // loadedComplaint is unchanged after a failure, so a retry is compared with the same row as
    // before.
    if (!failure.empty()) {
        showMessageBox(failure);
        if (failure == kComplaintNumberTakenText) 编辑框编号.setFocus();
        return false;
    }
    编辑框编号.setText(complaintRecord.get("BH"));
    showMessageBox("保存完毕！");
    // Follows the new number into its box, which is part of the snapshot; otherwise closing would
    // ask about a record just saved.
    openedContent_ = typedContent();
    return true;
}
