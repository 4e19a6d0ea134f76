/*
 * Lists shipments and starts the work on them: shipping, sign-off, freight settlement and
 * appointment. A search turns the filter fields into a statement kept in shipmentListQuery, and
 * the fill runs that statement and writes the rows, with the document ID in a hidden last column.
 * The toolbar and the double click take their document from that column of the focused row. The
 * buttons follow the document's state as read afresh from the database, and after an editor closes
 * the list is filled again and the focus put back on the same document where it is still listed.
 */
#include "stock/freightlistform.h"

#include "common/dialogs/gridsetup.h"
#include "common/listwindow/listwindow.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/picker/pickerform.h"
#include "common/picker/pickersearch.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/record.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "data/windowdata.h"
#include "documents/opendocument.h"
#include "platform/datetime.h"
#include "platform/forms/app.h"
#include "platform/forms/control.h"
#include "stock/shipping.h"

#include <algorithm>
#include <string>

namespace {

// These heights place the grid at 30 + 96 = 126 in both the constructor and the layout.
constexpr int kFreightListToolbarHeight = 30;
constexpr int kFreightTabHeight = 96;
// Positions on the toolbar counted from 0 with the separators included: separator 0, the two
// freight buttons 1 and 2, separator 3, appointment 4, separator 5, export 6, print 7. Adding or
// moving an item in the constructor shifts these numbers.
constexpr int kShipButton = 1, kSettleButton = 2, kAppointmentButton = 4, kExportButton = 6, kPrintButton = 7;

// The kinds of the generic document window, read by the first fill and kept for the run.
RecordList shipmentKindList;

}  // namespace

// Builds the controls, moves the filter fields onto the tab page and connects the events. No query
// runs here; the first search waits for the Created event.
FreightListForm::FreightListForm()
    : forms::Window("FreightListForm", 1000, 600, "货运管理"),
      工具条1(add<forms::ToolBar>("工具条1", 0, 0, 1000, kFreightListToolbarHeight)),
      选择夹1(add<forms::PageControl>("选择夹1", 0, kFreightListToolbarHeight, 1000, kFreightTabHeight)),
      标签报表其间(add<forms::Label>("标签报表其间", 8, 10, 66, 20)),
      日期框开始(add<forms::DatePicker>("日期框开始", 74, 7, 106, 22)),
      标签至(add<forms::Label>("标签至", 184, 10, 16, 20)),
      日期框结束(add<forms::DatePicker>("日期框结束", 200, 7, 106, 22)),
      标签状态(add<forms::Label>("标签状态", 318, 10, 56, 20)),
      组合框状态(add<forms::ComboBox>("组合框状态", 374, 7, 120, 22)),
      标签运单号(add<forms::Label>("标签运单号", 506, 10, 66, 20)),
      编辑框运单号(add<forms::EditBox>("编辑框运单号", 572, 7, 140, 22)),
      标签车牌号码(add<forms::Label>("标签车牌号码", 724, 10, 66, 20)),
      编辑框车牌号码(add<forms::EditBox>("编辑框车牌号码", 790, 7, 120, 22)),
      标签货运备注(add<forms::Label>("标签货运备注", 8, 40, 66, 20)),
      编辑框货运备注(add<forms::EditBox>("编辑框货运备注", 74, 37, 232, 22)),
      标签往来单位(add<forms::Label>("标签往来单位", 318, 40, 66, 20)),
      组合框单位(add<forms::ComboBox>("组合框单位", 384, 37, 150, 22)),
      超级按钮_客户选择(add<forms::SuperBtn>("超级按钮_客户选择", 536, 36, 24, 24)),
      标签物流单位(add<forms::Label>("标签物流单位", 572, 40, 66, 20)),
      组合框物流单位(add<forms::ComboBox>("组合框物流单位", 638, 37, 150, 22)),
      超级按钮_客户选择1(add<forms::SuperBtn>("超级按钮_客户选择1", 790, 36, 24, 24)),
      超级按钮查询(add<forms::SuperBtn>("超级按钮查询", 830, 35, 80, 26)),
      高级表格1(add<forms::EGrid>("高级表格1", 0, kFreightListToolbarHeight + kFreightTabHeight, 1000, 600 - kFreightListToolbarHeight - kFreightTabHeight))
{
    选择夹1.addItem("查询条件");
    选择夹1.setTabsFillRow(false);
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &标签报表其间, &日期框开始, &标签至, &日期框结束, &标签状态, &组合框状态, &标签运单号, &编辑框运单号, &标签车牌号码,
             &编辑框车牌号码, &标签货运备注, &编辑框货运备注, &标签往来单位, &组合框单位, &超级按钮_客户选择, &标签物流单位,
             &组合框物流单位, &超级按钮_客户选择1, &超级按钮查询})
        选择夹1.placeOnPage(*c);
    标签报表其间.setText("报表其间：");
    标签至.setText("至");
    标签状态.setText(" 状态 ：");
    标签运单号.setText("运 单 号：");
    标签车牌号码.setText("车牌号码：");
    标签货运备注.setText("货运备注：");
    标签往来单位.setText("往来单位：");
    标签物流单位.setText("物流单位：");
    超级按钮_客户选择.setCaption("…");
    超级按钮_客户选择1.setCaption("…");
    超级按钮查询.setCaption("查询");
    // The blank entry and 等待发货 both carry 0, so the item's data alone cannot tell them apart; the
    // search therefore passes the index as well.
    组合框状态.addItem("", 0);
    组合框状态.addItem("等待发货", 0);
    组合框状态.addItem("已发货,未签收", 2);
    组合框状态.addItem("回单已签收", 3);
    组合框状态.setCurrentIndex(1);

    工具条1.addSeparator();
    // This caption is only the starting one. updateFreightButtons changes it to suit the focused
    // document, and handleFreightToolbar reads it back to choose the window.
    工具条1.addButton(shipping::kSignOffCaption);
    工具条1.addButton("物流结算");
    工具条1.addSeparator();
    工具条1.addButton("预约时间");
    工具条1.addSeparator();
    工具条1.addButton("导出", -1, "导出数据");
    工具条1.addButton("打印");
    高级表格1.setEditable(false);

    on(forms::ev::Created, [this](const forms::Event&) { return initFreightListForm(), 0; });
    on(forms::ev::Resized, [this](const forms::Event&) { return layoutFreightListForm(), 0; });
    超级按钮查询.on(forms::ev::Clicked, [this](const forms::Event&) { return searchShipments(), 0; });
    超级按钮_客户选择.on(forms::ev::Clicked, [this](const forms::Event&) { return chooseFreightPartner(), 0; });
    超级按钮_客户选择1.on(forms::ev::Clicked, [this](const forms::Event&) { return chooseLogisticsCompany(), 0; });
    工具条1.on(forms::ev::ButtonClicked, [this](const forms::Event& e) { return handleFreightToolbar(e.a), 0; });
    // Moving to another row can change which actions are allowed, so the buttons are worked out
    // again each time.
    高级表格1.on(forms::ev::CurrentCellChanged, [this](const forms::Event&) { return updateFreightButtons(), 0; });
    高级表格1.on(forms::ev::DoubleClick, [this](const forms::Event&) { return openShipmentDocument(), 0; });
}

// The dates, blank combo entries and grid columns have to be in place before the first search,
// which reads the filters and writes into the grid.
void FreightListForm::initFreightListForm()
{
    // The period starts 30 days before whatever end date the picker shows.
    日期框开始.setValue(日期框结束.value() - 30);
    // The blank entry with ID 0 stands for no chosen partner; partners picked later are added to
    // the combo.
    组合框单位.addItem("", 0);
    组合框物流单位.addItem("", 0);
    // Sixteen columns, the last without width for the document ID. Other methods find it as
    // colCount() - 1, so it must stay last, and the order must match the cells in
    // fillShipmentList.
    setupGridColumns(高级表格1, 20, 1, {40, 80, 80, 80, 80, 150, 90, 80, 90, 100, 100, 150, 80, 200, 80, 0},
                     {"行号", "单据类型", "处理时间", "货运状态", "预约时间", "发货时间", "货运方式", "物流公司", "车牌号码", "运单号",
                      "货运备注", "单位名称", "单位电话", "地址", "回单签收人", "id"});
    高级表格1.setColumnKind(5, forms::column::Date);
    layoutFreightListForm();
    searchShipments();
}

void FreightListForm::layoutFreightListForm()
{
    工具条1.move(0, 0, clientWidth(), kFreightListToolbarHeight);
    选择夹1.move(0, kFreightListToolbarHeight, clientWidth(), kFreightTabHeight);
    高级表格1.move(0, kFreightListToolbarHeight + kFreightTabHeight, clientWidth(), std::max(0, clientHeight() - kFreightListToolbarHeight - kFreightTabHeight));
}

// Collects the filter, builds the statement and shows the first page. Typed changes to the filter
// take effect only through here.
void FreightListForm::searchShipments()
{
    shipping::ShipmentFilter f;
    f.start = 日期框开始.value();
    f.end = 日期框结束.value();
    // With nothing selected the index may be -1; it is raised to 0, the blank entry, before its
    // data is read.
    f.stateIndex = std::max(0, 组合框状态.currentIndex());
    f.stateValue = 组合框状态.itemData(f.stateIndex);
    f.partnerId = 组合框单位.itemData(组合框单位.currentIndex());
    f.companyId = 组合框物流单位.itemData(组合框物流单位.currentIndex());
    f.waybill = 编辑框运单号.text();
    f.plate = 编辑框车牌号码.text();
    f.remark = 编辑框货运备注.text();
    // The statement stays in the query, so a later refresh repeats the last search and not what
    // has since been typed into the fields.
    shipmentListQuery.setSql(shipping::shipmentSearchSql(f));
    fillShipmentList(0);
}

// Runs the stored query for one page, counted from 0, and rebuilds the grid from it. Needs a
// statement set by searchShipments first.
void FreightListForm::fillShipmentList(int page)
{
    shipmentListQuery.setPage(page);
    // Keeps the heading row and drops the old lines before the new ones are appended.
    高级表格1.setRowCount(1);
    Pager result = documentTables.queryPage(shipmentListQuery);
    // Read when the list is empty, so a read that finds no kinds is tried again at the next fill,
    // while a filled list is not read again.
    if (shipmentKindList.count() == 0) shipmentKindList = masterTables.listDocumentKinds(" where XT='1' order by PX");
    // Taken once before the loop, so that all rows of a fill measure their processing time against
    // the same moment.
    const platform::DateTime now = platform::currentDateTime();
    const RecordList& rows = result.rows();
    for (long long i = 1; i <= rows.count(); ++i) {
        const RecordRow& r = rows.at(i);
        std::string company;
        // BFHR holds the ID of the logistics company. Without a number above zero there is no
        // lookup and the cell stays blank.
        if (readNumber(r.view("BFHR")) > 0) company = masterTables.getCustomer(r.view("BFHR")).get("MC");
        const int row = listwindow::appendGridRow(高级表格1);
        // These 15 texts go to columns 1 to 15 in this order, which puts the ID into the hidden
        // last column. A text added in the middle needs a column at the same place in
        // initFreightListForm.
        const std::string cells[] = {masterTables.nameById(shipmentKindList, static_cast<long long>(readNumber(r.view("KID")))),
                                     shipping::processingHoursText(r.view("RQ"), r.view("WGRQ"), now),
                                     shipping::shippingStateText(r.view("HFJG")),
                                     r.get("YYRQ"), r.get("FJRQ"), r.get("HFXS"), company, r.get("HFNR"), r.get("FJPH"),
                                     r.get("HFSM"), r.get("KHXM"), r.get("GDDH"), r.get("LXDZ"), r.get("HFRY"), r.get("ID")};
        int col = 1;
        for (const std::string& text : cells) 高级表格1.setCellText(row, col++, text);
    }
    // An empty result has no row to focus. The buttons are updated in either case, so none stays
    // enabled for a row that has gone.
    if (高级表格1.rowCount() > 1) 高级表格1.setFocusCell(1, 1);
    updateFreightButtons();
}

// Fills from the first page with the last search, then looks for the document by its ID. A
// document that no longer fits the filter, such as one just shipped while the list shows 等待发货, is
// not found, and the focus stays on the first row.
void FreightListForm::refreshShipmentList(const std::string& documentId)
{
    // The rows show what the editor wrote; the operator stays on the document he worked on.
    fillShipmentList(0);
    for (int r = 1; r < 高级表格1.rowCount(); ++r)
        if (高级表格1.cellText(r, 高级表格1.colCount() - 1) == documentId) {
            高级表格1.setFocusCell(r, 1);
            break;
        }
}

// Gives "" when the focus is on the heading or on no row; callers test the result with isAboveZero
// before using it.
std::string FreightListForm::currentDocumentId() const
{
    const int row = 高级表格1.focusRow();
    return row > 0 ? 高级表格1.cellText(row, 高级表格1.colCount() - 1) : std::string();
}

void FreightListForm::openShipmentDocument()
{
    const std::string id = currentDocumentId();
    if (!isAboveZero(id)) return;
    // The grid shows only the name of the document's kind, so the kind's ID that openDocument
    // needs is read from the document itself.
    const std::string kind = genericTables.lookupValue("wxsj", "KID", "ID =" + quoteSql(id));
    openDocument(kind, id, 0, 0);
}

// Both state-dependent buttons are switched off first, so the early return for a list without a
// focused document leaves them off. The settlement button is not touched here.
void FreightListForm::updateFreightButtons()
{
    工具条1.setButtonEnabled(kShipButton, false);
    工具条1.setButtonEnabled(kAppointmentButton, false);
    const std::string id = currentDocumentId();
    if (!isAboveZero(id)) return;
    // Reads the document again instead of using the row's text, so the buttons go by what is
    // stored now.
    const shipping::FreightButtons b = shipping::freightButtons(documentTables.findDocument(" where ID =" + quoteSql(id)));
    // Without a new caption the button keeps its present one.
    if (b.firstCaption) 工具条1.setButtonCaption(kShipButton, *b.firstCaption);
    工具条1.setButtonEnabled(kShipButton, b.firstEnabled);
    工具条1.setButtonEnabled(kAppointmentButton, b.appointmentEnabled);
}

// The document actions need a focused row; without one a click on them does nothing beyond
// updating the buttons. Export and print work on the whole grid and need no document. The window
// inputs must be set before openWindow, because the opened window reads them when it starts.
void FreightListForm::handleFreightToolbar(int button)
{
    const std::string id = currentDocumentId();
    const bool hasDocument = isAboveZero(id);
    // Modal, so that the refresh after openWindow runs once the operator has finished and shows
    // what he stored.
    const WindowRequest modal{WindowPlacement::Modal, this, {}};
    if (button == kShipButton && hasDocument) {
        // One button serves two steps, told apart by its caption: shipping opens the shipment
        // editor, sign-off the receipt window.
        const std::string caption = 工具条1.buttonCaption(kShipButton);
        if (caption == shipping::kShipCaption) {
            shipmentEditMode = 0;
            shipmentDocumentId = id;
            openWindow("ShipmentEditForm", modal);
        } else if (caption == shipping::kSignOffCaption) {
            signOffDocumentId = id;
            openWindow("DeliverySignOffForm", modal);
        }
        refreshShipmentList(id);
    } else if (button == kSettleButton && hasDocument) {
        freightSettlementDocumentId = id;
        openWindow("FreightSettlementForm", modal);
        refreshShipmentList(id);
    } else if (button == kAppointmentButton && hasDocument) {
        // The same editor as for shipping, with mode 1 in place of 0 for the appointment. The mode
        // is set before every opening because the value from the last one remains.
        shipmentEditMode = 1;
        shipmentDocumentId = id;
        openWindow("ShipmentEditForm", modal);
        refreshShipmentList(id);
    } else if (button == kExportButton) {
        listwindow::exportOrPrint(高级表格1, listwindow::kExportButton);
    } else if (button == kPrintButton) {
        listwindow::exportOrPrint(高级表格1, listwindow::kPrintButton);
    }
    updateFreightButtons();
}

// Lets the operator choose a partner and puts him into the given combo. The picker takes its
// filter and returns its result through shared variables, so the order of these steps matters.
void FreightListForm::pickPartnerInto(forms::ComboBox& combo, const char* filter)
{
    // Cleared first, so that closing the picker without a choice is not mistaken for an earlier
    // result.
    pickerResultIds.clear();
    pickerFilter = filter;
    openPickerForm("khsj", this);
    // The filter is shared with other uses of the picker and would narrow their lists if it stayed
    // set.
    pickerFilter.clear();
    // Nothing chosen leaves the combo as it was.
    if (pickerResultIds.empty()) return;
    // Only the first picked ID is used, as the filter holds one partner.
    addRecordToCombo("khsj", combo, firstPickedId(pickerResultIds));
}

// Offers only partners marked 真 in WLBZ; the condition begins with "and" because it is appended to
// the picker's own.
void FreightListForm::chooseLogisticsCompany() { pickPartnerInto(组合框物流单位, " and WLBZ='真'"); }

// Passes an empty filter, so no extra condition narrows the partners offered.
void FreightListForm::chooseFreightPartner() { pickPartnerInto(组合框单位, ""); }
