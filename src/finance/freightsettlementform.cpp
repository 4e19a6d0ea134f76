/*
 * Shows one document in a grid, takes a freight fee and a logistics company from the operator and
 * books them through freight::settleFreight. On creation the form records the rows as shown, fills
 * the grid, and asks before an earlier settlement is replaced. showSelectedCompany keeps the
 * company ID and the grid's company cell in step with the box, and the confirm button reads the
 * box once more. A successful booking closes the form, while a refusal is shown and leaves it open
 * for another try.
 */
#include "finance/freightsettlementform.h"

#include "common/dates.h"
#include "common/dialogs/gridsetup.h"
#include "common/listwindow/listwindow.h"
#include "common/modules/windowinputs.h"
#include "common/picker/pickerform.h"
#include "common/picker/pickersearch.h"
#include "common/session.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/record.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "data/windowdata.h"
#include "finance/documentframe.h"
#include "finance/freightsettlement.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"
#include "platform/forms/app.h"
#include "platform/forms/control.h"
#include "platform/typedinput.h"

#include <cmath>
#include <string>

namespace {

constexpr int kFreightToolbarHeight = 30;
// Columns count from 0, with 行号 as column 0, so these follow the heading list in
// initFreightSettlementForm and must change with its order.
constexpr int kFeeColumn = 5, kCompanyColumn = 4;
constexpr int kReadOnlyColour = 0xCDFAF8;

std::string nameOf(const char* table, const std::string& id)
{
    return genericTables.lookupValue(table, "MC", "ID =" + quoteSql(id));
}

}  // namespace

FreightSettlementForm::FreightSettlementForm()
    : forms::Window("FreightSettlementForm", 760, 300, "财务结算"),
      工具条1(add<forms::ToolBar>("工具条1", 0, 0, 760, kFreightToolbarHeight)),
      标签待结算单位(add<forms::Label>("标签待结算单位", 10, kFreightToolbarHeight + 10, 80, 20)),
      往来单位组合框(add<forms::ComboBox>("往来单位组合框", 90, kFreightToolbarHeight + 7, 220, 22)),
      客户选择超级按钮(add<forms::SuperBtn>("客户选择超级按钮", 312, kFreightToolbarHeight + 6, 24, 24)),
      高级选择夹1(add<forms::PageControl>("高级选择夹1", 0, kFreightToolbarHeight + 38, 760, 232)),
      高级表格1(add<forms::EGrid>("高级表格1", 0, 0, 756, 200))
{
    // The separator takes index 0, so 确定 is button 1 and 关闭 button 2, the numbers
    // onFreightSettlementToolbar tests.
    工具条1.addSeparator();
    工具条1.addButton(" 确定 ");
    工具条1.addButton(" 关闭 ");
    标签待结算单位.setText("待结算单位：");
    客户选择超级按钮.setCaption("…");
    高级选择夹1.addItem(" 待结算单位列表 ");
    高级选择夹1.setTabsFillRow(false);
    高级选择夹1.placeOnPage(高级表格1);
    setClosesOnEscape(true);

    on(forms::ev::Created, [this](const forms::Event&) { return initFreightSettlementForm(), 0; });
    工具条1.on(forms::ev::ButtonClicked, [this](const forms::Event& e) { return onFreightSettlementToolbar(e.a), 0; });
    客户选择超级按钮.on(forms::ev::Clicked, [this](const forms::Event&) { return pickFreightCompany(), 0; });
    往来单位组合框.on(forms::ev::SelectionChanged, [this](const forms::Event&) { return showSelectedCompany(), 0; });
}

void FreightSettlementForm::initFreightSettlementForm()
{
    setupGridColumns(高级表格1, 22, 1, {40, 90, 120, 150, 150, 70, 0, 0},
                     {"行号", "单据类型", "单据编号", "客户名称", "物流公司", "结算费用", "", "id"});
    // The sign rule comes from platform::moneyFigure, the same figure settlementRefusal reads the
    // fee by, so the cell and the check agree on negative amounts.
    moneydoc::moneyColumn(高级表格1, kFeeColumn, platform::moneyFigure.negative);
    std::string error = freight::takeShownSettlement(shown_, freightSettlementDocumentId);
    const RecordRow document = documentTables.findDocument(" where ID =" + quoteSql(freightSettlementDocumentId));
    if (error.empty()) error = genericTables.getLastError();
    // A failed read adds no document row; saveFreightSettlement notices this by the row count and
    // books nothing.
    if (!error.empty()) {
        showMessageBox(error, 0, "");
    } else {
        const int row = listwindow::appendGridRow(高级表格1);
        freightSettlementKindId = document.get("KID");
        freightSettlementCompanyId = document.get("BFHR");
        高级表格1.setCellText(row, 1, nameOf("klb", freightSettlementKindId));
        高级表格1.setCellText(row, 2, document.get("BH"));
        高级表格1.setCellText(row, 3, nameOf("khsj", document.get("DWID")));
        高级表格1.setCellText(row, kCompanyColumn, nameOf("khsj", freightSettlementCompanyId));
        addRecordToCombo("khsj", 往来单位组合框, freightSettlementCompanyId);
        高级表格1.setCellText(row, 7, document.get("ID"));
    }
    const int last = 高级表格1.rowCount() - 1;
    if (last >= 1) {
        // Columns 1 to 4 are locked and coloured, which leaves the fee in column 5 open for
        // typing. Row 0 holds the headings, so the rows start at 1.
        高级表格1.setReadOnly(1, 1, last, 4, true);
        for (int r = 1; r <= last; ++r)
            for (int c = 1; c <= 4; ++c) 高级表格1.setCellBackground(r, c, kReadOnlyColour);
    }
    const RecordList earlier = documentTables.listDocumentFeesBySql(
        freight::earlierSettlementSql(freightSettlementKindId, freightSettlementCompanyId, freightSettlementDocumentId));
    // The count is tested before the first record is touched. An amount within 0.0000001 of zero
    // counts as not settled and raises no question; any answer but yes closes the form.
    if (earlier.count() > 0 && std::abs(readNumber(earlier.at(1).view("JE"))) > 0.0000001 &&
        showMessageBox("已单已结算，是否重新结算？", 4, "") != kMessageYes)
        close();
}

void FreightSettlementForm::onFreightSettlementToolbar(int button)
{
    if (button == 1) {
        if (saveFreightSettlement() == 1) close();
    } else if (button == 2) {
        close();
    }
}

int FreightSettlementForm::saveFreightSettlement()
{
    // Handlers set off by the focus change and the waiting events run before the box and the grid
    // are read; reading earlier could book values they were about to change.
    工具条1.setFocus();
    forms::pumpEvents();
    // The company booked is the one the box shows now, however it got there.
    const int selected = 往来单位组合框.currentIndex();
    // No selection gives an empty ID, which settlementRefusal turns into kNoCompanyText.
    freightSettlementCompanyId = selected < 0 ? std::string() : std::to_string(往来单位组合框.itemData(selected));
    std::string result;
    if (高级表格1.rowCount() < 2) {
        // Nothing listed (the document could not be read) is nothing to settle: said, never taken as settled.
        result = freight::kNothingListedText;
    } else {
        freight::Settlement s;
        s.documentId = freightSettlementDocumentId;
        s.kindId = freightSettlementKindId;
        s.companyId = freightSettlementCompanyId;
        s.fee = 高级表格1.cellText(1, kFeeColumn);
        s.operatorId = currentOperatorId;
        s.storeId = currentStoreId;
        s.date = formatDate(getCurrentDateTime(), 0);
        Refusal refusal = Refusal::None;
        result = freight::settleFreight(s, shown_, &refusal);
        // Told what another workstation booked or changed, the operator may settle over it.
        if (refusal == Refusal::Changed) shown_.takeAgain();
    }
    if (result.empty()) return 1;
    showMessageBox(result, 0, "");
    return 0;
}

void FreightSettlementForm::pickFreightCompany()
{
    // The results and the filter are shared with other pickers. Emptying the results first makes a
    // cancelled picker read as no choice, and clearing the filter afterwards keeps WLBZ from
    // narrowing the next one.
    pickerResultIds.clear();
    pickerFilter = " and WLBZ='真'";
    openPickerForm("khsj", this);
    pickerFilter.clear();
    if (pickerResultIds.empty()) return;
    addRecordToCombo("khsj", 往来单位组合框, firstPickedId(pickerResultIds));
    // Called directly, so the ID and the grid follow the pick whether or not filling the box
    // raises SelectionChanged.
    showSelectedCompany();
}

void FreightSettlementForm::showSelectedCompany()
{
    const int selected = 往来单位组合框.currentIndex();
    freightSettlementCompanyId = selected < 0 ? std::string() : std::to_string(往来单位组合框.itemData(selected));
    // With only the heading row present the last row is 0, and the test keeps the company name
    // from overwriting a heading.
    if (高级表格1.rowCount() > 1) 高级表格1.setCellText(高级表格1.rowCount() - 1, kCompanyColumn, 往来单位组合框.itemText(selected));
}
