/*
 * Records who signed for a shipped document and when. On creation the window reads the document
 * named by signOffDocumentId, offers the staff of its store as signers, and shows the customer and
 * the goods lines for information. Both the confirm button and the question on closing store
 * through storeSignOff, which checks the input and hands the write to the shipping module. A
 * snapshot of signer and time, taken after the fill and again after a successful store, decides
 * whether closing has to ask.
 */
#include "stock/deliverysignoffform.h"

#include "common/dates.h"
#include "common/dialogs/datesegment.h"
#include "common/dialogs/gridsetup.h"
#include "common/listwindow/listwindow.h"
#include "common/listwindow/storefilter.h"
#include "common/modules/windowinputs.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/record.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "documents/engineparts.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"
#include "platform/forms/control.h"
#include "stock/shipping.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Shared by the constructor and the layout, so that the grid begins one pixel below the tab in
// both: top 131, and 269 high in a window of 400.
constexpr int kSignOffTabHeight = 130;

}  // namespace

// The calendar control gets the same rectangle as the time box and stays hidden; only its
// drop-down is used, from the button beside the box.
DeliverySignOffForm::DeliverySignOffForm()
    : forms::Window("DeliverySignOffForm", 660, 400, "收发货编辑"),
      选择夹1(add<forms::PageControl>("选择夹1", 0, 1, 660, kSignOffTabHeight)),
      标签客户名称(add<forms::Label>("标签客户名称", 10, 10, 70, 20)),
      编辑框客户名称(add<forms::EditBox>("编辑框客户名称", 80, 7, 220, 22)),
      标签联系人(add<forms::Label>("标签联系人", 320, 10, 60, 20)),
      编辑框联系人(add<forms::EditBox>("编辑框联系人", 380, 7, 120, 22)),
      标签电话(add<forms::Label>("标签电话", 10, 38, 70, 20)),
      编辑框电话(add<forms::EditBox>("编辑框电话", 80, 35, 220, 22)),
      标签联系地址(add<forms::Label>("标签联系地址", 320, 38, 60, 20)),
      编辑框联系地址(add<forms::EditBox>("编辑框联系地址", 380, 35, 260, 22)),
      标签签单员(add<forms::Label>("标签签单员", 10, 66, 70, 20)),
      组合框签单员(add<forms::ComboBox>("组合框签单员", 80, 63, 220, 22)),
      标签签收时间(add<forms::Label>("标签签收时间", 320, 66, 60, 20)),
      编辑框签收时间(add<forms::EditBox>("编辑框签收时间", 380, 63, 136, 22)),
      超级按钮下拉(add<forms::SuperBtn>("超级按钮下拉", 516, 63, 22, 22)),
      日期框签收(add<forms::DatePicker>("日期框签收", 380, 63, 136, 22)),
      按钮确定(add<forms::Button>("按钮确定", 550, 61, 90, 26)),
      高级表格1(add<forms::EGrid>("高级表格1", 0, kSignOffTabHeight + 1, 660, 400 - kSignOffTabHeight - 1))
{
    选择夹1.addItem("回单签收");
    选择夹1.setTabsFillRow(false);
    // The controls are added to the window first and then handed to the tab page, so a new input
    // has to be added to this list as well as to the initialisers.
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &标签客户名称, &编辑框客户名称, &标签联系人, &编辑框联系人, &标签电话, &编辑框电话, &标签联系地址, &编辑框联系地址,
             &标签签单员, &组合框签单员, &标签签收时间, &编辑框签收时间, &超级按钮下拉, &日期框签收, &按钮确定})
        选择夹1.placeOnPage(*c);
    标签客户名称.setText("客户名称：");
    标签联系人.setText("联系人：");
    标签电话.setText("电话：");
    标签联系地址.setText("联系地址：");
    标签签单员.setText("签单员：");
    标签签收时间.setText("签收时间：");
    // Nothing reads the information fields back.
    for (forms::EditBox* box : {&编辑框客户名称, &编辑框联系人, &编辑框电话, &编辑框联系地址}) box->setReadOnly(true);
    // Only a placeholder until the Created handler puts in the current time.
    编辑框签收时间.setText("0000-00-00 00:00");
    编辑框签收时间.readAsDate("签收时间", true, false);
    超级按钮下拉.setCaption("▼");
    日期框签收.setVisible(false);
    按钮确定.setCaption("确  定");
    高级表格1.setEditable(false);
    setClosesOnEscape(true);

    // The handlers use the comma operator to run a void method and still return the 0 the event
    // expects.
    on(forms::ev::Created, [this](const forms::Event&) { return initDeliverySignOffForm(), 0; });
    on(forms::ev::Resized, [this](const forms::Event&) { return layoutDeliverySignOffForm(), 0; });
    按钮确定.on(forms::ev::Clicked, [this](const forms::Event&) { return saveDeliverySignOff(), 0; });
    超级按钮下拉.on(forms::ev::Clicked, [this](const forms::Event&) { return dropDownSignTimeCalendar(), 0; });
    日期框签收.on(forms::ev::DateChanged, [this](const forms::Event&) { return onSignTimeDatePicked(), 0; });
    编辑框签收时间.on(forms::ev::KeyDown, [this](const forms::Event& e) { return selectDateTimeSegment(编辑框签收时间, e.a) ? 1 : 0; });
    // Esc and the close box ask before a chosen signer or a typed time goes.
    on(forms::ev::CloseQuery, [this](const forms::Event&) {
        // 1 lets the window close. Unchanged content short-circuits the question; otherwise the
        // helper gets storeSignOff as its way to save, not saveDeliverySignOff, which would call
        // close again from inside the closing.
        return typedContent() == openedContent_ || askToSaveFirst(kUnsavedContentQuestion, [this] { return storeSignOff(); }) ? 1 : 0;
    });
}

// The line break keeps the two parts apart, so that text moving from one field to the other cannot
// give the same combined string.
std::string DeliverySignOffForm::typedContent() const { return 组合框签单员.text() + '\n' + 编辑框签收时间.text(); }

void DeliverySignOffForm::initDeliverySignOffForm()
{
    // The last column has no width and carries the line's ID; the column before it is hidden too
    // and is left empty.
    setupGridColumns(高级表格1, 22, 1, {40, 120, 200, 100, 60, 90, 0, 0}, {"行号", "编号", "货品名称", "型号", "单位", "开单数量", "", "id"});
    // Read the clock afresh: before the main window's clock timer first runs, the last reading is
    // still the empty date.
    编辑框签收时间.setText(formatDate(getCurrentDateTime(), 2));
    // Kept as a member because the store condition, the question about signing again and the later
    // write all use this reading of the header.
    signOffHeader = documentTables.getDocument(signOffDocumentId);
    // The staff of the shipped document's store.
    genericTables.fillCombo("ygsj", 组合框签单员, "MC", "YWY ='真' and XS <>'真'" + staffStoreCondition("MDID", signOffHeader.get("MDID")), -1);
    // State "3" is a receipt already signed. Any answer but yes ends here, before the customer and
    // the lines are read.
    if (signOffHeader.get("HFJG") == "3" && showMessageBox("此单已签收，是否重新签收？", 4, "") != kMessageYes) {
        close();
        return;
    }
    layoutDeliverySignOffForm();
    fillDeliverySignOff();
    // Must come after the time and the signers are set, or the preset time itself would count as
    // something typed.
    openedContent_ = typedContent();
}

// The tab keeps its height and the grid takes the rest. In a client area 100 high the rest would
// be 100 - 130 - 1 = -31, which the max turns into 0.
void DeliverySignOffForm::layoutDeliverySignOffForm()
{
    选择夹1.move(0, 1, clientWidth(), kSignOffTabHeight);
    高级表格1.move(0, 1 + kSignOffTabHeight, clientWidth(), std::max(0, clientHeight() - kSignOffTabHeight - 1));
}

// Fills the information fields and the grid with two separate queries, so a document whose
// customer row is gone still lists its goods.
void DeliverySignOffForm::fillDeliverySignOff()
{
    const RecordList header = documentTables.queryList(" select * from wxsj join khsj on khsj.id = wxsj.dwid where wxsj.id =" +
                                                       quoteSql(signOffDocumentId));
    // The join gives no row when the document or its customer is missing; the boxes then keep the
    // text they have. Record lists count from 1.
    if (header.count() > 0) {
        const RecordRow& h = header.at(1);
        编辑框客户名称.setText(h.get("MC"));
        编辑框联系人.setText(h.get("LXR"));
        编辑框电话.setText(h.get("GDDH"));
        编辑框联系地址.setText(h.get("LXDZ"));
    }
    // Takes only the document's lines marked 真 in XHY. The inner join also leaves out a line whose
    // goods record no longer exists.
    const RecordList lines = documentTables.queryList(
        " select wxmx.ID as ID,pjsj.BH as BH,pjsj.MC as MC,pjsj.XH as XH,pjsj.jldw as JLDW,wxmx.XSL as XSL from wxmx join pjsj on "
        "pjsj.id = wxmx.pjid where wxmx.djid =" +
        quoteSql(signOffDocumentId) + " and wxmx.XHY ='真' order by wxmx.ID");
    // Row 0 is the heading, so a count of 1 empties the list and a second fill does not append to
    // the first.
    高级表格1.setRowCount(1);
    int number = 0;
    for (const RecordRow& line : lines) {
        const int row = listwindow::appendGridRow(高级表格1);
        // The quantity is shown without its sign: a stored -3 appears as 3.
        const std::string cells[] = {std::to_string(++number), line.get("BH"), line.get("MC"), line.get("XH"), line.get("JLDW"),
                                     engine::plainNumber(std::fabs(readNumber(line.view("XSL"))))};
        int col = 0;
        for (const std::string& text : cells) 高级表格1.setCellText(row, col++, text);
        // Written separately because the six texts above end at column 5 and the ID belongs in
        // column 7.
        高级表格1.setCellText(row, 7, line.get("ID"));
    }
    // The range runs to the last row, so it is set only when there is a row below the heading.
    if (高级表格1.rowCount() > 1) 高级表格1.setReadOnly(0, 0, 高级表格1.rowCount() - 1, 5, true);
}

// A refused store leaves the window open with the input as typed, so the operator can correct it.
void DeliverySignOffForm::saveDeliverySignOff()
{
    if (storeSignOff()) close();
}

// Checks the signer, then the typed date, then the date's value, and stops with a message at the
// first problem, so nothing is written from incomplete input.
bool DeliverySignOffForm::storeSignOff()
{
    const int signer = 组合框签单员.currentIndex();
    // The decision rests on the item's data, not on its text: an entry without a number above zero
    // does not count as a signer.
    if (组合框签单员.itemData(signer) <= 0) {
        showMessageBox(shipping::kNoSignerText, 64, "");
        return false;
    }
    // Asked before the text is converted, so that the operator gets the box's own message about
    // what he typed; an empty answer means no objection.
    if (const std::string refused = 编辑框签收时间.typedDateRefusal(); !refused.empty()) {
        showMessageBox(refused, 0, "提示");
        return false;
    }
    const platform::DateTime signTime = platform::textToDateTime(编辑框签收时间.text());
    // Text the box accepts may still convert to the empty date, which must not be stored as a time
    // of signing.
    if (platform::isEmptyDate(signTime)) {
        showMessageBox(shipping::kBadSignTimeText, 64, "");
        return false;
    }
    // The signer is handed over by name, together with the header read at opening. An empty result
    // means success; anything else is the message to show.
    const std::string result = shipping::signOffDocument(signOffDocumentId, 组合框签单员.itemText(signer), signTime, signOffHeader);
    if (!result.empty()) {
        showMessageBox(result, 0, "");
        return false;
    }
    // What was stored becomes the new baseline, so the close that follows finds nothing unsaved
    // and does not ask.
    openedContent_ = typedContent();
    return true;
}

// Moves the hidden calendar over the time box first, so that it drops down at the box's present
// place.
void DeliverySignOffForm::dropDownSignTimeCalendar()
{
    日期框签收.move(编辑框签收时间.left(), 编辑框签收时间.top(), 编辑框签收时间.width(), 编辑框签收时间.height());
    const platform::DateTime shown = platform::textToDateTime(编辑框签收时间.text());
    // With an empty date in the box the calendar keeps the value it had.
    if (!platform::isEmptyDate(shown)) 日期框签收.setValue(shown);
    日期框签收.dropDown();
}

// Replaces the whole text of the box, time of day included, in the same format as the preset time.
void DeliverySignOffForm::onSignTimeDatePicked() { 编辑框签收时间.setText(formatDate(日期框签收.value(), 2)); }
