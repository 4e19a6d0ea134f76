/*
 * Turns the boxes of a search window into documentquery::Conditions, counts the matching
 * documents, and shows them a page at a time in a grid with a pager line below. A search stores
 * its conditions in conditions_ and their SQL in documentQueryPageQuery, and page turns work from
 * those, not from what the boxes show by then. Beside the grid, listed_ and amounts_ hold the
 * page's rows under the same hidden row key, so all three must be filled and thinned together.
 * Deleting and un-auditing hand the listed row to the document engine; when it returns an error
 * text, the grid is brought in line with what became of that document.
 */
#include "reports/documentqueryform.h"

#include <QTextDocument>

#include "common/dates.h"
#include "common/dialogs/gridsetup.h"
#include "common/dialogs/gridsort.h"
#include "common/dialogs/waitform.h"
#include "common/listwindow/listwindow.h"
#include "common/listwindow/storefilter.h"
#include "common/pagerbar.h"
#include "common/picker/pickerform.h"
#include "common/session.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/longread.h"
#include "data/mastertables.h"
#include "data/rights.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "data/windowdata.h"
#include "documents/documentengine.h"
#include "documents/opendocument.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/htmlview.h"
#include "platform/forms/placing.h"
#include "platform/ini.h"
#include "platform/messageanswers.h"
#include "reports/documentquery.h"
#include "platform/forms/keys.h"

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <vector>

// Tells which table the counterparty's ID came from. wxsj.DWID holds a bare number, so customer 5
// and staff member 5 differ only by the kinds this value narrows the search to. Read only while a
// counterparty is chosen.
int documentQueryPartnerKind = 0;
PageQuery documentQueryPageQuery;
// Direction of the next header click's sort, 0 or 1; one value shared by all columns.
int documentQuerySortToggle = 0;

namespace {

constexpr int kQueryWidth = 1000, kQueryHeight = 600, kQueryPagerHeight = 24;
constexpr int kRightAligned = 3;

// Takes the same top as the box beside it and sets the text 3 lower: a top of 4 puts the label at
// 7.
forms::Label& label(forms::Window& w, forms::Control& frame, const char* name, int l, int t, int width, const char* text)
{
    auto& lb = forms::placed(w.add<forms::Label>(name, l, t + 3, width, 20), frame);
    lb.setText(text);
    return lb;
}

// The data of the chosen entry, or 0 with nothing chosen, which the query's conditions read as "no
// restriction".
int chosenData(const forms::ComboBox& box)
{
    const int index = box.currentIndex();
    return index < 0 ? 0 : box.itemData(index);
}

}  // namespace

// The label and placed calls use 外形框1 while the members are still being initialised. Members
// initialise in the order the class declares them, not in the order of this list, so 外形框1 has to
// stay declared ahead of the controls laid in it.
DocumentQueryForm::DocumentQueryForm()
    : forms::Window("DocumentQueryForm", kQueryWidth, kQueryHeight, "综合单据查询"),
      外形框1(add<forms::ShapeBox>("外形框1", 0, 0, kQueryWidth, kExpandedHeight)),
      标签3(label(*this, 外形框1, "标签3", 8, 4, 56, "单据类型")),
      组合框1_类型(forms::placed(add<forms::ComboBox>("组合框1_类型", 66, 4, 130, 22), 外形框1)),
      标签1(label(*this, 外形框1, "标签1", 212, 4, 56, "日期范围")),
      日期框1(forms::placed(add<forms::DatePicker>("日期框1", 270, 4, 110, 22), 外形框1)),
      标签2(label(*this, 外形框1, "标签2", 384, 4, 24, "－－")),
      日期框2(forms::placed(add<forms::DatePicker>("日期框2", 410, 4, 110, 22), 外形框1)),
      超级按钮_搜索(forms::placed(add<forms::SuperBtn>("超级按钮_搜索", 536, 3, 70, 24), 外形框1)),
      标签11(label(*this, 外形框1, "标签11", 8, 29, 56, "门店信息")),
      组合框_门店(forms::placed(add<forms::ComboBox>("组合框_门店", 66, 29, 130, 22), 外形框1)),
      标签4(label(*this, 外形框1, "标签4", 212, 29, 56, "往来单位")),
      组合框_往来单位(forms::placed(add<forms::ComboBox>("组合框_往来单位", 270, 29, 250, 22), 外形框1)),
      超级按钮_客户选择(forms::placed(add<forms::SuperBtn>("超级按钮_客户选择", 524, 29, 44, 22), 外形框1)),
      超级按钮_员工选择(forms::placed(add<forms::SuperBtn>("超级按钮_员工选择", 570, 29, 44, 22), 外形框1)),
      超级按钮_品牌厂家选择(forms::placed(add<forms::SuperBtn>("超级按钮_品牌厂家选择", 616, 29, 44, 22), 外形框1)),
      标签5(label(*this, 外形框1, "标签5", 8, 54, 56, "摘要备注")),
      编辑框_备注(forms::placed(add<forms::EditBox>("编辑框_备注", 66, 54, 130, 22), 外形框1)),
      标签6(label(*this, 外形框1, "标签6", 212, 54, 56, "单据编号")),
      编辑框_单号(forms::placed(add<forms::EditBox>("编辑框_单号", 270, 54, 140, 22), 外形框1)),
      标签7(label(*this, 外形框1, "标签7", 424, 54, 44, "业务员")),
      组合框_业务员(forms::placed(add<forms::ComboBox>("组合框_业务员", 470, 54, 110, 22), 外形框1)),
      标签8(label(*this, 外形框1, "标签8", 594, 54, 30, "审核")),
      组合框_审核(forms::placed(add<forms::ComboBox>("组合框_审核", 626, 54, 90, 22), 外形框1)),
      高级表格1(add<forms::EGrid>("高级表格1", 0, kExpandedHeight + 1, kQueryWidth, kQueryHeight - kExpandedHeight - kQueryPagerHeight)),
      简单超文本框1(add<forms::SimpleHtml>("简单超文本框1", 0, kQueryHeight - kQueryPagerHeight, kQueryWidth, kQueryPagerHeight)),
      右键(add<forms::Menu>("右键", 0, 0, 0, 0)),
      搜索操作(add<forms::Menu>("搜索操作", 0, 0, 0, 0))
{
    外形框1.setFillColour(0xF7F3F0);
    外形框1.setBackColour(0xF7F3F0);
    超级按钮_搜索.setCaption("搜索");
    超级按钮_客户选择.setCaption("客户");
    超级按钮_员工选择.setCaption("员工");
    超级按钮_品牌厂家选择.setCaption("厂家");
    // The positions are the values of Conditions::auditIndex: 1 audited, 2 not audited, while the
    // blank entry at 0 restricts nothing. A changed order would change what the filter selects.
    for (const char* entry : {"", "已审核", "未审核"}) 组合框_审核.addItem(entry);
    高级表格1.setEditable(false);
    // The pager line fills the bar's few pixels without a scroll bar.
    简单超文本框1.view().document()->setDocumentMargin(0);
    简单超文本框1.view().setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    using forms::Event;
    namespace ev = forms::ev;
    // The handlers return an int; the comma calls the void method first and then yields 0.
    右键.addItem("删除", [this](const Event&) { return deleteQueriedDocument(), 0; });
    右键.addSeparator();
    右键.addItem("反审核", [this](const Event&) { return unauditQueriedDocument(), 0; });
    右键.addItem("打印", [this](const Event&) { return printDocumentQueryGrid(), 0; });
    右键.addItem("导出", [this](const Event&) { return exportDocumentQueryGrid(), 0; });
    // Reversing by a red document is not offered here.
    右键.addItem("冲红");
    右键.setItemVisible("冲红", false);
    搜索操作.addItem("清除条件", [this](const Event&) { return clearDocumentQueryConditions(), 0; });
    搜索操作.addSeparator();
    // Has a key of its own because its caption switches between two texts; the caption also serves
    // as the state that toggleDocumentQueryConditions reads.
    搜索操作.addItem(kMoreCaption, [this](const Event&) { return toggleDocumentQueryConditions(), 0; }, "toggle");

    on(ev::Created, [this](const Event&) { return onDocumentQueryCreated(), 0; });
    on(ev::Resized, [this](const Event&) { return layoutDocumentQueryForm(), 0; });
    超级按钮_搜索.on(ev::Clicked, [this](const Event&) { return searchDocuments(), 0; });
    // Choosing a document kind searches at once; the other boxes have no such handler and count
    // from the next search.
    组合框1_类型.on(ev::SelectionChanged, [this](const Event&) { return searchDocuments(), 0; });
    简单超文本框1.on(ev::LinkClicked, [this](const Event& e) { return onDocumentQueryPagerLink(e.text), 0; });
    超级按钮_客户选择.on(ev::Clicked, [this](const Event&) { return pickDocumentQueryCustomer(), 0; });
    超级按钮_员工选择.on(ev::Clicked, [this](const Event&) { return pickDocumentQueryStaff(), 0; });
    超级按钮_品牌厂家选择.on(ev::Clicked, [this](const Event&) { return pickDocumentQueryManufacturer(), 0; });
    // Delete empties the counterparty box; index -1 then reads as 0 in chosenData, so the next
    // search takes any counterparty.
    组合框_往来单位.on(ev::KeyDown, [this](const Event& e) {
        if (e.a == forms::vk::Delete) 组合框_往来单位.setCurrentIndex(-1);
        return 0;
    });
    高级表格1.on(ev::RightButtonDown, [this](const Event&) { return showDocumentQueryListMenu(), 0; });
    外形框1.on(ev::RightButtonDown, [this](const Event&) { return showDocumentQuerySearchMenu(), 0; });
    高级表格1.on(ev::DoubleClick, [this](const Event&) { return openQueriedDocument(), 0; });
    高级表格1.on(ev::CellClicked, [this](const Event& e) { return sortDocumentQueryGrid(e.a, e.b), 0; });
}

// Prepares the grid, the boxes and the remembered frame height before the first search, since
// searchDocuments reads its conditions from those boxes and takes the frame's height as the sign
// of whether the third row counts.
void DocumentQueryForm::onDocumentQueryCreated()
{
    日期框2.setValue(platform::datePart(getCurrentDateTime()));
    日期框1.setValue(日期框2.value() - 30);
    // Eleven columns in the order of documentquery::rowCells. The last has width 0 and no heading:
    // it carries the row key by which rows are found again after a sort or a deletion.
    setupGridColumns(高级表格1, 22, 1, {45, 100, 140, 260, 90, 90, 90, 90, 90, 300, 0},
                     {"审核", "单据类型", "单号", "往来名称", "日期", "业务员", "总金额", "结算", "制单人", "摘要", ""});
    // The number kind set here is also what sortDocumentQueryGrid passes on when one of these
    // columns is sorted.
    for (int c : {documentquery::kAmountColumn, documentquery::kSettledColumn}) {
        高级表格1.setColumnKind(c, forms::column::Number);
        高级表格1.setColumnDecimals(c, amountDecimals);
        高级表格1.setAlignment(0, c, 0, c, kRightAligned);
    }
    genericTables.fillCombo("klb", 组合框1_类型, "MC", "XT ='" + std::to_string(1) + "' and XS='真'order by PX", std::nullopt, false);
    // Takes position 0, so that searchDocuments can treat only an index above 0 as a chosen kind.
    组合框1_类型.insertItem(0, "所有单据", 0);
    组合框1_类型.setCurrentIndex(0);
    masterTables.fillEmployeeList(组合框_业务员, " where YWY='真' and XS<>'真'" + operatorStaffCondition());
    组合框_业务员.setCurrentIndex(-1);
    store_.fill(组合框_门店);
    超级按钮_客户选择.setTip("显示往来单位（客户）信息");
    超级按钮_员工选择.setTip("显示员工信息");
    超级按钮_品牌厂家选择.setTip("显示厂家品牌信息");
    // The height last saved by toggleDocumentQueryConditions, or 79 if none was. A value of 30 or
    // less is ignored and the frame keeps the expanded height it was built with.
    const double height = readNumber(platform::getPrivateProfileString("设置", "高度", "79", sysIniPath));
    if (height > 30) {
        外形框1.setHeight(static_cast<int>(height));
        // The caption must agree with the restored height, or the first use of the menu item would
        // set the state the frame is already in.
        搜索操作.setItemCaption("toggle", 外形框1.height() == kCollapsedHeight ? kMoreCaption : kLessCaption);
    }
    layoutDocumentQueryForm();
    searchDocuments();
}

// Collects the conditions from the boxes and shows the first page. A refused date range or a
// failed read of the kinds returns before anything is stored, so the list and its page turns stay
// with the previous search.
void DocumentQueryForm::searchDocuments()
{
    if (!reports::pickedRangeTaken(日期框1, 日期框2, "日期")) return;
    documentquery::Conditions c;
    c.from = formatDate(日期框1.value(), 0);
    c.to = formatDate(日期框2.value(), 1);
    if (组合框1_类型.currentIndex() > 0) c.kindId = chosenData(组合框1_类型);
    c.partnerId = chosenData(组合框_往来单位);
    // A counterparty also limits the kinds to those that carry its sort of counterparty item. If
    // no such kind is read, the condition text is empty and the ID alone narrows the list.
    if (c.partnerId > 0) {
        const RecordList kinds = documentTables.queryList(documentquery::partnerKindsStatement(documentQueryPartnerKind));
        const std::string error = genericTables.getLastError();
        if (!error.empty()) return (void)showMessageBox(error, 0);
        c.partnerKinds = documentquery::partnerKindsCondition(kinds);
    }
    c.storeCondition = store_.condition("wxsj.MDID", 组合框_门店);
    // The third row's boxes run from 54 to 76 within the frame, so a height of 79 shows them and
    // counts them, while at 60 or less whatever they still hold is left out.
    c.thirdRow = 外形框1.height() > 60;
    c.remark = 编辑框_备注.text();
    c.number = 编辑框_单号.text();
    c.salesmanId = chosenData(组合框_业务员);
    c.auditIndex = 组合框_审核.currentIndex();
    // This text identifies the search: renderDocumentList compares it to decide whether an earlier
    // count still applies. The rows themselves are read from conditions_, so both must be set from
    // the same c.
    documentQueryPageQuery.setSql(documentquery::statement(documentquery::condition(c)));
    conditions_ = c;
    renderDocumentList(0);
}

// Counts the documents, reads one page and rebuilds the grid. A page turn reuses the count of the
// same SQL; a new search counts again even if its conditions are unchanged, because documents may
// have been added since. Each return after the wait window opens has to hide it again.
void DocumentQueryForm::renderDocumentList(int page, bool pageTurn)
{
    showReadWaitWindow();
    // The page and its count are one wait, with one 取消; each of their reads is short, so a save on
    // another workstation goes through meanwhile.
    const longread::Scope read;
    // Set before the read below, which takes its offset from the page query.
    documentQueryPageQuery.setPage(page);
    const bool kept = pageTurn && countedSql_ == documentQueryPageQuery.getSql();
    const documentquery::Found found = kept ? counted_ : documentquery::countDocuments(conditions_);
    // Checked before the page is read, since a failed or stopped count comes back as an empty
    // Found, which looks the same as no documents.
    if (reports::failedPartsRead(高级表格1, &简单超文本框1)) return hideWaitWindow();
    Pager pager = reports::pagerOf(documentQueryPageQuery,
                                   documentquery::pageOfDocuments(conditions_, found, documentQueryPageQuery.getOffset(),
                                                                  documentQueryPageQuery.getPageSize()),
                                   found.total);
    if (reports::failedPartsRead(高级表格1, &简单超文本框1) || reports::failedPageRead(pager, documentQueryPageQuery, 高级表格1, &简单超文本框1))
        return hideWaitWindow();
    // A count of zero is not kept: the empty text matches no search, so the next page turn counts
    // afresh.
    countedSql_ = found.total > 0 ? documentQueryPageQuery.getSql() : std::string();
    counted_ = found;
    int row = refillGridRows(高级表格1, static_cast<int>(pager.rows().count()));
    // Emptied along with the grid, or rows of the previous page would still be added into the
    // totals.
    listed_.clear();
    amounts_.clear();
    for (const RecordRow& r : pager.rows()) showListedRow(row++, r);
    // Moved only after the loop has gone through the pager's rows, and before followRowsGone,
    // which draws the pager line from shownPager_.
    shownPager_ = std::move(pager);
    followRowsGone(0);
    hideWaitWindow();
    高级表格1.setFocusCell(1, 1);
}

// Writes one document into the grid row, listed_ and amounts_ together. It serves both the filling
// of a page and the refresh of a single row, so an existing entry under the key is replaced: the
// next deletion or un-audit then goes by the values now shown.
void DocumentQueryForm::showListedRow(int r, const RecordRow& read)
{
    const std::string key = reports::rowKey(read.get("ID"), read.get("KID"));
    listed_.insert_or_assign(key, documentquery::listedDocument(read));
    amounts_[key] = {reports::amountOf(read.get("HJJE")), reports::amountOf(read.get("BCJS"))};
    const std::vector<std::string> cells = documentquery::rowCells(read);
    高级表格1.setRowTexts(r, 0, {cells.begin(), cells.begin() + documentquery::kColumns});
}

// Redraws the pager line after rows have left the grid; 0 just draws it. With 41 documents and one
// gone, both the shown total and the kept count become 40, so a later page turn that reuses the
// count does not bring 41 back. The sums cover the current page only, since amounts_ holds no
// other rows.
void DocumentQueryForm::followRowsGone(int gone)
{
    if (gone > 0) {
        shownPager_.setTotal(std::max(0, shownPager_.getTotal() - gone));
        counted_.total = std::max<long long>(0, counted_.total - gone);
    }
    double amount = 0, settled = 0;
    for (const auto& [key, sums] : amounts_) {
        amount += sums.first;
        settled += sums.second;
    }
    简单超文本框1.setContent(reports::spliceIntoPagerRow(renderPagerHtml(shownPager_), documentquery::totalsCells(amount, settled)));
}

// Brings a row up to date after the engine refused to act on it. A document that is still the one
// listed is read again and shown as it stands; one that is gone, or can no longer be read by the
// list's statement, leaves the grid and both maps. If a read fails, the row stays as it was, since
// nothing is then known about the document.
void DocumentQueryForm::followRefusedRow(const reports::RowKey& key)
{
    const std::string rowKey = reports::rowKey(key.documentId, key.kindId);
    const int row = listwindow::findRowById(高级表格1, rowKey);
    ListedRow* listed = listedRow(key);
    if (row <= 0 || !listed) return;
    // Still the document listed (no other took its ID): shown as it stands now.
    if (listed->checkGone().empty()) {
        // Selects by ID alone, so the row stays listed even if its new values no longer meet the
        // search's conditions.
        const RecordList read = documentTables.queryList(documentquery::statement("wxsj.ID = " + quoteSql(key.documentId)));
        if (!genericTables.getLastError().empty()) return;
        if (read.count() > 0) return showListedRow(row, read.at(1));
    }
    if (!genericTables.getLastError().empty()) return;
    // Ends the life of the entry that listed points to; neither this method nor its callers may
    // use that pointer afterwards.
    listed_.erase(rowKey);
    amounts_.erase(rowKey);
    高级表格1.deleteRow(row);
    followRowsGone(1);
}

void DocumentQueryForm::onDocumentQueryPagerLink(const std::string& link)
{
    int page = 0;
    if (pageLinkTarget(link, page)) renderDocumentList(page, true);
}

// Opens the picker on a table and puts the first picked record into the counterparty box. The
// filter is a global shared with the picker, so it is cleared again for the next user. With
// nothing picked, the box and its kind both stay as they were; the kind changes only together with
// the box.
void DocumentQueryForm::pickPartner(const char* table, const std::string& filter, bool clearFirst, int kind)
{
    pickerFilter = filter;
    pickerResultIds.clear();
    openPickerForm(table, this);
    pickerFilter.clear();
    if (pickerResultIds.empty()) return;
    if (clearFirst) 组合框_往来单位.setCurrentIndex(-1);
    addRecordToCombo(table, 组合框_往来单位, firstPickedId(pickerResultIds));
    documentQueryPartnerKind = kind;
}

void DocumentQueryForm::pickDocumentQueryCustomer() { pickPartner("khsj", "", true, documentquery::kCustomer); }
void DocumentQueryForm::pickDocumentQueryStaff() { pickPartner("ygsj", operatorStaffCondition(), true, documentquery::kStaffMember); }
// Manufacturers are rows of khsj marked by CJBZ, so they share the customers' table and IDs, and
// only the kind passed here tells the two apart.
void DocumentQueryForm::pickDocumentQueryManufacturer()
{
    pickPartner("khsj", " and CJBZ='真'", false, documentquery::kManufacturer);
}

void DocumentQueryForm::showDocumentQueryListMenu()
{
    // Row 0 is the heading. Both items act on the current document and are disabled without one;
    // printing and exporting take the whole grid and stay available.
    const bool dataRow = 高级表格1.focusRow() > 0;
    右键.setItemEnabled("删除", dataRow);
    右键.setItemEnabled("反审核", dataRow);
    右键.popup();
}

void DocumentQueryForm::showDocumentQuerySearchMenu() { 搜索操作.popup(); }

void DocumentQueryForm::openQueriedDocument()
{
    const std::optional<reports::RowKey> key = reports::currentRowKey(高级表格1);
    if (!key) return;
    // Disabled while openDocument runs, so that a further double click does not open a document on
    // top of it.
    高级表格1.setEnabled(false);
    openDocument(key->kindId, key->documentId, 0, 0);
    高级表格1.setEnabled(true);
}

// Finds the stored state of a row, or null without a key or an entry. The pointer leads into
// listed_ and holds only until that entry is erased or the list is refilled.
ListedRow* DocumentQueryForm::listedRow(const std::optional<reports::RowKey>& key)
{
    if (!key) return nullptr;
    auto at = listed_.find(reports::rowKey(key->documentId, key->kindId));
    return at == listed_.end() ? nullptr : &at->second;
}

// Checks the rights, asks, then lets the engine delete by the state that was listed. The engine's
// answer is empty for success, "取消" for a cancelled run, which ends silently, and otherwise a
// message to show.
void DocumentQueryForm::deleteQueriedDocument()
{
    const std::optional<reports::RowKey> key = reports::currentRowKey(高级表格1);
    ListedRow* listed = listedRow(key);
    if (!listed) return;
    if (!checkModuleRight("899103", 1)) return;
    // Deleting an audited document reverses its audit first, which is the un-audit right's to do. As
    // listed: one audited elsewhere since is refused under the lock.
    if (listed->listed("SH") == "3" && !checkModuleRight("899104", 1)) return;
    if (showMessageBox(documentquery::deleteQuestion(listed->name()), 4, "警告") != kMessageYes) return;
    std::vector<std::string> statements;
    const std::string result = documentEngine.deleteDocument(key->documentId, statements, listed);
    if (result == "取消") return;
    if (!result.empty()) {
        // Updated before the message, so the grid behind it already shows the document's present
        // state.
        followRefusedRow(*key);
        return (void)showMessageBox(result, 0);
    }
    // The row may have moved while the question was open.
    const std::string rowKey = reports::rowKey(key->documentId, key->kindId);
    if (const int row = listwindow::findRowById(高级表格1, rowKey); row > 0) {
        高级表格1.deleteRow(row);
        listed_.erase(rowKey);
        amounts_.erase(rowKey);
        followRowsGone(1);
    }
    showMessageBox("数据已删除！", 0, "操作成功");
}

// Takes back the audit of the current document; the engine's answer reads as in
// deleteQueriedDocument. The document stays listed, so only its mark changes and the totals need
// no redraw.
void DocumentQueryForm::unauditQueriedDocument()
{
    if (高级表格1.focusRow() <= 0) return;
    if (!checkModuleRight("899104", 1)) return;
    const std::optional<reports::RowKey> key = reports::currentRowKey(高级表格1);
    ListedRow* listed = listedRow(key);
    if (!listed || readNumber(key->documentId) <= 0) return;
    const std::string result = documentEngine.unauditDocument(key->documentId, false, listed, listed->name());
    if (result == "取消") return;
    if (!result.empty()) followRefusedRow(*key);
    // Only on success may listed be read again: followRefusedRow can have erased the entry it
    // points to.
    if (result.empty()) {
        // The row shows what the list now acts on: the document as its cancellation left it.
        const int row = listwindow::findRowById(高级表格1, reports::rowKey(key->documentId, key->kindId));
        if (row > 0) 高级表格1.setCellText(row, 0, listed->listed("SH") == "3" ? "审" : "");
    }
    showMessageBox(result.empty() ? "  单据反审核成功！  " : result, 0);
}

// Handles each cell click but sorts only for the heading row, and not for column 0, the audit
// mark. The direction flips with every such click, even when the click goes to another column or
// the grid has no rows to sort.
void DocumentQueryForm::sortDocumentQueryGrid(int row, int column)
{
    if (row != 0 || column <= 0) return;
    if (高级表格1.rowCount() > 1)
        sortGridByColumn(高级表格1, column, 高级表格1.columnKind(column), false, documentQuerySortToggle != 0, 1);
    forms::pumpEvents();
    documentQuerySortToggle = documentQuerySortToggle ? 0 : 1;
    高级表格1.setFocus();
}

void DocumentQueryForm::printDocumentQueryGrid() { listwindow::printListGrid(高级表格1); }

void DocumentQueryForm::exportDocumentQueryGrid() { listwindow::exportListGrid(高级表格1); }

// Empties the counterparty and the third row's boxes; kind, dates and store keep their values. No
// search is started, so the list still shows the previous conditions until the next one.
void DocumentQueryForm::clearDocumentQueryConditions()
{
    组合框_审核.setCurrentIndex(-1);
    组合框_业务员.setCurrentIndex(-1);
    组合框_往来单位.setCurrentIndex(-1);
    编辑框_单号.setText("");
    编辑框_备注.setText("");
}

// Switches the third row of conditions on or off and saves the height for the next opening. The
// list is not read again: whether the third row counts is decided at the next search.
void DocumentQueryForm::toggleDocumentQueryConditions()
{
    const bool expand = 搜索操作.itemCaption("toggle") == kMoreCaption;
    搜索操作.setItemCaption("toggle", expand ? kLessCaption : kMoreCaption);
    外形框1.setHeight(expand ? kExpandedHeight : kCollapsedHeight);
    platform::writePrivateProfileString("设置", "高度", std::to_string(外形框1.height()), sysIniPath);
    layoutDocumentQueryForm();
}

// Stacks frame, grid and pager line, the grid taking the height left over. With a client height of
// 600 and a frame of 79, the grid starts at 80 and is 600 - 80 - 24 = 496 high, and the pager line
// runs from 576 to 600. In a very low window the grid's height stops at 0 instead of turning
// negative.
void DocumentQueryForm::layoutDocumentQueryForm()
{
    外形框1.move(0, 0, clientWidth(), 外形框1.height());
    // The pager bar ends at the page's foot, not a pixel past it, or the page would scroll.
    const int gridTop = 外形框1.top() + 外形框1.height() + 1;
    高级表格1.move(高级表格1.left(), gridTop, clientWidth(), std::max(0, clientHeight() - gridTop - kQueryPagerHeight));
    简单超文本框1.move(0, 高级表格1.top() + 高级表格1.height(), clientWidth(), kQueryPagerHeight);
}

