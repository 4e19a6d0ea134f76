/*
 * Runs one modal window in two ways: shipmentEditMode decides on creation which tab page stays
 * visible, and that page's button writes through the shipping functions. The header and lines read
 * by listShipmentLines are kept as members and handed to the write as what the operator saw, so a
 * change made elsewhere since is refused instead of overwritten. An empty result closes the
 * window. A refusal is shown and the document read again, so the next click works from fresh rows.
 */
#include "stock/shipmenteditform.h"

#include "common/dates.h"
#include "common/dialogs/gridsetup.h"
#include "common/fieldpanel/panelvalues.h"
#include "common/listwindow/listwindow.h"
#include "common/modules/windowinputs.h"
#include "common/quickadd.h"
#include "data/documenttables.h"
#include "data/mastertables.h"
#include "data/tablepatterns.h"
#include "data/windowdata.h"
#include "documents/engineparts.h"
#include "platform/dialogs.h"
#include "platform/forms/control.h"
#include "platform/gbktext.h"
#include "stock/shipping.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// These indexes follow the order of the addItem calls in the constructor; swapping those calls
// would put the controls on the wrong pages.
constexpr int kAppointmentPage = 0, kLogisticsPage = 1;
constexpr int kShipmentTabHeight = 124;

// What the line has still to ship, as a size.
std::string unshippedText(const RecordRow& line) { return engine::plainNumber(std::fabs(engine::unshippedQuantity(line))); }

}  // namespace

// The references are bound in the order the header declares them, not in the order written here,
// so 选择夹1 has to stay declared first to exist before the rest.
ShipmentEditForm::ShipmentEditForm()
    : forms::Window("ShipmentEditForm", 640, 360, ""),
      选择夹1(add<forms::PageControl>("选择夹1", 0, 0, 640, kShipmentTabHeight)),
      标签预约时间(add<forms::Label>("标签预约时间", 20, 22, 60, 20)),
      日期框预约时间(add<forms::DatePicker>("日期框预约时间", 84, 19, 150, 22)),
      按钮预约确定(add<forms::Button>("按钮预约确定", 260, 17, 90, 26)),
      标签货运单号(add<forms::Label>("标签货运单号", 10, 10, 60, 20)),
      编辑框货运单号(add<forms::EditBox>("编辑框货运单号", 70, 7, 150, 22)),
      标签物流单位(add<forms::Label>("标签物流单位", 232, 10, 60, 20)),
      组合框物流单位(add<forms::ComboBox>("组合框物流单位", 292, 7, 150, 22)),
      标签车牌号(add<forms::Label>("标签车牌号", 10, 40, 60, 20)),
      编辑框车牌号(add<forms::EditBox>("编辑框车牌号", 70, 37, 150, 22)),
      标签货运方式(add<forms::Label>("标签货运方式", 232, 40, 60, 20)),
      组合框货运方式(add<forms::ComboBox>("组合框货运方式", 292, 37, 150, 22)),
      标签备注(add<forms::Label>("标签备注", 10, 70, 60, 20)),
      编辑框备注(add<forms::EditBox>("编辑框备注", 70, 67, 372, 22)),
      按钮发货确定(add<forms::Button>("按钮发货确定", 470, 35, 90, 26)),
      高级表格1(add<forms::EGrid>("高级表格1", 0, kShipmentTabHeight, 640, 250))
{
    选择夹1.addItem(" 预约时间");
    选择夹1.addItem(" 物流信息 ");
    for (forms::Control* c : std::initializer_list<forms::Control*>{&标签预约时间, &日期框预约时间, &按钮预约确定})
        选择夹1.placeOnPage(*c, kAppointmentPage);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&标签货运单号, &编辑框货运单号, &标签物流单位, &组合框物流单位,
                                                                    &标签车牌号, &编辑框车牌号, &标签货运方式, &组合框货运方式,
                                                                    &标签备注, &编辑框备注, &按钮发货确定})
        选择夹1.placeOnPage(*c, kLogisticsPage);
    标签预约时间.setText("预约时间");
    按钮预约确定.setCaption("确  定");
    标签货运单号.setText("货运单号");
    标签物流单位.setText("物流单位");
    标签车牌号.setText("车牌号");
    标签货运方式.setText("货运方式");
    标签备注.setText("备注");
    // These are the columns shipmentHeaderStatement later fills from the same boxes: waybill into
    // FJPH, plate into HFNR, remark into HFSM. A column changed there has to change here too.
    holdToColumn(编辑框货运单号, "wxsj", "FJPH", "货运单号");
    holdToColumn(编辑框车牌号, "wxsj", "HFNR", "车牌号");
    holdToColumn(编辑框备注, "wxsj", "HFSM", "备注");
    按钮发货确定.setCaption("确  定");
    高级表格1.setEditable(false);
    setClosesOnEscape(true);

    // The comma operator lets the one-line handlers call a void method and still return 0.
    on(forms::ev::Created, [this](const forms::Event&) { return initShipmentEditForm(), 0; });
    按钮发货确定.on(forms::ev::Clicked, [this](const forms::Event&) { return confirmShipment(), 0; });
    按钮预约确定.on(forms::ev::Clicked, [this](const forms::Event&) { return setShipmentAppointment(), 0; });
    组合框货运方式.on(forms::ev::SelectionChanged, [this](const forms::Event&) { return onFreightModeChanged(), 0; });
}

// Sets up the page for the mode first, then the grid's columns, and lists the lines last, because
// listing writes into those columns.
void ShipmentEditForm::initShipmentEditForm()
{
    // Named after the desk's button that opened it, not after the program.
    setCaption(shipmentEditMode == 1 ? "预约时间" : shipping::kShipCaption);
    // Any value other than 1 means shipping the document.
    if (shipmentEditMode == 1) {
        选择夹1.setCurrentItem(kAppointmentPage);
        选择夹1.setItemVisible(kLogisticsPage, false);
    } else {
        选择夹1.setCurrentItem(kLogisticsPage);
        选择夹1.setItemVisible(kAppointmentPage, false);
        // The dictionary class 3080 is also the one onFreightModeChanged passes on, so the list
        // shown and the list added to stay the same.
        masterTables.fillDictionaryEntryList(组合框货运方式, " where LBBM = '3080'");
        组合框货运方式.setCurrentIndex(-1);
        appendAddNewEntry(组合框货运方式);
    }
    选择夹1.move(0, 0, clientWidth(), kShipmentTabHeight);
    // The grid takes what the tab leaves: 236 of a client height of 360. Below 124 the height is
    // held at 0 instead of going negative.
    高级表格1.move(0, kShipmentTabHeight, clientWidth(), std::max(0, clientHeight() - kShipmentTabHeight));
    // The last column has width 0: it carries the line's mxid without showing it.
    setupGridColumns(高级表格1, 2, 1, {40, 100, 100, 200, 100, 80, 0}, {"", "编号", "厂编号", "名称", "型号", "数量", "ID"});
    masterTables.fillCustomerList(组合框物流单位, " where WLBZ ='真'");
    // With nothing preselected, an untouched box reaches confirmShipment as index -1.
    组合框物流单位.setCurrentIndex(-1);
    listShipmentLines();
}

void ShipmentEditForm::listShipmentLines()
{
    // Keeps the header row only, so a repeated call does not append the lines twice.
    高级表格1.setRowCount(1);
    shipmentHeader = documentTables.getDocument(shipmentDocumentId);
    shipmentLines = documentTables.queryList(shipping::shipmentLinesSql(shipmentDocumentId));
    for (const RecordRow& line : shipmentLines) {
        const int row = listwindow::appendGridRow(高级表格1);
        const std::string cells[] = {line.get("BH"), line.get("PJCB"), line.get("MC"), line.get("XH"),
                                     unshippedText(line), line.get("mxid")};
        // Column 0 stays blank. The six cells fill columns 1 to 6, which puts the unshipped
        // quantity under 数量 and mxid under ID; a reordered array needs reordered captions.
        int col = 1;
        for (const std::string& text : cells) 高级表格1.setCellText(row, col++, text);
    }
}

void ShipmentEditForm::confirmShipment()
{
    // A waybill of spaces alone counts as missing. The trimming serves this test only; the header
    // gets the text as typed.
    if (platform::trimGbkSpaces(编辑框货运单号.text()).empty()) {
        showMessageBox(shipping::kWaybillMissingText, 64, "");
        return;
    }
    shipping::ShipmentFields f;
    const int company = 组合框物流单位.currentIndex();
    // The logistics company is optional: no selection is stored as "-1", otherwise the item's data
    // is stored, not its text.
    f.companyId = company < 0 ? std::string("-1") : std::to_string(组合框物流单位.itemData(company));
    f.shipTime = formatDate(getCurrentDateTime(), 2);
    f.freightMode = 组合框货运方式.text();
    f.remark = 编辑框备注.text();
    f.waybill = 编辑框货运单号.text();
    f.plate = 编辑框车牌号.text();
    // The kept rows serve as the comparison only. shipDocument reads the document and its
    // unshipped quantities again under the lock and posts from those.
    const std::string result = shipping::shipDocument(shipmentDocumentId, f, {shipmentHeader, shipmentLines});
    if (result.empty()) {
        close();
        return;
    }
    showMessageBox(result, 0, "");
    // What is to ship now, for another try; the typed freight data stays.
    listShipmentLines();
}

void ShipmentEditForm::setShipmentAppointment()
{
    const platform::DateTime chosen = 日期框预约时间.value();
    // The comparison includes the time of day: a value of today at 00:00 is refused at 10:00,
    // while one equal to now passes.
    std::string refusal = shipping::appointmentRefusal(chosen, getCurrentDateTime());
    if (!refusal.empty()) {
        showMessageBox(refusal, 64, "");
        return;
    }
    // The kept header supplies the earlier YYRQ and HFJG, against which a change made elsewhere is
    // noticed.
    const std::string result = shipping::setAppointment(shipmentDocumentId, chosen, shipmentHeader);
    if (result.empty()) {
        close();
        return;
    }
    showMessageBox(result, 0, "");
    // The document as it stands now, for another try.
    listShipmentLines();
}

void ShipmentEditForm::onFreightModeChanged() { quickAddListEntry("3080", 组合框货运方式, "货运方式"); }
